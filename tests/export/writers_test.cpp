// The vCard and CSV writers on hand-built contacts, byte for byte against
// RFC 2426 / RFC 2425 and RFC 4180 as written out here.
#include <gtest/gtest.h>

#include <sstream>

#include "export/csv_writer.h"
#include "export/vcard_writer.h"

namespace cdv {
namespace {

// Backslash, comma and semicolon gain a backslash; CR LF, LF and CR each become backslash-n; tab
// stays but other control bytes like 0x07 and 0x7F are dropped; colons, quotes and non-ASCII pass
// unchanged.
TEST(VCardText, EscapesWhatRfc2426Escapes) {
  EXPECT_EQ(EscapeVCardText("a\\b,c;d\ne\r\nf\rg"), "a\\\\b\\,c\\;d\\ne\\nf\\ng");
  EXPECT_EQ(EscapeVCardText("tab\tkept, bell\x07 and del\x7F dropped"), "tab\tkept\\, bell and del dropped");
  EXPECT_EQ(EscapeVCardText("Íñigo O'Brien: \"ok\""), "Íñigo O'Brien: \"ok\"");
  EXPECT_EQ(EscapeVCardText(""), "");
}

// Physical lines of a folded line, without their CR LF.
std::vector<std::string> PhysicalLines(const std::string& folded) {
  // Splits at each CR LF and drops any text after the last one.
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = folded.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(folded.substr(start, end - start));
  }
  return lines;
}

std::string Unfold(const std::vector<std::string>& lines) {
  std::string out;
  // substr(1) removes the space that opens each continuation line.
  for (size_t i = 0; i < lines.size(); ++i) out += i == 0 ? lines[i] : lines[i].substr(1);
  return out;
}

TEST(VCardFolding, NoLineOver75OctetsAndNoSplitCharacter) {
  const std::string ascii75 = "FN:" + std::string(72, 'a');
  // 3 octets of "FN:" plus 72 make exactly 75, which still fits on one line.
  EXPECT_EQ(FoldVCardLine(ascii75), ascii75 + "\r\n");
  // One octet more folds after octet 75, the rest on a line opening with a space.
  EXPECT_EQ(FoldVCardLine(ascii75 + "b"), ascii75 + "\r\n b\r\n");

  // Characters of 2, 3 and 4 octets placed so that octet 75 falls inside one.
  for (const char* character : {"é", "中", "😀"}) {
    const std::string ch = character;
    // Pads of 0 to 3 shift the characters against octet 75, so for the 4-octet emoji every offset
    // inside a character is hit.
    for (size_t pad = 0; pad < 4; ++pad) {
      std::string line = "FN:" + std::string(pad, 'x');
      while (line.size() < 300) line += ch;
      const std::string folded = FoldVCardLine(line);
      const std::vector<std::string> lines = PhysicalLines(folded);
      ASSERT_GT(lines.size(), 3u);
      for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(ch + " pad " + std::to_string(pad) + " line " + std::to_string(i));
        EXPECT_LE(lines[i].size(), 75u);
        // A cut moves back at most to the start of the character that straddles octet 75.
        if (i + 1 < lines.size()) {
          // With the 4-octet emoji a full line must keep more than 71 octets, so the cut backs up
          // by at most three.
          EXPECT_GT(lines[i].size(), 75u - ch.size());
        }
        if (i > 0) {
          EXPECT_EQ(lines[i][0], ' ');
        }
        // Skips the fold's space; a byte of the form 10xxxxxx is a UTF-8 continuation byte, so it
        // must never open a line.
        const unsigned char first = static_cast<unsigned char>(lines[i][i == 0 ? 0 : 1]);
        EXPECT_NE(first & 0xC0, 0x80) << "a line starts inside a character";
      }
      EXPECT_EQ(Unfold(lines), line);
    }
  }
}

TEST(VCardTypes, EveryAndroidCodeMapsToVCardTypes) {
  const std::vector<std::pair<int, std::string>> phones = {
      {1, "HOME"},   {2, "CELL"},      {3, "WORK"},   {4, "WORK,FAX"}, {5, "HOME,FAX"},   {6, "PAGER"},
      {7, "VOICE"},  {8, "VOICE"},     {9, "CAR"},    {10, "WORK"},    {11, "ISDN"},      {12, "VOICE"},
      {13, "FAX"},   {14, "VOICE"},    {15, "VOICE"}, {16, "VOICE"},   {17, "WORK,CELL"}, {18, "WORK,PAGER"},
      {19, "VOICE"}, {20, "CELL,MSG"}, {0, "VOICE"},  {21, "VOICE"},   {-3, "VOICE"}};
  // Codes outside the table, such as 0, 21 and -3, and a missing type all fall back to VOICE.
  for (const auto& [code, types] : phones) EXPECT_EQ(VCardPhoneTypes(code), types) << "phone type " << code;
  EXPECT_EQ(VCardPhoneTypes(std::nullopt), "VOICE");

  // Every e-mail type includes INTERNET; code 4 adds CELL and unknown or missing codes give
  // INTERNET alone.
  const std::vector<std::pair<int, std::string>> emails = {{1, "INTERNET,HOME"}, {2, "INTERNET,WORK"}, {3, "INTERNET"},
                                                           {4, "INTERNET,CELL"}, {0, "INTERNET"},      {7, "INTERNET"}};
  for (const auto& [code, types] : emails) EXPECT_EQ(VCardEmailTypes(code), types) << "e-mail type " << code;
  EXPECT_EQ(VCardEmailTypes(std::nullopt), "INTERNET");
}

ExportContact Whole() {
  ExportContact c;
  c.name = "Íñigo O'Brien";
  c.given = "Íñigo";
  c.family = "O'Brien";
  // The typeless second phone, with a comma and semicolon, tests both the VOICE fallback and
  // escaping.
  c.phones = {{"+1 206-555-0102", 2, "Mobile"}, {"555,123;4", std::nullopt, ""}};
  c.emails = {{"a@b.example", 1, "Home Email"}};
  c.company = "Umbrella; SA";
  c.title = "Head, R\\D";
  return c;
}

TEST(VCardCard, WholeContact) {
  // N is family;given followed by three empty parts; every line ends in CR LF and comma, semicolon
  // and backslash are escaped in TEL, ORG and TITLE.
  EXPECT_EQ(VCardOf(Whole()),
            "BEGIN:VCARD\r\n"
            "VERSION:3.0\r\n"
            "N:O'Brien;Íñigo;;;\r\n"
            "FN:Íñigo O'Brien\r\n"
            "TEL;TYPE=CELL:+1 206-555-0102\r\n"
            "TEL;TYPE=VOICE:555\\,123\\;4\r\n"
            "EMAIL;TYPE=INTERNET,HOME:a@b.example\r\n"
            "ORG:Umbrella\\; SA\r\n"
            "TITLE:Head\\, R\\\\D\r\n"
            "END:VCARD\r\n");
}

TEST(VCardCard, UnknownFieldsAndTheNameAndroidFallsBackTo) {
  ExportContact numberOnly;
  numberOnly.phones = {{"555 0100", 1, "Home"}};
  // With no name the number stands in as FN, and N is five empty parts.
  EXPECT_EQ(VCardOf(numberOnly),
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:555 0100\r\nTEL;TYPE=HOME:555 0100\r\nEND:VCARD\r\n");

  ExportContact titleOnly;
  titleOnly.name = "Bo";
  titleOnly.title = "Chief";
  titleOnly.emails = {{"bo@x.example", std::nullopt, ""}};
  // A title without a company gives TITLE and no ORG; an e-mail without a type is just INTERNET.
  EXPECT_EQ(VCardOf(titleOnly),
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:Bo\r\nEMAIL;TYPE=INTERNET:bo@x.example\r\n"
            "TITLE:Chief\r\nEND:VCARD\r\n");

  ExportContact companyOnly;
  companyOnly.company = "Acme";
  companyOnly.phones = {{"1", 2, ""}};
  // With no name but both a company and a phone, FN takes the company.
  EXPECT_NE(VCardOf(companyOnly).find("\r\nFN:Acme\r\n"), std::string::npos);

  EXPECT_NE(VCardOf(ExportContact{}).find("\r\nFN:\r\n"), std::string::npos);
}

TEST(VCardFile, EarlierValuesAreNotContactsOfTheirOwn) {
  ExportContact earlier = Whole();
  earlier.state = ContactState::kEarlier;
  ExportContact deleted = Whole();
  deleted.state = ContactState::kDeleted;
  std::ostringstream out;
  ASSERT_TRUE(WriteVCards(out, {Whole(), earlier, deleted}));
  // The earlier contact is skipped; the other two come out exactly as VCardOf writes them.
  EXPECT_EQ(out.str(), VCardOf(Whole()) + VCardOf(deleted));
}

TEST(CsvFields, QuotingAsRfc4180AndFormulasKeptAsText) {
  // Fields with a comma, quote, CR or LF are quoted with inner quotes doubled; a leading =, @, +
  // or tab gets an apostrophe, inside any quotes, but number-like values such as +1 206-555-0102
  // and -2+3 do not.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "plain"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r\nlf", "\"cr\r\nlf\""},
      {"Íñigo", "Íñigo"},
      {"+1 206-555-0102", "+1 206-555-0102"},
      {"-", "-"},
      {"+44 (20) 7946 0958 ext. 12", "'+44 (20) 7946 0958 ext. 12"},  // letters: not a bare number
      {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"+SUM(A1)", "'+SUM(A1)"},
      {"-2+3", "-2+3"},
      {"\tTab", "'\tTab"},
      {"a=b", "a=b"},
  };
  for (const auto& [value, field] : cases) EXPECT_EQ(CsvField(value), field) << value;
}

TEST(CsvFile, ByteOrderMarkHeaderAndOneRowPerContact) {
  ExportContact earlier;
  earlier.state = ContactState::kEarlier;
  earlier.name = "Ann";
  earlier.phones = {{"1", 1, "Home"}, {"2", 2, "Mobile"}, {"3", std::nullopt, ""}};
  ExportContact deleted = Whole();
  deleted.state = ContactState::kDeleted;
  ExportContact unnamed;
  unnamed.emails = {{"x@y.example", 7, ""}};

  std::ostringstream out;
  ASSERT_TRUE(WriteCsv(out, {earlier, deleted, unnamed}));
  // Columns follow the widest contact: three phones and one e-mail give Phone 1-3 and E-mail 1;
  // earlier rows stay here, unlike in the vCard file.
  EXPECT_EQ(out.str(),
            "\xEF\xBB\xBF"
            "Name,Given name,Family name,Phone 1,Phone 1 type,Phone 2,Phone 2 type,Phone 3,Phone 3 type,"
            "E-mail 1,E-mail 1 type,Company,Title,Status\r\n"
            "Ann,,,1,Home,2,Mobile,3,,,,,,earlier\r\n"
            "Íñigo O'Brien,Íñigo,O'Brien,+1 206-555-0102,Mobile,\"555,123;4\",,,,a@b.example,Home Email,"
            "Umbrella; SA,\"Head, R\\D\",deleted\r\n"
            ",,,,,,,,,x@y.example,,,,live\r\n");
}

TEST(CsvFile, NoContactsStillHasItsHeader) {
  std::ostringstream out;
  // With no contacts the header still has one phone pair and one e-mail pair.
  ASSERT_TRUE(WriteCsv(out, {}));
  EXPECT_EQ(out.str(),
            "\xEF\xBB\xBF"
            "Name,Given name,Family name,Phone 1,Phone 1 type,E-mail 1,E-mail 1 type,Company,Title,Status\r\n");
}

}  // namespace
}  // namespace cdv
