// The image button on a real parent: geometry, a frame per state, the
// captured background behind transparent pixels, clicks and the cursor.

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "tests/ui/harness/ui_harness.h"
#include "ui/controls/img_button.h"
#include "ui/framework/gdi.h"
#include "ui/framework/window_impl.h"

namespace cdv {

namespace {

using uitest::Near;
using uitest::Rgb;

// Strip colours with full alpha. The tests read frame 0 as normal, 1 as hover, 2 as pressed and 3
// as disabled, so each state has its own colour.
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kYellow = 0xFFFFFF00u;
// Magenta matches no frame colour, so a magenta pixel on a button can only be parent background
// showing through.
constexpr COLORREF kParentColour = RGB(255, 0, 255);

// A 984 x 674 parent that paints a flat colour, hands it to its buttons and
// reflects their notifications, as the skinned dialogs do.
class CParent : public fw::CWindowImpl<CParent> {
 public:
  // Not owned; the fixture's owned vector keeps the buttons alive.
  std::vector<CImgButton*> buttons;
  // Control ids of BN_CLICKED notifications, in the order they arrive.
  std::vector<int> clicked;

  bool ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    switch (msg) {
      // Erasing is skipped because WM_PAINT fills the whole client area itself.
      case WM_ERASEBKGND: result = 1; return true;
      case WM_PAINT: {
        fw::PaintDC dc(hWnd);
        RECT rc = GetClientRect();
        // The background is drawn into an offscreen DC first so the buttons can copy their part of
        // it after it reaches the screen.
        fw::OffscreenBuffer buffer(dc, rc.right, rc.bottom);
        fw::GdiBrush brush(::CreateSolidBrush(kParentColour));
        ::FillRect(buffer.dc(), &rc, brush.get());
        buffer.CopyTo(dc, 0, 0);
        for (CImgButton* b : buttons) {
          RECT br = b->GetRectInParent();
          // Each button copies the parent background under its own rectangle, then repaints over
          // it; this has to follow the fill, or transparent pixels would show whatever the buffer
          // held before.
          b->CaptureBackground(buffer.dc(), br.left, br.top);
          b->InvalidateRect(nullptr, false);
        }
        result = 0;
        return true;
      }
      case WM_COMMAND:
        // Only clicks are recorded; the message still goes on to ReflectNotifications below.
        if (HIWORD(wParam) == BN_CLICKED) clicked.push_back(LOWORD(wParam));
        break;
      default: break;
    }
    return fw::ReflectNotifications(hWnd, msg, wParam, lParam, result);
  }
};

class ImageButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Four 27 x 30 frames give a 108 x 30 strip; three.png is 81 x 30.
    ASSERT_TRUE(uitest::WriteStripPng(folder.File(L"four.png"), 27, 30, {kRed, kGreen, kBlue, kYellow}));
    ASSERT_TRUE(uitest::WriteStripPng(folder.File(L"three.png"), 27, 30, {kRed, kGreen, kBlue}));
    // Frame 0 red with a transparent band in columns 0-5.
    ASSERT_TRUE(uitest::WritePng(folder.File(L"holed.png"), 108, 30, [](int x, int) {
      // Columns 0-5 are fully transparent, 6-26 complete red frame 0, and columns 27 and up make
      // frames 1-3 green.
      if (x < 6) return 0x00000000u;
      return x < 27 ? kRed : kGreen;
    }));
    RECT rc{0, 0, 984, 674};
    // A visible topmost popup keeps the parent on screen for captures taken from it.
    ASSERT_NE(parent.Create(nullptr, rc, L"parent", WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST), nullptr);
  }
  void TearDown() override {
    // The parent goes first, taking its child buttons with it; only then are the button objects
    // released.
    parent.DestroyWindow();
    // Release every image before the folder goes.
    for (auto& b : owned) b.reset();
  }

  // A plain push button; SetupButton turns it owner-drawn, as the geometry test checks.
  HWND AddButton(int id) {
    return ::CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 10, 10, parent.m_hWnd,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }
  CImgButton& Setup(int id, const wchar_t* image, int x, int y, int states) {
    owned.emplace_back(new CImgButton);
    CImgButton& b = *owned.back();
    // EXPECT rather than ASSERT, because an ASSERT cannot return from a function that returns a
    // reference.
    EXPECT_TRUE(b.SetupButton(AddButton(id), folder.File(image), x, y, states));
    parent.buttons.push_back(&b);
    return b;
  }
  uint32_t Centre(CImgButton& b) {
    uitest::Repaint(parent.m_hWnd);
    uitest::Capture cap = uitest::CaptureClient(b.m_hWnd);
    // An empty capture yields a value no expected colour is near, so the caller's check fails
    // instead of reading pixels that are not there.
    return cap.Empty() ? 0xDEADBEEF : cap.At(cap.width / 2, cap.height / 2);
  }

  uitest::ScratchFolder folder{L"imgbtn"};
  CParent parent;
  std::vector<std::unique_ptr<CImgButton>> owned;
};

TEST_F(ImageButtonTest, GeometryFromTheStripAndNegativeOffsets) {
  // A negative x counts from the right edge: 984 - 8 - 27 = 949.
  CImgButton& right = Setup(1000, L"four.png", -8, 5, 4);
  RECT rc = right.GetRectInParent();
  EXPECT_EQ(rc.left, 949);
  EXPECT_EQ(rc.right - rc.left, 27);
  EXPECT_EQ(rc.top, 5);
  EXPECT_EQ(rc.bottom - rc.top, 30);
  EXPECT_TRUE(right.IsWindowVisible());
  EXPECT_EQ(right.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));

  // A negative y counts from the bottom: 674 - 20 - 30 = 624.
  CImgButton& bottom = Setup(1001, L"four.png", 20, -20, 4);
  rc = bottom.GetRectInParent();
  EXPECT_EQ(rc.left, 20);
  EXPECT_EQ(rc.top, 624);

  // A strip that fails to load leaves the button with zero width and height.
  CImgButton& missing = Setup(1002, L"none.png", -8, -8, 4);
  rc = missing.GetRectInParent();
  EXPECT_EQ(rc.right - rc.left, 0);
  EXPECT_EQ(rc.bottom - rc.top, 0);

  EXPECT_FALSE(CImgButton().SetupButton(nullptr, folder.File(L"four.png"), 0, 0, 4));
  // Setting up again replaces the strip and the size.
  EXPECT_TRUE(right.SetupButton(right.m_hWnd, folder.File(L"three.png"), -8, 5, 3));
  // Width stays 27 because three.png's frames are also 27 wide.
  EXPECT_EQ(right.Width(), 27);
  EXPECT_EQ(right.GetRectInParent().left, 949);
}

TEST_F(ImageButtonTest, FramePerStateAndBackgroundThroughTransparentPixels) {
  CImgButton& b = Setup(1000, L"holed.png", 100, 100, 4);
  // With the cursor far away, no hover frame can appear in the first capture.
  uitest::SetCursorAt(parent.m_hWnd, 500, 500);  // away from the button
  uitest::Repaint(parent.m_hWnd);
  uitest::Capture cap = uitest::CaptureClient(b.m_hWnd);
  ASSERT_FALSE(cap.Empty());
  EXPECT_TRUE(Near(cap.At(15, 15), Rgb(255, 0, 0))) << std::hex << cap.At(15, 15);
  // Column 2 lies in the transparent band of frame 0, so the captured magenta background must show
  // there.
  EXPECT_TRUE(Near(cap.At(2, 15), Rgb(255, 0, 255))) << "parent shows through: " << std::hex << cap.At(2, 15);

  // Hover: the cursor over the button and a mouse move.
  uitest::SetCursorAt(b.m_hWnd, 15, 15);
  // Hovering needs the cursor actually over the button as well as the move message.
  uitest::MouseMove(b.m_hWnd, 15, 15);
  EXPECT_TRUE(b.IsTracking());
  EXPECT_TRUE(Near(Centre(b), Rgb(0, 255, 0)));
  ::SendMessageW(b.m_hWnd, WM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(b.IsTracking());
  EXPECT_TRUE(Near(Centre(b), Rgb(255, 0, 0)));
}

TEST_F(ImageButtonTest, PressDragOutAndReleaseOutsideDoesNotClick) {
  CImgButton& b = Setup(1000, L"four.png", 100, 100, 4);
  uitest::SetCursorAt(b.m_hWnd, 10, 10);
  uitest::MouseMove(b.m_hWnd, 10, 10);
  ASSERT_TRUE(b.IsTracking());

  // Pressing stops hover tracking, captures the mouse and shows blue frame 2.
  uitest::LeftDown(b.m_hWnd, 10, 10);
  EXPECT_FALSE(b.IsTracking()) << "pressing ends hover tracking";
  EXPECT_EQ(::GetCapture(), b.m_hWnd);
  EXPECT_TRUE(Near(Centre(b), Rgb(0, 0, 255)));

  // Drag out while pressed: the button un-presses and shows frame 0.
  uitest::SetCursorAt(b.m_hWnd, 200, 200);
  // MK_LBUTTON marks the drag as pressed; outside the button it falls back to frame 0.
  uitest::MouseMove(b.m_hWnd, 200, 200, MK_LBUTTON);
  EXPECT_TRUE(Near(Centre(b), Rgb(255, 0, 0)));
  uitest::LeftUp(b.m_hWnd, 200, 200);
  // Pumping lets any posted notification arrive before the check that none came.
  uitest::PumpMessages(30);
  EXPECT_TRUE(parent.clicked.empty());

  // A full click inside reaches the parent as BN_CLICKED with the id.
  uitest::SetCursorAt(b.m_hWnd, 10, 10);
  uitest::LeftDown(b.m_hWnd, 10, 10);
  uitest::LeftUp(b.m_hWnd, 10, 10);
  uitest::PumpMessages(30);
  ASSERT_EQ(parent.clicked.size(), 1u);
  EXPECT_EQ(parent.clicked[0], 1000);
}

TEST_F(ImageButtonTest, HandCursorAndDisabledState) {
  CImgButton& b = Setup(1000, L"four.png", 100, 100, 4);
  // Enabled, WM_SETCURSOR is handled and returns 1 with the hand cursor set.
  EXPECT_EQ(
      ::SendMessageW(b.m_hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(b.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
      1);
  EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_HAND));

  // Disabled shows yellow frame 3, and WM_SETCURSOR then returns 0, leaving the cursor to default
  // handling.
  b.SetImageEnabled(false);
  EXPECT_TRUE(Near(Centre(b), Rgb(255, 255, 0))) << "frame 3";
  EXPECT_EQ(
      ::SendMessageW(b.m_hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(b.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
      0);
  b.Click();
  uitest::MouseMove(b.m_hWnd, 5, 5);
  uitest::PumpMessages(30);
  EXPECT_TRUE(parent.clicked.empty()) << "a disabled image button ignores BM_CLICK";
  EXPECT_FALSE(b.IsTracking());

  // Three frames have no disabled picture: only the captured background shows.
  CImgButton& three = Setup(1001, L"three.png", 200, 100, 3);
  // With three frames there is no frame 3 to draw, so the centre shows parent magenta.
  three.SetImageEnabled(false);
  EXPECT_TRUE(Near(Centre(three), Rgb(255, 0, 255)));
}

TEST_F(ImageButtonTest, MissingStripWithPlainFaceStaysUsable) {
  CImgButton& b = Setup(1000, L"none.png", -15, -25, 4);
  ASSERT_FALSE(b.HasPicture());
  ::SetWindowTextW(b.m_hWnd, L"OK");
  // Offsets count from the edges as with a strip: left 984 - 72 - 15 = 897, top 674 - 24 - 25 =
  // 625.
  b.UsePlainFace(-15, -25, 72, 24);
  RECT rc = b.GetRectInParent();
  EXPECT_EQ(rc.left, 984 - 72 - 15);
  EXPECT_EQ(rc.top, 674 - 24 - 25);
  uitest::Repaint(parent.m_hWnd);
  uitest::Capture cap = uitest::CaptureClient(b.m_hWnd);
  ASSERT_FALSE(cap.Empty());
  // Pixel (36, 2) is the top centre of the 72-wide face; anything but magenta means a face was
  // drawn over the background.
  EXPECT_FALSE(Near(cap.At(36, 2), Rgb(255, 0, 255))) << "a face is drawn";
  b.Click();
  uitest::PumpMessages(30);
  EXPECT_EQ(parent.clicked.size(), 1u);
}

}  // namespace

}  // namespace cdv
