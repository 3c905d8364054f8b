/*
 * The Windows counterpart of the local-file hooks. Paths arrive as UTF-8 and are widened for the
 * wide Win32 calls, the writer owns a file handle, and deletion and directory tests go through
 * DeleteFileW and GetFileAttributesW.
 */
#include <windows.h>

#include <utility>

#include "base/win/handle.h"
#include "base/win/utf16.h"
#include "platform/droidgate/local_file.h"
#include "adb/windows_text.h"

namespace cdv::adb {
namespace {

class WinFileWriter final : public LocalFileWriter {
 public:
  explicit WinFileWriter(win::Handle file) : m_file(std::move(file)) {}

  bool Write(const void* data, std::size_t length, std::string* error) override {
    const char* p = static_cast<const char*>(data);
    while (length > 0) {
      // Each WriteFile call is capped at 0x100000 bytes so the count fits a DWORD; a
      // 3,000,000-byte buffer goes out as 1,048,576, then 1,048,576, then 902,848.
      const DWORD chunk = length > 0x100000 ? 0x100000 : static_cast<DWORD>(length);
      DWORD written = 0;
      // A reported success with zero bytes written also counts as failure, which keeps the loop
      // from spinning without progress.
      if (!WriteFile(m_file.Get(), p, chunk, &written, nullptr) || written == 0) {
        *error = WindowsErrorText(GetLastError());
        return false;
      }
      p += written;
      length -= written;
    }
    return true;
  }

 private:
  win::Handle m_file;
};

}  // namespace

std::unique_ptr<LocalFileWriter> CreateLocalFile(const std::string& path, std::string* error) {
  // Readers may open the copy while it grows; the handle is not inherited.
  win::Handle file(CreateFileW(win::WideFromUtf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                               nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    *error = WindowsErrorText(GetLastError());
    return nullptr;
  }
  return std::make_unique<WinFileWriter>(std::move(file));
}

bool RemoveLocalFile(const std::string& path) { return DeleteFileW(win::WideFromUtf8(path).c_str()) != 0; }

bool IsLocalDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(win::WideFromUtf8(path).c_str());
  // A path that does not exist yields INVALID_FILE_ATTRIBUTES and counts as not a directory.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace cdv::adb
