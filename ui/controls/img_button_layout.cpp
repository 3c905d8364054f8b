/*
 * Pure helpers for image buttons: edge-relative placement and the strip frame for a state.
 */
#include "ui/controls/img_button_layout.h"

namespace cdv {

fw::Point ImageButtonOrigin(int x, int y, int width, int height, int parentWidth, int parentHeight) {
  // For example, y = -5 with height 20 in a parent 100 high gives 75.
  if (x < 0) x += parentWidth - width;
  if (y < 0) y += parentHeight - height;
  return fw::Point{x, y};
}

ImageButtonFrame ImageButtonFrameFor(bool enabled, bool selected, bool tracking) {
  if (!enabled) return kFrameDisabled;
  if (selected) return kFramePressed;
  if (tracking) return kFrameHover;
  return kFrameNormal;
}

}  // namespace cdv
