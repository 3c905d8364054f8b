/*
 * Works out where the message box's action buttons and text go, using only client size, button
 * sizes and text metrics. PlaceMsgBoxButtons and PlanMsgBoxText serve setup and painting, and
 * MsgBoxClientHeight gives the height the box grows to for long text.
 */
#include "ui/dialogs/msg_box_layout.h"

#include <algorithm>

#include "ui/controls/img_button_layout.h"

namespace cdv {

std::array<MsgBoxButtonPlace, 4> PlaceMsgBoxButtons(int clientWidth, int clientHeight, unsigned buttonSet,
                                                    const std::array<fw::Point, 4>& sizes) {
  // Same order as MsgBoxAction, so index i is button i throughout.
  static const unsigned kFlags[4] = {kMsgBoxOk, kMsgBoxCancel, kMsgBoxYes, kMsgBoxNo};
  std::array<MsgBoxButtonPlace, 4> places{};
  int shown = 0;
  for (int i = 0; i < 4; ++i) {
    if ((buttonSet & kFlags[i]) == 0) continue;
    places[i].shown = true;
    // The default start, which stays only when the set is neither a single button nor an OK-Cancel
    // or Yes-No pair.
    places[i].origin = ImageButtonOrigin(-15, -25, sizes[i].x, sizes[i].y, clientWidth, clientHeight);
    ++shown;
  }
  auto bottomAligned = [&](int i) { return clientHeight - sizes[i].y - 15; };

  if (shown == 1) {
    for (int i = 0; i < 4; ++i) {
      if (!places[i].shown) continue;
      // A 72 x 24 button in a 420 x 170 client goes to (174, 131).
      places[i].origin = fw::Point{(clientWidth - sizes[i].x) / 2, bottomAligned(i)};
    }
  } else if (shown == 2) {
    int left = -1;
    int right = -1;
    if (places[kActionOk].shown && places[kActionCancel].shown) {
      left = kActionOk;
      right = kActionCancel;
    } else if (places[kActionYes].shown && places[kActionNo].shown) {
      left = kActionYes;
      right = kActionNo;
    }
    if (left >= 0) {
      // Two 72-wide buttons in a 420-wide client land at x 118 and x 230, leaving 40 px between
      // them.
      places[left].origin = fw::Point{clientWidth / 2 - sizes[left].x - 20, bottomAligned(left)};
      places[right].origin = fw::Point{clientWidth / 2 + 20, bottomAligned(right)};
    }
  }
  return places;
}

MsgBoxTextPlan PlanMsgBoxText(int clientWidth, int clientHeight, int cx, int cy, int lines) {
  MsgBoxTextPlan plan;
  plan.rect = fw::Rect{70, 0, clientWidth - 10, clientHeight};
  // The single-line path needs both a fit within the width and at most one wrapped line; zero
  // lines also take it when cx fits.
  if (cx < MsgBoxTextWidth(clientWidth) && lines <= 1) return plan;
  plan.singleLine = false;
  // At least one line height, so a wrap with no lines still gets a block.
  const int block = std::max(lines, 1) * cy;
  plan.rect.top = (clientHeight - block) / 2;
  plan.rect.bottom = plan.rect.top + block;
  return plan;
}

int MsgBoxClientHeight(int faceHeight, int lines, int cy) {
  // Five lines of 19 px need 95 + 90 = 185.
  return std::max(faceHeight, std::max(lines, 1) * cy + 2 * kMsgBoxTextClearance);
}

}  // namespace cdv
