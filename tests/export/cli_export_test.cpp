// cardivane-cli export --format on generated phones: contacts.vcf read back
// by vobject and contacts.csv by Python's csv module hold every live contact
// of the generator's truth, then the carved lines, and --format txt is the
// plain export byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sys/wait.h>

#include "../contacts/temp_folder.h"
#include "../siftdb/generated_truth.h"

namespace cdv {
namespace {

struct Output {
  int code = -1;
  std::string text;
};

Output Run(const std::string& command) {
  Output out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.text.append(buffer, n);
    const int status = pclose(pipe);
    out.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return out;
}

Output Cli(const std::string& args) { return Run("'" CARDIVANE_CLI "' " + args); }

std::string Parse(const char* kind, const std::string& file) {
  return Run(std::string("/usr/bin/python3 '" PARSE_EXPORTS_PY "' ") + kind + " '" + file + "' 2>&1").text;
}

std::string Hex(const std::string& value) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out = "x";
  for (unsigned char c : value) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

const char kPhone[] = "vnd.android.cursor.item/phone_v2";
const char kEmail[] = "vnd.android.cursor.item/email_v2";
const char kOrganization[] = "vnd.android.cursor.item/organization";
const char kName[] = "vnd.android.cursor.item/name";

// What each Android type code becomes: vCard TYPE values and the label the
// CSV shows (Phone.TYPE and Email.TYPE as Android defines them).
const std::map<int, std::pair<std::string, std::string>> kPhoneTypes = {
    {1, {"HOME", "Home"}},         {2, {"CELL", "Mobile"}},           {3, {"WORK", "Work"}},
    {4, {"WORK,FAX", "WorkFax"}},  {5, {"HOME,FAX", "HomeFax"}},       {6, {"PAGER", "Pager"}},
    {7, {"VOICE", "Other"}},       {8, {"VOICE", ""}},                 {9, {"CAR", ""}},
    {10, {"WORK", "CompanyMain"}}, {11, {"ISDN", "ISDN"}},             {12, {"VOICE", ""}},
    {13, {"FAX", "OtherFax"}},     {14, {"VOICE", "Radio"}},           {15, {"VOICE", "Telex"}},
    {16, {"VOICE", "TTY_TTD"}},    {17, {"WORK,CELL", "WorkMobile"}},  {18, {"WORK,PAGER", "WorkPager"}},
    {19, {"VOICE", "Assistant"}},  {20, {"CELL,MSG", "MMS"}}};
const std::map<int, std::pair<std::string, std::string>> kEmailTypes = {
    {1, {"INTERNET,HOME", "Home Email"}}, {2, {"INTERNET,WORK", "Work Email"}},
    {3, {"INTERNET", "Other Email"}},     {4, {"INTERNET,CELL", "Mobile Email"}}};

struct Value {
  std::string text;
  std::string vcardTypes;
  std::string label;
};

// A contact as the generator's truth describes it.
struct Contact {
  std::string name, given, family, company, title;
  bool hasOrganization = false;
  bool deleted = false;
  std::vector<Value> phones, emails;
};

Value Typed(const std::vector<std::string>& row, const std::map<int, std::pair<std::string, std::string>>& table,
            const std::string& fallback) {
  const int code = row[6].empty() ? 0 : std::atoi(row[6].c_str());
  const auto it = table.find(code);
  Value v{row[5], it == table.end() ? fallback : it->second.first, it == table.end() ? "" : it->second.second};
  if (&table == &kPhoneTypes && !row[6].empty() && code == 0) v.label = row[7];  // custom label
  return v;
}

std::vector<Contact> LiveTruth(const std::filesystem::path& db) {
  std::vector<Contact> out;
  std::string lastId;
  for (const auto& row : test::ReadTruth(db.string() + ".live.tsv")) {
    if (row.at(0) != lastId) {
      out.emplace_back().name = row.at(1);
      lastId = row[0];
    }
    Contact& c = out.back();
    const std::string& mimetype = row.at(4);
    if (mimetype == kName) {
      c.given = row.at(6);
      c.family = row.at(7);
    } else if (mimetype == kOrganization && !c.hasOrganization) {
      c.hasOrganization = !row.at(5).empty() || !row.at(8).empty();
      c.company = row[5];
      c.title = row[8];
    } else if (mimetype == kPhone && !row.at(5).empty()) {
      c.phones.push_back(Typed(row, kPhoneTypes, "VOICE"));
    } else if (mimetype == kEmail && !row.at(5).empty()) {
      c.emails.push_back(Typed(row, kEmailTypes, "INTERNET"));
    }
  }
  return out;
}

std::vector<Contact> CarvedContacts(const std::string& carvedText) {
  std::vector<Contact> out;
  for (size_t start = 0, end; (end = carvedText.find("\r\n", start)) != std::string::npos; start = end + 2) {
    // A carved record holds its line as a C string: a NUL byte ends it.
    std::string line = carvedText.substr(start, end - start);
    line = line.substr(0, line.find('\0'));
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    Contact& c = out.emplace_back();
    c.deleted = true;
    if (line.substr(0, tab) != "N/A") c.name = line.substr(0, tab);
    if (line.substr(tab + 1) != "N/A") c.phones.push_back({line.substr(tab + 1), "VOICE", ""});
  }
  return out;
}

std::string ExpectedVcf(const std::vector<Contact>& contacts) {
  std::string out;
  for (const Contact& c : contacts) {
    std::string shown = c.name;
    if (shown.empty() && !c.company.empty()) shown = c.company;
    if (shown.empty() && !c.phones.empty()) shown = c.phones[0].text;
    if (shown.empty() && !c.emails.empty()) shown = c.emails[0].text;
    out += "BEGIN\nN " + Hex(c.family) + " " + Hex(c.given) + "\nFN " + Hex(shown) + "\n";
    for (const Value& p : c.phones) out += "TEL " + p.vcardTypes + " " + Hex(p.text) + "\n";
    for (const Value& e : c.emails) out += "EMAIL " + e.vcardTypes + " " + Hex(e.text) + "\n";
    if (!c.company.empty()) out += "ORG " + Hex(c.company) + "\n";
    if (!c.title.empty()) out += "TITLE " + Hex(c.title) + "\n";
    out += "END\n";
  }
  return out;
}

std::string ExpectedCsv(const std::vector<Contact>& contacts) {
  size_t phones = 1, emails = 1;
  for (const Contact& c : contacts) {
    phones = std::max(phones, c.phones.size());
    emails = std::max(emails, c.emails.size());
  }
  auto line = [](const std::vector<std::string>& fields) {
    std::string out;
    for (const std::string& f : fields) out += (out.empty() ? "" : " ") + Hex(f);
    return out + "\n";
  };
  std::vector<std::string> header = {"Name", "Given name", "Family name"};
  for (size_t i = 1; i <= phones; ++i) {
    header.insert(header.end(), {"Phone " + std::to_string(i), "Phone " + std::to_string(i) + " type"});
  }
  for (size_t i = 1; i <= emails; ++i) {
    header.insert(header.end(), {"E-mail " + std::to_string(i), "E-mail " + std::to_string(i) + " type"});
  }
  header.insert(header.end(), {"Company", "Title", "Status"});
  std::string out = line(header);
  for (const Contact& c : contacts) {
    std::vector<std::string> row = {c.name, c.given, c.family};
    for (size_t i = 0; i < phones; ++i) {
      row.push_back(i < c.phones.size() ? c.phones[i].text : "");
      row.push_back(i < c.phones.size() ? c.phones[i].label : "");
    }
    for (size_t i = 0; i < emails; ++i) {
      row.push_back(i < c.emails.size() ? c.emails[i].text : "");
      row.push_back(i < c.emails.size() ? c.emails[i].label : "");
    }
    row.insert(row.end(), {c.company, c.title, c.deleted ? "deleted" : "live"});
    out += line(row);
  }
  return out;
}

// The path the command prints, without its line feed.
std::string Written(const Output& out) {
  EXPECT_EQ(out.code, 0);
  return out.text.empty() ? std::string() : out.text.substr(0, out.text.size() - 1);
}

class ExportFormats : public ::testing::TestWithParam<const char*> {};

TEST_P(ExportFormats, VcfAndCsvHoldTheTruthAndTxtIsThePlainExport) {
  test::TempFolder folder;
  const auto db = folder.path() / "contacts2.db";
  ASSERT_TRUE(test::GenerateContactsDb(db, 150, GetParam(), 23, "--deleted-share 0.3 --removed-numbers 3"));
  const std::string quotedDb = "'" + db.string() + "'";
  std::vector<Contact> contacts = LiveTruth(db);
  const std::string carvedText = Cli("carve " + quotedDb).text;
  const std::vector<Contact> carved = CarvedContacts(carvedText);
  // Every carved line counts as a record found, with a TAB or without.
  size_t records = contacts.size();
  for (size_t at = 0; (at = carvedText.find("\r\n", at)) != std::string::npos; at += 2) ++records;
  contacts.insert(contacts.end(), carved.begin(), carved.end());
  const std::string label = "Contacts (" + std::to_string(records) + ")";

  for (const char* format : {"txt", "vcf", "csv"}) std::filesystem::create_directory(folder.path() / format);
  const std::filesystem::path vcf =
      Written(Cli("export --format vcf " + quotedDb + " '" + (folder.path() / "vcf").string() + "'"));
  EXPECT_EQ(vcf.filename(), "contacts.vcf");
  EXPECT_EQ(vcf.parent_path().filename(), label);
  EXPECT_EQ(Parse("vcf", vcf.string()), ExpectedVcf(contacts));

  // Options may follow the operands.
  const std::filesystem::path csv =
      Written(Cli("export " + quotedDb + " '" + (folder.path() / "csv").string() + "' --format csv"));
  EXPECT_EQ(csv.filename(), "contacts.csv");
  EXPECT_EQ(test::ReadBytes(csv).compare(0, 3, "\xEF\xBB\xBF"), 0);
  EXPECT_EQ(Parse("csv", csv.string()), ExpectedCsv(contacts));

  const std::string txt =
      Written(Cli("export --format txt " + quotedDb + " '" + (folder.path() / "txt").string() + "'"));
  const std::string plain = Written(Cli("export " + quotedDb + " '" + folder.path().string() + "'"));
  EXPECT_EQ(std::filesystem::path(txt).filename(), "contacts.txt");
  EXPECT_EQ(test::ReadBytes(txt), test::ReadBytes(plain));
}

INSTANTIATE_TEST_SUITE_P(Layouts, ExportFormats, ::testing::Values("modern", "kitkat"));

TEST(ExportArguments, BadFormatsAndOptionsGetTheUsage) {
  test::TempFolder folder;
  const std::string db = "'" + folder.Touch("contacts2.db").string() + "'";
  const std::string dir = "'" + folder.path().string() + "'";
  const std::vector<std::string> badArguments = {"--format", "--format pdf " + db + " " + dir,
                                                 "--format vcf --format csv " + db + " " + dir,
                                                 "--deeper " + db + " " + dir, "--format vcf " + db};
  for (const std::string& args : badArguments) {
    EXPECT_EQ(Cli("export " + args + " 2>&1").text,
              "usage: cardivane-cli export [--format txt|vcf|csv] PATH FOLDER\n") << args;
    EXPECT_EQ(Cli("export " + args + " 2>/dev/null").code, 2) << args;
  }
  EXPECT_EQ(Cli("export --format vcf " + db + " " + dir + " 2>/dev/null").code, 1);  // no contacts
}

}  // namespace
}  // namespace cdv
