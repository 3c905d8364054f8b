/*
 * Turns a caller's value into the pool's 16-bit key and decodes that key's bits into a font
 * height, weight and style.
 */
#include "ui/controls/font_key.h"

#include <cstdint>

namespace cdv {

unsigned FontMapKey(unsigned long long value) { return static_cast<unsigned>(value & 0xFFFFu); }

FontKeyStyle DecodeFontKey(unsigned key, int baseHeight) {
  key = FontMapKey(key);
  // Key 0xFF05: the high byte 0xFF is -1, so a base of -11 becomes -10, and the font is bold and
  // italic.
  const int delta = static_cast<int8_t>(static_cast<uint8_t>(key >> 8));
  FontKeyStyle style;
  style.height = baseHeight - delta;
  style.weight = (key & 0x4u) != 0 ? 700 : 400;
  style.italic = (key & 0x1u) != 0;
  style.underline = (key & 0x2u) != 0;
  return style;
}

}  // namespace cdv
