// Recover to disk, compared byte for byte. Natively the portable writer makes
// the bytes; under Wine the runtime library's UTF-16 text mode does.
#include <gtest/gtest.h>

#include <filesystem>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/resource.h>

#include <csignal>
#endif

#include "contacts/contacts_export.h"
#include "contacts/export_paths.h"
#include "contacts/pause_gate.h"
#include "export_file.h"
#include "record_lists_fixture.h"
#include "temp_folder.h"

namespace cdv {
namespace {

using test::kEmail;
using test::kName;
using test::kOrganization;
using test::kPhone;

// The 66-dash separator line in UTF-16, for the expected line lists.
const std::u16string kDashes(test::kExportDashes, u'-');

// Records every percent the exporter reports, in order.
class CountingControl : public PortableLoadControl {
 public:
  void SetProgress(int percent) override { steps.push_back(percent); }
  std::vector<int> steps;
};

class Export : public ::testing::Test {
 protected:
  // Runs before each test body, ahead of any Contact or Data call.
  void SetUp() override { records.WithAndroidMimeTypes(); }

  // Adds a contact ticked for export. Source 40 keeps the name in the file; the tests show source
  // 20 written as "No Name0".
  ContactRecord& Ticked(int id, const char* name, int source = 40) {
    ContactRecord& c = records.Contact(id, name, source);
    c.ticked = 1;
    return c;
  }

  // Export lists are rebuilt from `records` at each call, so rows added before the call are
  // included, and `doneCount` starts again from 0. With `deleted` set, the count comes from
  // CountTickedForExport; otherwise it comes from CountTickedForRecover over the carved text.
  ExportResult Run(const std::u16string& label = u"Contacts (2)", bool everyRecordTicked = true) {
    loaded.lists = records.Lists();
    doneCount = 0;
    ExportRequest request;
    request.exportFolder = folder.u16();
    request.contactsLabel = label;
    request.everyRecordTicked = everyRecordTicked;
    request.deletedContacts = deleted;
    request.selectedCount = deleted ? CountTickedForExport(request, loaded) : CountTickedForRecover(loaded, carvedText);
    return ExportContacts(request, loaded, carvedText, doneCount, control);
  }

  // The file sits directly under the export folder in a folder named by the label, with no folder
  // in between.
  std::filesystem::path File(const std::string& label = "Contacts (2)") const {
    return folder.path() / label / "contacts.txt";
  }

  test::TempFolder folder;
  test::RecordLists records;
  LoadedContacts loaded;
  std::string carvedText;
  int doneCount = 0;
  CountingControl control;
  const std::vector<ExportedContact>* deleted = nullptr;  // whole deleted contacts in place of the carved ones
};

TEST_F(Export, TwoContactsWithMobileNumbers) {
  Ticked(10, "Ann Lee", 40);
  Ticked(11, "+1 555 0100", 20);
  records.Data(10, kName, "Ann Lee");
  records.Data(10, kPhone, "555-0101", "2");
  records.Data(11, kPhone, "+1 555 0100", "2");

  const ExportResult result = Run();
  // The result is the number of records handled.
  EXPECT_EQ(result.result, 2);
  EXPECT_EQ(result.status, ExportStatus::Written);
  EXPECT_EQ(result.filePath, File().u16string());
  EXPECT_EQ(test::ReadBytes(File()),
            test::ExportFileBytes({u"Contacts:", u"Ann Lee(Mobile) : 555-0101", u"No Name0(Mobile) : +1 555 0100"}));
  // One step per record: 50 after the first of two, then 100.
  EXPECT_EQ(control.steps, (std::vector<int>{50, 100}));
  EXPECT_EQ(doneCount, 2);
}

TEST_F(Export, TheFormatItself) {
  Ticked(1, "A");
  records.Data(1, kPhone, "1", "2");
  Run();
  // A byte-order mark, 11 units for "Contacts:" plus CR LF, and 15 for "A(Mobile) : 1" plus CR LF.
  // The length is given because the embedded NULs would end the literal. "\0001" is the octal NUL
  // "\000" followed by '1'.
  const std::string expected(
      "\xFF\xFE"
      "C\0o\0n\0t\0a\0c\0t\0s\0:\0\r\0\n\0"
      "A\0(\0M\0o\0b\0i\0l\0e\0)\0 \0:\0 \0001\0\r\0\n\0",
      2 + 2 * 11 + 2 * 15);
  EXPECT_EQ(test::ReadBytes(File()), expected);
}

TEST_F(Export, LabelsOfEachKindOfRow) {
  Ticked(1, "Ann");
  records.Data(1, kPhone, "555-9", "12");     // MAIN: no label
  records.Data(1, kPhone, "555-8", " +20x");  // read as 20
  records.Data(1, kPhone, nullptr, nullptr);  // null value and code
  records.Data(1, kEmail, "a@home.example", "1");
  records.Data(1, kEmail, "a@x.example", "7");  // unknown code: "()"
  records.Data(1, kOrganization, "Acme", "1");
  records.Data(1, 42, "no mimetype record", "2");
  records.Data(1, kName, "Ann");
  Run(u"Contacts (1)");
  // Lines follow the order of the data rows. The name row and the row of mimetype 42 produce no
  // line, and the organization is labelled "Company" whatever its code.
  EXPECT_EQ(
      test::ReadBytes(File("Contacts (1)")),
      test::ExportFileBytes({u"Contacts:", u"Ann() : 555-9", u"Ann(MMS) : 555-8", u"Ann() : ",
                             u"Ann(Home Email) : a@home.example", u"Ann() : a@x.example", u"Ann(Company) : Acme"}));
}

// The name and value are given as UTF-8 bytes; the file must hold the matching UTF-16, with the
// emoji as a surrogate pair.
TEST_F(Export, NamesInManyScriptsAreWidenedFromTheNarrowCodePage) {
  Ticked(1, "\xE5\x91\xA8\xE8\x8A\xB3");               // 周芳
  records.Data(1, kPhone, "\xF0\x9F\xA7\x98 1", "2");  // an emoji outside the BMP
  Run(u"Contacts (1)");
  EXPECT_EQ(test::ReadBytes(File("Contacts (1)")),
            test::ExportFileBytes({u"Contacts:", u"\u5468\u82B3(Mobile) : \U0001F9D8 1"}));
}

// Contact 2 has no data, so it writes nothing yet counts. Contact 3 is unticked, so neither its
// 777 line nor the contact counts. With `everyRecordTicked` false the folder takes the count 2,
// not the 3 of the label.
TEST_F(Export, ContactWithoutDataWritesNothingButCounts) {
  Ticked(1, "Ann");
  Ticked(2, "Empty");
  ContactRecord& skipped = records.Contact(3, "Unticked");
  skipped.ticked = 0;
  records.Data(1, kPhone, "555", "2");
  records.Data(3, kPhone, "777", "2");
  const ExportResult result = Run(u"Contacts (3)", false);
  EXPECT_EQ(result.result, 2);
  EXPECT_EQ(test::ReadBytes(File("Contacts (2)")), test::ExportFileBytes({u"Contacts:", u"Ann(Mobile) : 555"}));
  // The unticked contact makes no progress step.
  EXPECT_EQ(control.steps, (std::vector<int>{50, 100}));
}

// Four records are handled: Ann, Bob, "no tab" and N/A. "no tab" writes nothing, and the unticked
// record is skipped, so the folder is "Contacts (4)".
TEST_F(Export, CarvedRecordsFollowTheDashLine) {
  Ticked(1, "Ann");
  records.Data(1, kPhone, "555", "2");
  // The carved text and the carved list name the same four lines; the counting reads the text and
  // the writing reads the list.
  carvedText = "Bob\t777\r\nno tab\r\nN/A\t888\r\nunticked\t1\r\n";
  loaded.carved.Append("Bob\t777");
  loaded.carved.Append("no tab");
  loaded.carved.Append("N/A\t888");
  // Append returns the new record, so its tick can be cleared in place.
  loaded.carved.Append("unticked\t1")->ticked = 0;
  const ExportResult result = Run(u"Contacts (5)", false);
  EXPECT_EQ(result.result, 4);
  EXPECT_EQ(test::ReadBytes(File("Contacts (4)")), test::ExportFileBytes({u"Contacts:", u"Ann(Mobile) : 555", kDashes,
                                                                          u"Deleted:", u"Bob : 777", u"N/A : 888"}));
  EXPECT_EQ(doneCount, 4);  // the line without a TAB counts too
}

// Whole deleted contacts replace the carved records, so Bob is never written or counted. The
// unnamed one continues the live contacts' counter as "No Name1", and an empty label is written as
// "()".
TEST_F(Export, WholeDeletedContactsInPlaceOfTheCarvedRecords) {
  Ticked(1, "Ann");
  Ticked(2, "+1 555 0100", 20);
  records.Data(1, kPhone, "555", "2");
  records.Data(2, kPhone, "+1 555 0100", "2");
  carvedText = "Bob\t777\r\n";
  loaded.carved.Append("Bob\t777");
  const std::vector<ExportedContact> whole = {
      {u"Zo\u00EB \U0001F600",
       {{u"Mobile", u"+1 206"}, {u"", u"556"}, {u"Work Email", u"z@x.example"}, {u"Company", u"Umbrella"}}},
      {u"", {{u"Home", u"5550100"}}},  // no name: numbered after the live contacts
      {u"Empty", {}},                  // no lines, still counted
  };
  deleted = &whole;
  const ExportResult result = Run(u"Contacts (5)");
  EXPECT_EQ(result.result, 5);  // two live and three whole, not the carved record
  EXPECT_EQ(test::ReadBytes(File("Contacts (5)")),
            test::ExportFileBytes({u"Contacts:", u"Ann(Mobile) : 555", u"No Name0(Mobile) : +1 555 0100", kDashes,
                                   u"Deleted:", u"Zo\u00EB \U0001F600(Mobile) : +1 206", u"Zo\u00EB \U0001F600() : 556",
                                   u"Zo\u00EB \U0001F600(Work Email) : z@x.example",
                                   u"Zo\u00EB \U0001F600(Company) : Umbrella", u"No Name1(Home) : 5550100"}));
  EXPECT_EQ(doneCount, 5);
  // Five records give steps of 20.
  EXPECT_EQ(control.steps, (std::vector<int>{20, 40, 60, 80, 100}));
}

// An empty list, unlike nullptr, still replaces the carved records. With no whole contact, neither
// the dashes nor "Deleted:" are written. Code 3 is "Work".
TEST_F(Export, NoWholeDeletedContactsLeavesOutTheDeletedSection) {
  Ticked(1, "Ann");
  records.Data(1, kPhone, "555", "3");
  carvedText = "Bob\t777\r\n";
  loaded.carved.Append("Bob\t777");
  const std::vector<ExportedContact> none;
  deleted = &none;
  EXPECT_EQ(Run(u"Contacts (1)").result, 1);
  EXPECT_EQ(test::ReadBytes(File("Contacts (1)")), test::ExportFileBytes({u"Contacts:", u"Ann(Work) : 555"}));
}

// The deleted part's two header lines are written even though no carved line is ticked. The count
// of 1 names the folder "Contacts (1)".
TEST_F(Export, CarvedButNoneTicked) {
  Ticked(1, "Ann");
  records.Data(1, kPhone, "555", "2");
  carvedText = "Bob\t777\r\n";
  loaded.carved.Append("Bob\t777")->ticked = 0;
  Run(u"Contacts (2)", false);
  EXPECT_EQ(test::ReadBytes(File("Contacts (1)")),
            test::ExportFileBytes({u"Contacts:", u"Ann(Mobile) : 555", kDashes, u"Deleted:"}));
}

// With no live contact, "Contacts:" is still the first line and the deleted part follows it
// directly.
TEST_F(Export, OnlyCarvedRecords) {
  carvedText = "Bob\t777\r\n";
  loaded.carved.Append("Bob\t777");
  EXPECT_EQ(Run(u"Contacts (1)").result, 1);
  EXPECT_EQ(test::ReadBytes(File("Contacts (1)")),
            test::ExportFileBytes({u"Contacts:", kDashes, u"Deleted:", u"Bob : 777"}));
}

// The contact is added without a tick: nothing is created in the export folder, not even the
// label's folder.
TEST_F(Export, NothingTickedWritesNothing) {
  records.Contact(1, "Ann");
  records.Data(1, kPhone, "555", "2");
  const ExportResult result = Run(u"Contacts (1)");
  EXPECT_EQ(result.result, 0);
  EXPECT_EQ(result.status, ExportStatus::NothingTicked);
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// The same label twice: the second run appends its own "Contacts:" block to the same file with no
// second byte-order mark.
TEST_F(Export, SecondRecoverInTheSameSecondAppendsWithoutASecondMark) {
  Ticked(1, "Ann");
  records.Data(1, kPhone, "555", "2");
  Run(u"Contacts (1)");
  Run(u"Contacts (1)");
  EXPECT_EQ(test::ReadBytes(File("Contacts (1)")),
            test::ExportFileBytes({u"Contacts:", u"Ann(Mobile) : 555", u"Contacts:", u"Ann(Mobile) : 555"}));
}

// Stop is called at the first step, after Ann's line. The run returns -1, and Bob and the carved
// line are never written.
TEST_F(Export, StopDuringLiveContactsKeepsWhatWasWritten) {
  Ticked(1, "Ann");
  Ticked(2, "Bob");
  records.Data(1, kPhone, "555", "2");
  records.Data(2, kPhone, "777", "2");
  carvedText = "C\t9\r\n";
  loaded.carved.Append("C\t9");
  struct StopAfterFirst : CountingControl {
    void SetProgress(int percent) override {
      CountingControl::SetProgress(percent);
      Stop();
    }
  } stopping;
  loaded.lists = records.Lists();
  // In order: export folder, label, `everyRecordTicked`, `selectedCount`; `deletedContacts` keeps
  // its default.
  ExportRequest request{folder.u16(), u"Contacts (3)", true, 3};
  const ExportResult result = ExportContacts(request, loaded, carvedText, doneCount, stopping);
  EXPECT_EQ(result.result, -1);
  EXPECT_EQ(result.status, ExportStatus::Stopped);
  EXPECT_EQ(test::ReadBytes(File("Contacts (3)")), test::ExportFileBytes({u"Contacts:", u"Ann(Mobile) : 555"}));
}

// The exporter does not make missing parent folders. Both lines count as failed, the one record
// still counts as done, and nothing is left behind.
TEST_F(Export, FolderThatCannotBeCreated) {
  Ticked(1, "Ann");
  records.Data(1, kPhone, "555", "2");
  loaded.lists = records.Lists();
  ExportRequest request{(folder.path() / "missing" / "deeper").u16string(), u"Contacts (1)", true, 1};
  const ExportResult result = ExportContacts(request, loaded, carvedText, doneCount, control);
  EXPECT_EQ(result.status, ExportStatus::WriteFailed);
  EXPECT_EQ(result.result, -2);
  EXPECT_EQ(result.failedLines, 2);  // "Contacts:" and Ann's line
  EXPECT_EQ(doneCount, 1);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
}

// A real fault of the file system for the lines of chosen records, switched
// on after the record before and off after the record itself.
#if defined(_WIN32)
// Another handle holds the file with no sharing: opening it for the line
// fails with a sharing violation, as with an indexer or a virus scanner.
class LineFault {
 public:
  explicit LineFault(std::filesystem::path file) : file_(std::move(file)) {}
  // Off() runs again here, so a test that returns early through a failed assertion still releases
  // the file.
  ~LineFault() { Off(); }
  void On() {
    // A share mode of 0 lets no other handle open the file until this one is closed.
    holder_ = CreateFileW(file_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder_, INVALID_HANDLE_VALUE);
  }
  void Off() {
    if (holder_ != INVALID_HANDLE_VALUE) CloseHandle(holder_);
    holder_ = INVALID_HANDLE_VALUE;
  }

 private:
  std::filesystem::path file_;
  HANDLE holder_ = INVALID_HANDLE_VALUE;
};
#else
// The file-size limit a few bytes past the file's end: the next line is cut
// off partway (SIGXFSZ ignored, the write fails with EFBIG), as on a disk
// that fills and is then cleared.
class LineFault {
 public:
  explicit LineFault(std::filesystem::path file) : file_(std::move(file)) {
    // The file-size limit is saved for Off(). SIGXFSZ is ignored so that going over the limit
    // fails the write instead of ending the process.
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
  }
  ~LineFault() {
    Off();
    // The earlier handler comes back only after the limit is restored.
    std::signal(SIGXFSZ, previous_);
  }
  void On() {
    rlimit tight = saved_;
    // The size is read at each On(), so the limit sits just past whatever has been written by
    // then. Five bytes is an odd count, so at most two and a half units of the next line can land.
    tight.rlim_cur = static_cast<rlim_t>(std::filesystem::file_size(file_)) + 5;  // mid-character
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
  }
  // Putting the saved limit back again does no harm, so Off() may run more than once.
  void Off() { setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  std::filesystem::path file_;
  rlimit saved_{};
  void (*previous_)(int) = SIG_DFL;
};
#endif

// Calls `atStep` after each handled record, numbered from 1.
class SteppingControl : public PortableLoadControl {
 public:
  std::function<void(int)> atStep;
  // The percent is ignored; `step_` counts the calls, so step n comes after the nth handled
  // record.
  void SetProgress(int) override { atStep(++step_); }

 private:
  int step_ = 0;
};

TEST_F(Export, ALineThatCannotBeWrittenCostsOnlyItself) {
  std::vector<std::u16string> all{u"Contacts:"};
  // push_back on a deque never moves existing elements, so every c_str() handed to Ticked and Data
  // stays valid for the whole test.
  std::deque<std::string> text;
  for (int id = 1; id <= 8; ++id) {
    text.push_back("Person " + std::to_string(id));
    Ticked(id, text.back().c_str());
    text.push_back("555-000" + std::to_string(id));
    records.Data(id, kPhone, text.back().c_str(), "2");
    // The digit is built from `id`, which holds only while ids stay below 10.
    all.push_back(u"Person " + std::u16string(1, static_cast<char16_t>(u'0' + id)) + u"(Mobile) : 555-000" +
                  std::u16string(1, static_cast<char16_t>(u'0' + id)));
  }
  carvedText = "Bob\t777\r\nCy\t888\r\n";
  loaded.carved.Append("Bob\t777");
  loaded.carved.Append("Cy\t888");
  for (const std::u16string& line :
       {kDashes, std::u16string(u"Deleted:"), std::u16string(u"Bob : 777"), std::u16string(u"Cy : 888")}) {
    all.push_back(line);
  }

  // The fault is on for the lines of records 3 to 5, and from the end of the
  // live contacts to the first carved record (step 9): those six lines are
  // lost, and only they.
  const std::map<int, bool> switches{{2, true}, {5, false}, {8, true}, {9, false}};
  // The file does not exist yet; On() first runs at step 2, after two lines have created it.
  LineFault fault(File("Contacts (10)"));
  SteppingControl stepping;
  stepping.atStep = [&](int step) {
    const auto it = switches.find(step);
    if (it == switches.end()) return;
    if (it->second) {
      fault.On();
    } else {
      fault.Off();
    }
  };
  loaded.lists = records.Lists();
  // Eight live contacts and two carved lines make 10.
  ExportRequest request{folder.u16(), u"Contacts (10)", true, CountTickedForRecover(loaded, carvedText)};
  const ExportResult result = ExportContacts(request, loaded, carvedText, doneCount, stepping);
  // Switched off before the file is read back, so reading does not fall under the fault.
  fault.Off();

  EXPECT_EQ(result.status, ExportStatus::WriteFailed);
  EXPECT_EQ(result.failedLines, 6);
  // Every record still counts as done, lost lines included.
  EXPECT_EQ(doneCount, 10);
  std::vector<std::u16string> kept;
  for (size_t i = 0; i < all.size(); ++i) {
    const bool lost = (i >= 3 && i <= 5) || (i >= 9 && i <= 11);  // Person 3-5; dashes, "Deleted:", Bob
    if (!lost) kept.push_back(all[i]);
  }
  EXPECT_EQ(test::ReadBytes(File("Contacts (10)")), test::ExportFileBytes(kept));
}

// The earlier export's folder gets an extra subfolder, and its file must still read exactly as
// before.
TEST_F(Export, FileThatCannotBeCreatedLeavesEarlierExportsAlone) {
  Ticked(1, "Ann");
  records.Data(1, kPhone, "555", "2");
  Run(u"Contacts (1)");
  const std::string before = test::ReadBytes(File("Contacts (1)"));
  std::filesystem::create_directories(folder.path() / "Contacts (1)" / "blocked");

  // A folder standing where the file should go.
  std::filesystem::create_directories(folder.path() / "Other (1)" / "contacts.txt");
  const ExportResult result = Run(u"Other (1)");
  EXPECT_EQ(result.status, ExportStatus::WriteFailed);
  EXPECT_EQ(test::ReadBytes(File("Contacts (1)")), before);
}

#if !defined(_WIN32)
// Every write to /dev/full fails with ENOSPC, so both lines are reported failed rather than lost
// silently.
TEST_F(Export, FullDiskIsReportedNotHidden) {
  Ticked(1, "Ann");
  records.Data(1, kPhone, "555", "2");
  std::filesystem::create_directories(folder.path() / "Contacts (1)");
  std::filesystem::create_symlink("/dev/full", File("Contacts (1)"));
  const ExportResult result = Run(u"Contacts (1)");
  EXPECT_EQ(result.status, ExportStatus::WriteFailed);
  EXPECT_EQ(result.failedLines, 2);
}
#endif

TEST(ExportPaths, FolderNamesAndLabels) {
  std::tm t{};
  t.tm_year = 2013 - 1900;
  t.tm_mon = 10;
  t.tm_mday = 18;
  t.tm_hour = 14;
  t.tm_min = 5;
  t.tm_sec = 9;
  // tm_mon counts from 0, so the name carries it plus one. Every field is zero-padded to a fixed
  // width after the prefix.
  EXPECT_EQ(RecoverFolderName(t), u"Cardivane20131118140509");

  // With every record ticked the label stays as given. Otherwise the number in the parentheses is
  // replaced by the count, or "(n)" is appended with no space when there are no parentheses.
  EXPECT_EQ(ExportLabel(u"Contacts (120)", true, 7), u"Contacts (120)");
  EXPECT_EQ(ExportLabel(u"Contacts (120)", false, 119), u"Contacts (119)");
  EXPECT_EQ(ExportLabel(u"Contacts (120)", false, 7), u"Contacts (7)");
  EXPECT_EQ(ExportLabel(u"Contacts", false, 7), u"Contacts(7)");

  test::TempFolder folder;
  // Makes the folder under the given parent and returns its full path.
  const std::u16string made = CreateRecoverFolder(folder.u16(), t);
  EXPECT_EQ(std::filesystem::path(made), folder.path() / "Cardivane20131118140509");
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(made)));
}

}  // namespace
}  // namespace cdv
