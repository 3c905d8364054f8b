// Closing the window while siftdb.dll reads a copy whose reading would take
// minutes: the window raises the library's stop event with its stop flag, the
// read ends, the load worker ends and the window closes.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "app/main_dlg.h"
#include "tests/app/mainwindow/main_window_driver.h"
#include "tests/app/mainwindow/program_folder.h"
#include "tests/platform/siftdb/contacts_db_fixture.h"
#include "ui/controls/skin.h"

namespace cdv {

namespace {

using namespace mwtest;

TEST(ReaderStop, ClosingTheWindowEndsALongRead) {
  SetImageFolder(TestProgramFolder() + L"image\\");
  uitest::ScratchFolder scratch(L"slowread");
  const std::wstring phone = scratch.File(L"contacts2.db");
  cdv::test::WriteSlowToReadDb(std::filesystem::path(phone), 200000);

  ProgramFolder program;
  program.SetPullSource(phone);
  MainWindowSettings settings;
  settings.programFolder = program.Folder();
  settings.acquisition.startDelayMs = 0;
  CMainDlg dlg(settings);
  const RunResult run =
      RunMainWindow(dlg, {
                             WaitFor(
                                 "the load under way",
                                 [](CMainDlg& d) { return d.Probe().page == 2 && d.Probe().worker != nullptr; }, 60000),
                             Do("close", [](CMainDlg& d) { d.CloseWindow(0); }),
                         });
  EXPECT_EQ(run.failedStep, "");
  EXPECT_EQ(run.code, 0);
}

}  // namespace

}  // namespace cdv
