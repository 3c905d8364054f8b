#pragma once
// The tick of a list row or a tree item, as the controls store it: the state
// image index, bits 12-15 of the item state. Index 0 (no check state) is
// neither; the painters show it ticked.

namespace cdv {

enum TickState : int { kUnticked = 1, kTicked = 2 };

constexpr TickState TickStateFor(bool ticked) { return ticked ? kTicked : kUnticked; }

}  // namespace cdv
