// Windows: conversions through the system with the active code page (CP_ACP).
#include <windows.h>

#include "base/win/utf16.h"
#include "base/codepage.h"

namespace cdv {

std::string Utf8ToAnsi(std::string_view utf8) {
  if (!IsValidUtf8(utf8)) return {};
  return win::CodePageFromWide(win::WideFromUtf8(utf8), CP_ACP);
}

std::u16string AnsiToUtf16(std::string_view ansi) {
  const std::wstring wide = win::WideFromCodePage(ansi, CP_ACP);
  return std::u16string(wide.begin(), wide.end());
}

std::string Utf16ToAnsi(std::u16string_view utf16) {
  const std::wstring wide(utf16.begin(), utf16.end());
  return win::CodePageFromWide(wide, CP_ACP);
}

}  // namespace cdv
