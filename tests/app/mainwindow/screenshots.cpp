// Pictures of the real windows for the documentation.
//   mainwindow_screenshots.exe OUTPUT_FOLDER
// writes device-page.bmp (the phone being read), failure-page.bmp,
// results-page.bmp, card.bmp (the contact card of a live contact with a
// company and several numbers), about-box.bmp, message-box.bmp (the Back
// question over the results page) and updater.bmp there.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/main_dlg.h"
#include "updater/updater_window.h"
#include "tests/app/mainwindow/main_window_driver.h"
#include "tests/app/mainwindow/program_folder.h"
#include "ui/controls/product_info.h"
#include "ui/dialogs/msg_box.h"

namespace {

using namespace mwtest;

constexpr int kAboutCommand = 104;
constexpr int kPictures = 7;

MainWindowSettings SettingsFor(const ProgramFolder& program, DWORD delayMs) {
  MainWindowSettings settings;
  settings.programFolder = program.Folder();
  settings.acquisition.startDelayMs = delayMs;
  return settings;
}

bool Save(HWND window, const std::wstring& path) {
  uitest::Repaint(window);
  uitest::PumpMessages(200);
  return uitest::SaveBmp(uitest::CaptureWindowFromScreen(window), path);
}

// The main window's rectangle as on screen, with whatever lies over it.
bool SaveOver(HWND main, HWND top, const std::wstring& path) {
  uitest::Repaint(top);
  uitest::PumpMessages(200);
  return uitest::SaveBmp(uitest::CaptureWindowFromScreen(main), path);
}

// A moment of the loading animation that shows it well.
Step Settle(DWORD ms) { return Pause(ms); }

bool InResults(CMainDlg& d) {
  return d.Probe().page == 2 && d.Probe().worker == nullptr && Visible(Item(d, CDV_ID_RECOVER));
}

// The first live contact with a number, a company and an e-mail address.
int FullLiveRow(CMainDlg& d) {
  for (int row = 0; row < RowCount(d); ++row) {
    const cdv::ContactRecord* record = RowRecord(d, row);
    if (record == nullptr || record->deleted != 0 || RowText(d, row, 2).empty()) continue;
    if (!RowText(d, row, 1).empty() && !RowText(d, row, 3).empty()) return row;
  }
  return -1;
}

// Scrolls the list so that `row` is near its top, then clicks it.
void SelectRow(CMainDlg& d, int row) {
  if (row < 0) return;
  const int below = std::min(row + 15, RowCount(d) - 1);
  d.Probe().list->SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(below), FALSE);
  d.Probe().list->SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
  uitest::PumpMessages(50);
  RECT rc{};
  d.Probe().list->GetItemRect(row, &rc, LVIR_BOUNDS);
  ClickAt(d.Probe().list->m_hWnd, (rc.left + rc.right) / 2 + 100, (rc.top + rc.bottom) / 2);
}

int PageShots(const std::wstring& out) {
  int failures = 0;
  {
    ProgramFolder program;
    CMainDlg dlg(SettingsFor(program, 60000));
    bool saved = false;
    RunMainWindow(dlg, {WaitFor("acquiring", [](CMainDlg& d) { return d.Probe().frameTimerOn == 1; }), Settle(700),
                        Do("save", [&](CMainDlg& d) { saved = Save(d.m_hWnd, out + L"device-page.bmp"); }),
                        Do("close", [](CMainDlg& d) { d.CloseWindow(0); })});
    failures += saved ? 0 : 1;
  }
  {
    ProgramFolder program;
    CMainDlg dlg(SettingsFor(program, 0));
    bool saved = false;
    RunMainWindow(dlg, {WaitFor("failed", [](CMainDlg& d) { return d.Probe().loadState == 0; }), Settle(300),
                        Do("save", [&](CMainDlg& d) { saved = Save(d.m_hWnd, out + L"failure-page.bmp"); }),
                        Do("close", [](CMainDlg& d) { d.CloseWindow(0); })});
    failures += saved ? 0 : 1;
  }
  return failures;
}

int ResultsShots(const std::wstring& out) {
  ProgramFolder program;
  program.SetPullSource(TestDatabase(L"medium"));
  MainWindowSettings settings = SettingsFor(program, 0);
  UINT menuChoice = 0;
  settings.trackMenu = [&](HMENU, POINT, HWND) -> UINT { return menuChoice; };
  CMainDlg dlg(settings);
  bool results = false, card = false, about = false, box = false;
  RunMainWindow(
      dlg,
      {WaitFor("results", InResults), Do("select a full contact", [](CMainDlg& d) { SelectRow(d, FullLiveRow(d)); }),
       Settle(500), Do("save results", [&](CMainDlg& d) { results = Save(d.m_hWnd, out + L"results-page.bmp"); }),
       Do("save card", [&](CMainDlg& d) { card = Save(d.Probe().contactCard->m_hWnd, out + L"card.bmp"); }),
       Do("about",
          [&](CMainDlg& d) {
            menuChoice = kAboutCommand;
            ClickControl(Item(d, CDV_ID_MENU));
          }),
       WaitFor("about box", [](CMainDlg& d) { return OwnedPopup(d.m_hWnd) != nullptr; }), Settle(300),
       Do("save about",
          [&](CMainDlg& d) {
            HWND popup = OwnedPopup(d.m_hWnd);
            about = Save(popup, out + L"about-box.bmp");
            ClickControl(::GetDlgItem(popup, 1027));
          }),
       WaitFor("about closed", [](CMainDlg& d) { return OwnedPopup(d.m_hWnd) == nullptr; }),
       Do("back", [](CMainDlg& d) { ClickControl(Item(d, CDV_ID_BACK)); }),
       WaitFor("question", [](CMainDlg& d) { return OwnedPopup(d.m_hWnd) != nullptr; }), Settle(300),
       Do("save question",
          [&](CMainDlg& d) {
            HWND popup = OwnedPopup(d.m_hWnd);
            box = SaveOver(d.m_hWnd, popup, out + L"message-box.bmp");
            ClickControl(::GetDlgItem(popup, static_cast<int>(kMsgBoxNoId)));
          }),
       WaitFor("question answered", [](CMainDlg& d) { return OwnedPopup(d.m_hWnd) == nullptr; }),
       Do("close", [](CMainDlg& d) { d.CloseWindow(0); })});
  return (results ? 0 : 1) + (card ? 0 : 1) + (about ? 0 : 1) + (box ? 0 : 1);
}

int UpdaterShot(const std::wstring& out) {
  // No manifest to read here: the status line says so.
  cdv::uprovia::UpdaterRequest request{L"Cardivane", L"1.0.0.1", L"Marlowen Cardivane", L"#32770", L"screens"};
  cdv::uprovia::CUpdaterWindow updater;
  updater.Open(request, L"http://127.0.0.1:1/download/update/marlowen_update.txt");
  uitest::PumpUntil([&] { return updater.CheckDone(); }, 20000);
  const int failures = Save(updater.m_hWnd, out + L"updater.bmp") ? 0 : 1;
  updater.DestroyWindow();
  MSG quit;
  ::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  return failures;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: mainwindow_screenshots OUTPUT_FOLDER\n");
    return 2;
  }
  const std::wstring out = std::wstring(argv[1]) + L"\\";
  WindowProgram setup;
  // The version the installed program reads at start-up.
  cdv::SetProductVersion(L"1.0.0.1");
  const int failures = PageShots(out) + ResultsShots(out) + UpdaterShot(out);
  std::fprintf(stdout, "%d of %d pictures written\n", kPictures - failures, kPictures);
  return failures == 0 ? 0 : 1;
}
