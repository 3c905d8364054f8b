// A long write-ahead log holds many versions of the same pages: each row is
// kept once however many versions show it, and a version whose bytes repeat
// an earlier one is read no further. The log is written here frame by frame;
// the rows each version holds are known from how it was built.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "deepscan/deep_scan.h"
#include "tests/deepscan/mini_phone.h"
#include "tests/deepscan/wal_writer.h"
#include "tests/recovery/db_fixture.h"

namespace {

using namespace cdvtest;

constexpr uint32_t kPageSize = 4096;
constexpr int kPhone = 5, kName = 7;
constexpr int kVersions = 40;     // committed versions of the data page, one phone row more each
constexpr int kStaleCopies = 10;  // the last of them again, past the valid end of the log
constexpr int64_t kDeletedContact = 500;

Bytes DataCell(int64_t id, int mimetype, int64_t rawContactId, const std::string& data1, const std::string& data2) {
  return Cell(id, {Null(), Null(), Int(mimetype), Int(rawContactId), Int(0), Text(data1), Text(data2), Null(), Null(),
                   Text("aGFzaA==\n")});
}

std::string Number(int k) { return "+1 206 555 " + std::to_string(1000 + k); }

TEST(WalVersions, RowsInManyVersionsKeptOnce) {
  TempDir dir;
  const std::string db = dir.file("contacts2.db");
  ExecSql(db, kHandBuiltSchema);
  const uint32_t dataRoot = RootPageOf(db, "data");
  const uint32_t pages = static_cast<uint32_t>(ReadFile(db).size() / kPageSize);
  const Bytes live = DataCell(4000, kPhone, 10, "555-0000", "2");

  // Version k holds the live row, the deleted contact's name and its first
  // k numbers; the last commit leaves only the live row.
  WalWriter wal(kPageSize, 0x1234, 0x5678);
  Bytes last;
  for (int k = 1; k <= kVersions; ++k) {
    LeafPage page(kPageSize);
    page.cell(live);
    page.cell(DataCell(4001, kName, kDeletedContact, "Zoë Quinn", "Zoë"));
    for (int i = 1; i <= k; ++i) page.cell(DataCell(4001 + i, kPhone, kDeletedContact, Number(i), "2"));
    last = page.build();
    wal.frame(dataRoot, pages, last);
  }
  LeafPage current(kPageSize);
  current.cell(live);
  wal.frame(dataRoot, pages, current.build());
  for (int s = 0; s < kStaleCopies; ++s) wal.frame(dataRoot, pages, last, false);
  WriteFile(db + "-wal", wal.bytes());

  const cdv::deep::DeepScanResult result = cdv::deep::RunDeepScan(db);
  ASSERT_EQ(result.status, cdv::deep::DeepScanStatus::kOk);
  // The live row, the name row and each number once, though the older
  // versions show the first two kVersions times and number i
  // kVersions - i + 1 times.
  const int shown = 2 * kVersions + kVersions * (kVersions + 1) / 2;
  const auto& counts = result.summary.piecesBySource;
  ASSERT_TRUE(counts.count("data:wal"));
  EXPECT_EQ(counts.at("data:wal"), kVersions + 2);
  EXPECT_GE(result.summary.recordsRepeated, shown - (kVersions + 2));
  EXPECT_EQ(result.summary.imagesRepeated, kStaleCopies);

  const cdv::deep::RebuiltContact* zoe = Find(result.contacts, kDeletedContact);
  ASSERT_NE(zoe, nullptr);
  EXPECT_EQ(zoe->name, "Zoë Quinn");
  std::set<std::string> numbers;
  for (const auto& phone : zoe->phones) numbers.insert(phone.number);
  std::set<std::string> expected;
  for (int i = 1; i <= kVersions; ++i) expected.insert(Number(i));
  EXPECT_EQ(numbers, expected);
  EXPECT_EQ(zoe->phones.size(), expected.size());
  EXPECT_EQ(Find(result.contacts, 10), nullptr) << "the live contact is not deleted";
}

}  // namespace
