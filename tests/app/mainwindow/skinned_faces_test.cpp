// Every skinned window's face painted through WM_PRINTCLIENT into a memory
// bitmap and read back at places where no text or picture lies over the
// skin. The skin images are written here with pixels that say where they
// are, so a face drawn shifted, scaled or not at all shows at any of them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_dlg.h"
#include "app/resources/resource.h"
#include "updater/updater_window.h"
#include "tests/app/mainwindow/main_window_driver.h"
#include "tests/app/mainwindow/program_folder.h"
#include "tests/ui/harness/ui_harness.h"
#include "ui/controls/skin.h"
#include "ui/dialogs/about_box.h"
#include "ui/dialogs/contact_info_board.h"
#include "ui/dialogs/msg_box.h"
#include "ui/framework/window_impl.h"

namespace cdv {

namespace {

using cdv::CMainDlg;
using cdv::MainWindowSettings;
using uitest::Rgb;

// What the memory bitmap holds before the face is printed: no face has it.
constexpr uint32_t kUnpainted = Rgb(255, 0, 255);

// A skin pixel: red the column, green the row (each mod 256), blue the
// high bits of both over a tone that tells two pictures apart.
uint32_t SkinPixel(int x, int y, int tone) {
  const uint32_t blue = static_cast<uint32_t>(tone | (x >> 8) | ((y >> 8) << 2));
  return (static_cast<uint32_t>(x & 0xFF) << 16) | (static_cast<uint32_t>(y & 0xFF) << 8) | blue;
}

bool WriteSkin(const std::wstring& path, int width, int height, int tone) {
  return uitest::WritePng(path, width, height, [tone](int x, int y) { return 0xFF000000u | SkinPixel(x, y, tone); });
}

// The face holds the skin picture's own pixel at each of `points`. (Wine's
// GDI+ blends a picture's last row and column with its edge even unscaled.)
void ExpectSkinAt(const uitest::Capture& face, const std::vector<POINT>& points, int tone) {
  ASSERT_FALSE(face.Empty());
  for (const POINT& p : points) {
    EXPECT_EQ(face.At(p.x, p.y), SkinPixel(p.x, p.y, tone)) << "at " << p.x << ", " << p.y;
  }
}

// The 5 x 5 rounded corners of a client area of width x height: the corner
// pixels are cut, the middle of every edge is kept, nothing lies beyond.
// A click on a box's button as the button reports it.
void PostClicked(HWND box, int id) {
  ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(box, id)));
}

void ExpectRoundedRegion(HWND window, int width, int height) {
  HRGN region = ::CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(::GetWindowRgn(window, region), ERROR);
  for (const POINT p : {POINT{0, 0}, POINT{width - 1, 0}, POINT{0, height - 1}, POINT{width - 1, height - 1},
                        POINT{width, height / 2}, POINT{width / 2, height}}) {
    EXPECT_FALSE(::PtInRegion(region, p.x, p.y)) << "outside at " << p.x << ", " << p.y;
  }
  for (const POINT p : {POINT{width / 2, 0}, POINT{0, height / 2}, POINT{width - 1, height / 2},
                        POINT{width / 2, height - 1}, POINT{2, 2}}) {
    EXPECT_TRUE(::PtInRegion(region, p.x, p.y)) << "inside at " << p.x << ", " << p.y;
  }
  ::DeleteObject(region);
}

class SkinnedFacesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = ImageFolder();
    SetImageFolder(folder.Path());
  }
  void TearDown() override { SetImageFolder(saved); }

  std::wstring saved;
  uitest::ScratchFolder folder{L"faces"};
};

TEST_F(SkinnedFacesTest, AboutBox) {
  constexpr int kW = 500, kH = 340;
  ASSERT_TRUE(WriteSkin(folder.File(L"aboutbk.png"), kW, kH, 0x80));
  uitest::Capture face;
  const INT_PTR code = uitest::RunModal([] { return cdv::CAboutBox().DoModal(nullptr); },
                                        {[&](HWND box) {
                                           face = uitest::PrintClient(box, kUnpainted);
                                           ExpectRoundedRegion(box, kW, kH);
                                         },
                                         [](HWND box) { PostClicked(box, cdv::kAboutOk); }});
  EXPECT_EQ(code, cdv::kAboutOk);
  // Clear of the title, the version, the warning, the link and the copyright;
  // the buttons are children, which the print leaves out.
  ExpectSkinAt(face, {{0, 0}, {kW - 2, kH - 2}, {250, 60}, {480, 170}, {20, 290}, {kW - 40, kH - 25}, {kW - 15, 12}},
               0x80);
}

TEST_F(SkinnedFacesTest, MsgBox) {
  constexpr int kW = 400, kH = 160;
  constexpr uint32_t kIcon = Rgb(240, 176, 0);
  ASSERT_TRUE(WriteSkin(folder.File(L"msgbox.png"), kW, kH, 0x40));
  ASSERT_TRUE(uitest::WritePng(folder.File(L"warn.png"), 40, 40, [](int, int) { return 0xFF000000u | kIcon; }));
  uitest::Capture face;
  const INT_PTR code =
      uitest::RunModal([] { return cdv::CMsgBox().ShowMessage(kMsgBoxWarning, kMsgBoxOk, L"Face", nullptr); },
                       {[&](HWND box) {
                          face = uitest::PrintClient(box, kUnpainted);
                          ExpectRoundedRegion(box, kW, kH);
                        },
                        [](HWND box) { PostClicked(box, kMsgBoxOkId); }});
  EXPECT_EQ(code, kMsgBoxOkId);
  ExpectSkinAt(face, {{0, 0}, {kW - 2, kH - 2}, {30, 20}, {65, 130}, {kW - 5, kH / 2}, {kW / 2, kH - 3}}, 0x40);
  // The icon scaled into x 20, y (H - 40) / 2, 40 x 40.
  ASSERT_FALSE(face.Empty());
  for (const POINT p : {POINT{21, (kH - 40) / 2 + 1}, POINT{40, kH / 2}, POINT{58, (kH - 40) / 2 + 38}}) {
    EXPECT_EQ(face.At(p.x, p.y), kIcon) << "icon at " << p.x << ", " << p.y;
  }
  EXPECT_EQ(face.At(19, kH / 2), SkinPixel(19, kH / 2, 0x40)) << "left of the icon";
}

// Stands in for the main window: the card's parent and owner.
class CardHost : public fw::CWindowImpl<CardHost>, public cdv::ContactCardOwner {
 public:
  cdv::ReaderLists lists;
  const cdv::ReaderLists& CardLists() const override { return lists; }
  bool ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&) override { return false; }
};

TEST_F(SkinnedFacesTest, ContactCard) {
  constexpr uint32_t kPicture = Rgb(48, 112, 176);
  ASSERT_TRUE(
      uitest::WritePng(folder.File(L"contactperson.png"), 62, 62, [](int, int) { return 0xFF000000u | kPicture; }));
  CardHost host;
  host.Create(nullptr, RECT{0, 0, 984, 674}, L"card host", WS_POPUP | WS_VISIBLE);
  cdv::CContactInfoBoard card;
  ASSERT_NE(card.Create(host, &host), nullptr);
  const uitest::Capture face = uitest::PrintClient(card, kUnpainted);
  HRGN region = ::CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(::GetWindowRgn(card, region), ERROR) << "a child panel keeps its square shape";
  ::DeleteObject(region);
  card.DestroyWindow();
  host.DestroyWindow();

  ASSERT_FALSE(face.Empty());
  // The canvas RGB(240,245,255), its left edge a line of RGB(200,200,200),
  // the picture scaled into (20, 20) 62 x 62.
  for (const POINT p : {POINT{150, 300}, POINT{face.width - 1, face.height - 1}, POINT{19, 51}, POINT{83, 51}}) {
    EXPECT_EQ(face.At(p.x, p.y), Rgb(240, 245, 255)) << "canvas at " << p.x << ", " << p.y;
  }
  for (const int y : {0, 300, face.height - 1}) EXPECT_EQ(face.At(0, y), Rgb(200, 200, 200)) << "edge at " << y;
  for (const POINT p : {POINT{20, 20}, POINT{51, 51}, POINT{81, 81}}) {
    EXPECT_EQ(face.At(p.x, p.y), kPicture) << "picture at " << p.x << ", " << p.y;
  }
}

TEST_F(SkinnedFacesTest, Updater) {
  using cdv::uprovia::CUpdaterWindow;
  constexpr int kW = CUpdaterWindow::kWidth, kH = CUpdaterWindow::kHeight;
  ASSERT_TRUE(WriteSkin(folder.File(L"msgbox.png"), kW, kH, 0x20));
  uitest::Capture face;
  {
    const cdv::uprovia::UpdaterRequest request{L"Cardivane", L"1.0.0.1", L"Marlowen Cardivane", L"#32770",
                                               uitest::UniqueName(L"faces")};
    CUpdaterWindow window;
    // Nothing answers there: the check ends at once and only the status line changes.
    ASSERT_NE(window.Open(request, L"http://127.0.0.1:9/none.txt"), nullptr);
    face = uitest::PrintClient(window, kUnpainted);
    ExpectRoundedRegion(window, kW, kH);
    window.DestroyWindow();
    MSG quit;
    ::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  }
  // Clear of the title, the product, the version, the status and the link.
  ExpectSkinAt(face, {{0, 0}, {kW - 2, kH - 2}, {410, 40}, {300, 70}, {10, 140}, {250, 180}, {kW - 60, kH - 20}}, 0x20);
}

TEST_F(SkinnedFacesTest, MainWindowBothPages) {
  constexpr int kW = CMainDlg::kWidth, kH = CMainDlg::kHeight;
  ASSERT_TRUE(WriteSkin(folder.File(L"mainbg1.png"), kW, kH, 0x80));
  ASSERT_TRUE(WriteSkin(folder.File(L"mainbg2.png"), kW, kH, 0x00));
  mwtest::ProgramFolder program;
  program.SetPullSource(mwtest::TestDatabase(L"small"));
  MainWindowSettings settings;
  settings.programFolder = program.Folder();
  // Long enough for the first step to find the device page.
  settings.acquisition.startDelayMs = 2000;
  settings.acquisition.commandTimeoutMs = 60000;
  CMainDlg dlg(settings);

  bool deviceShown = false;
  uitest::Capture device, results;
  const mwtest::RunResult run = mwtest::RunMainWindow(
      dlg, {mwtest::Do("device page",
                       [&](CMainDlg& d) {
                         deviceShown = !mwtest::Visible(::GetDlgItem(d.m_hWnd, CDV_ID_TREE));
                         device = uitest::PrintClient(d.m_hWnd, kUnpainted);
                         ExpectRoundedRegion(d.m_hWnd, kW, kH);
                       }),
            mwtest::WaitFor("results page",
                            [](CMainDlg& d) { return mwtest::Visible(::GetDlgItem(d.m_hWnd, CDV_ID_TREE)); }),
            mwtest::Do("look at it", [&](CMainDlg& d) { results = uitest::PrintClient(d.m_hWnd, kUnpainted); }),
            mwtest::Do("exit", [](CMainDlg& d) { d.CloseWindow(0); })});
  EXPECT_EQ(run.failedStep, "");
  EXPECT_TRUE(deviceShown);
  // Clear of the step picture (1, 74), the status rectangle (120, 230) to
  // (905, 561) and the hints below it; the controls are children.
  ExpectSkinAt(device, {{0, 0}, {kW - 2, kH - 2}, {60, 30}, {950, 150}, {500, 200}, {40, 600}, {950, 660}}, 0x80);
  ExpectSkinAt(results, {{0, 0}, {kW - 2, kH - 2}, {500, 20}, {60, 650}, {900, 640}, {740, 300}}, 0x00);
}

}  // namespace

}  // namespace cdv
