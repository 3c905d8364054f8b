// Outside Windows the narrow code page is UTF-8.
#include "base/codepage.h"

namespace cdv {

// With UTF-8 as the narrow text, converting is only the strict check, and invalid input gives an
// empty string.
std::string Utf8ToAnsi(std::string_view utf8) {
  if (!IsValidUtf8(utf8)) return {};
  return std::string(utf8);
}

std::u16string AnsiToUtf16(std::string_view ansi) {
  std::u16string out;
  out.reserve(ansi.size());
  const auto* p = reinterpret_cast<const unsigned char*>(ansi.data());
  const size_t n = ansi.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    // The lead byte gives the sequence length; a stray continuation byte gives 0.
    size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    // Each bad byte becomes one U+FFFD and the scan moves on by one byte. A truncated E2 82, for
    // example, gives two replacement characters.
    if (len == 0 || n - i < len || !IsValidUtf8(ansi.substr(i, len))) {
      out.push_back(u'\xFFFD');  // as the system converter does with a stray byte
      ++i;
      continue;
    }
    // Keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    char32_t cp = len == 1 ? c : (c & (0xFF >> (len + 1)));
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (p[i + k] & 0x3F);
    // Code points above the basic plane become a surrogate pair. U+1F600 gives 0xF600 after the
    // subtraction, which splits into D83D and DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

// The narrow text is already UTF-8 here, so this is the UTF-8 conversion itself.
std::string Utf16ToAnsi(std::u16string_view utf16) { return Utf16ToUtf8(utf16); }

}  // namespace cdv
