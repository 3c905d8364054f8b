#include "base/win/utf16.h"

#include <climits>

namespace cdv::win {
namespace {

// Length of the UTF-8 sequence a lead byte starts, and the range its second
// byte must lie in (narrower than 80..BF where an overlong form, a surrogate
// or a value above U+10FFFF would follow); 0 for a byte that starts none.
struct Lead {
  int length;
  unsigned char low;
  unsigned char high;
};

Lead LeadOf(unsigned char c) {
  if (c >= 0xC2 && c <= 0xDF) return {2, 0x80, 0xBF};
  if (c == 0xE0) return {3, 0xA0, 0xBF};
  if (c == 0xED) return {3, 0x80, 0x9F};
  if (c >= 0xE1 && c <= 0xEF) return {3, 0x80, 0xBF};
  if (c == 0xF0) return {4, 0x90, 0xBF};
  if (c == 0xF4) return {4, 0x80, 0x8F};
  if (c >= 0xF1 && c <= 0xF3) return {4, 0x80, 0xBF};
  return {0, 0, 0};
}

}  // namespace

// Decoded here rather than by the system: Windows and Wine disagree on how
// many U+FFFD an ill-formed sequence gives.
std::wstring WideFromUtf8(std::string_view utf8) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const size_t n = utf8.size();
  std::wstring wide;
  wide.reserve(n);
  size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      wide.push_back(static_cast<wchar_t>(c));
      ++i;
      continue;
    }
    const Lead lead = LeadOf(c);
    // Take continuation bytes while they fit; what stops early is one
    // maximal ill-formed part.
    char32_t cp = lead.length == 2 ? (c & 0x1F) : lead.length == 3 ? (c & 0x0F) : (c & 0x07);
    size_t taken = 1;
    while (lead.length > 0 && taken < static_cast<size_t>(lead.length) && i + taken < n) {
      const unsigned char next = p[i + taken];
      const bool fits = taken == 1 ? next >= lead.low && next <= lead.high : (next & 0xC0) == 0x80;
      if (!fits) break;
      cp = (cp << 6) | (next & 0x3F);
      ++taken;
    }
    i += taken;
    if (lead.length == 0 || taken < static_cast<size_t>(lead.length)) {
      wide.push_back(L'\xFFFD');
    } else if (cp >= 0x10000) {
      cp -= 0x10000;
      wide.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
      wide.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      wide.push_back(static_cast<wchar_t>(cp));
    }
  }
  return wide;
}

std::wstring WideFromCodePage(std::string_view text, UINT codePage) {
  if (codePage == CP_UTF8) return WideFromUtf8(text);
  if (text.empty() || text.size() > static_cast<size_t>(INT_MAX)) return {};
  const int size = static_cast<int>(text.size());
  const int length = ::MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<size_t>(length), L'\0');
  ::MultiByteToWideChar(codePage, 0, text.data(), size, &wide[0], length);
  return wide;
}

std::string CodePageFromWide(std::wstring_view wide, UINT codePage) {
  if (wide.empty() || wide.size() > static_cast<size_t>(INT_MAX)) return {};
  const int size = static_cast<int>(wide.size());
  const int length = ::WideCharToMultiByte(codePage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length), '\0');
  ::WideCharToMultiByte(codePage, 0, wide.data(), size, &text[0], length, nullptr, nullptr);
  return text;
}

std::string Utf8FromWide(std::wstring_view wide) { return CodePageFromWide(wide, CP_UTF8); }

}  // namespace cdv::win
