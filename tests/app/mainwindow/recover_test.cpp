// Recover through the real window: the picked folder, the time-stamped
// folder, the exported file byte for byte against the generator's ground
// truth, the finish message, the state after it, and a stop mid-way.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_dlg.h"
#include "contacts/carved_records.h"
#include "contacts/type_labels.h"
#include "base/win/utf16.h"
#include "tests/app/mainwindow/expected_load.h"
#include "tests/app/mainwindow/main_window_driver.h"
#include "tests/app/mainwindow/program_folder.h"
#include "tests/contacts/export_file.h"
#include "ui/controls/skin.h"

namespace cdv {

namespace {

using namespace mwtest;

// Empty fields are kept: "a\t\tb" gives {"a", "", "b"}, and a trailing tab gives an empty last
// field. A line without a tab gives a single field.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// One live data row of the generator's truth file.
struct TruthRow {
  int rawContactId;
  std::wstring name;
  int nameSource;
  std::string mimetype;
  std::wstring data1;
  std::string data2;
};

// Reads "<database>.live.tsv" after its header. Columns 0, 1, 2, 4, 5 and 6 are used, and lines
// with fewer than nine columns are skipped. std::stoi throws on a non-numeric id or name source.
std::vector<TruthRow> ReadLiveTruth(const std::wstring& database) {
  std::istringstream text(ReadFileBytes(database + L".live.tsv"));
  std::vector<TruthRow> rows;
  std::string line;
  std::getline(text, line);  // header
  while (std::getline(text, line)) {
    const auto f = SplitTabs(line);
    if (f.size() < 9) continue;
    rows.push_back(TruthRow{std::stoi(f[0]), cdv::win::WideFromUtf8(f[1]), std::stoi(f[2]), f[4],
                            cdv::win::WideFromUtf8(f[5]), f[6]});
  }
  return rows;
}

// Returns the label the export puts in parentheses. Organizations get "Company", and phones and
// emails get their type label from data2. Any other mimetype gives nullptr, so that row writes no
// line. The result points into a static string, which stays valid only until the next call.
const wchar_t* LabelOf(const TruthRow& row) {
  static std::wstring label;
  const char16_t* text = nullptr;
  if (row.mimetype == "vnd.android.cursor.item/organization") return L"Company";
  if (row.mimetype == "vnd.android.cursor.item/phone_v2")
    text = cdv::PhoneTypeLabel(cdv::ReadTypeCode(row.data2.c_str()));
  if (row.mimetype == "vnd.android.cursor.item/email_v2")
    text = cdv::EmailTypeLabel(cdv::ReadTypeCode(row.data2.c_str()));
  if (text == nullptr) return nullptr;
  label.assign(text, text + std::char_traits<char16_t>::length(text));
  return label.c_str();
}

// The export file for the truth, without the live contacts in `unticked`
// and the carved lines whose numbers are in `untickedLines`; live contacts
// stop after `liveLimit` ticked ones (a stopped recover).
std::string ExpectedExport(const std::vector<TruthRow>& truth, const std::set<int>& unticked,
                           const std::string& carvedText, const std::set<int>& untickedLines,
                           size_t liveLimit = SIZE_MAX) {
  std::vector<std::wstring> liveLines, deletedLines;
  int noName = 0;
  int lastContact = -1;
  size_t written = 0;
  std::wstring name;
  for (const TruthRow& row : truth) {
    // Unticked contacts are dropped before they count toward the limit.
    if (unticked.count(row.rawContactId) != 0) continue;
    if (row.rawContactId != lastContact) {
      // The limit is checked only when a new contact begins, so the last allowed contact keeps all
      // its rows. With a limit of 3, the fourth ticked contact ends the loop.
      if (written == liveLimit) break;
      ++written;
      lastContact = row.rawContactId;
      // Contacts without a stored name are numbered in the order they are written: "No Name0", "No
      // Name1", and so on.
      name = row.nameSource == 40 ? row.name : L"No Name" + std::to_wstring(noName++);
    }
    if (const wchar_t* label = LabelOf(row)) liveLines.push_back(name + L"(" + label + L") : " + row.data1);
  }
  // A stopped recover (any limit) writes no deleted part, and neither does a database without
  // carved text.
  const bool deletedPart = liveLimit == SIZE_MAX && !carvedText.empty();
  if (deletedPart) {
    int number = 0;
    cdv::ForEachCarvedLine(carvedText, [&](std::string_view line) {
      // Every line takes a number from 0, even if it is unticked or has no tab. This lets the
      // number match the carved row's record id that the test unticks.
      const int n = number++;
      if (untickedLines.count(n) != 0) return;
      const size_t tab = line.find('\t');
      if (tab == std::string_view::npos) return;
      deletedLines.push_back(cdv::win::WideFromUtf8(std::string(line.substr(0, tab))) + L" : " +
                             cdv::win::WideFromUtf8(std::string(line.substr(tab + 1))));
    });
  }
  return cdv::test::ExportFileBytesOf(cdv::test::ExportLines(liveLines, deletedLines, deletedPart));
}

// The one time-stamped folder a recover made under `picked`.
std::wstring RecoverFolderIn(const std::wstring& picked) {
  WIN32_FIND_DATAW found{};
  // Returns empty unless exactly one "Cardivane*" entry exists, so a second recover into the same
  // folder would fail the check.
  HANDLE search = FindFirstFileW((picked + L"\\Cardivane*").c_str(), &found);
  std::wstring name;
  int count = 0;
  if (search != INVALID_HANDLE_VALUE) {
    do {
      ++count;
      name = found.cFileName;
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  return count == 1 ? picked + L"\\" + name : std::wstring();
}

bool IsTimeStamp(const std::wstring& folderName) {
  // The name must be "Cardivane" followed by exactly 14 digits, 23 characters in all.
  if (folderName.size() != 9 + 14 || folderName.compare(0, 9, L"Cardivane") != 0) return false;
  for (size_t i = 9; i < folderName.size(); ++i) {
    if (folderName[i] < L'0' || folderName[i] > L'9') return false;
  }
  return true;
}

// Watches the progress reports of a running worker (sent from its thread)
// and stops it at the N-th, or notes the window's state at the first.
struct RecoverWatch {
  HWND window = nullptr;
  int reports = 0;
  int stopAt = 0;
  bool recovering = false;
  CMainDlg* dlg = nullptr;

  // Progress reports sent from the worker thread arrive with InSendMessage true. Positions set
  // from the window's own thread are ignored. The first report records whether the window shows
  // its recovering state. The stopAt-th report sends command 1007 to the window right away, while
  // the worker waits in its send, so the worker goes on only after the window has handled it. A
  // stopAt of 0 never matches, because reports start at 1.
  static LRESULT CALLBACK Hook(HWND h, UINT msg, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<RecoverWatch*>(data);
    if (msg == PBM_SETPOS && InSendMessage()) {
      if (++self->reports == 1) {
        CMainDlg& d = *self->dlg;
        self->recovering = Visible(d.Probe().progress) && Visible(Item(d, CDV_ID_PAUSE)) &&
                           Visible(Item(d, CDV_ID_STOP)) && !Visible(Item(d, CDV_ID_RECOVER)) &&
                           !Visible(Item(d, CDV_ID_BACK)) && d.Probe().animation->IsRunning();
      }
      if (self->reports == self->stopAt) ::SendMessageW(self->window, WM_COMMAND, MAKEWPARAM(1007, BN_CLICKED), 0);
    }
    return ::DefSubclassProc(h, msg, w, l);
  }
  // Resets the count for a new run. The subclass keeps a pointer to this watch, so Disarm must run
  // before the watch is destroyed.
  void Arm(CMainDlg& d, int stop) {
    dlg = &d;
    window = d.m_hWnd;
    reports = 0;
    stopAt = stop;
    ::SetWindowSubclass(d.Probe().progress, &RecoverWatch::Hook, 2, reinterpret_cast<DWORD_PTR>(this));
  }
  void Disarm(CMainDlg& d) { ::RemoveWindowSubclass(d.Probe().progress, &RecoverWatch::Hook, 2); }
};

TEST(RecoverTest, WritesTheTickedRecordsAndReportsTheCount) {
  SetImageFolder(TestProgramFolder() + L"image\\");
  ProgramFolder program;
  const std::wstring database = TestDatabase(L"small");
  program.SetPullSource(database);
  const ExpectedLoad expected = ExpectLoadOf(database);
  ASSERT_GT(expected.carvedRows, 0);

  const std::wstring firstOut = program.OutputFolder() + L"\\first";
  const std::wstring secondOut = program.OutputFolder() + L"\\second";
  CreateDirectoryW(firstOut.c_str(), nullptr);
  CreateDirectoryW(secondOut.c_str(), nullptr);
  std::vector<std::wstring> answers = {firstOut, secondOut};
  MainWindowSettings settings;
  settings.programFolder = program.Folder();
  // The pull starts 200 ms after the window opens.
  settings.acquisition.startDelayMs = 200;
  // The first recover gets firstOut, the second gets secondOut, and any later one gets nullopt.
  settings.pickFolder = [&](HWND) {
    std::optional<std::wstring> next;
    if (!answers.empty()) {
      next = answers.front();
      answers.erase(answers.begin());
    }
    return next;
  };
  CMainDlg dlg(settings);

  RecoverWatch watch;
  int untickedCarvedLine = -1;
  int untickedLive = -1;
  std::wstring finished;
  std::wstring stoppedMessage;
  bool afterRecovery = false;
  bool recovering = false;
  int total = 0;
  const RunResult run = RunMainWindow(
      dlg, {
               WaitFor("results", InResults),
               Do("untick one deleted row",
                  [&](CMainDlg& d) {
                    total = d.Probe().totalCount;
                    // Carved rows come first in the list, so row 0 is the first deleted row and
                    // row expected.carvedRows is the first live one.
                    untickedCarvedLine = RowRecord(d, 0)->id;
                    untickedLive = RowRecord(d, expected.carvedRows)->id;
                    ClickRowCheck(d, 0);
                  }),
               WaitFor("unticked", [&](CMainDlg& d) { return RowState(d, 0) == 1; }),
               Do("and the first live row", [&](CMainDlg& d) { ClickRowCheck(d, expected.carvedRows); }),
               WaitFor("unticked too", [&](CMainDlg& d) { return RowState(d, expected.carvedRows) == 1; }),
               Do("watch", [&](CMainDlg& d) { watch.Arm(d, 0); }),
               ClickStep("recover", CDV_ID_RECOVER),
               AnswerBox("finished", 1011, &finished),
               Do("results after recovery",
                  [&](CMainDlg& d) {
                    afterRecovery = Visible(Item(d, CDV_ID_RECOVER)) && !Visible(Item(d, CDV_ID_BACK)) &&
                                    !Visible(d.Probe().progress) && !Visible(Item(d, CDV_ID_PAUSE)) &&
                                    !Visible(Item(d, CDV_ID_STOP)) && !d.Probe().animation->IsRunning();
                    recovering = watch.recovering;
                    watch.Disarm(d);
                    // Re-arming resets the count, so the second recover is stopped at its third
                    // report.
                    watch.Arm(d, 3);
                  }),
               ClickStep("recover again, to be stopped", CDV_ID_RECOVER),
               AnswerBox("finished after the stop", 1011, &stoppedMessage),
               Do("exit",
                  [&](CMainDlg& d) {
                    watch.Disarm(d);
                    d.CloseWindow(0);
                  }),
           });
  EXPECT_EQ(run.failedStep, "");
  EXPECT_TRUE(recovering) << "progress, pause, stop and the animation while the worker writes";
  EXPECT_TRUE(afterRecovery) << "Recover comes back, Back stays hidden";

  // The two unticked rows are not counted.
  const int ticked = total - 2;
  EXPECT_EQ(finished, L"Recovering finished, " + std::to_wstring(ticked) + L" files have been recovered.");

  const std::wstring folder = RecoverFolderIn(firstOut);
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(IsTimeStamp(folder.substr(folder.find_last_of(L'\\') + 1)));
  // The folder name carries the ticked count, even for the stopped run below.
  const std::wstring file = folder + L"\\Contacts (" + std::to_wstring(ticked) + L")\\contacts.txt";
  const std::vector<TruthRow> truth = ReadLiveTruth(database);
  ASSERT_FALSE(truth.empty());
  const std::string wanted = ExpectedExport(truth, {untickedLive}, expected.carvedText, {untickedCarvedLine});
  const std::string got = ReadFileBytes(file);
  EXPECT_EQ(got.size(), wanted.size());
  EXPECT_TRUE(got == wanted) << "the exported file differs from the expected bytes";

  // Stopped after the third ticked live record: the lines of those three stay, no
  // deleted part, and the message counts what was handled.
  EXPECT_EQ(stoppedMessage, L"Recovering finished, 3 files have been recovered.");
  const std::wstring stoppedFolder = RecoverFolderIn(secondOut);
  ASSERT_FALSE(stoppedFolder.empty());
  const std::string stopped =
      ReadFileBytes(stoppedFolder + L"\\Contacts (" + std::to_wstring(ticked) + L")\\contacts.txt");
  // Only the first three ticked live contacts are expected, and no deleted part.
  EXPECT_TRUE(stopped == ExpectedExport(truth, {untickedLive}, expected.carvedText, {untickedCarvedLine}, 3));
}

}  // namespace

}  // namespace cdv
