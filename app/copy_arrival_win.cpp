#include "app/copy_arrival_win.h"

namespace cdv {

FileStamp StampOf(const std::u16string& path) {
  FileStamp stamp;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(reinterpret_cast<const wchar_t*>(path.c_str()), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return stamp;
  }
  stamp.exists = true;
  stamp.size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  stamp.written = data.ftLastWriteTime;
  return stamp;
}

bool ArrivedSince(const FileStamp& before, const std::u16string& path) {
  const FileStamp now = StampOf(path);
  if (!now.exists) return false;
  return !before.exists || now.size != before.size || ::CompareFileTime(&now.written, &before.written) != 0;
}

}  // namespace cdv
