// The message box run modally from its template: button layouts, the text
// as one line or a wrapped block, Escape, the close button and a missing face.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

#include "tests/ui/harness/ui_harness.h"
#include "base/win/tallowkit.h"
#include "ui/controls/skin.h"
#include "ui/dialogs/msg_box.h"
#include "ui/dialogs/word_wrap.h"
#include "ui/dialogs/wrapped_text_gdi.h"
#include "ui/framework/gdi.h"

namespace cdv {

namespace {

// Each test runs CMsgBox modally through uitest::RunModal, passing a lambda that builds the box
// and calls ShowMessage plus a list of callbacks that inspect the live window and then press a
// control to end it. SetUp points the image folder at a scratch folder holding a face, button
// strips, a close image and an icon, and TearDown puts the saved folder back. Captures of the
// painted client area are scanned for dark pixels to find where text landed. WrapAsTheBoxDoes
// rewraps each message with a GDI measurer at client width minus 80, so the drawn ink can be
// checked line by line.
constexpr int kW = 400;
// The face written in SetUp is kW x kH, so a short message expects a window of exactly this size.
constexpr int kH = 180;

class MsgBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the folder changes, so TearDown restores it even when a test switches folders
    // again.
    saved = ImageFolder();
    SetImageFolder(folder.Path());
    ASSERT_TRUE(WriteFace(kW, kH));
    const std::vector<uint32_t> light = {0xFFC8E6C8u, 0xFFB4DCB4u, 0xFFA0D2A0u, 0xFFDDDDDDu};
    // Every button image is 70 x 26, the size the expected button rectangles below are computed
    // from.
    for (const wchar_t* name : {L"ok.png", L"cancel.png", L"yes.png", L"no.png"}) {
      ASSERT_TRUE(uitest::WriteStripPng(folder.File(name), 70, 26, light));
    }
    ASSERT_TRUE(uitest::WriteStripPng(folder.File(L"close.png"), 16, 16, light));
    ASSERT_TRUE(uitest::WritePng(folder.File(L"warn.png"), 40, 40, [](int, int) { return 0xFFF0B000u; }));
  }
  void TearDown() override { SetImageFolder(saved); }

  // "msgbox.png": a dark title band over a light face.
  bool WriteFace(int width, int height) {
    // Rows above 28 are the title band; the light colour below it is what the face check near the
    // end of EveryLineOfTheMessageIsDrawnWhole compares against.
    return uitest::WritePng(folder.File(L"msgbox.png"), width, height,
                            [](int, int y) { return y < 28 ? 0xFF204070u : 0xFFEAF2FAu; });
  }

  static RECT ChildRect(HWND box, int id) {
    // Stays all zeros when the id has no child, because GetWindowRect then fails.
    RECT rc{};
    HWND child = ::GetDlgItem(box, id);
    ::GetWindowRect(child, &rc);
    ::MapWindowPoints(HWND_DESKTOP, box, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
  }
  static bool Visible(HWND box, int id) { return ::IsWindowVisible(::GetDlgItem(box, id)) != FALSE; }
  // BM_CLICK is sent, not posted, so the click is handled before Press returns.
  static void Press(HWND box, int id) { ::SendMessageW(::GetDlgItem(box, id), BM_CLICK, 0, 0); }

  // The box's client area as painted, kept as a picture when asked for.
  static uitest::Capture CaptureFace(HWND box) {
    // Repainting first makes the capture show the box's current paint.
    uitest::Repaint(box);
    uitest::Capture cap = uitest::CaptureClient(box);
    if (const char* keep = std::getenv("CARDIVANE_KEEP_CAPTURES")) {
      // Shared by every test in the process, so saved pictures are numbered in capture order.
      static int n = 0;
      std::string path = std::string(keep) + "\\msgbox-" + std::to_string(++n) + ".bmp";
      // Widens the path one char at a time, which only keeps ASCII paths intact.
      uitest::SaveBmp(cap, std::wstring(path.begin(), path.end()));
    }
    return cap;
  }

  // Rows of the text area (x 70 to W - 10) that hold dark text pixels.
  static std::pair<int, int> TextRows(HWND box) {
    const uitest::Capture cap = CaptureFace(box);
    int first = -1;
    int last = -1;
    // Skips the title band at the top and the button area at the bottom; stays at {-1, -1} when no
    // row holds ink.
    for (int y = 30; y < cap.height - 45; ++y) {
      for (int x = 70; x < cap.width - 10; ++x) {
        uint32_t p = cap.At(x, y);
        // A pixel counts as text when its red, green and blue bytes are each below 90.
        if (((p >> 16) & 0xFF) < 90 && ((p >> 8) & 0xFF) < 90 && (p & 0xFF) < 90) {
          if (first < 0) first = y;
          last = y;
          // One dark pixel is enough to mark the row, so the rest of it is not scanned.
          break;
        }
      }
    }
    return {first, last};
  }

  std::wstring saved;
  uitest::ScratchFolder folder{L"msgbox"};
};

TEST_F(MsgBoxTest, ButtonLayoutsPerSet) {
  struct Case {
    unsigned short set;
    std::vector<int> shown;
  } cases[] = {{0x0001, {1011}}, {0x0005, {1011, 1015}}, {0x000A, {1012, 1014}}};
  const int allIds[] = {1011, 1012, 1014, 1015};
  for (const Case& c : cases) {
    std::vector<RECT> rects;
    std::vector<int> visible;
    RECT window{};
    RECT closeRect{};
    // Empty region to receive a copy of the window region; if the box has none, GetWindowRgn
    // returns ERROR and cornerOutside stays false, failing the test.
    HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
    bool cornerOutside = false;
    INT_PTR result = uitest::RunModal(
        [&] {
          cdv::CMsgBox box;
          return box.ShowMessage(kMsgBoxWarning, c.set, L"Short text.", nullptr);
        },
        {[&](HWND box) {
          ::GetWindowRect(box, &window);
          for (int id : allIds) {
            if (Visible(box, id)) visible.push_back(id);
          }
          for (int id : c.shown) rects.push_back(ChildRect(box, id));
          closeRect = ChildRect(box, 1010);
          // The top-left corner being outside the region while the middle is inside shows the
          // corners are cut.
          if (::GetWindowRgn(box, rgn) != ERROR) cornerOutside = !::PtInRegion(rgn, 0, 0) && ::PtInRegion(rgn, 200, 90);
          // Pressing the close control ends the run, and its id is the result checked below.
          Press(box, 1010);
        }});
    ::DeleteObject(rgn);
    // Set after the run, so it tags only the expectations that follow.
    SCOPED_TRACE(c.set);
    EXPECT_EQ(result, 1010);
    EXPECT_EQ(window.right - window.left, kW);
    EXPECT_EQ(window.bottom - window.top, kH);
    EXPECT_TRUE(cornerOutside) << "rounded corners";
    EXPECT_EQ(closeRect.left, kW - 16 - 5);
    EXPECT_EQ(closeRect.top, 5);
    std::sort(visible.begin(), visible.end());
    std::vector<int> expected = c.shown;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(visible, expected);
    // Asserted so the indexing below stays in range.
    ASSERT_EQ(rects.size(), c.shown.size());
    // Bottom at kH - 15 matches the layout test's button top of H - 26 - 15.
    for (const RECT& rc : rects) EXPECT_EQ(rc.bottom, kH - 15);
    if (rects.size() == 1) {
      EXPECT_EQ(rects[0].left, (kW - 70) / 2);
    } else {
      EXPECT_EQ(rects[0].right, kW / 2 - 20);
      EXPECT_EQ(rects[1].left, kW / 2 + 20);
    }
  }
}

TEST_F(MsgBoxTest, EscapeLeavesItOpenAndButtonsGiveTheirIds) {
  bool openAfterEscape = false;
  INT_PTR result = uitest::RunModal(
      [&] {
        cdv::CMsgBox box;
        return box.ShowMessage(kMsgBoxWarning, 0x000A, L"Are you sure to go back?", nullptr);
      },
      {[&](HWND box) {
         // Escape goes to the focused control when there is one, otherwise to the box; then
         // IDCANCEL is posted too.
         HWND focus = ::GetFocus();
         uitest::PressKey(focus != nullptr ? focus : box, VK_ESCAPE);
         ::PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
       },
       [&](HWND box) {
         // Still visible here means neither Escape nor IDCANCEL closed the box.
         openAfterEscape = ::IsWindowVisible(box) != FALSE;
         // A real click on Yes.
         HWND yes = ::GetDlgItem(box, 1012);
         // The cursor is put over Yes so the posted button-down and button-up act as a real click
         // at that spot.
         uitest::SetCursorAt(yes, 10, 10);
         ::PostMessageW(yes, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
         ::PostMessageW(yes, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
       }});
  EXPECT_TRUE(openAfterEscape);
  EXPECT_EQ(result, kMsgBoxYesId);

  INT_PTR ok = uitest::RunModal(
      [&] {
        cdv::CMsgBox box;
        return box.ShowMessage(kMsgBoxSuccess, 0x0001, L"Recovering finished, 3 files have been recovered.", nullptr);
      },
      {[&](HWND box) { Press(box, 1011); }});
  EXPECT_EQ(ok, kMsgBoxOkId);
}

TEST_F(MsgBoxTest, OneLineCentredOrAWrappedBlock) {
  std::pair<int, int> shortRows;
  std::pair<int, int> longRows;
  uitest::RunModal(
      [&] {
        cdv::CMsgBox box;
        return box.ShowMessage(kMsgBoxWarning, 0x0001, L"Nothing was ticked.", nullptr);
      },
      {[&](HWND box) {
        shortRows = TextRows(box);
        Press(box, 1010);
      }});
  uitest::RunModal(
      [&] {
        cdv::CMsgBox box;
        return box.ShowMessage(kMsgBoxWarning, 0x0001,
                               L"Please select the directory to save the files recovered. The folder must be "
                               L"writable and have room for every contact that you ticked in the list.",
                               nullptr);
      },
      {[&](HWND box) {
        longRows = TextRows(box);
        Press(box, 1010);
      }});
  ASSERT_GE(shortRows.first, 0);
  ASSERT_GE(longRows.first, 0);
  const int shortSpan = shortRows.second - shortRows.first;
  const int longSpan = longRows.second - longRows.first;
  EXPECT_LT(shortSpan, 20) << "one line";
  // Centred on the whole client height, not on the space between title and buttons.
  EXPECT_NEAR((shortRows.first + shortRows.second) / 2, kH / 2, 5) << "centred in the full height";
  EXPECT_GT(longSpan, 30) << "several lines";
  EXPECT_NEAR((longRows.first + longRows.second) / 2, kH / 2, 10) << "block centred on the box";
}

// The message's lines in the box's font at the box's text width, checked
// against the message itself: in order, nothing but spaces and line breaks
// left out, and no line wider than the text area.
struct MessageLines {
  std::vector<std::wstring> lines;
  // Height of one line, taken from measuring the whole message.
  int cy = 0;
};

// A device context holding the font the box writes its message in.
struct MessageFontDC {
  // Member order sets construction order: the screen DC before the memory DC, the font before the
  // selection guard, which goes first on destruction.
  fw::ClientDC screen{nullptr};
  fw::MemoryDC dc{screen};
  fw::GdiFont font{get_font(L"Arial", 16, 400)};
  fw::SelectionGuard select{dc, font.get()};

  int Width(const std::wstring& text) const {
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return static_cast<int>(size.cx);
  }
};

// The wrap width clientWidth - 80 is the text width the layout tests use, 320 for a 400-wide box.
MessageLines WrapAsTheBoxDoes(const std::wstring& text, int clientWidth) {
  MessageFontDC dc;
  GdiTextMeasurer measurer(dc.dc);
  // Reinterpreting wchar_t data as char16_t relies on wchar_t being 16 bits, as it is on Windows.
  const std::u16string_view utf16(reinterpret_cast<const char16_t*>(text.data()), text.size());
  const WrappedText wrap = WrapByWords(utf16, clientWidth - 80, measurer);
  MessageLines out;
  out.cy = measurer.Measure(utf16).cy;
  std::wstring kept;
  for (const WrapPiece& piece : wrap.pieces) {
    out.lines.push_back(text.substr(piece.start, piece.length));
    kept += out.lines.back();
    EXPECT_LE(dc.Width(out.lines.back()), clientWidth - 80) << "line " << out.lines.size();
  }
  // Spaces, CR and LF are removed before comparing, since those are the only characters a wrap may
  // drop.
  auto visible = [](std::wstring s) {
    s.erase(std::remove_if(s.begin(), s.end(), [](wchar_t c) { return c == L' ' || c == L'\r' || c == L'\n'; }),
            s.end());
    return s;
  };
  EXPECT_EQ(visible(kept), visible(text)) << "every character of the message is on a line";
  return out;
}

// The rightmost dark pixel of the text area in rows [top, bottom), or -1.
int RightmostInk(const uitest::Capture& cap, int top, int bottom) {
  int right = -1;
  // Clamped to the capture, so rows outside it are ignored; unlike TextRows every pixel in a row
  // is checked.
  for (int y = std::max(top, 0); y < std::min(bottom, cap.height); ++y) {
    for (int x = 70; x < cap.width - 10; ++x) {
      const uint32_t p = cap.At(x, y);
      if (((p >> 16) & 0xFF) < 90 && ((p >> 8) & 0xFF) < 90 && (p & 0xFF) < 90) right = std::max(right, x);
    }
  }
  return right;
}

TEST_F(MsgBoxTest, EveryLineOfTheMessageIsDrawnWhole) {
  std::wstring longPath = L"C:\\Users\\Evidence\\";
  while (longPath.size() < 230) longPath += L"Cardivane20241127053920\\";
  std::wstring overLong;
  // Fourteen sentences give enough lines to outgrow both face heights.
  for (int i = 0; i < 14; ++i)
    overLong += L"Recovering finished, but line " + std::to_wstring(i) + L" could not be written. ";
  const std::wstring cases[] = {
      L"Short text.",
      L"Recovering finished, 1 files have been recovered to contacts.txt and contacts.vcf.",
      L"Recovering finished, 4096 files have been recovered to contacts.txt and contacts.vcf.",
      L"Recovering finished, but " + longPath + L" could not be written.",
      L"\u8054\u7cfb\u4eba\u6062\u590d\u5b8c\u6210\uff0c\u5df2\u5c06\u0031\u0032\u4e2a\u6587\u4ef6\u4fdd"
      L"\u5b58\u5230\u0020contacts.txt\u0020\u548c\u0020contacts.vcf\u3002\u8bf7\u68c0\u67e5\u8f93\u51fa"
      L"\u6587\u4ef6\u5939\u4e2d\u7684\u6bcf\u4e00\u4e2a\u8054\u7cfb\u4eba\u3002",
      overLong,
  };
  // The test face and one of the shipped face's size, 420 x 190.
  for (const SIZE face : {SIZE{kW, kH}, SIZE{420, 190}}) {
    // Rewrites msgbox.png so each run below loads a face of this size.
    ASSERT_TRUE(WriteFace(face.cx, face.cy));
    for (size_t c = 0; c < std::size(cases); ++c) {
      const std::wstring& text = cases[c];
      SCOPED_TRACE(testing::Message() << face.cx << " x " << face.cy << ", case " << c);
      uitest::Capture cap;
      RECT ok{};
      uitest::RunModal(
          [&] {
            cdv::CMsgBox box;
            return box.ShowMessage(kMsgBoxSuccess, 0x0001, text, nullptr);
          },
          {[&](HWND box) {
            cap = CaptureFace(box);
            ok = ChildRect(box, 1011);
            Press(box, 1011);
          }});
      ASSERT_FALSE(cap.Empty());
      // Rewrapped at the captured width, which is the face width checked next.
      const MessageLines wrapped = WrapAsTheBoxDoes(text, cap.width);
      const int n = static_cast<int>(wrapped.lines.size());
      ASSERT_GT(n, 0);
      ASSERT_GT(wrapped.cy, 0);
      EXPECT_EQ(cap.width, face.cx);
      // Same growth rule as MsgBoxClientHeight: 12 lines of 18 pixels on a 180 face need 12 * 18 +
      // 90 = 306 rows, so the box becomes 306 high.
      if (n * wrapped.cy + 90 > face.cy) {
        EXPECT_EQ(cap.height, n * wrapped.cy + 90) << "a text with no room on the face makes the box taller";
      } else {
        EXPECT_EQ(cap.height, face.cy);
      }
      // Each line's cell holds ink reaching as far right as that line is wide;
      // a single line is centred on the full height.
      const int top = n == 1 ? (cap.height - wrapped.cy) / 2 : (cap.height - n * wrapped.cy) / 2;
      MessageFontDC dc;
      for (int i = 0; i < n; ++i) {
        const int cellTop = top + i * wrapped.cy;
        const int right = RightmostInk(cap, cellTop, cellTop + wrapped.cy);
        const std::wstring& line = wrapped.lines[i];
        // Trailing spaces leave no ink; for an all-space line find_last_not_of gives npos and npos
        // + 1 wraps to 0, so inked is empty.
        const std::wstring inked = line.substr(0, line.find_last_not_of(L' ') + 1);
        // The ink of each line must end within 4 pixels of the text area's left edge plus the
        // line's measured width.
        EXPECT_NEAR(right, 70 + dc.Width(inked), 4) << "line " << i + 1 << " of " << n;
      }
      // From under the last line down to the button area there must be no ink.
      EXPECT_EQ(RightmostInk(cap, top + n * wrapped.cy, cap.height - 45), -1) << "nothing under the last line";
      EXPECT_LE(top + n * wrapped.cy, ok.top) << "the block stays clear of the button";
      // A taller box is face all the way down: no row left unpainted.
      for (int y = 28; y < cap.height - 3; ++y) {
        // Column 5 from below the title band to 3 rows above the bottom must be the face colour,
        // alpha masked off.
        ASSERT_EQ(cap.At(5, y) & 0xFFFFFFu, 0xEAF2FAu) << "face at row " << y;
      }
    }
  }
}

TEST_F(MsgBoxTest, MissingFaceStillGivesAClosableBox) {
  uitest::ScratchFolder empty(L"msgbox-empty");
  // An empty folder means no face or button images can be loaded; TearDown still restores the
  // folder saved in SetUp.
  SetImageFolder(empty.Path());
  RECT window{};
  RECT ok{};
  INT_PTR result = uitest::RunModal(
      [&] {
        cdv::CMsgBox box;
        return box.ShowMessage(kMsgBoxError, 0x0001, L"No skin files.", nullptr);
      },
      {[&](HWND box) {
        ::GetWindowRect(box, &window);
        ok = ChildRect(box, 1011);
        Press(box, 1011);
      }});
  EXPECT_EQ(result, kMsgBoxOkId);
  // Without a face the box still has to come out larger than 100 x 60 with an OK button of nonzero
  // width.
  EXPECT_GT(window.right - window.left, 100);
  EXPECT_GT(window.bottom - window.top, 60);
  EXPECT_GT(ok.right - ok.left, 0);
}

TEST_F(MsgBoxTest, CancelAloneGivesItsId) {
  // With no active window the box is ownerless and still runs.
  INT_PTR result = uitest::RunModal(
      [&] {
        cdv::CMsgBox box;
        // This set shows Cancel alone, pressed below by its id.
        return box.ShowMessage(kMsgBoxInformation, 0x0004, L"Cancel only.", nullptr);
      },
      {[&](HWND box) { Press(box, 1015); }});
  EXPECT_EQ(result, kMsgBoxCancelId);
}

}  // namespace

}  // namespace cdv
