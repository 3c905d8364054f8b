/*
 * Checks conversion between UTF-8 and UTF-16 and between a code page and UTF-16. Each ill-formed
 * byte sequence or unpaired surrogate becomes U+FFFD, embedded NULs are kept, and characters
 * missing from the code page become its default character.
 */
#include "base/win/utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace cdv::win {
namespace {

using namespace std::string_literals;

// Expected forms from the Unicode Standard (UTF-8 and UTF-16 encoding forms,
// chapter 3; U+FFFD for each maximal subpart of an ill-formed sequence,
// table 3-8) and from the published Windows-1252 table.
struct FromUtf8Case {
  const char* what;
  std::string utf8;
  std::wstring wide;
};

TEST(Utf16, FromUtf8) {
  // "ED A0 80" gives three U+FFFD, because A0 cannot follow ED, so each byte is its own ill-formed
  // piece. "E4 B8" before "z" gives one U+FFFD, then "z". C0 is never valid, so the overlong slash
  // gives two. The embedded-NUL case uses the s suffix so that the length counts the zero.
  const FromUtf8Case cases[] = {
      {"empty", "", L""},
      {"ASCII", "Anna 555", L"Anna 555"},
      {"embedded NUL kept", "a\0b"s, L"a\0b"s},
      {"two and three bytes", "\xC3\xA9\xE4\xB8\xAD", L"\u00E9\u4E2D"},
      {"beyond the BMP as a pair", "\xF0\x9F\x98\x80", L"\xD83D\xDE00"},
      {"byte never in UTF-8",
       "a\xFF"
       "b",
       L"a\uFFFD"
       L"b"},
      {"lone continuation", "\x80", L"\uFFFD"},
      {"truncated at the end", "a\xE4\xB8", L"a\uFFFD"},
      {"truncated before ASCII",
       "\xE4\xB8"
       "z",
       L"\uFFFD"
       L"z"},
      {"encoded surrogate", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},
      {"overlong slash", "\xC0\xAF", L"\uFFFD\uFFFD"},
  };
  for (const FromUtf8Case& c : cases) EXPECT_EQ(WideFromUtf8(c.utf8), c.wide) << c.what;
}

struct ToUtf8Case {
  const char* what;
  std::wstring wide;
  std::string utf8;
};

TEST(Utf16, ToUtf8) {
  // Each unpaired surrogate becomes EF BF BD, which is U+FFFD in UTF-8. A swapped pair counts as
  // two lone surrogates.
  const ToUtf8Case cases[] = {
      {"empty", L"", ""},
      {"two and three bytes", L"\u00E9\u4E2D", "\xC3\xA9\xE4\xB8\xAD"},
      {"pair to four bytes", L"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
      {"lone high surrogate",
       L"\xD83D"
       L"x",
       "\xEF\xBF\xBDx"},
      {"lone low surrogate", L"x\xDE00", "x\xEF\xBF\xBD"},
      {"high surrogate at the end", L"x\xD83D", "x\xEF\xBF\xBD"},
      {"swapped pair", L"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const ToUtf8Case& c : cases) EXPECT_EQ(Utf8FromWide(c.wide), c.utf8) << c.what;
}

TEST(Utf16, CodePage) {
  // 1252 is the Windows-1252 (Western) code page number, in which byte 0x80 is the euro sign.
  constexpr UINT kWestern = 1252;
  EXPECT_EQ(WideFromCodePage("\x80"
                             "caf\xE9",
                             kWestern),
            L"\u20AC"
            L"caf\u00E9");
  EXPECT_EQ(CodePageFromWide(L"\u20AC"
                             L"caf\u00E9",
                             kWestern),
            "\x80"
            "caf\xE9");
  // U+4E2D has no byte in code page 1252, so it comes out as '?'.
  EXPECT_EQ(CodePageFromWide(L"a\u4E2D"
                             L"b",
                             kWestern),
            "a?b")
      << "its default character";
  EXPECT_EQ(WideFromCodePage("", kWestern), L"");
  // 100000 bytes of 0xE9 must give 100000 copies of U+00E9, which checks conversion of long input.
  const std::string longText(100000, '\xE9');
  EXPECT_EQ(WideFromCodePage(longText, kWestern), std::wstring(100000, L'\u00E9'));
}

}  // namespace
}  // namespace cdv::win
