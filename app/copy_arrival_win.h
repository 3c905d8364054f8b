#pragma once
// Whether an acquisition brought a copy: the file at a copy path must exist
// and not be the one that lay there when the acquisition started. A copy left
// by an earlier run that could not be deleted (read-only, held open by another
// program) is another phone's, or an older state of this one's.
#include <windows.h>

#include <string>

namespace cdv {

struct FileStamp {
  bool exists = false;
  ULONGLONG size = 0;
  FILETIME written{};
};

FileStamp StampOf(const std::u16string& path);

// True when a file is at `path` now and differs in size or write time from
// what `before` saw there (or nothing was there).
bool ArrivedSince(const FileStamp& before, const std::u16string& path);

}  // namespace cdv
