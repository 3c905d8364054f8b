#pragma once
// The one conversion between the system's UTF-16 and narrow text: UTF-8 (the
// relay, SQLite file names) or a code page (CP_ACP for the program's record
// text). Text longer than INT_MAX units is beyond the system's converters and
// gives empty text (UTF-8 to UTF-16 excepted, which is decoded here).
#include <windows.h>

#include <string>
#include <string_view>

namespace cdv::win {

// Ill-formed UTF-8 becomes U+FFFD, one for each maximal ill-formed part
// (the Unicode Standard's practice), the same on every system.
std::wstring WideFromUtf8(std::string_view utf8);
// An unpaired surrogate becomes U+FFFD (EF BF BD).
std::string Utf8FromWide(std::wstring_view wide);

// Bytes the code page cannot decode become the system's replacement.
std::wstring WideFromCodePage(std::string_view text, UINT codePage);
// Characters the code page cannot hold become its default character.
std::string CodePageFromWide(std::wstring_view wide, UINT codePage);

}  // namespace cdv::win
