// The updater: its window in this process against a local manifest, and the
// real Uprovia.exe started the way the program starts it.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/web_links.h"
#include "updater/updater_window.h"
#include "tests/ui/harness/ui_harness.h"
#include "tests/platform/qzutility/local_http_server.h"
#include "ui/controls/shell_open.h"

namespace {

using updtest::Behaviour;
using updtest::LocalHttpServer;

const wchar_t kId[] = L"6F1D2B9C-4E7A-4C53-9B0E-8A2F61D7C4E5";

TEST(Uprovia, NamesTheProductTheVersionAndWhatTheManifestOffers) {
  LocalHttpServer server(Behaviour::Answer, 200, "Cardivane=1.0.0.12\n");
  cdv::uprovia::UpdaterRequest request{L"Cardivane", L"1.0.0.9", L"Marlowen Cardivane", L"#32770", kId};
  cdv::uprovia::CUpdaterWindow window;
  ASSERT_NE(window.Open(request, server.Url(L"/download/update/marlowen_update.txt")), nullptr);
  // The check completes while messages are pumped, so the test pumps for up to 10 s until
  // CheckDone reports it.
  EXPECT_TRUE(uitest::PumpUntil([&] { return window.CheckDone(); }, 10000));
  EXPECT_EQ(window.ProductLine(), L"Marlowen Cardivane");
  EXPECT_EQ(window.VersionLine(), L"Installed version: 1.0.0.9");
  EXPECT_EQ(window.StatusLine(), L"Version 1.0.0.12 is available on the download page.");
  EXPECT_EQ(window.DownloadLink().GetHyperLink(), cdv::web::kDownloadPage);

  // The link opens the download page.
  std::wstring opened;
  // While the opener lives, the test expects the link to pass its address to this lambda, which
  // records it and returns true.
  cdv::ScopedShellOpener opener([&](const wchar_t* address) {
    opened = address;
    return true;
  });
  RECT label = window.DownloadLink().GetLabelRect();
  // The click lands in the middle of the link's label rectangle, given in the link control's
  // client coordinates.
  uitest::Click(window.DownloadLink().m_hWnd, (label.left + label.right) / 2, (label.top + label.bottom) / 2);
  EXPECT_TRUE(uitest::PumpUntil([&] { return !opened.empty(); }, 2000));
  EXPECT_EQ(opened, cdv::web::kDownloadPage);

  // Its button closes it.
  uitest::Click(::GetDlgItem(window.m_hWnd, cdv::uprovia::CUpdaterWindow::kCloseId), 10, 10);
  EXPECT_TRUE(uitest::PumpUntil([&] { return !window.IsWindow(); }, 2000));
  MSG quit;
  ::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

TEST(Uprovia, AnUnknownVersionAndAnUnreachableServer) {
  std::wstring url;
  {
    // The server is destroyed at the end of this block, so the URL names a port with nothing
    // behind it and the check reports the server as unreachable.
    LocalHttpServer gone(Behaviour::Answer);
    url = gone.Url(L"/download/update/marlowen_update.txt");
  }
  // An empty version must be shown as unknown.
  cdv::uprovia::UpdaterRequest request{L"Cardivane", L"", L"Marlowen Cardivane", L"#32770", kId};
  cdv::uprovia::CUpdaterWindow window;
  ASSERT_NE(window.Open(request, url), nullptr);
  EXPECT_TRUE(uitest::PumpUntil([&] { return window.CheckDone(); }, 10000));
  EXPECT_EQ(window.VersionLine(), L"Installed version: unknown");
  EXPECT_EQ(window.StatusLine(), L"The update server could not be reached. Please try again later.");
  window.DestroyWindow();
  MSG quit;
  ::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

// The skinned face: rounded corners, msgbox.png behind the texts, our image
// buttons for OK and close, and the link on the footer's own colour.
TEST(Uprovia, WearsTheProductsSkin) {
  cdv::uprovia::UpdaterRequest request{L"Cardivane", L"1.0.0.1", L"Marlowen Cardivane", L"#32770", kId};
  cdv::uprovia::CUpdaterWindow window;
  // Port 1 on the loopback address is used. The test only needs the check to finish before it
  // looks at the skin.
  ASSERT_NE(window.Open(request, L"http://127.0.0.1:1/download/update/marlowen_update.txt"), nullptr);
  EXPECT_TRUE(uitest::PumpUntil([&] { return window.CheckDone(); }, 10000));

  // GetWindowRgn copies into an existing region, so an empty one is created first. It returns
  // ERROR when the window has no region.
  HRGN region = ::CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(::GetWindowRgn(window.m_hWnd, region), ERROR);
  // Both the top-left and the bottom-right corner pixels must fall outside the region, while (3,3)
  // is inside.
  EXPECT_FALSE(::PtInRegion(region, 0, 0)) << "the top-left corner is cut";
  EXPECT_FALSE(
      ::PtInRegion(region, cdv::uprovia::CUpdaterWindow::kWidth - 1, cdv::uprovia::CUpdaterWindow::kHeight - 1));
  EXPECT_TRUE(::PtInRegion(region, 3, 3));
  ::DeleteObject(region);

  for (int id : {cdv::uprovia::CUpdaterWindow::kCloseId, cdv::uprovia::CUpdaterWindow::kCloseCornerId}) {
    HWND button = ::GetDlgItem(window.m_hWnd, id);
    ASSERT_NE(button, nullptr) << id;
    // BS_TYPEMASK keeps only the button-type bits, so other style flags do not affect the
    // owner-draw check.
    EXPECT_EQ(::GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW) << id;
  }
  EXPECT_TRUE(window.OkButton().HasPicture());
  EXPECT_TRUE(window.CloseButton().HasPicture());
  // ok.png is 80 x 30 a frame, close.png 21 x 22, placed as on the about box.
  RECT ok{};
  ::GetWindowRect(window.OkButton().m_hWnd, &ok);
  ::MapWindowPoints(HWND_DESKTOP, window.m_hWnd, reinterpret_cast<POINT*>(&ok), 2);
  EXPECT_EQ(ok.right, cdv::uprovia::CUpdaterWindow::kWidth - 20);
  EXPECT_EQ(ok.bottom, cdv::uprovia::CUpdaterWindow::kHeight - 15);
  EXPECT_EQ(window.CloseButton().Width(), 21);

  uitest::Repaint(window.m_hWnd);
  const uitest::Capture face = uitest::CaptureClient(window.m_hWnd);
  ASSERT_FALSE(face.Empty());
  // msgbox.png's blue title band, white body and light footer.
  const uint32_t band = face.At(300, 4);
  // Capture pixels are 0x00RRGGBB: the low byte is blue and bits 16 to 23 are red. The band must
  // therefore be strongly blue and weakly red.
  EXPECT_GT(band & 0xFF, 0x80u) << std::hex << band;
  EXPECT_LT((band >> 16) & 0xFF, 0x60u) << std::hex << band;
  // A tolerance of 0 requires exact colours for the body and the footer.
  EXPECT_TRUE(uitest::Near(face.At(300, 40), uitest::Rgb(255, 255, 255), 0)) << std::hex << face.At(300, 40);
  EXPECT_TRUE(uitest::Near(face.At(200, 140), uitest::Rgb(243, 246, 249), 0)) << std::hex << face.At(200, 140);
  const RECT link = [&] {
    RECT rc{};
    ::GetWindowRect(window.DownloadLink().m_hWnd, &rc);
    ::MapWindowPoints(HWND_DESKTOP, window.m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
  }();
  // The link's own top-right pixel must be exactly the footer colour.
  EXPECT_TRUE(uitest::Near(face.At(link.right - 1, link.top), uitest::Rgb(243, 246, 249), 0))
      << std::hex << face.At(link.right - 1, link.top);

  // Escape's IDCANCEL is the close button's id: both close.
  uitest::Click(window.CloseButton().m_hWnd, 10, 10);
  EXPECT_TRUE(uitest::PumpUntil([&] { return !window.IsWindow(); }, 2000));
  MSG quit;
  ::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

// Walks every top-level window of the updater's class and returns the first one owned by
// processId, so windows of other updater processes are skipped.
HWND FindUpdater(DWORD processId) {
  for (HWND h = ::FindWindowW(L"MarlowenUprovia", nullptr); h != nullptr;
       h = ::FindWindowExW(nullptr, h, L"MarlowenUprovia", nullptr)) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(h, &owner);
    if (owner == processId) return h;
  }
  return nullptr;
}

TEST(Uprovia, TheProgramShowsOneWindowPerInstanceAndEndsWithIt) {
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring exe(self);
  // The updater executable is expected in the test executable's folder.
  exe = exe.substr(0, exe.find_last_of(L'\\') + 1) + L"Uprovia.exe";
  // The instance id includes this process's id, so separate test runs do not meet each other's
  // updater.
  const std::wstring instance = uitest::UniqueName(L"updater");
  std::wstring line = L"\"" + exe + L"\" Cardivane 1.0.0.1 \"Marlowen Cardivane\" #32770 " + instance + L" " + instance;

  auto start = [&](PROCESS_INFORMATION& process) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    std::wstring copy = line;
    // CreateProcessW may change the command line it is given, so each start passes its own copy.
    return ::CreateProcessW(nullptr, &copy[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process) != 0;
  };
  PROCESS_INFORMATION first{};
  ASSERT_TRUE(start(first));
  HWND window = nullptr;
  // The lambda stores the window it finds, so window is set when PumpUntil returns true.
  EXPECT_TRUE(uitest::PumpUntil([&] { return (window = FindUpdater(first.dwProcessId)) != nullptr; }, 10000));
  wchar_t title[128] = {};
  ::GetWindowTextW(window, title, 128);
  EXPECT_STREQ(title, L"Marlowen Cardivane Update");

  // A second start for the same instance only brings the first forward.
  PROCESS_INFORMATION second{};
  ASSERT_TRUE(start(second));
  // The second process must end by itself, with exit code 0 and without a window of its own.
  EXPECT_EQ(::WaitForSingleObject(second.hProcess, 10000), WAIT_OBJECT_0);
  DWORD code = 1;
  ::GetExitCodeProcess(second.hProcess, &code);
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(FindUpdater(second.dwProcessId), nullptr);

  ::PostMessageW(window, WM_CLOSE, 0, 0);
  // WM_CLOSE sent to the first window must end its process within 10 s.
  EXPECT_EQ(::WaitForSingleObject(first.hProcess, 10000), WAIT_OBJECT_0);
  // Both handles of each process are closed whether or not the checks above passed.
  for (PROCESS_INFORMATION* p : {&first, &second}) {
    ::CloseHandle(p->hThread);
    ::CloseHandle(p->hProcess);
  }
}

}  // namespace
