#pragma once
// One of the files the deep scan reads (contacts2.db, its -wal or its
// -journal), read a range at a time rather than whole, so memory stays
// bounded however large the file is. Opened for reading only.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace cdv::deep {

class PageFile {
 public:
  enum class OpenResult { kOpened, kMissing, kUnreadable };

  OpenResult open(const std::string& path);
  // Bytes held in memory instead of a file (hand-built pages, fuzzing).
  void assign(std::vector<uint8_t> bytes);

  uint64_t size() const { return m_size; }
  // Reads [offset, offset + count); bytes past the end read as zeros. False
  // when the file could not be read (the bytes are then zeros too).
  bool read(uint64_t offset, uint8_t* out, size_t count) const;

 private:
  std::unique_ptr<std::ifstream> m_stream;
  std::vector<uint8_t> m_bytes;
  uint64_t m_size = 0;
};

}  // namespace cdv::deep
