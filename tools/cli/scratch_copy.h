#pragma once
// The command line never touches the files it is given. SQLite merges a
// write-ahead log into the main file when a read-write connection closes and
// rolls a hot journal back on open, and the recovery engine opens its input
// read-write; so every command works on a private copy of the database and
// its "-wal" and "-journal", as the window works in its working folder.
#include <filesystem>
#include <ostream>
#include <string>

namespace cdv {

class ScratchCopy {
 public:
  ScratchCopy() = default;
  ~ScratchCopy();  // removes the folder and everything in it
  ScratchCopy(const ScratchCopy&) = delete;
  ScratchCopy& operator=(const ScratchCopy&) = delete;

  // Checks that `path` (narrow code page) is a readable file, then copies it,
  // and the "-wal" and "-journal" beside it when they exist, into a new
  // folder of its own in the temporary folder. False, with one line on `err`,
  // when an input is missing or unreadable or the copy cannot be made.
  bool Make(const std::string& path, std::ostream& err);

  // The copied database (narrow code page), under the input's file name.
  const std::string& database() const { return m_database; }
  const std::filesystem::path& folder() const { return m_folder; }

 private:
  std::filesystem::path m_folder;
  std::string m_database;
};

}  // namespace cdv
