// The main window's worker seam for real: the manual-reset pause event behind
// its pause switch, the stop flag and a progress bar driven by synchronous
// sends from the load worker.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "contacts/loading.h"
#include "app/window_worker_control.h"
#include "base/codepage.h"
#include "tests/contacts/record_lists_fixture.h"
#include "tests/contacts/temp_folder.h"

namespace cdv {
namespace {

// Pumps this thread's messages (the worker's sends to the progress bar need
// them) until `done` or the time runs out.
bool PumpUntil(const std::atomic<bool>& done, DWORD milliseconds) {
  const DWORD start = GetTickCount();
  while (!done.load()) {
    // Unsigned subtraction keeps the elapsed time right across a tick-count wrap.
    if (GetTickCount() - start >= milliseconds) return false;
    // Sleeps until input arrives or 10 ms pass, so the loop neither spins nor misses the done flag
    // for long; the PeekMessage loop then also delivers the worker's cross-thread sends to the
    // progress bar.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  return true;
}

class WindowLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&icc);
    // The bar is created on the test thread, so the worker's synchronous sends to it wait until
    // PumpUntil lets this thread handle them.
    progress = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_POPUP, 0, 0, 200, 20, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(progress, nullptr);
    SendMessageW(progress, PBM_SETRANGE32, 0, 100);
    pause.event = win::Event(win::EventReset::kManual, true);
    dbPath = Utf16ToAnsi(folder.Touch("contacts2.db").u16string());
    // Four live contacts plus the one carved line make the 5 that the pause test expects.
    for (int i = 0; i < 4; ++i) records.Contact(i + 1, "Live");
    carvedText = "Ann\t555\r\n";
  }
  void TearDown() override {
    if (worker.joinable()) {
      // A worker still running may be held by the pause, so the stop flag is raised and the pause
      // released before join; otherwise join could wait for ever.
      stop = 1;
      pause.Run();
      worker.join();
    }
    DestroyWindow(progress);
  }

  void Start(WindowWorkerControl& control) {
    // The worker uses the fixture's fields and the caller's control by reference, so each must
    // outlive it until join.
    worker = std::thread([&] {
      result = LoadContacts(dbPath, reader, loaded, {carvedText, totalCount, doneCount}, control);
      done = true;
    });
  }
  int Position() { return static_cast<int>(SendMessageW(progress, PBM_GETPOS, 0, 0)); }

  test::TempFolder folder;
  test::RecordLists records;
  test::FakeReader reader{records};
  LoadedContacts loaded;
  std::string carvedText;
  int totalCount = 0;
  int doneCount = 0;
  std::string dbPath;
  HWND progress = nullptr;
  PauseSwitch pause;
  std::atomic<int> stop{0};
  std::atomic<bool> done{false};
  std::thread worker;
  int result = 0;
};

TEST_F(WindowLoad, PauseHoldsTheWorkerUntilRun) {
  std::u16string label;
  bool counted = false;
  WindowWorkerControl control(
      pause, stop, progress, [&] { counted = true; }, [&](const std::u16string& l) { label = l; });
  pause.Pause();  // paused before the first live record
  Start(control);
  // While paused, the load must neither finish within 300 ms nor move the bar.
  EXPECT_FALSE(PumpUntil(done, 300));
  EXPECT_EQ(Position(), 0);

  pause.Run();
  ASSERT_TRUE(PumpUntil(done, 10000));
  worker.join();
  EXPECT_EQ(result, 5);
  EXPECT_TRUE(counted);
  EXPECT_EQ(Position(), 100);
  EXPECT_EQ(label, u"Contacts (5)");
}

TEST_F(WindowLoad, StopSetsTheFlagAndReleasesTheWait) {
  WindowWorkerControl control(pause, stop, progress);
  pause.Pause();
  Start(control);
  EXPECT_FALSE(PumpUntil(done, 200));
  stop = 1;
  pause.Run();
  ASSERT_TRUE(PumpUntil(done, 10000));
  worker.join();
  // A stopped load reports -1 and adds nothing from the carved text.
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(loaded.carved.empty());
}

}  // namespace
}  // namespace cdv
