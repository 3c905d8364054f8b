// Acquisition faults through the real window: a relay that crashes, hangs or
// leaves a half or foreign copy, of the database or of its log or journal,
// and a copy replaced after the engine has carved it but before the reader
// opens it. Every run ends, in the failure
// page or in the results page showing what the copy held, and the results
// can still be recovered to disk.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/main_dlg.h"
#include "contacts/contacts_reader.h"
#include "base/codepage.h"
#include "contacts/records.h"
#include "platform/siftdb/siftdb_library_win.h"
#include "tests/app/mainwindow/expected_load.h"
#include "tests/app/mainwindow/main_window_driver.h"
#include "tests/app/mainwindow/program_folder.h"
#include "ui/controls/skin.h"

namespace cdv {

namespace {

using namespace mwtest;

// Long enough for a stand-in started under Wine on a busy machine to reach
// its first line; still shorter than the "slow" pull (ten pieces 400 ms apart).
constexpr DWORD kCommandTimeoutMs = 3000;
constexpr int kRelayCommands = 7;
constexpr int kMsgBoxOkButton = 1011;

// What Recover answers: it writes when anything is ticked, else it asks for a tick.
void ExpectRecovered(const std::wstring& finishText, unsigned long long exportBytes, int records) {
  if (records > 0) {
    EXPECT_EQ(finishText.rfind(L"Recovering finished", 0), 0u) << finishText;
    EXPECT_GT(exportBytes, 0u);
  } else {
    EXPECT_EQ(finishText, L"Please select the file(s) you want to recover.");
    EXPECT_EQ(exportBytes, 0u);
  }
}

// The Contacts item keeps its bare name when nothing was loaded.
std::wstring ContactsLabel(int n) { return n > 0 ? L"Contacts (" + std::to_wstring(n) + L")" : L"Contacts"; }

void CutFileInHalf(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  SetFilePointer(file, static_cast<LONG>(GetFileSize(file, nullptr) / 2 + 77), nullptr, FILE_BEGIN);
  SetEndOfFile(file);
  CloseHandle(file);
}

void WriteNoise(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  std::string noise = "SQLite format 3";
  noise.push_back('\0');
  for (unsigned i = 0; noise.size() < 40000; ++i) noise.push_back(static_cast<char>(i * 2654435761u >> 24));
  DWORD written = 0;
  WriteFile(file, noise.data(), static_cast<DWORD>(noise.size()), &written, nullptr);
  CloseHandle(file);
}

// Where a run of the window ended.
struct Outcome {
  bool failurePage = false;
  bool resultsPage = false;
  DWORD tookMs = 0;
  std::wstring label;
  int rows = -1;
  int liveRows = 0;
  std::vector<std::wstring> companions;  // beside the copy while the results were shown
  std::wstring finishText;               // the message box after Recover, when recovered
  unsigned long long exportBytes = 0;
  std::string failedStep;
};

bool OnFailurePage(CMainDlg& d) {
  return d.Probe().page == 1 && d.Probe().loadState == 0 && d.Probe().worker == nullptr &&
         Visible(Item(d, CDV_ID_REFRESH));
}

// Runs the window until it shows either end page; on the results page it
// keeps a copy of what the relay left and recovers every ticked record.
Outcome RunToAnEnd(ProgramFolder& program, const std::wstring& keepCopyAs,
                   std::function<std::unique_ptr<cdv::ContactsReader>()> makeReader = {},
                   decltype(MainWindowSettings::runEngine) runEngine = {}) {
  MainWindowSettings settings;
  settings.programFolder = program.Folder();
  settings.acquisition.startDelayMs = 0;
  settings.acquisition.commandTimeoutMs = kCommandTimeoutMs;
  const std::wstring outputFolder = program.OutputFolder();
  settings.pickFolder = [outputFolder](HWND) { return std::optional<std::wstring>(outputFolder); };
  settings.makeReader = std::move(makeReader);
  settings.runEngine = std::move(runEngine);
  CMainDlg dlg(settings);

  Outcome outcome;
  const DWORD start = GetTickCount();
  const RunResult run = RunMainWindow(
      dlg, {
               WaitFor(
                   "an end page",
                   [&](CMainDlg& d) {
                     outcome.failurePage = OnFailurePage(d);
                     outcome.resultsPage = InResults(d);
                     return outcome.failurePage || outcome.resultsPage;
                   },
                   60000),
               Do("read it",
                  [&](CMainDlg& d) {
                    outcome.tookMs = GetTickCount() - start;
                    if (!outcome.resultsPage) return;
                    outcome.label = TreeText(d, d.Probe().contactsItem);
                    outcome.rows = RowCount(d);
                    for (int r = 0; r < outcome.rows; ++r) {
                      const cdv::ContactRecord* record = RowRecord(d, r);
                      if (record != nullptr && record->deleted == 0) ++outcome.liveRows;
                    }
                    const std::wstring copy = WorkingCopyFor(program.Folder());
                    for (const wchar_t* suffix : {L"-wal", L"-journal"}) {
                      if (GetFileAttributesW((copy + suffix).c_str()) != INVALID_FILE_ATTRIBUTES) {
                        outcome.companions.push_back(suffix);
                      }
                    }
                    CopyFileW(copy.c_str(), keepCopyAs.c_str(), FALSE);
                  }),
               WaitFor("recover",
                       [&](CMainDlg& d) { return !outcome.resultsPage || ClickControl(Item(d, CDV_ID_RECOVER)); }),
               WaitFor("recovered",
                       [&](CMainDlg& d) {
                         if (!outcome.resultsPage) return true;
                         HWND box = OwnedPopup(d.m_hWnd);
                         if (box == nullptr) return false;
                         outcome.finishText = MessageBoxText(box);
                         return ClickControl(::GetDlgItem(box, kMsgBoxOkButton));
                       }),
               WaitFor("box closed", [](CMainDlg& d) { return OwnedPopup(d.m_hWnd) == nullptr; }),
               Do("exit", [](CMainDlg& d) { d.CloseWindow(0); }),
           });
  outcome.failedStep = run.failedStep;
  if (outcome.resultsPage) outcome.exportBytes = BytesUnder(outputFolder, L"contacts.txt");
  return outcome;
}

class AcquisitionFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetImageFolder(TestProgramFolder() + L"image\\"); }
};

struct RelayFault {
  const char* name;
  const wchar_t* crash;  // stand-in modes, see stand_in_tool.cpp
  const wchar_t* hang;
  const wchar_t* pullWrites;
  bool endsInResults;
  bool wholeCopy = false;  // the copy must be the phone's whole database
};

TEST_F(AcquisitionFaultsTest, ARelayThatCrashesHangsOrLeavesAPartialCopy) {
  const RelayFault faults[] = {
      {"crashes at every command", L"all", L"", L"", false},
      {"hangs at every command", L"", L"all", L"", false},
      {"crashes after a whole copy", L"pull", L"", L"", true, true},
      {"writes slowly for longer than its time", L"", L"", L"slow", true, true},
      {"crashes after half a copy", L"pull", L"", L"half", true},
      {"hangs after half a copy", L"", L"pull", L"half", true},
      {"writes half a copy", L"", L"", L"half", true},
      {"writes noise", L"", L"", L"garbage", true},
      {"writes an empty file", L"", L"", L"empty", true},
      // A copy of mmssms.db counts as an arrival: the results page, with
      // nothing in it, and nothing to recover.
      {"leaves only a messages database", L"", L"", L"messages", true},
  };
  for (const RelayFault& fault : faults) {
    SCOPED_TRACE(fault.name);
    ProgramFolder program;
    program.SetPullSource(TestDatabase(L"small"));
    program.SetCrash(fault.crash);
    program.SetHang(fault.hang);
    program.SetPullWrites(fault.pullWrites);
    uitest::ScratchFolder kept(L"faults");
    const std::wstring keptCopy = kept.File(L"contacts2.db");

    const Outcome outcome = RunToAnEnd(program, keptCopy);
    ASSERT_EQ(outcome.failedStep, "");
    EXPECT_EQ(outcome.resultsPage, fault.endsInResults);
    EXPECT_EQ(outcome.failurePage, !fault.endsInResults);
    EXPECT_EQ(program.RelayCommandLines().size(), static_cast<size_t>(kRelayCommands));
    // Every command may use its whole time, the slow pull a few seconds more.
    EXPECT_LT(outcome.tookMs, kRelayCommands * kCommandTimeoutMs + 10000);
    if (!fault.endsInResults) continue;

    if (fault.wholeCopy) {
      EXPECT_EQ(FileSize(keptCopy), FileSize(TestDatabase(L"small")));
    }
    const ExpectedLoad expected = ExpectLoadOf(keptCopy);
    EXPECT_EQ(outcome.label, ContactsLabel(expected.Total()));
    EXPECT_EQ(outcome.rows, expected.live + expected.carvedRows);
    ExpectRecovered(outcome.finishText, outcome.exportBytes, expected.Total());
  }
}

// What the window shows with a companion whose pull went wrong.
enum class Shows {
  kDatabaseAlone,   // the companion was dropped, or holds nothing readable
  kAStateInTheLog,  // the log's committed frames up to the damage: between the two
};

struct CompanionFault {
  const char* name;
  const wchar_t* pull;  // CDV_STANDIN_COMPANION, see stand_in_tool.cpp
  bool kept;            // the pulled file stays beside the copy
  Shows shows;
};

// The relay's faults again, on the pull of the log and of the journal. A pull
// the relay did not finish (it crashed, hung or failed) leaves no companion:
// half a log or journal never pairs with the database, which is then read
// alone. A companion the relay delivered stays, damaged or not, as evidence:
// the reader applies what its checksums vouch for, and the results appear.
TEST_F(AcquisitionFaultsTest, ACompanionPullThatCrashesHangsOrLeavesAPartialCopy) {
  const CompanionFault faults[] = {
      {"crashes after a whole copy", L"crash", false, Shows::kDatabaseAlone},
      {"crashes after half a copy", L"crash-half", false, Shows::kDatabaseAlone},
      {"hangs after half a copy", L"hang-half", false, Shows::kDatabaseAlone},
      {"hangs before writing", L"hang", false, Shows::kDatabaseAlone},
      {"fails", L"fail", false, Shows::kDatabaseAlone},
      {"writes noise", L"noise", true, Shows::kDatabaseAlone},
      {"writes a bad header", L"damaged", true, Shows::kDatabaseAlone},
      {"writes torn frames", L"torn", true, Shows::kAStateInTheLog},
      {"writes half and reports success", L"half", true, Shows::kAStateInTheLog},
  };
  struct Phone {
    const wchar_t* database;
    const wchar_t* companion;
    const char* name;
  } phones[] = {{L"wal", L"-wal", "the log"}, {L"journal", L"-journal", "the journal"}};
  for (const Phone& phone : phones) {
    const std::wstring source = TestDatabase(phone.database);
    const int liveWithCompanion = ExpectLoadOf(source, true).live;
    for (const CompanionFault& fault : faults) {
      SCOPED_TRACE(std::string(phone.name) + ": " + fault.name);
      ProgramFolder program;
      program.SetPullSource(source);
      program.SetCompanionPull(fault.pull);
      uitest::ScratchFolder kept(L"faults");
      const std::wstring keptCopy = kept.File(L"contacts2.db");

      const Outcome outcome = RunToAnEnd(program, keptCopy);
      ASSERT_EQ(outcome.failedStep, "");
      ASSERT_TRUE(outcome.resultsPage);
      EXPECT_LT(outcome.tookMs, kRelayCommands * kCommandTimeoutMs + 10000);
      EXPECT_TRUE(ReadFileBytes(keptCopy) == ReadFileBytes(source)) << "the pulled database changed";
      EXPECT_EQ(outcome.companions,
                fault.kept ? std::vector<std::wstring>{phone.companion} : std::vector<std::wstring>{});

      const ExpectedLoad alone = ExpectLoadOf(keptCopy);
      if (fault.shows == Shows::kDatabaseAlone || !fault.kept) {
        EXPECT_EQ(outcome.label, ContactsLabel(alone.Total()));
        EXPECT_EQ(outcome.rows, alone.live + alone.carvedRows);
        EXPECT_EQ(outcome.liveRows, alone.live);
      } else {
        EXPECT_GE(outcome.liveRows, std::min(alone.live, liveWithCompanion));
        EXPECT_LE(outcome.liveRows, std::max(alone.live, liveWithCompanion));
      }
      ExpectRecovered(outcome.finishText, outcome.exportBytes, alone.Total());
    }
  }
}

void WriteStaleCopy(const std::wstring& path, bool deletable) {
  CopyFileW(TestDatabase(L"other").c_str(), path.c_str(), FALSE);
  if (!deletable) SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
}

void RemoveStaleCopy(const std::wstring& path) {
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(path.c_str());
}

struct StaleCopy {
  const char* name;
  bool contacts;  // a contacts2.db from an earlier phone in the working folder
  bool messages;  // an mmssms.db
  bool deletable;
};

TEST_F(AcquisitionFaultsTest, ACopyLeftFromAnEarlierRunIsNotThisPhones) {
  const StaleCopy cases[] = {
      {"contacts copy", true, false, true},
      {"messages copy", false, true, true},
      {"both copies", true, true, true},
      {"contacts copy that cannot be deleted", true, false, false},
  };
  for (const StaleCopy& stale : cases) {
    SCOPED_TRACE(stale.name);
    ProgramFolder program;  // the pull copies nothing
    const std::wstring contactsCopy = WorkingCopyFor(program.Folder());
    const std::wstring messagesCopy = contactsCopy.substr(0, contactsCopy.rfind(L'\\') + 1) + L"mmssms.db";
    CreateDirectoryW(contactsCopy.substr(0, contactsCopy.rfind(L'\\')).c_str(), nullptr);
    if (stale.contacts) WriteStaleCopy(contactsCopy, stale.deletable);
    if (stale.messages) WriteStaleCopy(messagesCopy, stale.deletable);
    uitest::ScratchFolder kept(L"faults");

    const Outcome outcome = RunToAnEnd(program, kept.File(L"contacts2.db"));
    ASSERT_EQ(outcome.failedStep, "");
    EXPECT_TRUE(outcome.failurePage) << "no copy arrived from this phone";
    EXPECT_FALSE(outcome.resultsPage) << "shown: " << std::string(outcome.label.begin(), outcome.label.end());
    EXPECT_EQ(program.RelayCommandLines().size(), static_cast<size_t>(kRelayCommands));
    if (stale.deletable) {
      EXPECT_EQ(GetFileAttributesW(contactsCopy.c_str()), INVALID_FILE_ATTRIBUTES);
      EXPECT_EQ(GetFileAttributesW(messagesCopy.c_str()), INVALID_FILE_ATTRIBUTES);
    }
    RemoveStaleCopy(contactsCopy);
    RemoveStaleCopy(messagesCopy);
  }
}

// A reader that finds the copy changed under it: `change` runs on the copy
// just before the real reader opens it.
class ChangingReader : public cdv::ContactsReader {
 public:
  explicit ChangingReader(std::function<void(const std::wstring&)> change) : m_change(std::move(change)) {}
  cdv::ReaderResult Read(const std::string& ansiPath) override {
    const std::u16string wide = cdv::AnsiToUtf16(ansiPath);
    m_change(std::wstring(wide.begin(), wide.end()));
    return m_real.Read(ansiPath);
  }

 private:
  std::function<void(const std::wstring&)> m_change;
  cdv::SiftDbLibraryReader m_real;
};

struct CopyChange {
  const char* name;
  std::function<void(const std::wstring&)> change;
  const wchar_t* readerSees;  // a test database, or empty for nothing readable
};

TEST_F(AcquisitionFaultsTest, ACopyReplacedBetweenTheEngineAndTheReader) {
  const std::wstring other = TestDatabase(L"other");
  const CopyChange changes[] = {
      {"removed", [](const std::wstring& copy) { DeleteFileW(copy.c_str()); }, L""},
      {"replaced by another phone's",
       [other](const std::wstring& copy) { CopyFileW(other.c_str(), copy.c_str(), FALSE); }, L"other"},
      {"cut in half", CutFileInHalf, nullptr},
      {"overwritten with noise", WriteNoise, L""},
  };
  const ExpectedLoad carved = ExpectLoadOf(TestDatabase(L"small"));
  ASSERT_GT(carved.carvedLines, 0);
  for (const CopyChange& change : changes) {
    SCOPED_TRACE(change.name);
    ProgramFolder program;
    program.SetPullSource(TestDatabase(L"small"));
    uitest::ScratchFolder kept(L"faults");
    const std::wstring keptCopy = kept.File(L"contacts2.db");
    bool changed = false;
    const Outcome outcome = RunToAnEnd(program, keptCopy, [&] {
      return std::make_unique<ChangingReader>([&](const std::wstring& copy) {
        change.change(copy);
        changed = true;
      });
    });
    ASSERT_EQ(outcome.failedStep, "");
    EXPECT_TRUE(changed);
    ASSERT_TRUE(outcome.resultsPage);

    // The carved lines are the first copy's; the live contacts are whatever
    // the reader found in the copy it opened.
    int live = 0;
    if (change.readerSees == nullptr) {
      live = ExpectLoadOf(keptCopy).live;
      EXPECT_GT(FileSize(keptCopy), 0u);
    } else if (*change.readerSees != L'\0') {
      live = ExpectLoadOf(TestDatabase(change.readerSees)).live;
      EXPECT_GT(live, 0);
    }
    EXPECT_EQ(outcome.label, ContactsLabel(live + carved.carvedLines));
    EXPECT_EQ(outcome.rows, live + carved.carvedRows);
    ExpectRecovered(outcome.finishText, outcome.exportBytes, live + carved.carvedLines);
  }
}

// The engine runs on the window's thread: one that fails, out of memory
// included, still leaves the window on its results page with the live
// contacts, which Recover writes.
TEST_F(AcquisitionFaultsTest, AnEngineThatThrowsStillEndsInTheResults) {
  struct EngineFault {
    const char* name;
    std::function<void()> raise;
  } faults[] = {
      {"out of memory", [] { throw std::bad_alloc(); }},
      {"any other exception", [] { throw std::runtime_error("engine failed"); }},
  };
  const ExpectedLoad expected = ExpectLoadOf(TestDatabase(L"small"));
  ASSERT_GT(expected.live, 0);
  for (const EngineFault& fault : faults) {
    SCOPED_TRACE(fault.name);
    ProgramFolder program;
    program.SetPullSource(TestDatabase(L"small"));
    uitest::ScratchFolder kept(L"faults");
    bool ran = false;
    const Outcome outcome =
        RunToAnEnd(program, kept.File(L"contacts2.db"), {}, [&](const std::string&, const std::string&) -> std::string {
          ran = true;
          fault.raise();
          return "never\tshown\r\n";
        });
    ASSERT_EQ(outcome.failedStep, "");
    EXPECT_TRUE(ran);
    ASSERT_TRUE(outcome.resultsPage);
    EXPECT_EQ(outcome.label, ContactsLabel(expected.live));
    EXPECT_EQ(outcome.rows, expected.live);
    ExpectRecovered(outcome.finishText, outcome.exportBytes, expected.live);
  }
}

}  // namespace

}  // namespace cdv
