// The free-space scan on hand-built pages: the byte tables that let it pass
// over positions where no record can begin (on pages of noise with records,
// cells and freed cells planted in them, it finds exactly what it finds when
// every position gets the full match), and zeroed bytes, which are no row.
#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "deepscan/free_space_scan.h"
#include "deepscan/table_shape.h"
#include "tests/recovery/page_builder.h"

namespace {

using namespace cdv::deep;
using namespace cdvtest;

constexpr uint32_t kPageSize = 4096;

std::vector<TableShape> Shapes() {
  std::vector<TableShape> shapes;
  auto data = ParseCreateTable("data",
                               "CREATE TABLE data (_id INTEGER PRIMARY KEY, package_id INTEGER, mimetype_id INTEGER "
                               "NOT NULL, raw_contact_id INTEGER NOT NULL, data1 TEXT, data2 TEXT, data3 TEXT)");
  auto raw = ParseCreateTable("raw_contacts",
                              "CREATE TABLE raw_contacts (_id INTEGER PRIMARY KEY, contact_id INTEGER, "
                              "display_name TEXT, sort_key TEXT)");
  EXPECT_TRUE(data && raw);
  // As live rows teach them: the rowid column and package_id are NULL, so a
  // record behind a one- or two-byte cell prefix can be read.
  data->usualType = {0, 0, 1, 2};
  data->widthsSeen[7] = 100;
  raw->usualType = {0, 1, 23, 23};
  raw->widthsSeen[4] = 100;
  shapes.push_back(*data);
  shapes.push_back(*raw);
  return shapes;
}

std::vector<Column> DataColumns(std::mt19937& rng) {
  return {Null(),
          Null(),
          Int(1 + rng() % 6),
          Int(1 + rng() % 5000),
          Text("+1 206-555-0" + std::to_string(rng() % 1000)),
          Text(std::to_string(rng() % 4)),
          rng() % 2 ? Null() : Text("Mobile")};
}

std::vector<Column> RawColumns(std::mt19937& rng) {
  const std::string name = "Name " + std::to_string(rng() % 100000);
  return {Null(), Int(1 + rng() % 5000), Text(name), Text(name)};
}

// Random bytes, zero runs, and records in each form the scan reads: whole
// cells, bare records, and cells whose first four bytes a freeblock header
// took.
Bytes NoisyGap(std::mt19937& rng, size_t size) {
  Bytes gap;
  while (gap.size() < size) {
    Bytes piece;
    const std::vector<Column> columns = rng() % 2 ? DataColumns(rng) : RawColumns(rng);
    switch (rng() % 6) {
      case 0:
        // Rowids of one to nine varint bytes.
        piece = Cell(1 + (rng() >> (rng() % 32)) * (uint64_t{1} << (rng() % 32)), columns);
        break;
      case 1: piece = Record(columns); break;
      case 2:
        piece = Cell(1 + rng() % 100000, columns);
        for (size_t i = 0; i < 4 && i < piece.size(); ++i) piece[i] = static_cast<uint8_t>(rng());
        break;
      case 3: piece.assign(1 + rng() % 64, 0); break;
      default:
        piece.resize(1 + rng() % 48);
        for (uint8_t& b : piece) b = static_cast<uint8_t>(rng());
    }
    gap.insert(gap.end(), piece.begin(), piece.end());
  }
  gap.resize(size);
  return gap;
}

using Found = std::tuple<size_t, int64_t, uint32_t, int, size_t>;  // shape, rowid, end, region, values

std::vector<Found> Scan(const Bytes& page, const ScanShapes& shapes) {
  std::vector<Found> found;
  ScanPageImage(page.data(), kPageSize, 2, false, shapes, [&](const Recognised& r) {
    found.emplace_back(r.shape, r.rowid.value_or(-1), r.record->end, static_cast<int>(r.region),
                       r.record->values.size());
  });
  return found;
}

TEST(RecordStarts, SkipNothingTheFullMatchFinds) {
  const std::vector<TableShape> shapes = Shapes();
  ScanShapes full;
  full.shapes = &shapes;
  full.tables = {0, 1};
  full.cellsOnly = {false, false};
  ScanShapes filtered = full;
  AddRecordStarts(filtered);
  ASSERT_EQ(filtered.starts.size(), shapes.size());

  std::mt19937 rng(20261213);
  size_t total = 0;
  for (int round = 0; round < 60; ++round) {
    // An emptied page: everything after the header is the unallocated gap.
    LeafPage leaf(kPageSize);
    leaf.setCellCount(0);
    leaf.setContentStart(kPageSize);
    leaf.gap(0, NoisyGap(rng, kPageSize - 8));
    const Bytes page = leaf.build();
    const std::vector<Found> expected = Scan(page, full);
    EXPECT_EQ(Scan(page, filtered), expected) << "round " << round;
    total += expected.size();
  }
  EXPECT_GT(total, 200u) << "the planted records are found at all";
}

// A freed cell whose bytes were zeroed reads as records of NULLs behind a
// lost prefix: no row, and taken as one it would swallow whatever follows.
TEST(FreeSpaceScan, ZeroedBytesAreNoRecord) {
  const std::vector<TableShape> shapes = Shapes();
  ScanShapes scan;
  scan.shapes = &shapes;
  scan.tables = {0};
  scan.cellsOnly = {false, false};
  AddRecordStarts(scan);
  std::mt19937 rng(5);
  const std::vector<Column> row = DataColumns(rng);
  LeafPage leaf(kPageSize);
  leaf.cell(Cell(1, row));
  leaf.freed(Cell(300, row));  // a three-byte prefix: payload length, two-byte rowid
  leaf.freed(Bytes(24, 0));
  const std::vector<Found> found = Scan(leaf.build(), scan);
  ASSERT_EQ(found.size(), 1u) << "the freed row alone, nothing made of the zeroed cell";
  EXPECT_EQ(std::get<4>(found[0]), row.size());
}

TEST(RecordStarts, ShapeWithoutColumnsStartsNothing) {
  TableShape empty;
  const RecordStarts starts(empty);
  const Bytes bytes = Record({Null(), Int(3), Text("x")});
  for (uint32_t at = 0; at < bytes.size(); ++at)
    EXPECT_FALSE(starts.mayStartAt(bytes.data(), at, static_cast<uint32_t>(bytes.size())));
}

}  // namespace
