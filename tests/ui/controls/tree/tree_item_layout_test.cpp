/*
 * These tests pin the pixel geometry of tree items, derived from the skin's part sizes.
 * LayoutGroupItem places the root's glyph, check box, icon and caption. LayoutLeafItem does the
 * same for a category line, given its icon size and visible content width. TreeCheckZone must fall
 * exactly on the boxes those layouts paint, and TreeCheckFrame picks the strip frame. RootStateFor
 * and CategoriesChangedBy hold the tick rules that link the root and its categories.
 */
#include "ui/controls/tree_item_layout.h"

#include <gtest/gtest.h>

namespace {

using namespace cdv;

// 16 x 16 glyphs, a 5 x 13-pixel check strip (frames 13 wide), 20 x 18 root icon.
TreeSkinSizes Skin() {
  TreeSkinSizes s;
  s.checkStrip = Size{65, 13};
  s.glyph = Size{16, 16};
  s.rootIcon = Size{20, 18};
  return s;
}

TEST(TreeItemLayout, GroupItemParts) {
  GroupItemLayout g = LayoutGroupItem(fw::Rect{0, 0, 210, 25}, Skin());
  // Heights centre each part in the 25-pixel line, rounding down: glyph (25 - 16) / 2 = 4, box (25
  // - 13) / 2 = 6, root icon (25 - 18) / 2 = 3.
  EXPECT_EQ(g.glyph, (fw::Point{5, 4}));
  EXPECT_EQ(g.checkBox, (fw::Point{26, 6}));
  // Horizontal positions add part widths to fixed gaps: the icon sits at glyph 16 + frame 13 + 15
  // = 44, and the caption at root icon 20 + 13 + 36 = 69.
  EXPECT_EQ(g.icon, (fw::Point{16 + 13 + 15, 3}));
  EXPECT_EQ(g.caption, (fw::Rect{20 + 13 + 36, 5, 210, 21}));
}

TEST(TreeItemLayout, LeafItemPartsScrolled) {
  // Line starting 19 pixels in, content 400 wide scrolled by 30.
  LeafItemLayout f = LayoutLeafItem(fw::Rect{19, 25, 210, 50}, Skin(), Size{16, 16}, 400 - 30);
  EXPECT_EQ(f.checkBox, (fw::Point{19 + 13 + 36, 31}));
  // The highlight ends at the passed visible content width, 370, and not at the line's right edge,
  // 210.
  EXPECT_EQ(f.highlight, (fw::Rect{19 + 26 + 16 + 46, 25, 370, 50}));
  EXPECT_EQ(f.icon, (fw::Point{19 + 26 + 41, 29}));
  EXPECT_EQ(f.caption, (fw::Rect{19 + 16 + 26 + 46, 30, 210, 45}));
}

TEST(TreeItemLayout, CheckZonesLieOnThePaintedBoxes) {
  const TreeSkinSizes skin = Skin();
  const fw::Rect root{0, 0, 210, 25};
  const fw::Rect leaf{19, 25, 210, 50};
  GroupItemLayout g = LayoutGroupItem(root, skin);
  LeafItemLayout f = LayoutLeafItem(leaf, skin, Size{16, 16}, 210);
  // The hit zone is one 13 x 13 strip frame placed exactly where the layout paints the box.
  EXPECT_EQ(TreeCheckZone(true, root, skin),
            (fw::Rect{g.checkBox.x, g.checkBox.y, g.checkBox.x + 13, g.checkBox.y + 13}));
  EXPECT_EQ(TreeCheckZone(false, leaf, skin),
            (fw::Rect{f.checkBox.x, f.checkBox.y, f.checkBox.x + 13, f.checkBox.y + 13}));
  // A wider glyph moves the root's box, and its zone with it.
  TreeSkinSizes wide = skin;
  wide.glyph = Size{24, 16};
  // The zone is computed from the skin's glyph width, so it follows the box when the glyph widens
  // to 24.
  EXPECT_EQ(TreeCheckZone(true, root, wide).left, LayoutGroupItem(root, wide).checkBox.x);
  // Missing strip: zero-width zone.
  TreeSkinSizes none = skin;
  // With no strip the frame width is 0, so the zone has no width and no click can land in it.
  none.checkStrip = Size{};
  fw::Rect z = TreeCheckZone(false, leaf, none);
  EXPECT_EQ(z.Width(), 0);
}

TEST(TreeItemLayout, CheckFrames) {
  struct Case {
    bool hasData;
    int state;
    int frame;
  } cases[] = {{true, 1, 0}, {true, 2, 3}, {true, 0, 3}, {false, 1, 4}, {false, 2, 4}};
  for (const Case& c : cases) EXPECT_EQ(TreeCheckFrame(c.hasData, c.state), c.frame) << c.hasData << c.state;
}

TEST(TreeTickRules, RootFollowsCategoriesThatHoldData) {
  // An empty list gives a ticked root. Otherwise the root is ticked only when every category with
  // data is at state 2 or 0.
  EXPECT_EQ(RootStateFor({}), kTicked);
  EXPECT_EQ(RootStateFor({{true, 2}, {true, 2}}), kTicked);
  EXPECT_EQ(RootStateFor({{true, 2}, {true, 1}}), kUnticked);
  // An unticked category without data does not hold the root back; index 0 counts as ticked.
  EXPECT_EQ(RootStateFor({{false, 1}, {true, 2}, {true, 0}}), kTicked);
}

TEST(TreeTickRules, RootTickNamesOnlyCategoriesWhoseTickChanges) {
  std::vector<CategoryState> cats = {{true, 2}, {true, 1}, {false, 1}, {true, 0}};
  // State 0 appears in both lists: it counts as ticked for the root, yet its stored index differs
  // from both 1 and 2. Categories without data are listed too.
  EXPECT_EQ(CategoriesChangedBy(cats, true), (std::vector<std::size_t>{1, 2, 3}));
  EXPECT_EQ(CategoriesChangedBy(cats, false), (std::vector<std::size_t>{0, 3}));
}

}  // namespace
