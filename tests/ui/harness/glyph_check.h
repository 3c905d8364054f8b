#pragma once
// Whether text came out as whole glyphs: ink masks of drawn text, compared
// with the font's own missing-glyph box and with a capital J drawn as a bar.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/ui/harness/ui_harness.h"

namespace uitest {

// Names as the phone book generator writes them, one per script. The emoji
// are those of the Basic Multilingual Plane, with the variation selector the
// phones store after them.
struct ScriptName {
  const char* script;
  const wchar_t* text;
};
extern const ScriptName kScriptNames[8];

// Names with emoji beyond the Basic Multilingual Plane (UTF-16 surrogate
// pairs), as the generator writes them, after a Latin `prefix`.
struct SupplementaryName {
  const wchar_t* prefix;
  const wchar_t* text;
};
extern const SupplementaryName kSupplementaryNames[3];

// The inked pixels of a piece of text, cropped to their bounding box.
struct Ink {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> on;
  bool Empty() const { return width == 0; }
  bool operator==(const Ink& other) const { return width == other.width && height == other.height && on == other.on; }
  bool operator!=(const Ink& other) const { return !(*this == other); }
};

// `text` drawn with `font` in black on white (DrawText, one line); with a
// `width`, cut to it with an ellipsis as the windows do.
Ink RenderedInk(HFONT font, const std::wstring& text, int width = 0);
// Pixels of `rect` in a capture that differ clearly from `background`.
Ink InkIn(const Capture& capture, const RECT& rect, uint32_t background);
// True when `ink` holds the box `font` draws for a character it cannot show.
bool HasMissingGlyphBox(const Ink& ink, HFONT font);

// Text for a failure message: the mask as rows of '#' and '.'.
std::string Describe(const Ink& ink);

}  // namespace uitest
