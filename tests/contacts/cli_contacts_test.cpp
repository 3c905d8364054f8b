// cardivane-cli list and export on generated phones, against the generator's
// ground truth: names and values in many scripts come out intact.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "tests/platform/siftdb/generated_truth.h"
#include "export_file.h"
#include "temp_folder.h"

namespace cdv {
namespace {

// Runs a shell command and returns what it wrote to standard output. Standard error reaches the
// result only when the command redirects it. The exit status from pclose is discarded. If popen
// fails the result is empty, so a command that could not start looks like one that printed
// nothing.
std::string Run(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// The CLI path macro is a string literal pasted between two single quotes at compile time, so a
// path with spaces survives the shell. `args` goes in unquoted, so every caller quotes its own
// paths.
std::string Cli(const std::string& args) { return Run("'" CARDIVANE_CLI "' " + args); }

// Keeps only lines ended by CR LF, without their ends. A trailing piece with no CR LF is dropped
// and empty text gives no lines: "a\tb\r\nc" gives just {"a\tb"}.
std::vector<std::string> CarvedLines(const std::string& text) {
  std::vector<std::string> lines;
  // `end` is declared in the init but assigned in the condition; `start` then skips the two-byte
  // terminator.
  for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// One live contact as the generator recorded it, with every data row it owns.
struct TruthContact {
  int id = 0;
  std::string name;
  int source = 0;
  std::vector<std::vector<std::string>> rows;  // mimetype, data1, data2
};

// Each row of "<db>.live.tsv" is one data row: field 0 is the contact id, 1 the name, 2 the
// source, and 4 to 6 the mimetype, data1 and data2; field 3 is not read. Rows sharing an id merge
// into one contact. The map yields contacts by ascending id, and both expectations follow that
// order.
std::vector<TruthContact> LiveContacts(const std::filesystem::path& db) {
  std::map<int, TruthContact> byId;
  for (const auto& f : test::ReadTruth(db.string() + ".live.tsv")) {
    // operator[] creates the contact the first time its id is seen. Name and source are rewritten
    // by every row, so the last row of an id wins. at() throws if a row has fewer than seven
    // fields, and stoi throws on a non-numeric id.
    TruthContact& c = byId[std::stoi(f.at(0))];
    c.id = std::stoi(f.at(0));
    c.name = f.at(1);
    c.source = std::stoi(f.at(2));
    c.rows.push_back({f.at(4), f.at(5), f.at(6)});
  }
  std::vector<TruthContact> out;
  for (auto& entry : byId) out.push_back(entry.second);
  return out;
}

// Android's data mimetypes for numbers, emails and organizations; rows of any other mimetype add
// nothing to either expectation.
const char kPhone[] = "vnd.android.cursor.item/phone_v2";
const char kEmail[] = "vnd.android.cursor.item/email_v2";
const char kOrganization[] = "vnd.android.cursor.item/organization";

// What `list` must print, with LF after each line. First come the carved lines that hold a TAB,
// each as name, value and two empty columns: "Bob\t777" becomes "Bob\t777\t\t\n". Then comes each
// live contact as name, first phone, first organization and first email, TAB-separated.
std::string ExpectedList(const std::vector<std::string>& carved, const std::vector<TruthContact>& live) {
  std::string out;
  for (const std::string& line : carved) {
    const size_t tab = line.find('\t');
    // The carved line is split at its first TAB and rebuilt, so only "\t\t" is added; a line with
    // no TAB is left out.
    if (tab != std::string::npos) out += line.substr(0, tab) + "\t" + line.substr(tab + 1) + "\t\t\n";
  }
  for (const TruthContact& c : live) {
    // The data1 of the first row of that mimetype whose data1 is non-empty, or an empty column
    // when there is none.
    auto first = [&](const char* mimetype) {
      for (const auto& r : c.rows) {
        if (r[0] == mimetype && !r[1].empty()) return r[1];
      }
      return std::string();
    };
    out += c.name + "\t" + first(kPhone) + "\t" + first(kOrganization) + "\t" + first(kEmail) + "\n";
  }
  return out;
}

// The export file as UTF-8 text (converted from UTF-16 below).
std::string ExpectedExport(const std::vector<std::string>& carved, const std::vector<TruthContact>& live) {
  // Codes missing from the table, such as 12 or 0, give an empty label, which is written as "()".
  static const std::map<int, std::string> kPhoneLabels = {
      {1, "Home"},     {2, "Mobile"},       {3, "Work"},       {4, "WorkFax"},    {5, "HomeFax"}, {6, "Pager"},
      {7, "Other"},    {10, "CompanyMain"}, {11, "ISDN"},      {13, "OtherFax"},  {14, "Radio"},  {15, "Telex"},
      {16, "TTY_TTD"}, {17, "WorkMobile"},  {18, "WorkPager"}, {19, "Assistant"}, {20, "MMS"}};
  static const std::map<int, std::string> kEmailLabels = {
      {1, "Home Email"}, {2, "Work Email"}, {3, "Other Email"}, {4, "Mobile Email"}};
  auto label = [](const std::map<int, std::string>& table, const std::string& code) {
    // An empty code becomes 0, and atoi reads only a leading number, so a non-numeric code also
    // becomes 0; 0 is in neither table.
    const auto it = table.find(code.empty() ? 0 : std::atoi(code.c_str()));
    return it == table.end() ? std::string() : it->second;
  };
  std::vector<std::string> liveLines, deletedLines;
  // One counter for all live contacts whose source is not 40. Each takes "No Name" plus the next
  // number, in id order, whatever its stored name: sources 40, 20, 20 give "Ann", "No Name0", "No
  // Name1".
  int noName = 0;
  for (const TruthContact& c : live) {
    const std::string name = c.source == 40 ? c.name : "No Name" + std::to_string(noName++);
    for (const auto& r : c.rows) {
      std::string l;
      if (r[0] == kPhone) l = label(kPhoneLabels, r[2]);
      else if (r[0] == kEmail) l = label(kEmailLabels, r[2]);
      else if (r[0] == kOrganization) l = "Company";
      else continue;
      // A line per phone, email or organization row, such as "Ann(Mobile) : 555-0101" for phone
      // code 2; organizations are always labelled "Company".
      liveLines.push_back(name + "(" + l + ") : " + r[1]);
    }
  }
  for (const std::string& line : carved) {
    const size_t tab = line.find('\t');
    // "Bob\t777" becomes "Bob : 777"; lines without a TAB write nothing.
    if (tab != std::string::npos) deletedLines.push_back(line.substr(0, tab) + " : " + line.substr(tab + 1));
  }
  // The deleted part appears whenever carve printed any line, even if none of them holds a TAB.
  return test::JoinCrLf(test::ExportLines(liveLines, deletedLines, !carved.empty()));
}

// UTF-16 LE with its byte-order mark to UTF-8; anything else gives "(bad)".
std::string DecodeExport(const std::string& bytes) {
  // Fails unless the size is even, at least 2, and starts with the FF FE mark. A file holding only
  // the mark decodes to "".
  if (bytes.size() < 2 || bytes.size() % 2 != 0 || bytes.compare(0, 2, "\xFF\xFE") != 0) return "(bad)";
  std::string out;
  for (size_t i = 2; i < bytes.size(); i += 2) {
    // Little-endian: the low byte comes first.
    char32_t cp = static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8;
    // Any U+FEFF after the leading mark returns a distinct string, so such a file can never equal
    // an expected text.
    if (cp == 0xFEFF) return "(second byte-order mark)";
    // A high surrogate is joined with the next unit when one follows. D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = static_cast<unsigned char>(bytes[i + 2]) | static_cast<unsigned char>(bytes[i + 3]) << 8;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      // Skips the low unit; the loop's own step passes the one after it.
      i += 2;
    }
    // UTF-8 by range: 1 byte below 0x80, 2 below 0x800, 3 below 0x10000, else 4. U+00EB gives
    // 0xC0|3 = C3, then 0x80|0x2B = AB.
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | cp >> 6);
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | cp >> 12);
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | cp >> 18);
      out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

// One generator setup: layout name, number of contacts, extra generator options.
struct Phone {
  const char* layout;
  int contacts;
  const char* options;
};

class CliOnGeneratedPhones : public ::testing::TestWithParam<Phone> {};

TEST_P(CliOnGeneratedPhones, ListAndExportMatchTheGroundTruth) {
  const Phone& phone = GetParam();
  test::TempFolder folder;
  const auto db = folder.path() / "contacts2.db";
  // Stops the test if generation fails, since the truth files next to `db` are read right after.
  ASSERT_TRUE(test::GenerateContactsDb(db, phone.contacts, phone.layout, 11, phone.options));
  // The carve output itself is the ground truth for deleted rows; list and export must agree with
  // it.
  const std::vector<std::string> carved = CarvedLines(Cli("carve '" + db.string() + "'"));
  const std::vector<TruthContact> live = LiveContacts(db);

  // The whole output is compared, so order and the final LF both matter.
  EXPECT_EQ(Cli("list '" + db.string() + "'"), ExpectedList(carved, live));

  // The program prints the written file's path followed by one line feed.
  std::string printed = Cli("export '" + db.string() + "' '" + folder.path().string() + "'");
  ASSERT_FALSE(printed.empty());
  printed.pop_back();  // its line feed
  const std::filesystem::path file(printed);
  // The file's folder is "Contacts (N)". N counts every carved line, with or without a TAB, plus
  // every live contact.
  EXPECT_EQ(file.parent_path().filename().string(), "Contacts (" + std::to_string(carved.size() + live.size()) + ")");
  // The file lies two folders below the export folder: the export folder, then a folder made by
  // the run, then "Contacts (N)".
  EXPECT_EQ(file.parent_path().parent_path().parent_path(), folder.path());
  EXPECT_EQ(DecodeExport(test::ReadBytes(file)), ExpectedExport(carved, live));
}

// Three layouts of 120 contacts each, differing in generator options.
INSTANTIATE_TEST_SUITE_P(Layouts, CliOnGeneratedPhones,
                         ::testing::Values(Phone{"modern", 120, "--deleted-share 0.3 --journal wal"},
                                           Phone{"kitkat", 120, "--deleted-share 0.3 --auto-vacuum none"},
                                           Phone{"upgraded", 120,
                                                 "--deleted-share 0.3 --flagged 3 --removed-numbers 4"}));

// Every contact deleted: the reader finds none, the carved rows are all there is.
TEST(CliOnGeneratedPhones, EveryContactDeleted) {
  test::TempFolder folder;
  const auto db = folder.path() / "contacts2.db";
  ASSERT_TRUE(test::GenerateContactsDb(db, 3, "modern", 5, "--all-deleted --flagged 0 --auto-vacuum none"));
  const std::vector<std::string> carved = CarvedLines(Cli("carve '" + db.string() + "'"));
  // Carve must find lines here; otherwise both checks would only compare against empty
  // expectations.
  ASSERT_FALSE(carved.empty());
  // With no live contact the expected listing is the carved lines alone.
  EXPECT_EQ(Cli("list '" + db.string() + "'"), ExpectedList(carved, {}));
  std::string printed = Cli("export '" + db.string() + "' '" + folder.path().string() + "'");
  ASSERT_FALSE(printed.empty());
  printed.pop_back();
  EXPECT_EQ(DecodeExport(test::ReadBytes(printed)), ExpectedExport(carved, {}));
}

// Error messages go to standard error, hence the 2>&1 that brings them into the compared output.
TEST(CliArguments, BadInputsGetAClearAnswer) {
  test::TempFolder folder;
  EXPECT_EQ(Cli("list '" + (folder.path() / "absent.db").string() + "' 2>&1"),
            "cardivane-cli: " + (folder.path() / "absent.db").string() + ": no such file\n");
  // The missing folder is reported, not the database argument `x`.
  EXPECT_EQ(Cli("export x '" + (folder.path() / "absent").string() + "' 2>&1"),
            "cardivane-cli: " + (folder.path() / "absent").string() + ": no such folder\n");
  const auto empty = folder.Touch("empty.db");
  // A zero-byte database lists nothing; standard error is not captured in this check.
  EXPECT_EQ(Cli("list '" + empty.string() + "'"), "");
  EXPECT_EQ(Cli("export '" + empty.string() + "' '" + folder.path().string() + "' 2>&1"),
            "cardivane-cli: " + empty.string() + ": no contacts to recover\n");
  // With the path argument left out, only a nonzero exit status is required; system() is used
  // because Run throws the status away.
  EXPECT_NE(system(("'" CARDIVANE_CLI "' list >/dev/null 2>&1")), 0);
}

}  // namespace
}  // namespace cdv
