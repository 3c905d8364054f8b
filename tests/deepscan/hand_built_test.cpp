// The recogniser on hand-built pages: deleted rows behind a freeblock header
// that overwrote a long or a short cell prefix, a row left in the gap, a row
// written before the table gained a column, and whole pages on the freelist
// (data rows, index entries and lookup rows tied by their data _id).
#include <gtest/gtest.h>

#include "deepscan/deep_scan.h"
#include "tests/deepscan/mini_phone.h"
#include "tests/recovery/db_fixture.h"

namespace {

using namespace cdvtest;
using cdv::deep::RebuiltContact;

constexpr uint32_t kPageSize = 4096;
constexpr int kPhone = 5, kName = 7;

// A data row as Android writes it: _id NULL (the rowid), package_id NULL,
// is_read_only 0 as serial type 8.
std::vector<Column> DataRow(int mimetype, int64_t rawContactId, const std::string& data1, const std::string& data2,
                            const std::string& data3 = "", bool withHash = true) {
  std::vector<Column> row{Null(),
                          Null(),
                          Int(mimetype),
                          Int(rawContactId),
                          Int(0),
                          Text(data1),
                          data2.empty() ? Null() : Text(data2),
                          data3.empty() ? Null() : Text(data3),
                          Null()};
  if (withHash) row.push_back(Text("aGFzaA==\n"));
  return row;
}

TEST(HandBuiltPages, FreeblocksGapAndOlderRecords) {
  TempDir dir;
  const std::string db = dir.file("contacts2.db");
  ExecSql(db, kHandBuiltSchema);
  LeafPage page(kPageSize);
  page.cell(Cell(4000, DataRow(kPhone, 10, "555-0000", "2")));
  // Rowid 5000 and a payload over 127 bytes: a 4-byte prefix, so the
  // freeblock header took exactly the prefix.
  page.freed(Cell(5000, DataRow(kName, 500, "Zoë Quinn " + std::string(100, 'x'), "Zoë", "Quinn")));
  // Rowid 90 and a short payload: a 2-byte prefix, the header length and
  // the first serial type are gone.
  page.freed(Cell(90, DataRow(kPhone, 500, "+44 20 7946 0018", "3")));
  // Written before hash_id was added: nine columns.
  page.freed(Cell(5003, DataRow(kPhone, 500, "+44 7700 900123", "2", "", false)));
  // A whole cell left in the gap by an earlier layout of the page.
  page.gap(40, Cell(6000, DataRow(kPhone, 501, "020 7946 0999", "1")));
  WritePage(db, kPageSize, RootPageOf(db, "data"), page.build());

  const cdv::deep::DeepScanResult result = cdv::deep::RunDeepScan(db);
  ASSERT_EQ(result.status, cdv::deep::DeepScanStatus::kOk);
  const RebuiltContact* zoe = Find(result.contacts, 500);
  ASSERT_NE(zoe, nullptr);
  EXPECT_EQ(zoe->name, "Zoë Quinn " + std::string(100, 'x'));
  EXPECT_EQ(zoe->given, "Zoë");
  EXPECT_EQ(zoe->family, "Quinn");
  ASSERT_EQ(zoe->phones.size(), 2u);
  EXPECT_EQ(zoe->phones[0].number, "+44 20 7946 0018");
  EXPECT_EQ(zoe->phones[0].label, "Work");
  EXPECT_EQ(zoe->phones[1].number, "+44 7700 900123");
  EXPECT_EQ(zoe->phones[1].type, 2);
  EXPECT_TRUE(HasSource(*zoe, "data:freeblock"));

  const RebuiltContact* gap = Find(result.contacts, 501);
  ASSERT_NE(gap, nullptr);
  ASSERT_EQ(gap->phones.size(), 1u);
  EXPECT_EQ(gap->phones[0].number, "020 7946 0999");
  EXPECT_TRUE(HasSource(*gap, "data:gap"));
  EXPECT_EQ(result.contacts.size(), 2u) << "the live row is not a deleted contact";
}

// Pages on the freelist: SQLite freed them without clearing them. One held
// rows of data_mimetype_data1_index, one rows of phone_lookup and
// raw_contacts; the number is tied to its contact through its data _id.
TEST(HandBuiltPages, FreelistPagesAndLinksByDataId) {
  TempDir dir;
  const std::string db = dir.file("contacts2.db");
  ExecSql(db, kHandBuiltSchema);
  ExecSql(db, "CREATE TABLE filler (b BLOB); INSERT INTO filler VALUES (zeroblob(20000)); DROP TABLE filler;");
  const Bytes file = ReadFile(db);
  // File header offset 32: first freelist trunk page; the trunk lists its
  // leaf pages from offset 8.
  const uint32_t trunk = static_cast<uint32_t>(file[32] << 24 | file[33] << 16 | file[34] << 8 | file[35]);
  ASSERT_NE(trunk, 0u);
  const uint8_t* t = file.data() + (trunk - 1) * kPageSize;
  ASSERT_GE(t[7], 2);
  const uint32_t leafA = t[8] << 24 | t[9] << 16 | t[10] << 8 | t[11];
  const uint32_t leafB = t[12] << 24 | t[13] << 16 | t[14] << 8 | t[15];

  LeafPage index(kPageSize);  // an index leaf: payload length and record, no rowid
  index.cell(Concat({Varint(Record({Int(kPhone), Text("+1 425 555 0100"), Int(7001)}).size()),
                     Record({Int(kPhone), Text("+1 425 555 0100"), Int(7001)})}));
  Bytes indexPage = index.build();
  indexPage[0] = 10;
  WritePage(db, kPageSize, leafA, indexPage);

  LeafPage rows(kPageSize);
  rows.cell(Cell(1, {Int(7001), Int(700), Text("14255550100"), Text("5550100")}));
  rows.cell(Cell(700, {Null(), Text("Ada Lovelace"), Int(700)}));
  WritePage(db, kPageSize, leafB, rows.build());

  const cdv::deep::DeepScanResult result = cdv::deep::RunDeepScan(db);
  const RebuiltContact* ada = Find(result.contacts, 700);
  ASSERT_NE(ada, nullptr);
  EXPECT_EQ(ada->name, "Ada Lovelace");
  ASSERT_EQ(ada->phones.size(), 1u);
  EXPECT_EQ(ada->phones[0].number, "+1 425 555 0100");
  EXPECT_FALSE(ada->phones[0].type.has_value()) << "an index entry holds no type";
  EXPECT_TRUE(HasSource(*ada, "data_mimetype_data1_index:freelist"));
  EXPECT_TRUE(HasSource(*ada, "phone_lookup:freelist"));
  EXPECT_TRUE(HasSource(*ada, "raw_contacts:freelist"));
}

}  // namespace
