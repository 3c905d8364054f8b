/*
 * Finds the source rectangle of a single frame inside an equal-width horizontal image strip.
 */
#include "ui/controls/strip.h"

namespace cdv {

unsigned StripFrameWidth(unsigned imageWidth, unsigned frames) { return frames == 0 ? 0 : imageWidth / frames; }

fw::Rect StripFrame(unsigned imageWidth, unsigned imageHeight, unsigned frames, unsigned index) {
  const int w = static_cast<int>(StripFrameWidth(imageWidth, frames));
  // Example: a strip 100 wide with 3 frames gives frames 33 wide; index 2 spans 66 to 99 and
  // leaves the last column unused.
  const int left = static_cast<int>(index) * w;
  return fw::Rect{left, 0, left + w, static_cast<int>(imageHeight)};
}

}  // namespace cdv
