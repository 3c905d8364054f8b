/*
 * Computes the contact card's line rectangles, its canvas height and scroll range, and the
 * positions asked for by scroll-bar and wheel messages, all as integer arithmetic; LayOutCardLines
 * gives the bottom that ScrollRangeFor takes, and the two position functions return values that
 * the caller hands to the scroll bar to clamp.
 */
#include "ui/dialogs/contact_card_layout.h"

namespace cdv {

CardLines LayOutCardLines(const std::vector<CardLine>& entries, int clientRight, TextMeasurer& measurer) {
  CardLines out;
  int y = card::kFirstLineTop;
  for (const CardLine& entry : entries) {
    ContactInfoLine line;
    line.label = entry.label;
    line.value = entry.value;
    line.labelRect = {card::kLabelLeft, y, card::kLabelRight, y};
    line.valueRect = {card::kValueLeft, y, clientRight - card::kValueRightInset, y};

    // The value wraps to its rectangle's width, while the label stays one line high whatever the
    // count: with 3 lines of 14 px at y 100, the label ends at 114 and the value at 142.
    const LineCount count = CountTextLines(line.value, line.valueRect.Width(), measurer);
    line.labelRect.bottom = y + count.lineHeight;
    line.valueRect.bottom = y + count.lines * count.lineHeight;

    // The next entry starts under this value rather than under its label, so an entry whose value
    // wraps to no lines moves the next one down by nothing.
    y = line.valueRect.bottom;
    out.lines.push_back(std::move(line));
  }
  out.bottom = y;
  return out;
}

CardScrollRange ScrollRangeFor(int contentBottom, int clientHeight) {
  CardScrollRange range;
  if (contentBottom > clientHeight) {
    // With contentBottom 700 in a 575-high window, the canvas is 715 high and the maximum is 714;
    // with a 575 page the position reaches 714 - 575 + 1 = 140, which puts row 714 on the window's
    // last row.
    range.canvasHeight = contentBottom + card::kBottomMargin;
    range.scrollMax = range.canvasHeight - 1;
  } else {
    // One pixel taller than the window, as the card has always drawn it;
    // the range stays within the window, so nothing scrolls.
    range.canvasHeight = clientHeight + 1;
    // contentBottom is at most clientHeight on this path, so with a one-window page the range
    // never exceeds one page.
    range.scrollMax = contentBottom > 0 ? contentBottom - 1 : 0;
  }
  return range;
}

int RequestedScrollPos(int request, int current, int page, int minimum, int maximum, int trackPos) {
  switch (request) {
    case 0: return current - 1;     // SB_LINEUP
    case 1: return current + 1;     // SB_LINEDOWN
    case 2: return current - page;  // SB_PAGEUP
    case 3: return current + page;  // SB_PAGEDOWN
    case 5: return trackPos;        // SB_THUMBTRACK
    case 6: return minimum;         // SB_TOP
    case 7: return maximum;         // SB_BOTTOM
    default: return current;        // SB_THUMBPOSITION, SB_ENDSCROLL and unknown codes
  }
}

int WheelScrollPos(int current, int wheelDelta) {
  return wheelDelta < 0 ? current + card::kWheelStep : current - card::kWheelStep;
}

}  // namespace cdv
