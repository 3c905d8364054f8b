// Deleted contacts whose data rows are gone and whose values survive only as
// index entries: entries a freeblock header overwrote up to the text's
// length, the lookup tables' own indexes, an interior index page, and the
// sort_key index naming a contact through a raw_contacts record.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>

#include "deepscan/deep_scan.h"
#include "deepscan/lookup_numbers.h"
#include "tests/deepscan/mini_phone.h"
#include "tests/recovery/db_fixture.h"

namespace {

using namespace cdvtest;
using cdv::deep::RebuiltContact;

constexpr uint32_t kPageSize = 4096;
constexpr int kPhone = 5;
constexpr uint8_t kLeafIndex = 10, kInteriorIndex = 2;

const char kSchema[] =
    "PRAGMA page_size=4096; PRAGMA auto_vacuum=NONE;"
    "CREATE TABLE mimetypes (_id INTEGER PRIMARY KEY AUTOINCREMENT, mimetype TEXT NOT NULL);"
    "INSERT INTO mimetypes VALUES (5,'vnd.android.cursor.item/phone_v2'),(7,'vnd.android.cursor.item/name');"
    "CREATE TABLE data (_id INTEGER PRIMARY KEY AUTOINCREMENT, mimetype_id INTEGER NOT NULL,"
    " raw_contact_id INTEGER NOT NULL, data1 TEXT, data2 TEXT, data3 TEXT, data4 TEXT);"
    "CREATE TABLE raw_contacts (_id INTEGER PRIMARY KEY AUTOINCREMENT, contact_id INTEGER, display_name TEXT,"
    " display_name_source INTEGER NOT NULL DEFAULT 0, sort_key TEXT);"
    "CREATE TABLE phone_lookup (data_id INTEGER NOT NULL, raw_contact_id INTEGER NOT NULL,"
    " normalized_number TEXT NOT NULL, min_match TEXT NOT NULL);"
    "CREATE INDEX data_mimetype_data1_index ON data (mimetype_id,data1);"
    "CREATE INDEX phone_lookup_index ON phone_lookup (normalized_number,raw_contact_id,data_id);"
    "CREATE INDEX raw_contact_sort_key1_index ON raw_contacts (sort_key);"
    "INSERT INTO raw_contacts VALUES (10, 10, 'Live Person', 40, 'Live Person');"
    "INSERT INTO data VALUES (4000, 5, 10, '555-0000', '2', NULL, NULL);"
    // The deleted raw contacts the tests place in free space once had _ids
    // up to here.
    "UPDATE sqlite_sequence SET seq = 9000 WHERE name = 'raw_contacts';";

uint32_t IndexRoot(const std::string& path, const std::string& index) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* stmt = nullptr;
  uint32_t root = 0;
  if (sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE type='index' AND name=?", -1, &stmt, nullptr) ==
      SQLITE_OK) {
    sqlite3_bind_text(stmt, 1, index.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) == SQLITE_ROW) root = static_cast<uint32_t>(sqlite3_column_int64(stmt, 0));
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return root;
}

// An index cell: payload length, then the record.
Bytes IndexCell(const std::vector<Column>& columns) {
  const Bytes record = Record(columns);
  return Concat({Varint(record.size()), record});
}

// Freed cells, one freeblock each, chained in ascending offsets as SQLite
// keeps them (the builder places each below the one before).
void FreeInOrder(LeafPage& page, const std::vector<Bytes>& cells) {
  std::vector<uint16_t> offsets;
  for (const Bytes& cell : cells) offsets.push_back(page.freed(cell));
  std::sort(offsets.begin(), offsets.end());
  page.setFirstFreeblock(offsets.front());
  for (size_t i = 0; i < offsets.size(); ++i)
    page.patch(offsets[i], BigEndian(i + 1 < offsets.size() ? offsets[i + 1] : 0, 2));
}

// A cell freed on its own and then taken into the block before it: its own
// freeblock header (no next block, its size) stays over its first bytes. A
// `size` larger than the cell's: it had taken in the cells after it first.
Bytes Stale(Bytes cell, size_t size = 0) {
  const Bytes header = Concat({BigEndian(0, 2), BigEndian(size ? size : cell.size(), 2)});
  std::copy(header.begin(), header.end(), cell.begin());
  return cell;
}

Bytes IndexPage(LeafPage& page, uint8_t kind) {
  Bytes image = page.build();
  image[0] = kind;
  return image;
}

TEST(IndexEntries, ContactRebuiltFromEntriesWhoseHeaderWasOverwritten) {
  TempDir dir;
  const std::string db = dir.file("contacts2.db");
  ExecSql(db, kSchema);

  // data_mimetype_data1_index: freed entries, the freeblock header over the
  // payload length, header length and the types of mimetype_id and data1.
  LeafPage values(kPageSize);
  // The second is Ada's too, but phone_lookup holds another number for its
  // _id, so it is left out. The first took it in, so its header's size runs
  // past the first entry's end.
  FreeInOrder(values, {Concat({IndexCell({Int(kPhone), Text("+1 425 555 0100"), Int(7001)}),
                               Stale(IndexCell({Int(kPhone), Text("+1 425 555 0199"), Int(7002)}))}),
                       IndexCell({Int(kPhone), Text("+44 20 7946 0018"), Int(7101)}),
                       IndexCell({Int(kPhone), Text("+1 206 555 0102"), Int(7301)})});
  WritePage(db, kPageSize, IndexRoot(db, "data_mimetype_data1_index"), IndexPage(values, kLeafIndex));

  // phone_lookup_index: whole entries (normalized number, raw_contact_id,
  // data _id, rowid), on a page that became an interior page.
  LeafPage lookups(kPageSize);
  lookups.gap(40, Concat({IndexCell({Text("+14255550100"), Int(700), Int(7001), Int(1)}),
                          IndexCell({Text("+14255550123"), Int(700), Int(7002), Int(2)}),
                          IndexCell({Text("+442079460018"), Int(701), Int(7101), Int(3)}),
                          IndexCell({Text("+12065550102"), Int(703), Int(7301), Int(4)})}));
  WritePage(db, kPageSize, IndexRoot(db, "phone_lookup_index"), IndexPage(lookups, kInteriorIndex));

  // raw_contact_sort_key1_index: freed entries (sort key, _id), their whole
  // header overwritten. Ada's block took in the entry freed after it, whose
  // own header stays behind, so only the known keys tell where Ada's ends.
  // Nothing else shows the key "Someone Else": its own freeblock's size ends
  // it, and only one reading leaves clean text and an _id.
  LeafPage keys(kPageSize);
  FreeInOrder(keys,
              {Concat({IndexCell({Text("Ada Lovelace"), Int(700)}), Stale(IndexCell({Text("Bea Known"), Int(702)}))}),
               IndexCell({Text("Someone Else"), Int(701)}),
               // A contact named by its number has that number as its key.
               IndexCell({Text("+1 206 555 0102"), Int(703)})});
  WritePage(db, kPageSize, IndexRoot(db, "raw_contact_sort_key1_index"), IndexPage(keys, kLeafIndex));

  // raw_contacts: Ada's row, its _id lost under the freeblock header.
  LeafPage raw(kPageSize);
  raw.cell(Cell(10, {Null(), Int(10), Text("Live Person"), Int(40), Text("Live Person")}));
  FreeInOrder(raw, {Cell(700, {Null(), Int(700), Text("Ada Lovelace"), Int(40), Text("Ada Lovelace")}),
                    Cell(702, {Null(), Int(702), Text("Bea Known"), Int(40), Text("Bea Known")})});
  WritePage(db, kPageSize, RootPageOf(db, "raw_contacts"), raw.build());

  const cdv::deep::DeepScanResult result = cdv::deep::RunDeepScan(db);
  ASSERT_EQ(result.status, cdv::deep::DeepScanStatus::kOk);
  const RebuiltContact* ada = Find(result.contacts, 700);
  ASSERT_NE(ada, nullptr);
  EXPECT_EQ(ada->name, "Ada Lovelace");
  ASSERT_EQ(ada->phones.size(), 1u) << "the unconfirmed number is left out";
  EXPECT_EQ(ada->phones[0].number, "+1 425 555 0100");
  EXPECT_TRUE(HasSource(*ada, "data_mimetype_data1_index:freeblock"));
  EXPECT_TRUE(HasSource(*ada, "phone_lookup_index:page"));
  EXPECT_TRUE(HasSource(*ada, "raw_contact_sort_key1_index:freeblock"));

  const RebuiltContact* other = Find(result.contacts, 701);
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(other->phones.size(), 1u);
  EXPECT_EQ(other->phones[0].number, "+44 20 7946 0018");
  EXPECT_EQ(other->name, "Someone Else");
  const RebuiltContact* byNumber = Find(result.contacts, 703);
  ASSERT_NE(byNumber, nullptr);
  EXPECT_EQ(byNumber->name, "+1 206 555 0102");
  EXPECT_EQ(result.contacts.size(), 3u);
}

// An e-mail address's entry at the head of a block that took in the entry
// after it: the block's size runs on, so only where the next entry begins
// tells where the address ends. Mimetype 1 is stored as serial type 9, so
// nothing of the entry's header but the _id's type survives. name_lookup,
// which ties the _id to a deleted contact, vouches for the length; a text
// whose domain is no mail domain is left out even so.
TEST(IndexEntries, MailAddressAtTheHeadOfAMergedBlock) {
  TempDir dir;
  const std::string db = dir.file("contacts2.db");
  ExecSql(db, std::string(kSchema) +
                  "INSERT INTO mimetypes VALUES (1,'vnd.android.cursor.item/email_v2');"
                  "CREATE TABLE name_lookup (data_id INTEGER NOT NULL, raw_contact_id INTEGER NOT NULL,"
                  " normalized_name TEXT NOT NULL, name_type INTEGER NOT NULL,"
                  " PRIMARY KEY (data_id, normalized_name, name_type));");
  constexpr int kEmail = 1;
  LeafPage values(kPageSize);
  FreeInOrder(values, {Concat({IndexCell({Int(kEmail), Text("bea.known@mail.example"), Int(7202)}),
                               IndexCell({Int(kPhone), Text("+1 425 555 0177"), Int(7300)})}),
                       Concat({IndexCell({Int(kEmail), Text("4@4810555"), Int(7212)}),
                               IndexCell({Int(kPhone), Text("+1 425 555 0178"), Int(7301)})})});
  WritePage(db, kPageSize, IndexRoot(db, "data_mimetype_data1_index"), IndexPage(values, kLeafIndex));

  // name_lookup rows (data_id, raw_contact_id, normalized name, type 4: an
  // e-mail address's), left whole in its page's gap.
  LeafPage lookups(kPageSize);
  lookups.gap(40, Concat({Cell(1, {Int(7202), Int(702), Text("bea.known"), Int(4)}),
                          Cell(2, {Int(7212), Int(712), Text("4"), Int(4)})}));
  WritePage(db, kPageSize, RootPageOf(db, "name_lookup"), lookups.build());

  const cdv::deep::DeepScanResult result = cdv::deep::RunDeepScan(db);
  ASSERT_EQ(result.status, cdv::deep::DeepScanStatus::kOk);
  const RebuiltContact* bea = Find(result.contacts, 702);
  ASSERT_NE(bea, nullptr);
  ASSERT_EQ(bea->emails.size(), 1u);
  EXPECT_EQ(bea->emails[0].address, "bea.known@mail.example");
  EXPECT_TRUE(HasSource(*bea, "data_mimetype_data1_index:freeblock"));
  for (const RebuiltContact& c : result.contacts)
    for (const auto& e : c.emails) EXPECT_NE(e.address, "4@4810555");
}

// Freed entries of the sort_key index whose key nothing else shows, each at
// the head of a block that took in the entry after it: the text ends where
// the next entry begins, when exactly one text length and _id width reach
// it. Raw contact 8257 (_id bytes 0x20 0x41) reads as "Ann Lee" with _id
// 8257 or as "Ann Lee " with _id 65, so its key names nobody. "Lucas
// Jensen" heads a block of its own that had taken in "Laura Petit" before
// "Lucas Müller"'s took in both: its header's size ends neither. No raw
// contact ever had _id 9600 (sqlite_sequence holds 9000), so "Ivy Past"
// cannot be read with it.
TEST(IndexEntries, FreedSortKeyEntryOfUnknownKeyReadOneWayOnly) {
  TempDir dir;
  const std::string db = dir.file("contacts2.db");
  ExecSql(db, kSchema);
  LeafPage keys(kPageSize);
  FreeInOrder(keys, {Concat({IndexCell({Text("Emma Martin"), Int(900)}), IndexCell({Text("Zed Young"), Int(901)})}),
                     Concat({IndexCell({Text("Ann Lee"), Int(8257)}), IndexCell({Text("Yann Vo"), Int(902)})}),
                     IndexCell({Text("Ivy Past"), Int(9600)}),
                     Concat({IndexCell({Text("Lucas Müller"), Int(903)}),
                             Stale(IndexCell({Text("Lucas Jensen"), Int(904)}),
                                   IndexCell({Text("Lucas Jensen"), Int(904)}).size() +
                                       IndexCell({Text("Laura Petit"), Int(905)}).size()),
                             IndexCell({Text("Laura Petit"), Int(905)})})});
  // In the gap, an older entry whose last four bytes a freed entry's cell
  // took: read whole, its text and _id run through that entry's freeblock
  // header.
  const Bytes older = IndexCell({Text("Aurélien Bianchi"), Int(906)});
  keys.gap(200, Concat({Bytes(older.begin(), older.end() - 4), Stale(IndexCell({Text("🧘 Yoga"), Int(907)})),
                        Stale(IndexCell({Text("🚕 Taxi"), Int(908)}))}));
  WritePage(db, kPageSize, IndexRoot(db, "raw_contact_sort_key1_index"), IndexPage(keys, kLeafIndex));
  LeafPage lookups(kPageSize);
  Bytes rows;
  for (int64_t raw : {900, 901, 902, 903, 904, 905, 907, 908, 8257, 9600}) {
    const std::string number = "+1425555" + std::to_string(raw + 1000);
    rows = Concat({rows, Cell(raw, {Int(raw * 10), Int(raw), Text(number), Text(cdv::deep::MinMatch(number))})});
  }
  lookups.gap(40, rows);
  WritePage(db, kPageSize, RootPageOf(db, "phone_lookup"), lookups.build());

  const cdv::deep::DeepScanResult result = cdv::deep::RunDeepScan(db);
  ASSERT_EQ(result.status, cdv::deep::DeepScanStatus::kOk);
  const struct {
    int64_t raw;
    const char* name;
  } expected[] = {{900, "Emma Martin"},
                  {901, "Zed Young"},
                  {902, "Yann Vo"},
                  {903, "Lucas Müller"},
                  {904, "Lucas Jensen"},
                  {905, "Laura Petit"},
                  {907, "🧘 Yoga"},
                  {908, "🚕 Taxi"},
                  {8257, ""},
                  {9600, ""}};
  for (const auto& e : expected) {
    const RebuiltContact* c = Find(result.contacts, e.raw);
    ASSERT_NE(c, nullptr) << e.raw;
    EXPECT_EQ(c->name, e.name) << e.raw;
  }
  EXPECT_TRUE(HasSource(*Find(result.contacts, 900), "raw_contact_sort_key1_index:freeblock"));
}

// Freed entries of the two indexes on phone_lookup, their first four bytes
// under a freeblock header: the number ends at raw_contact_id's first byte,
// which no number holds, and the _ids fill the rest of the block. A number
// comes back where the entry of the other index agrees on its raw contact,
// data _id and last digits, or where its min_match is shorter than seven
// characters (the whole number).
TEST(IndexEntries, FreedPhoneLookupEntriesCheckEachOther) {
  TempDir dir;
  const std::string db = dir.file("contacts2.db");
  ExecSql(db, std::string(kSchema) +
                  "CREATE INDEX phone_lookup_min_match_index ON phone_lookup "
                  "(min_match,raw_contact_id,data_id);");
  auto entry = [](const std::string& number, int64_t raw, int64_t dataId, int64_t rowid) {
    return IndexCell({Text(number), Int(raw), Int(dataId), Int(rowid)});
  };
  LeafPage numbers(kPageSize);
  FreeInOrder(numbers, {entry("+14255550100", 700, 7001, 1),
                        // A block that took in the entry freed after it.
                        Concat({entry("+442079460018", 701, 7101, 2), Stale(entry("+12065550102", 703, 7301, 4))}),
                        // Raw contact 48's _id is the byte '0': where the number ends is unknown.
                        entry("+15035550111", 48, 7401, 5),
                        // Its min_match entry below names other digits.
                        entry("+16175550142", 705, 7501, 6)});
  // A later cell took this entry's end: its block is five bytes short.
  numbers.freed(entry("+13125550199", 707, 7701, 8), static_cast<int>(entry("+13125550199", 707, 7701, 8).size()) - 5);
  WritePage(db, kPageSize, IndexRoot(db, "phone_lookup_index"), IndexPage(numbers, kLeafIndex));

  LeafPage minMatches(kPageSize);
  FreeInOrder(minMatches, {entry("0010555", 700, 7001, 1), entry("8100649", 701, 7101, 2),
                           entry("2010555", 703, 7301, 4), entry("1110555", 48, 7401, 5),
                           entry("9999999", 705, 7501, 6), entry("211", 706, 7601, 7), entry("9910555", 707, 7701, 8)});
  WritePage(db, kPageSize, IndexRoot(db, "phone_lookup_min_match_index"), IndexPage(minMatches, kLeafIndex));

  const cdv::deep::DeepScanResult result = cdv::deep::RunDeepScan(db);
  ASSERT_EQ(result.status, cdv::deep::DeepScanStatus::kOk);
  const struct {
    int64_t raw;
    const char* number;  // null: none comes back
  } expected[] = {{700, "+14255550100"}, {701, "+442079460018"}, {703, "+12065550102"}, {48, nullptr},
                  {705, nullptr},        {706, "112"},           {707, nullptr}};
  for (const auto& e : expected) {
    const RebuiltContact* c = Find(result.contacts, e.raw);
    if (!e.number) {
      EXPECT_TRUE(!c || c->phones.empty()) << e.raw;
      continue;
    }
    ASSERT_NE(c, nullptr) << e.raw;
    ASSERT_EQ(c->phones.size(), 1u) << e.raw;
    EXPECT_EQ(c->phones[0].number, e.number) << e.raw;
  }
  EXPECT_TRUE(HasSource(*Find(result.contacts, 700), "phone_lookup_index:freeblock"));
  EXPECT_TRUE(HasSource(*Find(result.contacts, 700), "phone_lookup_min_match_index:freeblock"));
}

// The sort_key index's own page, emptied: its entries lie whole in the gap.
// No record shows the display name behind a key. A key is the display name
// itself unless it is a reading: Latin letters spelling out Chinese
// characters, or kana. A contact named by its number has that number as its
// key, and the min_match index holds the number's last digits. The index on
// sort_key_alt holds the alternative display name: "Family, Given" for a
// name in two parts, else the display name itself; only a key without that
// comma names a contact.
TEST(IndexEntries, WholeSortKeyEntryNamesItsContact) {
  TempDir dir;
  const std::string db = dir.file("contacts2.db");
  ExecSql(db, std::string(kSchema) +
                  "CREATE INDEX phone_lookup_min_match_index ON phone_lookup "
                  "(min_match,raw_contact_id,data_id);"
                  "ALTER TABLE raw_contacts ADD COLUMN sort_key_alt TEXT;"
                  "CREATE INDEX raw_contact_sort_key2_index ON raw_contacts (sort_key_alt);");
  LeafPage keys(kPageSize);
  keys.gap(40, Concat({IndexCell({Text("Nina Smith"), Int(800)}), IndexCell({Text("WANG 王 WEI 伟"), Int(801)}),
                       IndexCell({Text("王伟"), Int(802)}), IndexCell({Text("やまだ"), Int(803)}),
                       IndexCell({Text("0637 110293"), Int(804)})}));
  WritePage(db, kPageSize, IndexRoot(db, "raw_contact_sort_key1_index"), IndexPage(keys, kLeafIndex));
  LeafPage alternativeKeys(kPageSize);
  alternativeKeys.gap(40, Concat({IndexCell({Text("徐娜"), Int(805)}), IndexCell({Text("Dubois, Tomás"), Int(806)})}));
  WritePage(db, kPageSize, IndexRoot(db, "raw_contact_sort_key2_index"), IndexPage(alternativeKeys, kLeafIndex));
  // phone_lookup rows (data_id, raw_contact_id, normalized_number, min_match).
  LeafPage lookups(kPageSize);
  Bytes rows;
  for (int64_t raw : {800, 801, 802, 803, 805, 806})
    rows = Concat({rows, Cell(raw, {Int(raw * 10), Int(raw), Text("+1425555010" + std::to_string(raw - 800)),
                                    Text(std::to_string(raw - 800) + "010555")})});
  lookups.gap(40, rows);
  WritePage(db, kPageSize, RootPageOf(db, "phone_lookup"), lookups.build());
  // The min_match index: (min_match, raw_contact_id, data _id, rowid).
  LeafPage minMatches(kPageSize);
  minMatches.gap(40, IndexCell({Text("3920117"), Int(804), Int(8040), Int(5)}));
  WritePage(db, kPageSize, IndexRoot(db, "phone_lookup_min_match_index"), IndexPage(minMatches, kLeafIndex));

  const cdv::deep::DeepScanResult result = cdv::deep::RunDeepScan(db);
  ASSERT_EQ(result.status, cdv::deep::DeepScanStatus::kOk);
  const struct {
    int64_t raw;
    const char* name;
    const char* number;
  } expected[] = {{800, "Nina Smith", "+14255550100"},
                  {801, "", "+14255550101"},
                  {802, "王伟", "+14255550102"},
                  {803, "", "+14255550103"},
                  {804, "0637 110293", "0637 110293"},
                  {805, "徐娜", "+14255550105"},
                  {806, "", "+14255550106"}};
  for (const auto& e : expected) {
    const RebuiltContact* c = Find(result.contacts, e.raw);
    ASSERT_NE(c, nullptr) << e.raw;
    EXPECT_EQ(c->name, e.name) << e.raw;
    ASSERT_EQ(c->phones.size(), 1u) << e.raw;
    EXPECT_EQ(c->phones[0].number, e.number) << e.raw;
  }
  EXPECT_TRUE(HasSource(*Find(result.contacts, 800), "raw_contact_sort_key1_index:gap"));
  EXPECT_TRUE(HasSource(*Find(result.contacts, 804), "phone_lookup_min_match_index:gap"));
  EXPECT_TRUE(HasSource(*Find(result.contacts, 805), "raw_contact_sort_key2_index:gap"));
}

}  // namespace
