/*
 * Turns a Win32 or Winsock error code into UTF-8 text: the system message without trailing line
 * breaks, blanks or full stops, or "error N" when there is no message, converted with
 * win::Utf8FromWide.
 */
#include "adb/windows_text.h"

#include <windows.h>

#include "base/win/utf16.h"

namespace cdv::adb {

std::string WindowsErrorText(unsigned long code) {
  wchar_t* buffer = nullptr;
  const DWORD n =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = n > 0 && buffer ? std::wstring(buffer, n) : std::wstring();
  if (buffer) LocalFree(buffer);
  while (!text.empty() &&
         (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.')) {
    text.pop_back();
  }
  if (text.empty()) return "error " + std::to_string(code);
  return win::Utf8FromWide(text);
}

}  // namespace cdv::adb
