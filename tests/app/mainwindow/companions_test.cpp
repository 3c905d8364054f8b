// A phone in WAL mode whose deletes are still only in contacts2.db-wal: the
// relay pulls the log with the database, the list shows the current state,
// and the pulled files keep their bytes. A stale log in the working folder, a
// log that fails to copy and a damaged log all leave the database alone used.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_dlg.h"
#include "contacts/records.h"
#include "tests/app/mainwindow/main_window_driver.h"
#include "tests/app/mainwindow/program_folder.h"
#include "ui/controls/skin.h"

namespace cdv {

namespace {

using namespace mwtest;

std::vector<std::vector<std::string>> TsvRows(const std::wstring& path) {
  std::stringstream text(ReadFileBytes(path));
  std::vector<std::vector<std::string>> rows;
  std::string line;
  std::getline(text, line);  // the header
  while (std::getline(text, line)) {
    std::vector<std::string> fields;
    size_t at = 0;
    for (size_t tab; (tab = line.find('\t', at)) != std::string::npos; at = tab + 1) {
      fields.push_back(line.substr(at, tab - at));
    }
    fields.push_back(line.substr(at));
    rows.push_back(fields);
  }
  return rows;
}

// The generator's truth: how many contacts the phone has, and the display
// names of those still live once the log is applied.
struct Truth {
  int contacts = 0;
  std::vector<std::string> liveNames;
};

Truth TruthOf(const std::wstring& database) {
  Truth truth;
  for (const auto& row : TsvRows(database + L".info.tsv")) {
    if (row.size() == 2 && row[0] == "contacts") truth.contacts = std::stoi(row[1]);
  }
  std::map<std::string, std::string> names;  // raw_contact_id -> display_name
  for (const auto& row : TsvRows(database + L".live.tsv")) {
    if (row.size() >= 2) names[row[0]] = row[1];
  }
  for (const auto& entry : names) truth.liveNames.push_back(entry.second);
  std::sort(truth.liveNames.begin(), truth.liveNames.end());
  return truth;
}

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

struct Seen {
  std::vector<std::string> liveNames;  // the list's live rows, by their records' names
  std::string copy, wal;               // the working folder's files while the list is shown
  bool walPresent = false;
  bool engineScratchLeft = false;
  std::string failedStep;
};

Seen RunToResults(ProgramFolder& program) {
  MainWindowSettings settings;
  settings.programFolder = program.Folder();
  settings.acquisition.startDelayMs = 0;
  settings.acquisition.commandTimeoutMs = 1500;
  CMainDlg dlg(settings);
  const std::wstring copy = WorkingCopyFor(program.Folder());
  Seen seen;
  const RunResult run = RunMainWindow(dlg, {
                                               WaitFor("results", InResults, 60000),
                                               Do("read them",
                                                  [&](CMainDlg& d) {
                                                    for (int r = 0; r < RowCount(d); ++r) {
                                                      const cdv::ContactRecord* record = RowRecord(d, r);
                                                      if (record != nullptr && record->deleted == 0)
                                                        seen.liveNames.push_back(record->name);
                                                    }
                                                    std::sort(seen.liveNames.begin(), seen.liveNames.end());
                                                    seen.copy = ReadFileBytes(copy);
                                                    seen.walPresent = Exists(copy + L"-wal");
                                                    seen.wal = ReadFileBytes(copy + L"-wal");
                                                    const std::wstring folder =
                                                        copy.substr(0, copy.find_last_of(L'\\') + 1);
                                                    seen.engineScratchLeft = Exists(folder + L"engine-contacts2.db");
                                                  }),
                                               Do("exit", [](CMainDlg& d) { d.CloseWindow(0); }),
                                           });
  seen.failedStep = run.failedStep;
  return seen;
}

class CompanionsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetImageFolder(TestProgramFolder() + L"image\\"); }
};

TEST_F(CompanionsTest, TheLogIsPulledAndReadAndThePulledFilesKeepTheirBytes) {
  const std::wstring phone = TestDatabase(L"wal");
  const Truth truth = TruthOf(phone);
  ASSERT_GT(truth.contacts, static_cast<int>(truth.liveNames.size())) << "the log holds deletes";
  ProgramFolder program;
  program.SetPullSource(phone);

  const Seen seen = RunToResults(program);
  ASSERT_EQ(seen.failedStep, "");
  // The deletes in the log count: the contacts they removed are not live.
  EXPECT_EQ(seen.liveNames.size(), truth.liveNames.size());
  EXPECT_EQ(seen.liveNames, truth.liveNames);
  // The engine and the reader have both run: the pulled database and log are
  // byte for byte what the phone has.
  EXPECT_TRUE(seen.copy == ReadFileBytes(phone)) << "the pulled database changed";
  ASSERT_TRUE(seen.walPresent);
  EXPECT_TRUE(seen.wal == ReadFileBytes(phone + L"-wal")) << "the pulled log changed";
  EXPECT_FALSE(seen.engineScratchLeft);
}

TEST_F(CompanionsTest, WithoutAUsableLogTheDatabaseAloneIsUsed) {
  struct Case {
    const char* name;
    const wchar_t* companionPull;
    bool staleLog;  // the phone's log left in the working folder by an earlier run
  };
  const Case cases[] = {
      {"the log fails to copy", L"fail", false},
      {"a stale log from an earlier run, none pulled now", L"fail", true},
      {"the log arrives damaged", L"damaged", false},
  };
  const std::wstring phone = TestDatabase(L"wal");
  const Truth truth = TruthOf(phone);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder program;
    program.SetPullSource(phone);
    program.SetCompanionPull(c.companionPull);
    const std::wstring copy = WorkingCopyFor(program.Folder());
    if (c.staleLog) {
      ::CreateDirectoryW(copy.substr(0, copy.find_last_of(L'\\')).c_str(), nullptr);
      ASSERT_TRUE(::CopyFileW((phone + L"-wal").c_str(), (copy + L"-wal").c_str(), FALSE));
    }

    const Seen seen = RunToResults(program);
    ASSERT_EQ(seen.failedStep, "");
    // The main file alone still lists every contact as live.
    EXPECT_EQ(static_cast<int>(seen.liveNames.size()), truth.contacts);
    EXPECT_TRUE(seen.copy == ReadFileBytes(phone)) << "the pulled database changed";
    if (c.staleLog) {
      EXPECT_FALSE(seen.walPresent) << "a stale log is removed";
    }
    EXPECT_FALSE(seen.engineScratchLeft);
  }
}

}  // namespace

}  // namespace cdv
