// Portable skin rules: image folder, strips, font keys, image button geometry.

#include <gtest/gtest.h>

#include "ui/controls/font_key.h"
#include "ui/controls/img_button_layout.h"
#include "ui/controls/skin_path.h"
#include "ui/controls/strip.h"

namespace cdv {
namespace {

TEST(ImageFolderForProgram, DirectoryPlusImageFolder) {
  // ImageFolderForProgram keeps the program's directory without its trailing backslash and appends
  // "\image\", so a file name can follow at once: "D:\Tools" plus "\image\" plus "close.png".
  EXPECT_EQ(ImageFolderForProgram(L"D:\\Tools\\app.exe") + L"close.png", L"D:\\Tools\\image\\close.png");
  // A drive root keeps its backslash: the path has a doubled one.
  EXPECT_EQ(ImageFolderForProgram(L"D:\\app.exe") + L"close.png", L"D:\\\\image\\close.png");
  EXPECT_EQ(ImageFolderForProgram(L"\\\\server\\share\\bin\\Cardivane.exe"), L"\\\\server\\share\\bin\\image\\");
  // A bare file name has an empty directory, so only the "\image\" suffix is left.
  EXPECT_EQ(ImageFolderForProgram(L"app.exe"), L"\\image\\");
}

TEST(Strip, FramesSideBySideWithRemainderDropped) {
  // The frame width is the strip width divided by the frame count, rounded down: 108 / 4 = 27.
  EXPECT_EQ(StripFrameWidth(108, 4), 27u);
  EXPECT_EQ(StripFrameWidth(110, 4), 27u) << "two leftover columns are never shown";
  EXPECT_EQ(StripFrameWidth(256, 8), 32u);
  // A zero width or a zero frame count gives a width of 0, not a division by zero.
  EXPECT_EQ(StripFrameWidth(0, 4), 0u);
  EXPECT_EQ(StripFrameWidth(100, 0), 0u);
  // Frame 3 of a 110-pixel, 4-frame strip starts at 3 * 27 = 81, is 27 wide up to 108, and takes
  // the strip's full height of 30.
  EXPECT_EQ(StripFrame(110, 30, 4, 3), (fw::Rect{81, 0, 108, 30}));
  EXPECT_EQ(StripFrame(256, 20, 8, 0), (fw::Rect{0, 0, 32, 20}));
}

TEST(FontKey, BitsGiveStyleAndSignedHeightDelta) {
  struct Case {
    unsigned key;
    int height;
    int weight;
    bool italic;
    bool underline;
  } cases[] = {
      {0x0100, -12, 400, false, false}, {0x0104, -12, 700, false, false},       {0xFF00, -10, 400, false, false},
      {0x0500, -16, 400, false, false}, {0x0200, -13, 400, false, false},       {0x0003, -11, 400, true, true},
      {0x0108, -12, 400, false, false}, {0x8000, -11 + 128, 400, false, false},
  };
  // Against a base height of -11, the second byte is a signed delta subtracted from the base: 0x01
  // gives -12, 0xFF (-1) gives -10 and 0x80 (-128) gives -11 + 128. Bit 0x04 sets weight 700, 0x03
  // sets italic and underline, and 0x08 changes nothing.
  for (const Case& c : cases) {
    FontKeyStyle s = DecodeFontKey(c.key, -11);
    EXPECT_EQ(s.height, c.height) << std::hex << c.key;
    EXPECT_EQ(s.weight, c.weight) << std::hex << c.key;
    EXPECT_EQ(s.italic, c.italic) << std::hex << c.key;
    EXPECT_EQ(s.underline, c.underline) << std::hex << c.key;
  }
  // Only the low 16 bits are kept: 0x10100 becomes 0x100, and a 64-bit value with its high bits
  // set becomes 0x104.
  EXPECT_EQ(FontMapKey(0x10100), 0x100u);
  EXPECT_EQ(FontMapKey(0xFFFFFFFF00000104ull), 0x104u);
}

TEST(ImageButtonLayout, NegativeOffsetsCountFromTheFarEdges) {
  // A negative x counts from the right edge past the image width: 984 - 27 - 8 = 949.
  EXPECT_EQ(ImageButtonOrigin(-8, 5, 27, 30, 984, 674), (fw::Point{949, 5}));
  // A negative y works the same way from the bottom: 674 - 30 - 20 = 624.
  EXPECT_EQ(ImageButtonOrigin(20, -20, 40, 30, 984, 674), (fw::Point{20, 624}));
  EXPECT_EQ(ImageButtonOrigin(0, 0, 27, 30, 984, 674), (fw::Point{0, 0}));
  // A 0 x 0 image leaves only the offset: 984 - 8 = 976 and 674 - 8 = 666.
  EXPECT_EQ(ImageButtonOrigin(-8, -8, 0, 0, 984, 674), (fw::Point{976, 666})) << "missing image: 0 x 0";
}

TEST(ImageButtonLayout, FramePerState) {
  // A false first argument gives the disabled frame whatever the others are. When it is true, the
  // second argument chooses pressed over the third's hover.
  EXPECT_EQ(ImageButtonFrameFor(true, false, false), kFrameNormal);
  EXPECT_EQ(ImageButtonFrameFor(true, false, true), kFrameHover);
  EXPECT_EQ(ImageButtonFrameFor(true, true, true), kFramePressed);
  EXPECT_EQ(ImageButtonFrameFor(true, true, false), kFramePressed);
  EXPECT_EQ(ImageButtonFrameFor(false, true, true), kFrameDisabled);
}

}  // namespace
}  // namespace cdv
