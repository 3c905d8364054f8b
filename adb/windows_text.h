#pragma once

// System error texts for the Windows siblings, in UTF-8: the relay works in
// UTF-8 inside, as the adb protocol does (base/win/utf16.h converts).

#include <string>

namespace cdv::adb {

// FormatMessage's text for a Win32 or Winsock error code, without the line break.
std::string WindowsErrorText(unsigned long code);

}  // namespace cdv::adb
