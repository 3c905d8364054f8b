// Message box button places and text block.

#include <gtest/gtest.h>

#include "ui/dialogs/msg_box_layout.h"

namespace cdv {

namespace {

const std::array<fw::Point, 4> kSizes = {fw::Point{70, 26}, fw::Point{80, 26}, fw::Point{60, 26}, fw::Point{50, 26}};

TEST(PlaceMsgBoxButtons, SingleAndPairedLayouts) {
  const int W = 400;
  const int H = 180;
  const int y = H - 26 - 15;

  auto ok = PlaceMsgBoxButtons(W, H, kMsgBoxOk, kSizes);
  EXPECT_TRUE(ok[kActionOk].shown);
  EXPECT_FALSE(ok[kActionCancel].shown || ok[kActionYes].shown || ok[kActionNo].shown);
  EXPECT_EQ(ok[kActionOk].origin, (fw::Point{(W - 70) / 2, y}));

  auto okCancel = PlaceMsgBoxButtons(W, H, kMsgBoxOk | kMsgBoxCancel, kSizes);
  EXPECT_EQ(okCancel[kActionOk].origin, (fw::Point{W / 2 - 70 - 20, y}));
  EXPECT_EQ(okCancel[kActionCancel].origin, (fw::Point{W / 2 + 20, y}));
  // 40 pixels between the right edge of OK and the left edge of Cancel.
  EXPECT_EQ(okCancel[kActionCancel].origin.x - (okCancel[kActionOk].origin.x + 70), 40);

  auto yesNo = PlaceMsgBoxButtons(W, H, kMsgBoxYes | kMsgBoxNo, kSizes);
  EXPECT_EQ(yesNo[kActionYes].origin, (fw::Point{W / 2 - 60 - 20, y}));
  EXPECT_EQ(yesNo[kActionNo].origin, (fw::Point{W / 2 + 20, y}));

  auto single = PlaceMsgBoxButtons(W, H, kMsgBoxNo, kSizes);
  EXPECT_EQ(single[kActionNo].origin, (fw::Point{(W - 50) / 2, y}));
}

TEST(PlaceMsgBoxButtons, OtherCombinationsKeepTheirSetUpPlace) {
  auto odd = PlaceMsgBoxButtons(400, 180, kMsgBoxOk | kMsgBoxNo, kSizes);
  EXPECT_EQ(odd[kActionOk].origin, (fw::Point{400 - 70 - 15, 180 - 26 - 25}));
  EXPECT_EQ(odd[kActionNo].origin, (fw::Point{400 - 50 - 15, 180 - 26 - 25}));
  auto none = PlaceMsgBoxButtons(400, 180, 0, kSizes);
  for (const auto& place : none) EXPECT_FALSE(place.shown);
}

TEST(PlanMsgBoxText, OneLineOrACentredBlockOfTheWrappedLines) {
  // W - 80 = 320 pixels of text width.
  MsgBoxTextPlan one = PlanMsgBoxText(400, 180, 319, 18, 1);
  EXPECT_TRUE(one.singleLine);
  EXPECT_EQ(one.rect, (fw::Rect{70, 0, 390, 180}));

  MsgBoxTextPlan two = PlanMsgBoxText(400, 180, 320, 18, 2);
  EXPECT_FALSE(two.singleLine);
  EXPECT_EQ(two.rect, (fw::Rect{70, (180 - 36) / 2, 390, (180 - 36) / 2 + 36}));

  // 640 pixels would fill two lines exactly; the words need three, and the
  // block holds three.
  MsgBoxTextPlan three = PlanMsgBoxText(400, 180, 600, 18, 3);
  EXPECT_EQ(three.rect.Height(), 3 * 18);
  EXPECT_EQ(three.rect.top, (180 - 54) / 2);

  // A narrow text with a line break of its own is a block too.
  EXPECT_FALSE(PlanMsgBoxText(400, 180, 100, 18, 2).singleLine);

  MsgBoxTextPlan narrow = PlanMsgBoxText(60, 100, 10, 18, 0);
  EXPECT_FALSE(narrow.singleLine);
  EXPECT_EQ(narrow.rect.Height(), 18) << "no text width at all: still one line of room";
}

TEST(MsgBoxClientHeight, GrowsOnlyWhenTheBlockWouldReachTheTitleOrTheButtons) {
  EXPECT_EQ(MsgBoxClientHeight(180, 1, 18), 180);
  EXPECT_EQ(MsgBoxClientHeight(180, 5, 18), 180);  // 90 px of text and 45 px either side
  EXPECT_EQ(MsgBoxClientHeight(180, 6, 18), 6 * 18 + 90);
  EXPECT_EQ(MsgBoxClientHeight(180, 40, 18), 40 * 18 + 90);
  // The grown box keeps the block clear of both edges.
  const int h = MsgBoxClientHeight(180, 12, 18);
  const MsgBoxTextPlan plan = PlanMsgBoxText(400, h, 4000, 18, 12);
  EXPECT_GE(plan.rect.top, kMsgBoxTextClearance);
  EXPECT_LE(plan.rect.bottom, h - kMsgBoxTextClearance);
}

}  // namespace

}  // namespace cdv
