// The main window's frame from template 129: shape without skin files, and
// the exit codes of its close paths.

#include <windows.h>

#include <gtest/gtest.h>

#include "app/main_dlg.h"
#include "tests/ui/harness/ui_harness.h"
#include "ui/controls/skin.h"

namespace cdv {

namespace {

// Points the skin's image folder at a missing path for each test and restores the saved one
// afterwards.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the change, so TearDown puts back the real folder.
    saved = ImageFolder();
    SetImageFolder(L"C:\\no-such-folder-cardivane\\image\\");
  }
  void TearDown() override { SetImageFolder(saved); }
  std::wstring saved;
};

TEST_F(MainWindowTest, MissingImageFolderStillGivesTheRoundedFrame) {
  RECT window{};
  RECT client{};
  DWORD style = 0;
  bool roundCorners = false;
  std::wstring title;
  bool openAfterEscape = false;
  // RunModal runs the dialog and hands its handle to each callback in turn. The first callback
  // measures and tries three cancels; the second checks the dialog is still open and clicks
  // control 1000.
  INT_PTR code = uitest::RunModal(
      [] {
        cdv::CMainDlg dlg;
        return dlg.DoModal(nullptr);
      },
      {[&](HWND dlg) {
         ::GetWindowRect(dlg, &window);
         ::GetClientRect(dlg, &client);
         // Read so WS_CAPTION can be checked absent: the frame has no title bar.
         style = static_cast<DWORD>(::GetWindowLongPtrW(dlg, GWL_STYLE));
         HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
         if (::GetWindowRgn(dlg, rgn) != ERROR) {
           // The frame is 984 by 674. Corners (0,0) and (983,673) must lie outside the window
           // region, while the centre (492,337) and the right edge's middle (983,337) lie inside,
           // which only a rounded region gives.
           roundCorners = !::PtInRegion(rgn, 0, 0) && !::PtInRegion(rgn, 983, 673) && ::PtInRegion(rgn, 492, 337) &&
                          ::PtInRegion(rgn, 983, 337);
         }
         ::DeleteObject(rgn);
         wchar_t text[64] = {};
         ::GetWindowTextW(dlg, text, 64);
         title = text;
         // Escape, IDCANCEL and IDOK are all sent. openAfterEscape then proves none of them closed
         // the window.
         uitest::PressKey(dlg, VK_ESCAPE);
         ::PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
         ::PostMessageW(dlg, WM_COMMAND, IDOK, 0);
       },
       [&](HWND dlg) {
         openAfterEscape = ::IsWindowVisible(dlg) != FALSE;
         ::PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(1000, BN_CLICKED),
                        reinterpret_cast<LPARAM>(::GetDlgItem(dlg, 1000)));
       }});
  // DoModal returns the clicked control's id, 1000.
  EXPECT_EQ(code, 1000) << "the close button";
  EXPECT_EQ(window.right - window.left, 984);
  EXPECT_EQ(window.bottom - window.top, 674);
  // Client size equals window size because there is no caption or border.
  EXPECT_EQ(client.right, 984);
  EXPECT_EQ(client.bottom, 674);
  EXPECT_EQ(style & WS_CAPTION, 0u);
  EXPECT_TRUE(roundCorners);
  EXPECT_EQ(title, L"Marlowen Cardivane");
  EXPECT_TRUE(openAfterEscape);
}

TEST_F(MainWindowTest, CloseRequestEndsWithZero) {
  INT_PTR code = uitest::RunModal(
      [] {
        cdv::CMainDlg dlg;
        return dlg.DoModal(nullptr);
      },
      {[&](HWND dlg) { ::PostMessageW(dlg, WM_CLOSE, 0, 0); }});
  // WM_CLOSE ends the dialog with 0, not with a button id.
  EXPECT_EQ(code, 0);
}

// Pumps this thread's messages until `done` or `limitMs` have passed.
template <typename Done>
bool PumpUntil(Done done, DWORD limitMs) {
  // The unsigned DWORD subtraction stays correct across GetTickCount's wrap.
  const DWORD start = ::GetTickCount();
  while (!done()) {
    if (::GetTickCount() - start > limitMs) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
  // True once done() holds; false means limitMs ran out first.
  return true;
}

TEST_F(MainWindowTest, FailurePagePaintsItsTexts) {
  // No relay in the program folder: the read ends without a copy, one
  // second after start.
  uitest::ScratchFolder noRelay(L"no-relay");
  cdv::MainWindowSettings settings;
  settings.programFolder = noRelay.Path().substr(0, noRelay.Path().size() - 1);
  // The one-second delay lets the first callback capture the page before the read fails.
  settings.acquisition.startDelayMs = 1000;
  uitest::Capture before;
  uitest::Capture after;
  bool failed = false;
  uitest::RunModal(
      [&] {
        cdv::CMainDlg dlg(settings);
        return dlg.DoModal(nullptr);
      },
      {[&](HWND dlg) {
         uitest::Repaint(dlg);
         // Must hold no heading red, so the red found later comes from the failure page.
         before = uitest::CaptureClient(dlg);
       },
       [&](HWND dlg) {
         // The dialog object is recovered from its handle to poll Probe. Here loadState 0 marks
         // the failed read, with up to 4 s to get there.
         auto* self = static_cast<cdv::CMainDlg*>(fw::CDialogImplCore::FromHandle(dlg));
         failed = PumpUntil([self] { return self->Probe().loadState == 0; }, 4000);
         uitest::Repaint(dlg);
         after = uitest::CaptureClient(dlg);
         ::PostMessageW(dlg, WM_CLOSE, 0, 0);
       }});
  ASSERT_TRUE(failed);
  ASSERT_FALSE(after.Empty());
  // The red heading line at (100, 570): some pixels of its colour appear.
  int red = 0;
  // Scans a 300 by 20 pixel box below the heading point. A pixel within 40 of the heading colour
  // counts.
  for (int y = 570; y < 590; ++y) {
    for (int x = 100; x < 400; ++x) {
      if (uitest::Near(after.At(x, y), uitest::Rgb(189, 58, 6), 40)) ++red;
      EXPECT_FALSE(uitest::Near(before.At(x, y), uitest::Rgb(189, 58, 6), 40));
    }
  }
  // More than 20 such pixels means the heading was painted, not a stray pixel.
  EXPECT_GT(red, 20);
}

}  // namespace

}  // namespace cdv
