// contacts.vcf read back by a real vCard parser (vobject) and contacts.csv by
// Python's csv module: every name, number with its types, address, company
// and title comes back exactly as the hand-built contacts hold it.
#include <gtest/gtest.h>

#include <map>

#include "tests/contacts/temp_folder.h"
#include "export/csv_writer.h"
#include "export/output_file.h"
#include "export/vcard_writer.h"
#include "parsed_exports.h"

namespace cdv {
namespace {

using test::Hex;

// Passes the path as a narrow string into the shell command that runs the parser script.
std::string Parse(const char* kind, const std::filesystem::path& file) {
  return test::ParseExport(kind, file.string());
}

// TYPE values a vCard reader should see, from the Android type codes.
const std::map<int, std::string> kPhoneTypes = {{1, "HOME"},  {2, "CELL"},       {3, "WORK"},  {4, "WORK,FAX"},
                                                {6, "PAGER"}, {17, "WORK,CELL"}, {12, "VOICE"}};
// Only codes the hand-built contacts use are listed here and in the phone map; at() throws on any
// other, so a new code there needs an entry.
const std::map<int, std::string> kEmailTypes = {{1, "INTERNET,HOME"}, {2, "INTERNET,WORK"}, {3, "INTERNET"}};

// Three contacts that stress escaping: a full one with commas, semicolons, quotes, backslashes, a
// newline and non-Latin text; a deleted one with four phones; and a deleted one with only a
// number.
std::vector<ExportContact> HandBuilt() {
  ExportContact a;
  a.name = "Íñigo O'Brien-Núñez, Jr.; \"the third\" \\ of his name 😀😀 and a long tail of 中文字符";
  a.given = "Íñigo";
  a.family = "O'Brien-Núñez, Jr.";
  a.phones = {{"+1 206-555-0102", 2, "Mobile"}, {"555,123;4", 4, "WorkFax"}, {"0800 123", 12, ""}};
  a.emails = {{"inigo@example.org", 1, "Home Email"}, {"i.obrien@work.example", 2, "Work Email"}};
  a.company = "Umbrella; SA, \"Ltd\"";
  a.title = "Head of R\\D\nsecond line";
  ExportContact b;
  b.state = ContactState::kDeleted;
  b.name = "Ωμέγα Ελληνικά";
  // Four phones here and two e-mails on the first contact set the widths of the CSV's phone and
  // e-mail columns.
  b.phones = {{"6", 6, "Pager"}, {"17", 17, "WorkMobile"}, {"99", 1, "Home"}, {"3", 3, "Work"}};
  b.emails = {{"e@x.example", 3, "Other Email"}};
  b.title = "Τίτλος";
  ExportContact c;  // a number and nothing else
  c.state = ContactState::kDeleted;
  c.phones = {{"+44 20 7946 0958", 2, "Mobile"}};
  return {a, b, c};
}

// Builds the expected printout from the contacts themselves, one block per card.
TEST(RealParsers, VobjectReadsBackEveryCard) {
  test::TempFolder folder;
  const auto file = folder.path() / "contacts.vcf";
  const std::vector<ExportContact> contacts = HandBuilt();
  // WriteOutputFile takes the path as UTF-16 and a callback that writes to the opened stream; the
  // test stops unless it returns true.
  ASSERT_TRUE(WriteOutputFile(file.u16string(), [&](std::ostream& out) { return WriteVCards(out, contacts); }));

  std::string expected;
  for (const ExportContact& c : contacts) {
    expected += "BEGIN\n";
    expected += "N " + Hex(c.family.value_or("")) + " " + Hex(c.given.value_or("")) + "\n";
    // A contact with no name expects its first phone number as FN, as the third contact has.
    expected += "FN " + Hex(c.name.empty() ? c.phones.at(0).number : c.name) + "\n";
    // Every hand-built phone and e-mail has a type code, so the optional can be dereferenced here.
    for (const ExportPhone& p : c.phones) expected += "TEL " + kPhoneTypes.at(*p.type) + " " + Hex(p.number) + "\n";
    for (const ExportEmail& e : c.emails) expected += "EMAIL " + kEmailTypes.at(*e.type) + " " + Hex(e.address) + "\n";
    if (c.company) expected += "ORG " + Hex(*c.company) + "\n";
    if (c.title) expected += "TITLE " + Hex(*c.title) + "\n";
    expected += "END\n";
  }
  // vobject splits N components at unescaped commas and joins them back here
  // with commas, so the family name with a comma compares whole.
  EXPECT_EQ(Parse("vcf", file), expected);
}

TEST(RealParsers, CsvModuleReadsOneContactPerRow) {
  test::TempFolder folder;
  const auto file = folder.path() / "contacts.csv";
  const std::vector<ExportContact> contacts = HandBuilt();
  ASSERT_TRUE(WriteOutputFile(file.u16string(), [&](std::ostream& out) { return WriteCsv(out, contacts); }));
  // The file must start with the UTF-8 byte-order mark before the header row.
  ASSERT_EQ(test::ReadBytes(file).compare(0, 3, "\xEF\xBB\xBF"), 0);

  std::vector<std::string> header = {"Name", "Given name", "Family name"};
  for (int i = 1; i <= 4; ++i) {
    header.push_back("Phone " + std::to_string(i));
    header.push_back("Phone " + std::to_string(i) + " type");
  }
  for (int i = 1; i <= 2; ++i) {
    header.push_back("E-mail " + std::to_string(i));
    header.push_back("E-mail " + std::to_string(i) + " type");
  }
  header.insert(header.end(), {"Company", "Title", "Status"});
  // Mirrors the script's print format: each field hex-encoded with its x prefix, separated by
  // single spaces, one row per line.
  auto line = [](const std::vector<std::string>& fields) {
    std::string out;
    for (const std::string& f : fields) out += (out.empty() ? "" : " ") + Hex(f);
    return out + "\n";
  };
  std::string expected = line(header);
  for (const ExportContact& c : contacts) {
    std::vector<std::string> row = {c.name, c.given.value_or(""), c.family.value_or("")};
    for (size_t i = 0; i < 4; ++i) {
      row.push_back(i < c.phones.size() ? c.phones[i].number : "");
      // The type column holds the label text, not the numeric code.
      row.push_back(i < c.phones.size() ? c.phones[i].label : "");
    }
    for (size_t i = 0; i < 2; ++i) {
      row.push_back(i < c.emails.size() ? c.emails[i].address : "");
      row.push_back(i < c.emails.size() ? c.emails[i].label : "");
    }
    row.insert(row.end(),
               {c.company.value_or(""), c.title.value_or(""), c.state == ContactState::kLive ? "live" : "deleted"});
    expected += line(row);
  }
  EXPECT_EQ(Parse("csv", file), expected);
}

}  // namespace
}  // namespace cdv
