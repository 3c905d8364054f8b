/*
 * Tests paths for files and folders and creates folders via POSIX stat and mkdir, on paths
 * narrowed by Utf16ToAnsi.
 */
#include <sys/stat.h>

#include "base/file_system.h"
#include "base/codepage.h"

namespace cdv {

const char16_t kPathSeparator = u'/';

bool FileExists(const std::u16string& path) {
  struct stat st;
  return stat(Utf16ToAnsi(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool FolderExists(const std::u16string& path) {
  struct stat st;
  return stat(Utf16ToAnsi(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateFolder(const std::u16string& path) {
  // The mkdir result is ignored, so a folder that already existed also yields true.
  mkdir(Utf16ToAnsi(path).c_str(), 0777);
  return FolderExists(path);
}

}  // namespace cdv
