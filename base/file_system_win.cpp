/*
 * Tests paths for files and folders and creates folders through the wide Win32 attribute and
 * directory calls, passing the UTF-16 path unchanged.
 */
#include <windows.h>

#include "base/file_system.h"

namespace cdv {
namespace {

DWORD Attributes(const std::u16string& path) {
  return GetFileAttributesW(reinterpret_cast<const wchar_t*>(path.c_str()));
}

}  // namespace

const char16_t kPathSeparator = u'\\';

bool FileExists(const std::u16string& path) {
  const DWORD a = Attributes(path);
  // A missing or unreadable path gives INVALID_FILE_ATTRIBUTES, so it counts as neither a file nor
  // a folder.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FolderExists(const std::u16string& path) {
  const DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool CreateFolder(const std::u16string& path) {
  CreateDirectoryW(reinterpret_cast<const wchar_t*>(path.c_str()), nullptr);
  return FolderExists(path);
}

}  // namespace cdv
