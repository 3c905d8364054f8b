// cardivane-cli export --format and --deep on generated phones: contacts.vcf
// read back by vobject and contacts.csv by Python's csv module hold every
// live contact of the generator's truth, then the carved lines or the deep
// scan's contacts; --format txt is the plain export byte for byte.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <set>

#include "tests/contacts/temp_folder.h"
#include "tests/platform/siftdb/generated_truth.h"
#include "parsed_exports.h"

namespace cdv {
namespace {

using test::Hex;

// Runs the CLI binary through the shell with `args` appended unquoted. Callers single-quote their
// own paths and can add redirections such as `2>&1` or `2>/dev/null` to choose which stream lands
// in `text`.
test::CommandOutput Cli(const std::string& args) { return test::RunCommand("'" CARDIVANE_CLI "' " + args); }

// The parsed form is one line per field, with values passed through Hex. The Expected* builders
// produce that same form, so the test compares the two as whole strings.
std::string Parse(const char* kind, const std::string& file) { return test::ParseExport(kind, file); }

// These are compared against the mimetype column of the truth TSVs: column 4 of the live file and
// column 1 of the deleted file.
const char kPhone[] = "vnd.android.cursor.item/phone_v2";
const char kEmail[] = "vnd.android.cursor.item/email_v2";
const char kOrganization[] = "vnd.android.cursor.item/organization";
const char kName[] = "vnd.android.cursor.item/name";

// What each Android type code becomes: vCard TYPE values and the label the
// CSV shows (Phone.TYPE and Email.TYPE as Android defines them).
const std::map<int, std::pair<std::string, std::string>> kPhoneTypes = {{1, {"HOME", "Home"}},
                                                                        {2, {"CELL", "Mobile"}},
                                                                        {3, {"WORK", "Work"}},
                                                                        {4, {"WORK,FAX", "WorkFax"}},
                                                                        {5, {"HOME,FAX", "HomeFax"}},
                                                                        {6, {"PAGER", "Pager"}},
                                                                        {7, {"VOICE", "Other"}},
                                                                        {8, {"VOICE", ""}},
                                                                        {9, {"CAR", ""}},
                                                                        {10, {"WORK", "CompanyMain"}},
                                                                        {11, {"ISDN", "ISDN"}},
                                                                        {12, {"VOICE", ""}},
                                                                        {13, {"FAX", "OtherFax"}},
                                                                        {14, {"VOICE", "Radio"}},
                                                                        {15, {"VOICE", "Telex"}},
                                                                        {16, {"VOICE", "TTY_TTD"}},
                                                                        {17, {"WORK,CELL", "WorkMobile"}},
                                                                        {18, {"WORK,PAGER", "WorkPager"}},
                                                                        {19, {"VOICE", "Assistant"}},
                                                                        {20, {"CELL,MSG", "MMS"}}};
// Email codes missing from this table fall back in Typed to `INTERNET` with an empty label.
const std::map<int, std::pair<std::string, std::string>> kEmailTypes = {{1, {"INTERNET,HOME", "Home Email"}},
                                                                        {2, {"INTERNET,WORK", "Work Email"}},
                                                                        {3, {"INTERNET", "Other Email"}},
                                                                        {4, {"INTERNET,CELL", "Mobile Email"}}};

// One phone number or email address: its text, the comma-separated vCard TYPE values, and the
// label the CSV type column shows.
struct Value {
  std::string text;
  std::string vcardTypes;
  std::string label;
};

// A contact as the generator's truth describes it.
struct Contact {
  // `name` is the display name from column 1 of a contact's first row, while `given` and `family`
  // come from its structured-name row.
  std::string name, given, family, company, title;
  bool hasOrganization = false;
  // Set only for contacts rebuilt from carve output, and it turns the CSV Status column into
  // "deleted".
  bool deleted = false;
  std::vector<Value> phones, emails;
};

// Reads the value from column 5, the type code from column 6 and a custom label from column 7. An
// empty code counts as 0, and a code missing from `table` gives `fallback` and an empty label. For
// example, "2" gives CELL/Mobile, and "" gives VOICE with no label.
Value Typed(const std::vector<std::string>& row, const std::map<int, std::pair<std::string, std::string>>& table,
            const std::string& fallback) {
  const int code = row[6].empty() ? 0 : std::atoi(row[6].c_str());
  const auto it = table.find(code);
  Value v{row[5], it == table.end() ? fallback : it->second.first, it == table.end() ? "" : it->second.second};
  // Comparing the map's address limits this to phones. A phone row whose non-empty code reads as 0
  // (for example "0" with label "Boat") keeps VOICE and takes "Boat" as its label. An email with
  // code 0 keeps an empty label.
  if (&table == &kPhoneTypes && !row[6].empty() && code == 0) v.label = row[7];  // custom label
  return v;
}

// Reads the `.live.tsv` beside the database, where column 0 is the raw contact id. Consecutive
// rows with one id merge into one Contact, and a change of id starts the next one. The output
// keeps file order, which is the order the exports must show. An id that reappears after another
// id would become a second contact.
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

// Splits carve output on CRLF and ignores anything after the last CRLF. Each line is "name TAB
// number", and "N/A" marks a missing side. For example, "Ann\tN/A" gives a deleted contact named
// Ann with no phone. Lines without a TAB are skipped here, yet they still count as records in the
// test.
std::vector<Contact> CarvedContacts(const std::string& carvedText) {
  std::vector<Contact> out;
  for (size_t start = 0, end; (end = carvedText.find("\r\n", start)) != std::string::npos; start = end + 2) {
    // A carved record holds its line as a C string: a NUL byte ends it.
    std::string line = carvedText.substr(start, end - start);
    // When there is no NUL, `find` returns npos and the whole line is kept.
    line = line.substr(0, line.find('\0'));
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    Contact& c = out.emplace_back();
    c.deleted = true;
    if (line.substr(0, tab) != "N/A") c.name = line.substr(0, tab);
    // Carved numbers carry no type code, so they take VOICE and an empty label, like an untyped
    // live phone.
    if (line.substr(tab + 1) != "N/A") c.phones.push_back({line.substr(tab + 1), "VOICE", ""});
  }
  return out;
}

// The FN fallback runs name, then company, then first phone, then first email. For example, a
// contact with no name or company and phones {"555"} gets `FN` of Hex("555"). ORG and TITLE each
// appear only when non-empty, independently of `hasOrganization`.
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

// Sizes the phone and email column pairs by the widest contact, with at least one pair each. For
// example, a maximum of 3 phones and 0 emails gives "Phone 1".."Phone 3" with their type columns
// plus a single "E-mail 1" pair. Shorter contacts are padded with empty fields.
std::string ExpectedCsv(const std::vector<Contact>& contacts) {
  size_t phones = 1, emails = 1;
  for (const Contact& c : contacts) {
    phones = std::max(phones, c.phones.size());
    emails = std::max(emails, c.emails.size());
  }
  auto line = [](const std::vector<std::string>& fields) {
    std::string out;
    // Fields are joined by single spaces, each in its Hex form, so commas or quotes inside a value
    // cannot shift the columns.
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
std::string Written(const test::CommandOutput& out) {
  EXPECT_EQ(out.code, 0);
  return out.text.empty() ? std::string() : out.text.substr(0, out.text.size() - 1);
}

class ExportFormats : public ::testing::TestWithParam<const char*> {};

TEST_P(ExportFormats, VcfAndCsvHoldTheTruthAndTxtIsThePlainExport) {
  test::TempFolder folder;
  const auto db = folder.path() / "contacts2.db";
  // ASSERT ends the test if generation fails, because every later step reads both the database and
  // the truth TSVs written beside it.
  ASSERT_TRUE(test::GenerateContactsDb(db, 150, GetParam(), 23, "--deleted-share 0.3 --removed-numbers 3"));
  const std::string quotedDb = "'" + db.string() + "'";
  std::vector<Contact> contacts = LiveTruth(db);
  const std::string carvedText = Cli("carve " + quotedDb).text;
  const std::vector<Contact> carved = CarvedContacts(carvedText);
  // Every carved line counts as a record found, with a TAB or without.
  size_t records = contacts.size();
  for (size_t at = 0; (at = carvedText.find("\r\n", at)) != std::string::npos; at += 2) ++records;
  // Carved contacts follow the live ones, which is the order both ExpectedVcf and ExpectedCsv
  // assume.
  contacts.insert(contacts.end(), carved.begin(), carved.end());
  const std::string label = "Contacts (" + std::to_string(records) + ")";

  // One folder per format, so each export writes its own Contacts folder apart from the others.
  for (const char* format : {"txt", "vcf", "csv"}) std::filesystem::create_directory(folder.path() / format);
  const std::filesystem::path vcf =
      Written(Cli("export --format vcf " + quotedDb + " '" + (folder.path() / "vcf").string() + "'"));
  EXPECT_EQ(vcf.filename(), "contacts.vcf");
  // The export goes into a subfolder named after the record count computed above.
  EXPECT_EQ(vcf.parent_path().filename(), label);
  EXPECT_EQ(Parse("vcf", vcf.string()), ExpectedVcf(contacts));

  // Options may follow the operands.
  const std::filesystem::path csv =
      Written(Cli("export " + quotedDb + " '" + (folder.path() / "csv").string() + "' --format csv"));
  EXPECT_EQ(csv.filename(), "contacts.csv");
  // The CSV must start with the UTF-8 byte order mark.
  EXPECT_EQ(test::ReadBytes(csv).compare(0, 3, "\xEF\xBB\xBF"), 0);
  EXPECT_EQ(Parse("csv", csv.string()), ExpectedCsv(contacts));

  const std::string txt =
      Written(Cli("export --format txt " + quotedDb + " '" + (folder.path() / "txt").string() + "'"));
  // The export without `--format` goes to the folder root, apart from the `txt` subfolder. Equal
  // bytes show that txt is the default.
  const std::string plain = Written(Cli("export " + quotedDb + " '" + folder.path().string() + "'"));
  EXPECT_EQ(std::filesystem::path(txt).filename(), "contacts.txt");
  EXPECT_EQ(test::ReadBytes(txt), test::ReadBytes(plain));
}

// Runs the whole check once for each database layout the generator supports.
INSTANTIATE_TEST_SUITE_P(Layouts, ExportFormats, ::testing::Values("modern", "kitkat"));

// Skips the first character, then reads two hex digits per byte. For example, "?4142" gives "AB".
// An odd trailing digit is dropped, and inputs shorter than 3 characters give "".
std::string Unhex(const std::string& hexed) {
  std::string out;
  for (size_t i = 1; i + 1 < hexed.size(); i += 2) out += static_cast<char>(std::stoi(hexed.substr(i, 2), nullptr, 16));
  return out;
}

// Splits on single spaces, so two spaces in a row produce an empty word. A line ending in a space
// gets no trailing empty word.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  for (size_t start = 0; start < line.size();) {
    const size_t end = std::min(line.find(' ', start), line.size());
    words.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// Text after the last line feed is dropped, as parsed output ends each line with one.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// A card as vobject reads it.
struct Card {
  std::string name;  // "" when FN only repeats the company, a number or an address
  std::string company;
  std::set<std::string> numbers, addresses;
};

// Each FN, ORG, TEL or EMAIL line fills the card opened by the latest BEGIN. TEL and EMAIL take
// word 2, because word 1 holds the TYPE list.
std::vector<Card> Cards(const std::string& parsed) {
  std::vector<Card> cards;
  for (const std::string& line : Lines(parsed)) {
    const std::vector<std::string> w = Words(line);
    if (w[0] == "BEGIN") cards.emplace_back();
    else if (w[0] == "FN") cards.back().name = Unhex(w.at(1));
    else if (w[0] == "ORG") cards.back().company = Unhex(w.at(1));
    else if (w[0] == "TEL") cards.back().numbers.insert(Unhex(w.at(2)));
    else if (w[0] == "EMAIL") cards.back().addresses.insert(Unhex(w.at(2)));
    else if (w[0] == "END") {
      Card& c = cards.back();
      // Clearing FN at END undoes the fallback that ExpectedVcf models. A card whose FN is only
      // its company, a number or an address then counts as unnamed when matched against the truth.
      if (c.name == c.company || c.numbers.count(c.name) || c.addresses.count(c.name)) c.name.clear();
    }
  }
  return cards;
}

// The rows the generator deleted, by raw contact: a contact of its own, or
// earlier values of a live one.
struct DeletedTruth {
  std::string name;  // the structured name's display name; "" when it had none
  std::set<std::string> numbers, addresses, values;
  bool ofLiveContact = false;
};

// The result is keyed by raw contact id. The live file only supplies id-to-name pairs, with the
// last row of an id winning. Deleted rows hold id, mimetype and value in columns 0 to 2.
std::map<std::string, DeletedTruth> ReadDeletedTruth(const std::filesystem::path& db) {
  std::map<std::string, std::string> liveNames;
  for (const auto& row : test::ReadTruth(db.string() + ".live.tsv")) liveNames[row.at(0)] = row.at(1);
  std::map<std::string, DeletedTruth> out;
  for (const auto& row : test::ReadTruth(db.string() + ".deleted.tsv")) {
    DeletedTruth& t = out[row.at(0)];
    const auto live = liveNames.find(row[0]);
    t.ofLiveContact = live != liveNames.end();
    // A deleted row of a contact still alive takes the live display name, so it can be matched
    // against lines carrying that name.
    if (t.ofLiveContact) t.name = live->second;
    const std::string& mimetype = row.at(1);
    const std::string& value = row.at(2);
    // A deleted structured name names the contact only when no live contact holds the id. The live
    // name is never overwritten.
    if (mimetype == kName && !t.ofLiveContact) t.name = value;
    if (mimetype == kPhone) t.numbers.insert(value);
    if (mimetype == kEmail) t.addresses.insert(value);
    // `values` gathers every deleted phone, email and organization value, for checking
    // `contacts.txt` lines whatever their kind.
    if (mimetype == kPhone || mimetype == kEmail || mimetype == kOrganization) t.values.insert(value);
  }
  return out;
}

bool Includes(const std::set<std::string>& whole, const std::set<std::string>& part) {
  // std::includes needs sorted ranges, which std::set gives. An empty `part` is always included,
  // so a card without numbers passes the number test.
  return std::includes(whole.begin(), whole.end(), part.begin(), part.end());
}

struct DeepPhone {
  const char* layout;
  const char* options;
  double foundFloor;  // share of the deleted contacts with a name and a number that come back with both
  double wholeFloor;  // share of those that come back with every number and address
};

class DeepExport : public ::testing::TestWithParam<DeepPhone> {};

TEST_P(DeepExport, DeletedContactsComeBackWholeAndUnmixed) {
  const DeepPhone& phone = GetParam();
  test::TempFolder folder;
  const auto db = folder.path() / "contacts2.db";
  // Passes 200 contacts, the layout, 31 and the case's options, then stops the test if generation
  // fails.
  ASSERT_TRUE(test::GenerateContactsDb(db, 200, phone.layout, 31, phone.options));
  const std::string quotedDb = "'" + db.string() + "'";
  for (const char* name : {"deep", "plain"}) std::filesystem::create_directory(folder.path() / name);

  const test::CommandOutput deep = Cli("export --deep " + quotedDb + " '" + (folder.path() / "deep").string() + "'");
  ASSERT_EQ(deep.code, 0);
  const std::vector<std::string> written = Lines(deep.text);
  // `--deep` must print exactly two paths, txt first and vcf second, in one folder.
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(std::filesystem::path(written[0]).filename(), "contacts.txt");
  EXPECT_EQ(std::filesystem::path(written[1]).filename(), "contacts.vcf");
  EXPECT_EQ(std::filesystem::path(written[0]).parent_path(), std::filesystem::path(written[1]).parent_path());

  const size_t liveContacts = LiveTruth(db).size();
  const std::map<std::string, DeletedTruth> truth = ReadDeletedTruth(db);

  // contacts.vcf: the live contacts (checked with --format above), then one
  // card per rebuilt deleted contact. Every card belongs to one contact.
  const std::vector<Card> cards = Cards(Parse("vcf", written[1]));
  // Live cards come first and are checked by the `--format` test. Deleted cards start at index
  // `liveContacts`.
  ASSERT_GE(cards.size(), liveContacts);
  size_t right = 0;
  for (size_t i = liveContacts; i < cards.size(); ++i) {
    const Card& card = cards[i];
    bool belongs = false;
    // A card belongs when some deleted-only contact has a compatible name (equal, or either side
    // empty) and holds all the card's numbers and addresses. For example, truth {555,666} accepts
    // a card {555} but not {555,777}.
    for (const auto& [id, t] : truth) {
      belongs = belongs || (!t.ofLiveContact && (t.name.empty() || card.name.empty() || t.name == card.name) &&
                            Includes(t.numbers, card.numbers) && Includes(t.addresses, card.addresses));
    }
    right += belongs ? 1 : 0;
    EXPECT_TRUE(belongs) << "card " << card.name << " mixes contacts or holds values of none";
  }
  size_t named = 0, found = 0, whole = 0;
  // `named` counts deleted-only contacts with a name and a number. `found` counts those with a
  // same-named card holding at least one of their numbers. `whole` counts those with a card whose
  // numbers and addresses both match exactly.
  for (const auto& [id, t] : truth) {
    if (t.ofLiveContact || t.name.empty() || t.numbers.empty()) continue;
    ++named;
    bool foundThis = false, wholeThis = false;
    for (size_t i = liveContacts; i < cards.size(); ++i) {
      const Card& card = cards[i];
      if (card.name != t.name) continue;
      for (const std::string& n : card.numbers) foundThis = foundThis || t.numbers.count(n) > 0;
      wholeThis = wholeThis || (card.numbers == t.numbers && card.addresses == t.addresses);
    }
    found += foundThis ? 1 : 0;
    whole += wholeThis ? 1 : 0;
  }
  // The counts go to stdout so they show even when every floor holds.
  std::cout << phone.layout << " " << phone.options << ": " << named << " deleted contacts with a name and a number, "
            << found << " back with them, " << whole << " whole; " << right << " of " << cards.size() - liveContacts
            << " cards right\n";
  // Without this, `named` of 0 would pass both floors trivially. For example, 40 named contacts
  // need found ≥ 38 and whole ≥ 36.
  ASSERT_GT(named, 20u);
  EXPECT_GE(found, phone.foundFloor * static_cast<double>(named));
  EXPECT_GE(whole, phone.wholeFloor * static_cast<double>(named));

  // contacts.txt: the plain export's live section, then "Deleted:" and the
  // rebuilt contacts in the live line format, each value that contact's.
  const std::string plain = Written(Cli("export " + quotedDb + " '" + (folder.path() / "plain").string() + "'"));
  const std::vector<std::string> deepLines = Lines(Parse("txt", written[0]));
  const std::vector<std::string> plainLines = Lines(Parse("txt", plain));
  // A line of 66 dashes ends the live section. If the plain export has none, its whole text is
  // compared.
  const std::string dashes = Hex(std::string(66, '-'));
  const auto deepDash = std::find(deepLines.begin(), deepLines.end(), dashes);
  const auto plainDash = std::find(plainLines.begin(), plainLines.end(), dashes);
  ASSERT_NE(deepDash, deepLines.end());
  EXPECT_EQ(std::vector<std::string>(deepLines.begin(), deepDash),
            std::vector<std::string>(plainLines.begin(), plainDash));
  // At least one line must follow the dashes, and it must be "Deleted:". Each line after that
  // holds one rebuilt value.
  ASSERT_LT(deepDash + 1, deepLines.end());
  EXPECT_EQ(Unhex(deepDash[1]), "Deleted:");
  size_t deletedLines = 0;
  for (auto it = deepDash + 2; it != deepLines.end(); ++it, ++deletedLines) {
    const std::string line = Unhex(*it);
    // The name is the text before the last '(' that precedes ") : ", and the value is what follows
    // the 4-character separator. For example, "Ann(x) : 555" gives "Ann" and "555".
    const size_t close = line.find(") : ");
    const size_t open = line.rfind('(', close);
    ASSERT_TRUE(close != std::string::npos && open != std::string::npos) << line;
    const std::string name = line.substr(0, open), value = line.substr(close + 4);
    const bool unnamed = name.rfind("No Name", 0) == 0;  // numbered with the live contacts without a name
    bool belongs = false;
    for (const auto& [id, t] : truth) {
      // Unlike the vCard check, deleted values of live contacts are accepted here. A "No Name"
      // line matches any contact holding that value.
      belongs = belongs || ((unnamed || t.name.empty() || t.name == name) && t.values.count(value));
    }
    EXPECT_TRUE(belongs) << line;
  }
  // Lines are counted per value, so contacts with several deleted values push the total above
  // `named`.
  EXPECT_GT(deletedLines, named);
}

// Each case asks that 95% of the named deleted contacts come back with a number and 90% come back
// whole.
INSTANTIATE_TEST_SUITE_P(Layouts, DeepExport,
                         ::testing::Values(DeepPhone{"modern", "--deleted-share 0.3 --removed-numbers 3", 0.95, 0.9},
                                           DeepPhone{"kitkat", "--deleted-share 0.3 --auto-vacuum none", 0.95, 0.9},
                                           // The deletes are still only in contacts2.db-wal.
                                           DeepPhone{"modern", "--deleted-share 0.3 --journal wal-pending", 0.95,
                                                     0.9}));

// Each bad argument list must print exactly the usage line and exit 2. The lists cover a missing
// format value, an unknown format, a repeated `--format`, an unknown option, a missing FOLDER and
// a repeated `--deep`.
TEST(ExportArguments, BadFormatsAndOptionsGetTheUsage) {
  test::TempFolder folder;
  // Touch gives an empty file, enough for argument parsing but holding no database.
  const std::string db = "'" + folder.Touch("contacts2.db").string() + "'";
  const std::string dir = "'" + folder.path().string() + "'";
  const std::vector<std::string> badArguments = {"--format",
                                                 "--format pdf " + db + " " + dir,
                                                 "--format vcf --format csv " + db + " " + dir,
                                                 "--deeper " + db + " " + dir,
                                                 "--format vcf " + db,
                                                 "--deep --deep " + db + " " + dir};
  for (const std::string& args : badArguments) {
    EXPECT_EQ(Cli("export " + args + " 2>&1").text,
              "usage: cardivane-cli export [--deep] [--format txt|vcf|csv] PATH FOLDER\n")
        << args;
    EXPECT_EQ(Cli("export " + args + " 2>/dev/null").code, 2) << args;
  }
  EXPECT_EQ(Cli("export --format vcf " + db + " " + dir + " 2>/dev/null").code, 1);  // no contacts
  // With `--deep`, the same empty file is instead reported as not an SQLite database, with its
  // path stripped of the shell quotes, and exits 2.
  EXPECT_EQ(Cli("export --deep " + db + " " + dir + " 2>&1").text,
            "cardivane-cli: " + db.substr(1, db.size() - 2) + ": not an SQLite database\n");
  EXPECT_EQ(Cli("export --deep " + db + " " + dir + " 2>/dev/null").code, 2);
}

}  // namespace
}  // namespace cdv
