/*
 * Lays out the skinned tree and works out its ticks: where each part of a group line or leaf line
 * is painted, the click zone that matches the painted box, the strip frame for a tick, and how the
 * root's tick follows the ticks of its categories.
 */
#include "ui/controls/tree_item_layout.h"

#include "ui/controls/list_row_layout.h"

namespace cdv {

namespace {
// Leaf pictures leave a glyph slot at the left, so a category's check box
// sits one frame plus 36 pixels from its line's left edge.
constexpr int kLeafCheckInset = 36;
}  // namespace

// Example: line left 0, glyph 9 wide, strip 65 wide (frame 13). The glyph is at x 5, the check box
// at 19 and the icon at 37, and the caption starts at the root icon's width plus 49.
GroupItemLayout LayoutGroupItem(const fw::Rect& line, const TreeSkinSizes& skin) {
  const int L = line.left;
  const int T = line.top;
  const int rh = line.Height();
  const int fw = skin.FrameWidth();
  GroupItemLayout g;
  g.glyph = fw::Point{L + 5, T + HalfDiff(rh, skin.glyph.height)};
  g.checkBox = fw::Point{L + skin.glyph.width + 10, T + HalfDiff(rh, skin.checkStrip.height)};
  g.icon = fw::Point{L + skin.glyph.width + fw + 15, T + HalfDiff(rh, skin.rootIcon.height)};
  const int top = T + HalfDiff(rh, 15);
  g.caption = fw::Rect{L + skin.rootIcon.width + fw + 36, top, line.right, top + 16};
  return g;
}

// With the same sizes and a 16-wide icon: check box at 49, icon at 67, caption and highlight from
// 88. The highlight runs to contentRight and covers the whole line height.
LeafItemLayout LayoutLeafItem(const fw::Rect& line, const TreeSkinSizes& skin, Size icon, int contentRight) {
  const int L = line.left;
  const int T = line.top;
  const int rh = line.Height();
  const int fw = skin.FrameWidth();
  LeafItemLayout f;
  f.checkBox = fw::Point{L + fw + kLeafCheckInset, T + HalfDiff(rh, skin.checkStrip.height)};
  f.highlight = fw::Rect{L + 2 * fw + icon.width + 46, T, contentRight, line.bottom};
  f.icon = fw::Point{L + 2 * fw + 41, T + HalfDiff(rh, icon.height)};
  const int top = T + HalfDiff(rh, 15);
  f.caption = fw::Rect{L + icon.width + 2 * fw + 46, top, line.right, top + 15};
  return f;
}

fw::Rect TreeCheckZone(bool groupItem, const fw::Rect& line, const TreeSkinSizes& skin) {
  const int fw = skin.FrameWidth();
  // These two lefts equal the check box x of LayoutGroupItem and LayoutLeafItem, so the zone
  // covers exactly one painted frame.
  const int left = groupItem ? line.left + skin.glyph.width + 10 : line.left + fw + kLeafCheckInset;
  const int top = line.top + HalfDiff(line.Height(), skin.checkStrip.height);
  return fw::Rect{left, top, left + fw, top + skin.checkStrip.height};
}

int TreeCheckFrame(bool hasData, int stateIndex) {
  // Groups pass true here, so only categories can show the unavailable frame.
  if (!hasData) return kTreeFrameUnavailable;
  return stateIndex == kUnticked ? kTreeFrameUnticked : kTreeFrameTicked;
}

int RootStateFor(const std::vector<CategoryState>& categories) {
  for (const CategoryState& c : categories) {
    // Categories without data are ignored, and an empty list gives ticked.
    if (c.hasData && c.stateIndex == kUnticked) return kUnticked;
  }
  return kTicked;
}

std::vector<std::size_t> CategoriesChangedBy(const std::vector<CategoryState>& categories, bool ticked) {
  std::vector<std::size_t> changed;
  const int tick = ticked ? 1 : 0;
  for (std::size_t i = 0; i < categories.size(); ++i) {
    // Index 0 gives -1 here, which differs from both ticks, so an item without a check state is
    // always listed.
    if (categories[i].stateIndex - 1 != tick) changed.push_back(i);
  }
  return changed;
}

}  // namespace cdv
