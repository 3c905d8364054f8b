// The menu, the web-page buttons, Enter and Escape, the updater's command
// line and the update check one second after start.
#include <winsock2.h>
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_dlg.h"
#include "app/startup.h"
#include "base/web_links.h"
#include "tests/app/mainwindow/main_window_driver.h"
#include "tests/app/mainwindow/program_folder.h"
#include "tests/platform/qzutility/local_http_server.h"
#include "ui/controls/product_info.h"
#include "ui/controls/shell_open.h"
#include "ui/controls/skin.h"

namespace cdv {

namespace {

using namespace mwtest;

struct MenuItemSeen {
  UINT id;
  std::wstring text;
};

std::vector<std::wstring> UpdaterStarts(const ProgramFolder& program) {
  std::vector<std::wstring> starts;
  const std::wstring prefix = program.Folder() + L"\\Uprovia.exe|";
  for (const std::wstring& line : program.LogLines()) {
    if (line.compare(0, prefix.size(), prefix) == 0) starts.push_back(line.substr(prefix.size()));
  }
  return starts;
}

// True when a process of this name started by this one runs (a program the
// window has started exists from the moment the start returns).
bool ChildRunning(const wchar_t* exeName) {
  // Only processes that exist when the snapshot is taken are seen, so a child that has already
  // ended is not found. If the snapshot cannot be made, this returns false.
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  bool found = false;
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more && !found; more = ::Process32NextW(snapshot, &entry)) {
    // Only children of the test process count, and names compare without regard to case. The loop
    // stops at the first match.
    found = entry.th32ParentProcessID == ::GetCurrentProcessId() && ::lstrcmpiW(entry.szExeFile, exeName) == 0;
  }
  ::CloseHandle(snapshot);
  return found;
}

bool EndsWith(const std::wstring& text, const std::wstring& tail) {
  // The size check comes first because text.size() - tail.size() would wrap around for a tail
  // longer than the text.
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::wstring UpdaterArguments(const std::wstring& version) {
  return L"Cardivane " + version + L" \"Marlowen Cardivane\" #32770 " + kInstanceMutexName + L" " + kInstanceMutexName;
}

// Each test points the skin at the image folder beside the test program. The product version is
// saved and then restored in TearDown, even when a test fails, because the tests change it.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetImageFolder(TestProgramFolder() + L"image\\");
    savedVersion = ProductVersion();
  }
  void TearDown() override { SetProductVersion(savedVersion); }
  std::wstring savedVersion;
};

TEST_F(MenuTest, ItemsActionsAndTheUpdater) {
  ProgramFolder program;
  SetProductVersion(L"1.0.0.7");
  MainWindowSettings settings;
  settings.programFolder = program.Folder();
  settings.acquisition.startDelayMs = 60000;  // stays on the device page

  std::vector<MenuItemSeen> items;
  POINT shownAt{};
  std::vector<UINT> choices;
  // Stands in for showing the menu. It records each item's id and text by position, and the screen
  // point. It returns the front of the queued choices, or 0 like a dismissed menu when none is
  // queued. The items are cleared on each call, so after the run they hold the last menu shown.
  settings.trackMenu = [&](HMENU menu, POINT at, HWND) -> UINT {
    items.clear();
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      // Texts longer than 63 characters would be cut off.
      wchar_t text[64] = {};
      ::GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
      items.push_back(MenuItemSeen{::GetMenuItemID(menu, i), text});
    }
    shownAt = at;
    if (choices.empty()) return 0;
    const UINT next = choices.front();
    choices.erase(choices.begin());
    return next;
  };
  std::vector<std::wstring> opened;
  // Each page the window opens is recorded instead of opened, and is reported as opened.
  cdv::ScopedShellOpener opener([&](const wchar_t* address) {
    opened.push_back(address);
    return true;
  });

  CMainDlg dlg(settings);
  // These are client coordinates. The first step turns them into screen coordinates, once the
  // window exists, to compare with where the menu was shown.
  POINT expectedAt{884, 32};
  bool aboutShown = false;
  bool openAfterKeys = false;
  // One step queues the command the next menu returns, then clicks the menu button. The command is
  // captured by value because the step runs after menuStep has returned.
  auto menuStep = [&](std::string name, UINT command) {
    return Do(std::move(name), [&choices, command](CMainDlg& d) {
      choices.push_back(command);
      ClickControl(Item(d, CDV_ID_MENU));
    });
  };
  const RunResult run = RunMainWindow(
      dlg, {
               WaitFor("open",
                       [&](CMainDlg& d) {
                         ::ClientToScreen(d.m_hWnd, &expectedAt);
                         return d.Probe().worker != nullptr;
                       }),
               menuStep("Home", 32771),
               menuStep("Help", 32775),
               menuStep("nothing chosen", 0),
               WaitFor("three menus", [&](CMainDlg&) { return choices.empty() && opened.size() == 2; }),
               menuStep("About", 104),
               WaitFor("about box",
                       [&](CMainDlg& d) {
                         // The About box counts as shown once an owned popup has control 1027.
                         // Returning the click's result makes the wait retry until pressing
                         // control 1024 succeeds.
                         HWND box = OwnedPopup(d.m_hWnd);
                         if (box == nullptr || ::GetDlgItem(box, 1027) == nullptr) return false;
                         aboutShown = true;
                         return ClickControl(::GetDlgItem(box, 1024));
                       }),
               WaitFor("about box closed", [](CMainDlg& d) { return OwnedPopup(d.m_hWnd) == nullptr; }),
               menuStep("Check Update", 32777),
               WaitFor("updater started", [&](CMainDlg&) { return UpdaterStarts(program).size() == 1; }),
               Do("no version", [](CMainDlg&) { SetProductVersion(L""); }),
               menuStep("Check Update without a version", 32777),
               WaitFor("updater started again", [&](CMainDlg&) { return UpdaterStarts(program).size() == 2; }),
               Do("home and support buttons",
                  [](CMainDlg& d) {
                    // These add the home and support pages after the two opened from the menu.
                    ClickControl(Item(d, CDV_ID_HOME));
                    ClickControl(Item(d, CDV_ID_SUPPORT));
                  }),
               Do("Enter and Escape",
                  [](CMainDlg& d) {
                    // Escape and Enter, as keys and as IDCANCEL/IDOK commands, must all leave the
                    // window open. The check comes only after every posted message has been
                    // handled.
                    PostKey(d.m_hWnd, VK_ESCAPE);
                    PostKey(d.m_hWnd, VK_RETURN);
                    ::PostMessageW(d.m_hWnd, WM_COMMAND, IDCANCEL, 0);
                    ::PostMessageW(d.m_hWnd, WM_COMMAND, IDOK, 0);
                  }),
               AfterPostedMessages(),
               Do("still open", [&](CMainDlg& d) { openAfterKeys = ::IsWindowVisible(d.m_hWnd) != FALSE; }),
               menuStep("Exit", 105),
           });
  EXPECT_EQ(run.failedStep, "");
  // The run ends through the Exit item (105), which must give exit code 0.
  EXPECT_EQ(run.code, 0) << "Exit";
  // This is the last menu shown, the one for Exit. Every menu must list the same five items in
  // this order.
  ASSERT_EQ(items.size(), 5u);
  const MenuItemSeen wanted[] = {
      {32771, L"Home"}, {104, L"About"}, {32775, L"Help"}, {32777, L"Check Update"}, {105, L"Exit"}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(items[i].id, wanted[i].id);
    EXPECT_EQ(items[i].text, wanted[i].text);
  }
  EXPECT_EQ(shownAt.x, expectedAt.x);
  EXPECT_EQ(shownAt.y, expectedAt.y);
  EXPECT_TRUE(aboutShown);
  EXPECT_TRUE(openAfterKeys);
  // Home and Help come from the menu, then the two buttons. "nothing chosen", About and Check
  // Update open no page, as the "three menus" wait already required.
  const std::vector<std::wstring> pages = {cdv::web::kHomePage, cdv::web::kGuidePage, cdv::web::kHomePage,
                                           cdv::web::kSupportPage};
  EXPECT_EQ(opened, pages);
  const auto starts = UpdaterStarts(program);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_TRUE(EndsWith(starts[0], L" " + UpdaterArguments(L"1.0.0.7")))
      << std::string(starts[0].begin(), starts[0].end());
  EXPECT_TRUE(EndsWith(starts[1], L" " + UpdaterArguments(L""))) << "two blanks for an empty version";
}

TEST_F(MenuTest, AnUpdateFoundAfterOneSecondStartsTheUpdater) {
  ProgramFolder program;
  SetProductVersion(L"1.0.0.9");
  updtest::LocalHttpServer newer(updtest::Behaviour::Answer, 200, "Cardivane=1.0.0.10\n");
  MainWindowSettings settings;
  settings.programFolder = program.Folder();
  settings.acquisition.startDelayMs = 60000;
  settings.updateManifest = newer.Url(L"/download/update/marlowen_update.txt");

  CMainDlg dlg(settings);
  DWORD opened = 0;
  DWORD started = 0;
  const RunResult run = RunMainWindow(dlg, {
                                               WaitFor("open",
                                                       [&](CMainDlg& d) {
                                                         // This is overwritten on each poll until the window
                                                         // exists, so it holds the time of the last poll
                                                         // before the window was found.
                                                         opened = ::GetTickCount();
                                                         return d.m_hWnd != nullptr;
                                                       }),
                                               WaitFor("the updater starts on its own",
                                                       [&](CMainDlg&) {
                                                         started = ::GetTickCount();
                                                         return !UpdaterStarts(program).empty();
                                                       }),
                                               Do("exit", [](CMainDlg& d) { d.CloseWindow(0); }),
                                           });
  EXPECT_EQ(run.failedStep, "");
  // DWORD subtraction still gives the right gap if GetTickCount wraps. 900 rather than 1000 leaves
  // room for the coarse tick resolution.
  EXPECT_GE(started - opened, 900u);
  const auto starts = UpdaterStarts(program);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_TRUE(EndsWith(starts[0], L" " + UpdaterArguments(L"1.0.0.9")));
  // Exactly one request is expected, on the manifest path.
  EXPECT_EQ(newer.Paths(), std::vector<std::string>{"/download/update/marlowen_update.txt"});
}

TEST_F(MenuTest, NoUpdateStartsNothing) {
  ProgramFolder program;
  SetProductVersion(L"1.0.0.10");
  updtest::LocalHttpServer same(updtest::Behaviour::Answer, 200, "Cardivane=1.0.0.10\n");
  MainWindowSettings settings;
  settings.programFolder = program.Folder();
  settings.acquisition.startDelayMs = 60000;
  settings.updateManifest = same.Url(L"/download/update/marlowen_update.txt");
  CMainDlg dlg(settings);
  int ticksAfter = 0;
  // This starts true, so a run that never reaches the exit step also fails the check below.
  bool updaterRunning = true;
  const RunResult run = RunMainWindow(dlg, {
                                               WaitFor("the check has read the whole answer and closed",
                                                       [&](CMainDlg&) { return same.AnswersFinished() == 1; }),
                                               // The check reports right after its close, by a posted
                                               // message; the driver's timer comes only once the posted
                                               // messages are handled, so two more ticks see its effect.
                                               WaitFor("two more ticks", [&](CMainDlg&) { return ++ticksAfter == 2; }),
                                               Do("exit",
                                                  [&](CMainDlg& d) {
                                                    // The process list is checked as well as the log, so
                                                    // a start that has not yet written to the log is
                                                    // still caught.
                                                    updaterRunning = ChildRunning(L"Uprovia.exe");
                                                    d.CloseWindow(0);
                                                  }),
                                           });
  EXPECT_EQ(run.failedStep, "");
  EXPECT_FALSE(updaterRunning);
  EXPECT_TRUE(UpdaterStarts(program).empty());
}

}  // namespace

}  // namespace cdv
