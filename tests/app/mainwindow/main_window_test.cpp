// The main window's workflow under Wine: the real window and its real
// messages, a stand-in relay that copies a generated database, and the
// state the user sees (pages, buttons, tree, list, card, pixels).
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/main_dlg.h"
#include "contacts/contacts_reader.h"
#include "platform/siftdb/siftdb_library_win.h"
#include "tests/app/mainwindow/expected_load.h"
#include "tests/app/mainwindow/main_window_driver.h"
#include "tests/app/mainwindow/program_folder.h"
#include "ui/controls/font_pool.h"
#include "ui/controls/skin.h"

namespace cdv {

namespace {

using namespace mwtest;

using cdv::kTicked;
using cdv::kUnticked;

// Builds the tree label the tests compare against; for example, n = 12 gives "Contacts (12)".
std::wstring ContactsLabel(int n) { return L"Contacts (" + std::to_wstring(n) + L")"; }

// Holds while a load is under way: page 1, loadState -1 and a worker thread present. The worker
// check separates this from the failure page, which also has page 1 but loadState 0 and no worker.
bool Acquiring(CMainDlg& d) { return d.Probe().page == 1 && d.Probe().loadState == -1 && d.Probe().worker != nullptr; }

// Counts the captured pixels within 30 of pure red in rows top up to but not including bottom,
// across the full width. Rows past the capture's height are skipped.
int RedPixels(const uitest::Capture& c, int top, int bottom) {
  int n = 0;
  for (int y = top; y < bottom && y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) n += uitest::Near(c.At(x, y), uitest::Rgb(255, 0, 0), 30) ? 1 : 0;
  }
  return n;
}

// The fixture sets the skin's image folder before each test, so every window paints with the
// images beside the test program.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { SetImageFolder(TestProgramFolder() + L"image\\"); }
};

// Follows one acquisition from the loading picture through to the results page, then checks the
// list's order and colours, the card, the working copy's lifetime and the exact relay command
// lines.
TEST_F(MainWindowTest, TheWholeRoadFromAcquiringToResults) {
  ProgramFolder program;
  program.SetPullSource(TestDatabase(L"small"));
  const ExpectedLoad expected = ExpectLoadOf(TestDatabase(L"small"));
  ASSERT_GT(expected.live, 0);
  ASSERT_GT(expected.carvedRows, 0) << "the test database should have carved rows";

  CMainDlg dlg(QuickSettings(program.Folder()));
  int firstFrame = -1;
  std::wstring label;
  int rows = 0;
  int deletedFirst = 0;
  bool deletedOnlyFirst = true;
  std::wstring cardName;
  std::wstring row0Name;
  int redInFirstRow = 0;
  bool liveRowShown = false;
  int redInLiveRow = -1;
  bool copyWhileShown = false;
  bool idleCommandsIgnored = false;
  const RunResult run = RunMainWindow(
      dlg, {
               WaitFor("acquiring with the loading picture",
                       [&](CMainDlg& d) {
                         // Recorded on every poll, so once the condition holds it keeps the frame
                         // shown at that moment. The next step then waits for a different frame,
                         // which shows the animation is moving.
                         firstFrame = d.Probe().frameIndex;
                         return Acquiring(d) && d.Probe().frameTimerOn == 1 && !Visible(d.Probe().tree->m_hWnd) &&
                                !Visible(Item(d, CDV_ID_REFRESH));
                       }),
               WaitFor("the loading picture steps", [&](CMainDlg& d) { return d.Probe().frameIndex != firstFrame; }),
               WaitFor("results", InResults),
               Do("read the results",
                  [&](CMainDlg& d) {
                    // Every value is read inside the window's own loop because the window's state
                    // may only be touched on its thread. The results are checked after
                    // RunMainWindow returns.
                    label = TreeText(d, d.Probe().contactsItem);
                    rows = RowCount(d);
                    for (int r = 0; r < rows; ++r) {
                      const bool deleted = RowRecord(d, r) != nullptr && RowRecord(d, r)->deleted != 0;
                      // Counts the unbroken run of deleted rows at the top. With rows D D L D,
                      // deletedFirst rises to 2 at r = 1. At r = 3 a deleted row lies past that
                      // run (3 > 2), so deletedOnlyFirst turns false.
                      if (deleted && r == deletedFirst) ++deletedFirst;
                      if (deleted && r > deletedFirst) deletedOnlyFirst = false;
                    }
                    // The card's name is widened byte by byte, the same way the failure messages
                    // narrow strings. A missing card yields a text no row can match.
                    cardName = d.Probe().contactCard ? std::wstring(d.Probe().contactCard->Name().begin(),
                                                                    d.Probe().contactCard->Name().end())
                                                     : L"(no card)";
                    row0Name = RowText(d, 0, 0);
                    // Repaints before capturing so the pixels reflect the current list and not a
                    // stale frame.
                    uitest::Repaint(d.Probe().list->m_hWnd);
                    RECT first{};
                    d.Probe().list->GetItemRect(0, &first, LVIR_BOUNDS);
                    // Only the band of pixels covering row 0 is counted. Row 0 is a deleted row
                    // whenever the database has carved rows, which the assertion above guarantees.
                    redInFirstRow = RedPixels(uitest::CaptureClient(d.Probe().list->m_hWnd), first.top, first.bottom);
                    // The first live row, scrolled into view below the deleted ones.
                    d.Probe().list->SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(expected.carvedRows), FALSE);
                    uitest::Repaint(d.Probe().list->m_hWnd);
                    RECT live{};
                    RECT client{};
                    // Index carvedRows is the first live row, because every deleted row sorts
                    // ahead of the live ones.
                    d.Probe().list->GetItemRect(expected.carvedRows, &live, LVIR_BOUNDS);
                    ::GetClientRect(d.Probe().list->m_hWnd, &client);
                    // The row must lie wholly inside the client area and have height. If it did
                    // not, its zero red count would prove nothing.
                    liveRowShown = live.top >= 0 && live.bottom <= client.bottom && live.bottom > live.top;
                    redInLiveRow = RedPixels(uitest::CaptureClient(d.Probe().list->m_hWnd), live.top, live.bottom);
                    // Checks that the pulled working copy exists while results are shown. Closing
                    // the window must remove it, as the check after the run confirms.
                    copyWhileShown =
                        ::GetFileAttributesW(WorkingCopyFor(program.Folder()).c_str()) != INVALID_FILE_ATTRIBUTES;
                  }),
               Do("pause and continue without a worker",
                  [](CMainDlg& d) {
                    ::PostMessageW(d.m_hWnd, WM_COMMAND, MAKEWPARAM(1006, BN_CLICKED), 0);
                    ::PostMessageW(d.m_hWnd, WM_COMMAND, MAKEWPARAM(1008, BN_CLICKED), 0);
                  }),
               AfterPostedMessages(),
               Do("change nothing",
                  [&](CMainDlg& d) {
                    // Runs only after the two posted commands have been handled. With no worker
                    // running, the page, the hidden buttons and the hidden animation must all be
                    // as they were.
                    idleCommandsIgnored = InResults(d) && !Visible(Item(d, CDV_ID_PAUSE)) &&
                                          !Visible(Item(d, CDV_ID_CONTINUE)) && !Visible(d.Probe().animation->m_hWnd);
                  }),
               ClickStep("close button", CDV_ID_CLOSE),
           });
  EXPECT_EQ(run.failedStep, "");
  // The value the window ends with after its close button, as RunMainWindow reports it. WM_CLOSE
  // runs end with 0 instead.
  EXPECT_EQ(run.code, 1000);
  EXPECT_TRUE(idleCommandsIgnored);

  // The label counts every loaded record, live and carved together (expected.Total()). The list,
  // by contrast, shows live rows plus carved rows.
  EXPECT_EQ(label, ContactsLabel(expected.Total()));
  EXPECT_EQ(rows, expected.live + expected.carvedRows);
  EXPECT_EQ(deletedFirst, expected.carvedRows);
  EXPECT_TRUE(deletedOnlyFirst) << "deleted rows come before every live row";
  EXPECT_EQ(cardName, row0Name) << "the card shows row 0";
  EXPECT_GT(redInFirstRow, 20) << "a deleted row is painted red";
  EXPECT_TRUE(liveRowShown);
  EXPECT_EQ(redInLiveRow, 0) << "a live row is not";
  EXPECT_TRUE(copyWhileShown);
  EXPECT_EQ(::GetFileAttributesW(WorkingCopyFor(program.Folder()).c_str()), INVALID_FILE_ATTRIBUTES)
      << "closing deletes the copy";

  // The relay ran by its quoted path; the program one blank earlier never did.
  const auto relay = program.RelayCommandLines();
  // One acquisition issues seven relay commands. Later tests multiply this figure by the number of
  // acquisitions.
  ASSERT_EQ(relay.size(), 7u);
  // Each relay line begins with the relay's full path in quotes followed by a space. An unquoted
  // path containing blanks could resolve to a different program.
  const std::wstring quoted = L"\"" + program.Folder() + L"\\droidgate.exe\" ";
  EXPECT_EQ(relay[0],
            quoted + L"shell su root chmod 777 /data/data/com.android.providers.contacts/databases/contacts2.db");
  EXPECT_EQ(relay[1],
            quoted + L"shell su root chmod 777 /data/data/com.android.providers.telephony/databases/mmssms.db");
  EXPECT_EQ(relay[2], quoted + L"pull /data/data/com.android.providers.contacts/databases/contacts2.db " +
                          WorkingCopyFor(program.Folder()));
  EXPECT_EQ(relay[3],
            quoted + L"shell su root chmod 777 /data/data/com.android.providers.contacts/databases/contacts2.db-wal");
  EXPECT_EQ(relay[4], quoted + L"pull /data/data/com.android.providers.contacts/databases/contacts2.db-wal " +
                          WorkingCopyFor(program.Folder()) + L"-wal");
  EXPECT_EQ(relay[6], quoted + L"pull /data/data/com.android.providers.contacts/databases/contacts2.db-journal " +
                          WorkingCopyFor(program.Folder()) + L"-journal");
  // compare(0, n, bait) returns 0 exactly when the line starts with the bait's path. No logged
  // start may begin that way.
  for (const std::wstring& line : program.LogLines()) {
    EXPECT_NE(line.compare(0, program.Bait().size(), program.Bait()), 0)
        << "started: " << std::string(line.begin(), line.end());
  }
}

// Pauses and stops the load from inside the worker's own progress reports,
// so that exactly N records have been loaded when the command arrives.
struct LoadInterrupter {
  // The main window that receives the commands. It is set by Arm.
  HWND window = nullptr;
  // Progress updates counted since Arm. It is read by the test's wait conditions and written only
  // by the hook.
  int positions = 0;
  int pauseAt = 0;  // 0: never
  // 0 never fires, because positions is already at least 1 whenever it is compared.
  int stopAt = 0;
  // Lets Disarm silence the hook at once, even if a message reaches it before the subclass is
  // removed.
  bool active = false;

  // Subclass procedure on the progress bar. Each PBM_SETPOS counts as one loaded record. When the
  // count reaches pauseAt or stopAt, a command is sent with SendMessageW, so the window handles it
  // before this update finishes and before the worker's next report. Every message then goes on to
  // the bar's own procedure.
  static LRESULT CALLBACK Hook(HWND h, UINT msg, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<LoadInterrupter*>(data);
    if (msg == PBM_SETPOS && self->active) {
      ++self->positions;
      // Both checks run on the same position. Since 0 never matches, a zero in either field
      // switches that command off.
      if (self->positions == self->pauseAt) ::SendMessageW(self->window, WM_COMMAND, MAKEWPARAM(1006, BN_CLICKED), 0);
      if (self->positions == self->stopAt) ::SendMessageW(self->window, WM_COMMAND, MAKEWPARAM(1007, BN_CLICKED), 0);
    }
    return ::DefSubclassProc(h, msg, w, l);
  }
  // Resets the count and installs the hook with subclass id 1, passing this as its data. The
  // interrupter must therefore stay alive until Disarm removes the hook.
  void Arm(CMainDlg& d, int pause, int stop) {
    window = d.m_hWnd;
    positions = 0;
    pauseAt = pause;
    stopAt = stop;
    // Set before the subclass is installed, so the first report the hook sees already counts.
    active = true;
    ::SetWindowSubclass(d.Probe().progress, &LoadInterrupter::Hook, 1, reinterpret_cast<DWORD_PTR>(this));
  }
  void Disarm(CMainDlg& d) {
    active = false;
    ::RemoveWindowSubclass(d.Probe().progress, &LoadInterrupter::Hook, 1);
  }
};

// Pauses a load after two records, checks that hidden commands are ignored, stops it at five, and
// refuses and then accepts Back. It then runs a full load, and finally a third load paused at
// three and stopped while paused.
TEST_F(MainWindowTest, PauseContinueStopBackAndANewLoad) {
  ProgramFolder program;
  program.SetPullSource(TestDatabase(L"small"));
  const ExpectedLoad expected = ExpectLoadOf(TestDatabase(L"small"));
  // More than six live records are required, so a stop at the fifth report falls in the middle of
  // the load rather than at its end.
  ASSERT_GT(expected.live, 6);

  CMainDlg dlg(QuickSettings(program.Folder()));
  LoadInterrupter interrupter;
  bool heldWhilePaused = false;
  bool hiddenCommandsIgnored = false;
  std::wstring stoppedLabel;
  std::wstring labelBeforeNo;
  int rowsBeforeNo = 0;
  bool unchangedAfterNo = false;
  std::wstring backQuestion;
  std::wstring fullLabel;
  std::wstring pausedThenStoppedLabel;
  const RunResult run = RunMainWindow(
      dlg, {
               WaitFor("acquiring",
                       [&](CMainDlg& d) {
                         if (!Acquiring(d)) return false;
                         // Arms in the same poll that finds the load running. The condition
                         // returns true at once, so Arm runs only once for this load.
                         interrupter.Arm(d, 2, 0);
                         return true;
                       }),
               WaitFor("paused after two records",
                       [&](CMainDlg& d) {
                         // Pausing is confirmed by what the user sees: Continue showing in place
                         // of Pause, and the animation visible but still.
                         return interrupter.positions == 2 && Visible(Item(d, CDV_ID_CONTINUE)) &&
                                !Visible(Item(d, CDV_ID_PAUSE)) && !d.Probe().animation->IsRunning() &&
                                Visible(d.Probe().animation->m_hWnd);
                       }),
               Pause(400),
               Do("still held", [&](CMainDlg& d) { heldWhilePaused = interrupter.positions == 2 && d.Probe().worker; }),
               // Back, Recover and Refresh are hidden while a load runs; sent
               // anyway, they must neither free the records the worker builds
               // nor start a second worker.
               Do("hidden buttons' commands",
                  [](CMainDlg& d) {
                    for (int id : {CDV_ID_BACK, CDV_ID_RECOVER, CDV_ID_REFRESH}) {
                      ::PostMessageW(d.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
                    }
                  }),
               AfterPostedMessages(),
               Do("are ignored",
                  [&](CMainDlg& d) {
                    // No box has opened, page 2 still shows and the count is still 2. So none of
                    // the three commands freed the data or started a worker.
                    hiddenCommandsIgnored = OwnedPopup(d.m_hWnd) == nullptr && d.Probe().page == 2 &&
                                            interrupter.positions == 2 && Visible(Item(d, CDV_ID_CONTINUE));
                  }),
               Do("stop after five", [&](CMainDlg&) { interrupter.stopAt = 5; }),
               ClickStep("continue", CDV_ID_CONTINUE),
               WaitFor("results after the stop", InResults),
               Do("read",
                  [&](CMainDlg& d) {
                    // The hook is removed before the next load, which would otherwise keep
                    // counting against the old stopAt.
                    interrupter.Disarm(d);
                    stoppedLabel = TreeText(d, d.Probe().contactsItem);
                    labelBeforeNo = stoppedLabel;
                    rowsBeforeNo = RowCount(d);
                  }),
               ClickStep("back", CDV_ID_BACK),
               AnswerBox("answer No", 1014, &backQuestion),
               WaitFor("the box closed", [](CMainDlg& d) { return OwnedPopup(d.m_hWnd) == nullptr; }),
               AfterPostedMessages(),
               Do("nothing changed",
                  [&](CMainDlg& d) {
                    // Refusing the Back question must leave the page, the list, the label and the
                    // row count exactly as they were before it.
                    unchangedAfterNo = InResults(d) && Visible(Item(d, CDV_ID_BACK)) &&
                                       Visible(d.Probe().list->m_hWnd) &&
                                       TreeText(d, d.Probe().contactsItem) == labelBeforeNo &&
                                       RowCount(d) == rowsBeforeNo && OwnedPopup(d.m_hWnd) == nullptr;
                  }),
               ClickStep("back again", CDV_ID_BACK),
               AnswerBox("answer Yes", 1012),
               WaitFor("acquiring again, the loading picture painted again",
                       [](CMainDlg& d) {
                         // totalCount of 0 shows the earlier results were cleared before the new
                         // load began.
                         return Acquiring(d) && d.Probe().frameTimerOn == 1 && !Visible(d.Probe().tree->m_hWnd) &&
                                !Visible(d.Probe().list->m_hWnd) && !Visible(Item(d, CDV_ID_BACK)) &&
                                d.Probe().totalCount == 0;
                       }),
               WaitFor("the new load runs to its end", InResults),
               Do("read the full load", [&](CMainDlg& d) { fullLabel = TreeText(d, d.Probe().contactsItem); }),
               ClickStep("back for a third load", CDV_ID_BACK),
               AnswerBox("yes", 1012),
               WaitFor("acquiring a third time",
                       [&](CMainDlg& d) {
                         if (!Acquiring(d)) return false;
                         // Same single-shot arming as the first load, now pausing at the third
                         // report. The Stop click below therefore leaves three records.
                         interrupter.Arm(d, 3, 0);
                         return true;
                       }),
               WaitFor("paused",
                       [&](CMainDlg& d) { return interrupter.positions == 3 && Visible(Item(d, CDV_ID_CONTINUE)); }),
               ClickStep("stop while paused", CDV_ID_STOP),
               WaitFor("results", InResults),
               Do("read",
                  [&](CMainDlg& d) {
                    interrupter.Disarm(d);
                    pausedThenStoppedLabel = TreeText(d, d.Probe().contactsItem);
                  }),
               Do("close request", [](CMainDlg& d) { ::PostMessageW(d.m_hWnd, WM_CLOSE, 0, 0); }),
           });
  EXPECT_EQ(run.failedStep, "");
  // The run ended through WM_CLOSE, which gives 0.
  EXPECT_EQ(run.code, 0);
  EXPECT_TRUE(heldWhilePaused);
  EXPECT_TRUE(hiddenCommandsIgnored);
  EXPECT_EQ(stoppedLabel, ContactsLabel(5));
  EXPECT_EQ(backQuestion, L"Are you sure to go back to reload the data from Android phone?");
  EXPECT_TRUE(unchangedAfterNo);
  EXPECT_EQ(fullLabel, ContactsLabel(expected.Total()));
  EXPECT_EQ(pausedThenStoppedLabel, ContactsLabel(3));
  // Three acquisitions (the first, and one after each accepted Back) times seven relay commands
  // each gives 21.
  EXPECT_EQ(program.RelayCommandLines().size(), 21u);
}

// A handle of the running worker of its own, to see when that thread ends.
HANDLE WorkerHandle(CMainDlg& d) {
  // Duplicated with SYNCHRONIZE access only, so the test can wait on the thread after the window
  // has closed its own handle. If duplication fails the result is nullptr, which the callers
  // assert against.
  HANDLE copy = nullptr;
  ::DuplicateHandle(::GetCurrentProcess(), d.Probe().worker, ::GetCurrentProcess(), &copy, SYNCHRONIZE, FALSE, 0);
  return copy;
}

// Closing the window must end whatever worker is running, whether that is an acquisition in its
// start pause, a paused load or a paused recovery, and must free the loaded records afterward.
TEST_F(MainWindowTest, ClosingWaitsForTheRunningWorkerFirst) {
  ProgramFolder program;
  program.SetPullSource(TestDatabase(L"small"));

  // During the acquisition's first pause: the window ends without waiting
  // out the pause, and the relay is never started.
  {
    MainWindowSettings settings = QuickSettings(program.Folder());
    // Far longer than any slow close, so that only a close that waited for
    // the pause comes near it.
    settings.acquisition.startDelayMs = 120000;
    CMainDlg dlg(settings);
    HANDLE worker = nullptr;
    DWORD closedAt = 0;
    const RunResult run = RunMainWindow(dlg, {WaitFor("acquiring", Acquiring), Do("close", [&](CMainDlg& d) {
                                                worker = WorkerHandle(d);
                                                // Tick count taken just before the close is posted.
                                                // The elapsed time measured after the run covers the
                                                // whole close.
                                                closedAt = ::GetTickCount();
                                                ::PostMessageW(d.m_hWnd, WM_CLOSE, 0, 0);
                                              })});
    EXPECT_EQ(run.failedStep, "");
    // 60 s is half the pause, so a close that sat out the 120 s delay would fail this check.
    EXPECT_LT(::GetTickCount() - closedAt, 60000u) << "the close did not wait out the pause";
    ASSERT_NE(worker, nullptr);
    // A zero time-out only tests the state: the thread must already have ended by the time
    // RunMainWindow returned.
    EXPECT_EQ(::WaitForSingleObject(worker, 0), WAIT_OBJECT_0) << "the acquisition ended with the window";
    ::CloseHandle(worker);
    // Only the acquisition starts the relay, and it has ended.
    EXPECT_TRUE(program.LogLines().empty());
  }

  // A load paused after two records, and a recovery paused at its first
  // record: each worker has ended when the window has.
  for (const bool duringRecover : {false, true}) {
    MainWindowSettings settings = QuickSettings(program.Folder());
    // Returns a real folder so that Recover starts a recovery worker instead of stopping at the
    // picker.
    settings.pickFolder = [&](HWND) { return std::optional<std::wstring>(program.OutputFolder()); };
    CMainDlg dlg(settings);
    LoadInterrupter interrupter;
    HANDLE worker = nullptr;
    std::vector<Step> steps;
    if (duringRecover) {
      // Armed on the results page, so the hook counts the recovery's progress reports instead of
      // the load's.
      steps = {WaitFor("results", InResults), Do("arm", [&](CMainDlg& d) { interrupter.Arm(d, 2, 0); }),
               ClickStep("recover", CDV_ID_RECOVER)};
    } else {
      steps = {WaitFor("acquiring", [&](CMainDlg& d) {
        if (!Acquiring(d)) return false;
        interrupter.Arm(d, 2, 0);
        return true;
      })};
    }
    steps.push_back(WaitFor(
        "paused", [&](CMainDlg& d) { return interrupter.positions == 2 && Visible(Item(d, CDV_ID_CONTINUE)); }));
    steps.push_back(Do("close", [&](CMainDlg& d) {
      worker = WorkerHandle(d);
      ::PostMessageW(d.m_hWnd, WM_CLOSE, 0, 0);
    }));
    const RunResult run = RunMainWindow(dlg, steps);
    EXPECT_EQ(run.failedStep, "") << (duringRecover ? "recover" : "load");
    EXPECT_EQ(run.code, 0);
    ASSERT_NE(worker, nullptr);
    // A zero time-out, as above: the worker must be over before the run returns.
    EXPECT_EQ(::WaitForSingleObject(worker, 0), WAIT_OBJECT_0) << (duringRecover ? "recover" : "load");
    ::CloseHandle(worker);
    EXPECT_EQ(dlg.Probe().worker, nullptr);
    // The records the worker built stay alive until it ends, and are released by the time the
    // window closes.
    EXPECT_EQ(dlg.Probe().loaded->lists.contacts, nullptr) << "released after the worker ended";
  }
}

// With nothing to pull, the acquisition fails. The test checks the failure page's pixels and the
// help link's look, then makes a source available and uses Refresh to run the acquisition again
// through to results.
TEST_F(MainWindowTest, FailurePageAndRefresh) {
  ProgramFolder program;  // the pull copies nothing
  CMainDlg dlg(QuickSettings(program.Folder()));
  int headingPixels = 0;
  int hintPixels = 0;
  int linkWhite = 0, linkGrey = 0, linkArea = 0;
  bool linkFaceIsTheHints = false;
  bool refreshShowsLoading = false;
  const RunResult run = RunMainWindow(
      dlg, {
               WaitFor("failure page",
                       [](CMainDlg& d) {
                         // The failure page: page 1 with loadState 0, no worker, and Refresh and
                         // the help link both shown.
                         return d.Probe().page == 1 && d.Probe().loadState == 0 && d.Probe().worker == nullptr &&
                                Visible(Item(d, CDV_ID_REFRESH)) && Visible(d.Probe().helpLink->m_hWnd);
                       }),
               Do("look at it",
                  [&](CMainDlg& d) {
                    uitest::Repaint(d.m_hWnd);
                    const uitest::Capture c = uitest::CaptureClient(d.m_hWnd);
                    // A fixed rectangle of the client area where the hints' heading is painted;
                    // matching pixels are counted.
                    for (int y = 570; y < 588; ++y) {
                      for (int x = 100; x < 420; ++x) {
                        headingPixels += uitest::Near(c.At(x, y), uitest::Rgb(189, 58, 6), 40) ? 1 : 0;
                      }
                    }
                    for (int y = 630; y < 646; ++y) {
                      for (int x = 120; x < 460; ++x) hintPixels += uitest::Near(c.At(x, y), uitest::Rgb(10, 0, 0), 40);
                    }
                    // The help link: the page's white around its label, in the hints' face.
                    const RECT link = d.Probe().helpLink->GetRectInParent();
                    // Compares the link's font with the pool's font under key 0x100 as it stands,
                    // identifying the two by handle.
                    linkFaceIsTheHints = d.Probe().helpLink->GetLinkFont() == TkFontPool::Instance().FontByKey(0x100);
                    for (int y = link.top; y < link.bottom; ++y) {
                      for (int x = link.left; x < link.right; ++x) {
                        const uint32_t px = c.At(x, y);
                        linkWhite += px == uitest::Rgb(255, 255, 255) ? 1 : 0;
                        // A tolerance of 16 around 240 would also accept pure white (255 − 240 =
                        // 15), so white is excluded here to count only grey.
                        linkGrey +=
                            (px != uitest::Rgb(255, 255, 255) && uitest::Near(px, uitest::Rgb(240, 240, 240), 16)) ? 1
                                                                                                                   : 0;
                      }
                    }
                    // The link's area in pixels, so the white count can be compared with half of
                    // it.
                    linkArea = (link.right - link.left) * (link.bottom - link.top);
                  }),
               Do("the phone is there now", [&](CMainDlg&) { program.SetPullSource(TestDatabase(L"small")); }),
               ClickStep("refresh", CDV_ID_REFRESH),
               WaitFor("acquiring again with the loading picture",
                       [&](CMainDlg& d) {
                         // Saved on every poll. If the frame timer never starts, the step times
                         // out, but this shows whether the page itself changed.
                         refreshShowsLoading =
                             Acquiring(d) && !Visible(Item(d, CDV_ID_REFRESH)) && !Visible(d.Probe().helpLink->m_hWnd);
                         return refreshShowsLoading && d.Probe().frameTimerOn == 1;
                       }),
               WaitFor("results", InResults),
               Do("exit", [](CMainDlg& d) { d.CloseWindow(0); }),
           });
  EXPECT_EQ(run.failedStep, "");
  EXPECT_GT(headingPixels, 30) << "the red heading of the hints";
  EXPECT_GT(hintPixels, 30) << "the third hint";
  EXPECT_GT(linkWhite, linkArea / 2) << "the link lies on the page's white";
  EXPECT_EQ(linkGrey, 0) << "no grey box behind the link";
  EXPECT_TRUE(linkFaceIsTheHints);
  EXPECT_TRUE(refreshShowsLoading);
  // Two acquisitions of seven relay commands each gives 14. A Refresh that skipped some commands
  // would give fewer.
  EXPECT_EQ(program.RelayCommandLines().size(), 14u) << "Refresh repeats the whole acquisition";
}

TEST_F(MainWindowTest, TicksAcrossTreeHeaderRowsAndRecords) {
  ProgramFolder program;
  program.SetPullSource(TestDatabase(L"small"));
  MainWindowSettings settings = QuickSettings(program.Folder());
  bool pickerAsked = false;
  // Records whether the picker is reached at all. Returning an empty optional cancels it.
  settings.pickFolder = [&](HWND) {
    pickerAsked = true;
    return std::optional<std::wstring>();
  };
  CMainDlg dlg(settings);

  // True only when there is at least one row and every row has the given state. An empty list
  // never counts as all ticked.
  auto allRows = [](CMainDlg& d, int state) {
    for (int r = 0; r < RowCount(d); ++r) {
      if (RowState(d, r) != state) return false;
    }
    return RowCount(d) > 0;
  };
  // The accounts of list 1 follow the tree's Contacts item only.
  auto allRecords = [](CMainDlg& d, bool ticked, bool accountsToo = true) {
    bool all = true;
    for (cdv::ContactRecord* c = d.Probe().loaded->lists.contacts; c != nullptr; c = c->next)
      all = all && (c->ticked != 0) == ticked;
    d.Probe().loaded->carved.ForEach([&](cdv::ContactRecord& c) { all = all && (c.ticked != 0) == ticked; });
    for (cdv::AuxRecord* a = d.Probe().loaded->lists.aux; a != nullptr && accountsToo; a = a->next) {
      all = all && (a->ticked != 0) == ticked;
    }
    return all;
  };
  // The Contacts item and the root must both show the state.
  auto treeIs = [](CMainDlg& d, int state) {
    return TreeState(d, d.Probe().contactsItem) == state && TreeState(d, d.Probe().rootItem) == state;
  };
  // A row well inside the visible part of the list.
  const int last = 1 << 30;
  // The value last is a sentinel that maps to row min(RowCount − 1, 10). With 25 rows that is row
  // 10; with 4 rows it is row 3.
  auto row = [last](CMainDlg& d, int r) { return r == last ? std::min(RowCount(d) - 1, 10) : r; };

  std::vector<std::string> failures;
  // Gathers the names of failed checks instead of asserting inside the window's loop, so every
  // check runs and the run goes on.
  auto check = [&](const char* what, bool ok) {
    if (!ok) failures.push_back(what);
  };
  std::wstring nothingTicked;
  const RunResult run = RunMainWindow(
      dlg, {
               WaitFor("results", InResults),
               Do("all ticked after a load",
                  [&](CMainDlg& d) {
                    check("rows ticked", allRows(d, kTicked));
                    // Accounts are skipped here because they follow only the tree's Contacts item,
                    // not the rows.
                    check("records ticked", allRecords(d, true, false));
                    check("header ticked", d.Probe().list->Header().IsCheckAllTicked());
                    check("tree ticked", treeIs(d, kTicked));
                  }),
               Do("untick a row", [&](CMainDlg& d) { ClickRowCheck(d, row(d, last)); }),
               WaitFor("one row unticked", [&](CMainDlg& d) { return RowState(d, row(d, last)) == kUnticked; }),
               Do("its record, the header and the tree follow",
                  [&](CMainDlg& d) {
                    // Unticking one row must change only that row's record. Row 0 stays ticked.
                    check("record unticked", RowRecord(d, row(d, last))->ticked == 0);
                    check("others ticked", RowRecord(d, 0)->ticked != 0);
                    check("header unticked", !d.Probe().list->Header().IsCheckAllTicked());
                    check("tree unticked", treeIs(d, kUnticked));
                  }),
               Do("tick it again", [&](CMainDlg& d) { ClickRowCheck(d, row(d, last)); }),
               WaitFor("ticked", [&](CMainDlg& d) { return RowState(d, row(d, last)) == kTicked; }),
               Do("header and tree ticked again",
                  [&](CMainDlg& d) {
                    check("record ticked", RowRecord(d, row(d, last))->ticked != 0);
                    check("header ticked again", d.Probe().list->Header().IsCheckAllTicked());
                    check("tree ticked again", treeIs(d, kTicked));
                  }),
               Do("untick Contacts in the tree", [&](CMainDlg& d) { PostKey(d.Probe().tree->m_hWnd, VK_SPACE); }),
               WaitFor("every row unticked", [&](CMainDlg& d) { return allRows(d, kUnticked); }),
               Do("records and header follow the tree",
                  [&](CMainDlg& d) {
                    check("records unticked", allRecords(d, false));
                    check("header unticked by the tree", !d.Probe().list->Header().IsCheckAllTicked());
                    check("root unticked", TreeState(d, d.Probe().rootItem) == kUnticked);
                  }),
               Do("tick the header's box", [&](CMainDlg& d) { ClickControl(d.Probe().list->Header().CheckAllBox()); }),
               WaitFor("every row ticked", [&](CMainDlg& d) { return allRows(d, kTicked); }),
               Do("records and tree follow the header",
                  [&](CMainDlg& d) {
                    // Accounts are skipped again: the header drives rows and records but not the
                    // aux list.
                    check("records ticked by the header", allRecords(d, true, false));
                    check("tree ticked by the header", treeIs(d, kTicked));
                  }),
               Do("untick everything", [&](CMainDlg& d) { PostKey(d.Probe().tree->m_hWnd, VK_SPACE); }),
               WaitFor("unticked", [&](CMainDlg& d) { return allRows(d, kUnticked) && allRecords(d, false); }),
               ClickStep("recover", CDV_ID_RECOVER),
               AnswerBox("nothing selected", 1011, &nothingTicked),
               Do("exit", [](CMainDlg& d) { d.CloseWindow(0); }),
           });
  EXPECT_EQ(run.failedStep, "");
  // gtest evaluates the streamed message only when the expectation fails, that is when failures
  // holds at least one name, so front() has an element.
  EXPECT_TRUE(failures.empty()) << failures.front();
  EXPECT_EQ(nothingTicked, L"Please select the file(s) you want to recover.");
  // With nothing ticked, Recover stops at the message box and never asks for a folder.
  EXPECT_FALSE(pickerAsked);
}

// The real reader, held at its `heldRead`th read (each load reads twice, the
// second time at the start of its loading pass) until the test lets it go: a
// load that is running for as long as needed.
class HeldReader : public cdv::ContactsReader {
 public:
  // Both event handles belong to the caller and must stay open for as long as the reader can be
  // used.
  HeldReader(int heldRead, HANDLE entered, HANDLE release)
      : m_heldRead(heldRead), m_entered(entered), m_release(release) {}
  // Counts every read. On the m_heldRead-th read it signals entered and waits up to 30 s for
  // release, then delegates to the real reader. Without a release the load resumes after the
  // time-out.
  cdv::ReaderResult Read(const std::string& ansiPath) override {
    if (++m_reads == m_heldRead) {
      SetEvent(m_entered);
      WaitForSingleObject(m_release, 30000);
    }
    return m_real.Read(ansiPath);
  }

 private:
  int m_heldRead;
  HANDLE m_entered;
  HANDLE m_release;
  int m_reads = 0;
  cdv::SiftDbLibraryReader m_real;
};

// The root's check box stays live during a load. Its ticks wait for the
// load's end, and then every record, row and item takes the one shown. The
// load is the one after Back, which leaves the root ticked from the first.
TEST_F(MainWindowTest, TicksOnTheRootDuringALoadCountWhenItEnds) {
  // The check-box ticks must apply to records, rows and items only after the held load ends, even
  // though the root's box stays live throughout.
  ProgramFolder program;
  program.SetPullSource(TestDatabase(L"small"));
  const ExpectedLoad expected = ExpectLoadOf(TestDatabase(L"small"));
  ASSERT_GT(expected.carvedRows, 0);
  // Manual-reset events. entered stays signaled so the wait step can poll it, and release stays
  // set so no later read blocks.
  HANDLE entered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  MainWindowSettings settings = QuickSettings(program.Folder());
  // Holding the fourth read means two reads per load: the first load's two pass through, and the
  // second load halts at the start of its loading pass.
  settings.makeReader = [&] { return std::make_unique<HeldReader>(4, entered, release); };
  CMainDlg dlg(settings);

  // Counts every record across the three lists. It is true only if at least one record exists and
  // none is ticked.
  auto everyRecordUnticked = [](CMainDlg& d) {
    int ticked = 0, records = 0;
    auto count = [&](int tick) {
      ++records;
      ticked += tick != 0 ? 1 : 0;
    };
    for (cdv::ContactRecord* c = d.Probe().loaded->lists.contacts; c != nullptr; c = c->next) count(c->ticked);
    d.Probe().loaded->carved.ForEach([&](cdv::ContactRecord& c) { count(c.ticked); });
    for (cdv::AuxRecord* a = d.Probe().loaded->lists.aux; a != nullptr; a = a->next) count(a->ticked);
    return records > 0 && ticked == 0;
  };
  int rootBefore = -1;
  int rows = 0, rowsTicked = -1;
  bool headerTicked = true, recordsUnticked = false;
  int rootAfter = -1, contactsAfter = -1;
  std::wstring recoverAnswer;
  const RunResult run = RunMainWindow(
      dlg, {
               WaitFor("results of the first load", InResults),
               ClickStep("back", CDV_ID_BACK),
               AnswerBox("yes", 1012),
               WaitFor("the second load holds in the reader",
                       [&](CMainDlg&) { return WaitForSingleObject(entered, 0) == WAIT_OBJECT_0; }),
               Do("press Space on the root",
                  [&](CMainDlg& d) {
                    // Recorded before the key press, so the next step can wait for any change at
                    // all.
                    rootBefore = TreeState(d, d.Probe().rootItem);
                    d.Probe().tree->SelectItem(d.Probe().rootItem);
                    PostKey(d.Probe().tree->m_hWnd, VK_SPACE);
                  }),
               WaitFor("the root flips", [&](CMainDlg& d) { return TreeState(d, d.Probe().rootItem) != rootBefore; }),
               Do("again when that ticked it",
                  [&](CMainDlg& d) {
                    // A second Space is needed if the first one ticked the root rather than
                    // unticking it. Either way the next step waits for both items to be unticked.
                    if (TreeState(d, d.Probe().rootItem) == kTicked) PostKey(d.Probe().tree->m_hWnd, VK_SPACE);
                  }),
               WaitFor("root and Contacts unticked",
                       [&](CMainDlg& d) {
                         return TreeState(d, d.Probe().rootItem) == kUnticked &&
                                TreeState(d, d.Probe().contactsItem) == kUnticked;
                       }),
               Do("let the load go on", [&](CMainDlg&) { SetEvent(release); }),
               WaitFor("results", InResults),
               Do("read the ticks",
                  [&](CMainDlg& d) {
                    rootAfter = TreeState(d, d.Probe().rootItem);
                    contactsAfter = TreeState(d, d.Probe().contactsItem);
                    rows = RowCount(d);
                    rowsTicked = 0;
                    // Adds 1 for each row whose state equals kTicked.
                    for (int r = 0; r < rows; ++r) rowsTicked += RowState(d, r) == kTicked;
                    headerTicked = d.Probe().list->Header().IsCheckAllTicked();
                    recordsUnticked = everyRecordUnticked(d);
                  }),
               ClickStep("recover", CDV_ID_RECOVER),
               AnswerBox("nothing selected", 1011, &recoverAnswer),
               Do("exit", [](CMainDlg& d) { d.CloseWindow(0); }),
           });
  // Release is set again after the run, so that if a step failed before the release step, no read
  // is still waiting on the handle when it is closed.
  SetEvent(release);
  CloseHandle(entered);
  CloseHandle(release);
  EXPECT_EQ(run.failedStep, "");
  // All rows present proves the held load was released and completed, not stopped.
  EXPECT_EQ(rows, expected.live + expected.carvedRows) << "the load ran to its end";
  EXPECT_EQ(rootAfter, kUnticked);
  EXPECT_EQ(contactsAfter, kUnticked);
  EXPECT_EQ(rowsTicked, 0);
  EXPECT_FALSE(headerTicked);
  EXPECT_TRUE(recordsUnticked);
  EXPECT_EQ(recoverAnswer, L"Please select the file(s) you want to recover.");
}

// Pads the program folder until the pull command reaches 260 characters. Only commands that fit
// may start; the rest must be skipped, so the acquisition ends on the failure page.
TEST_F(MainWindowTest, ACommandLineThatWouldNotFitIsNotRun) {
  ProgramFolder program;
  program.SetPullSource(TestDatabase(L"small"));
  // A program folder whose pull line needs 260 characters: the two permission
  // changes still fit, the pull does not; of the companions' lines only the
  // shorter permission change of the -wal fits.
  std::wstring folder = program.Folder() + L"\\";
  // The fixed part of the pull line besides the folder, which includes the working copy's path.
  const size_t pullFixed = 16 + 6 + 64 + 1 + WorkingCopyFor(program.Folder()).size();
  // Pads with 'x' so that pullFixed plus the folder's length equals 260. For example, with
  // pullFixed at 150 and a 60-character folder, 50 x's are added.
  folder += std::wstring(260 - pullFixed - folder.size(), L'x');
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  // The relay is copied into the padded folder, so the commands that do fit have a program to run.
  CopyFileW((program.Folder() + L"\\droidgate.exe").c_str(), (folder + L"\\droidgate.exe").c_str(), FALSE);

  MainWindowSettings settings = QuickSettings(program.Folder());
  // Only the program folder moves. QuickSettings still builds the rest from the original folder,
  // whose log is read below.
  settings.programFolder = folder;
  CMainDlg dlg(settings);
  const RunResult run = RunMainWindow(
      dlg, {
               WaitFor("failure page",
                       [](CMainDlg& d) { return d.Probe().loadState == 0 && Visible(Item(d, CDV_ID_REFRESH)); }),
               Do("exit", [](CMainDlg& d) { d.CloseWindow(0); }),
           });
  EXPECT_EQ(run.failedStep, "");
  std::vector<std::wstring> started;
  // Keeps the text after the first '|'. If a line has none, find returns npos and npos + 1 wraps
  // to 0, so the whole line is kept.
  for (const std::wstring& line : program.LogLines()) started.push_back(line.substr(line.find(L'|') + 1));
  // Three commands fit: the two permission changes and the shorter companion permission change. No
  // pull was started.
  ASSERT_EQ(started.size(), 3u);
  EXPECT_NE(started[0].find(L"chmod 777 /data/data/com.android.providers.contacts"), std::wstring::npos);
  EXPECT_NE(started[1].find(L"chmod 777 /data/data/com.android.providers.telephony"), std::wstring::npos);
  EXPECT_NE(started[2].find(L"chmod 777 /data/data/com.android.providers.contacts/databases/contacts2.db-wal"),
            std::wstring::npos);
  // Removes the copied relay first, since RemoveDirectoryW only removes an empty folder.
  DeleteFileW((folder + L"\\droidgate.exe").c_str());
  RemoveDirectoryW(folder.c_str());
}

}  // namespace

}  // namespace cdv
