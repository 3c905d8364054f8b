// Records and index entries whose free block a later cell shortened, on
// hand-built bytes: what survives the cut is read, and a length that could
// have been cut is never trusted.
#include <gtest/gtest.h>

#include <cstring>

#include "deepscan/btree_walk.h"
#include "deepscan/mime_index_scan.h"
#include "deepscan/record_match.h"
#include "deepscan/table_shape.h"
#include "tests/recovery/page_builder.h"

namespace {

using namespace cdv::deep;
using cdv::kLeafIndexPage;
using namespace cdvtest;

TableShape DataShape(bool fullWidthSeen) {
  auto shape = ParseCreateTable("data",
                                "CREATE TABLE data (_id INTEGER PRIMARY KEY, mimetype_id INTEGER NOT NULL, "
                                "raw_contact_id INTEGER NOT NULL, data1 TEXT, hash_id TEXT)");
  EXPECT_TRUE(shape.has_value());
  shape->widthsSeen[fullWidthSeen ? 5 : 4] = 10;
  return *shape;
}

// A data record whose header-length byte the freeblock header overwrote and
// whose hash_id a later cell took: data1 is read, hash_id is not.
TEST(CutRecords, RecordReadUpToTheCutAtFullWidth) {
  const Bytes record =
      Record({Null(), Int(5), Int(2207), Text("+1 617-555-0127"), Text("dnssRQb4vYYyTe40b9o3ZdZ2Gi0=\n")});
  const uint32_t limit = static_cast<uint32_t>(record.size() - 8);
  MatchedRecord out;
  ASSERT_TRUE(MatchRecord(record.data(), 0, 1, limit, DataShape(true), out));
  ASSERT_EQ(out.values.size(), 5u);
  EXPECT_EQ(out.values[1].integer, 5);
  EXPECT_EQ(out.values[2].integer, 2207);
  EXPECT_EQ(out.values[3].bytes, "+1 617-555-0127");
  EXPECT_EQ(out.values[4].kind, Value::kNull) << "the cut value is not read";
  EXPECT_EQ(out.end, limit);
  const bool matched = MatchRecord(record.data(), 0, 1, limit, DataShape(false), out);
  EXPECT_FALSE(matched && out.values.size() == 5) << "no live row has the full width: not read as cut";
}

// data_mimetype_data1_index entries (mimetype_id, data1, _id) freed on their
// own: the freeblock header over the payload length, header length and the
// first two serial types; then the _id's serial type (2), the mimetype_id,
// the text and the _id.
Bytes Clobbered(const std::string& text, uint16_t id, uint16_t next = 0, uint16_t size = 0) {
  return Concat({BigEndian(next, 2),
                 BigEndian(size ? size : 6 + text.size() + 2, 2),
                 {2, 5},
                 Bytes(text.begin(), text.end()),
                 BigEndian(id, 2)});
}

TEST(CutRecords, IndexEntryEndProvenByTheFirstByteOfItsId) {
  const TableShape shape =
      *ParseCreateIndex("data_mimetype_data1_index",
                        "CREATE INDEX data_mimetype_data1_index ON data (mimetype_id,data1)", DataShape(true));
  const std::map<int64_t, Mime> mimetypes{{5, Mime::kPhone}, {6, Mime::kEmail}};
  struct Case {
    uint8_t mimetype;
    const char* text;
    uint16_t id;
    bool proven;
  };
  // 0x1E93: 0x1E is no byte of a number. 0x2033: a space and '3', as a
  // number cut two bytes short would leave where its _id should be. An
  // address read so far holds its '@': only more of its domain could follow,
  // so '+' (0x2B3B) proves its end and 'm' (0x6D2E) does not.
  for (const Case& c : {Case{5, "+1 206 555 0102", 0x1E93, true}, Case{5, "+1 206 555 0102", 0x2033, false},
                        Case{6, "ada@mail.example", 0x2B3B, true}, Case{6, "ada@mail.example", 0x6D2E, false}}) {
    Bytes page(1024, 0);
    page[0] = kLeafIndexPage;
    const uint16_t at = 600;
    Bytes entry = Clobbered(c.text, c.id);
    entry[5] = c.mimetype;
    std::memcpy(page.data() + at, entry.data(), entry.size());
    page[1] = at >> 8;
    page[2] = at & 0xFF;
    page[5] = at >> 8;  // cell content starts at the free block
    page[6] = at & 0xFF;
    std::vector<MimeIndexEntry> got;
    ScanMimeIndexPage(page.data(), 1024, 2, shape, mimetypes, [&](const MimeIndexEntry& e) { got.push_back(e); });
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].data1, c.text);
    EXPECT_EQ(got[0].dataId, c.id);
    EXPECT_EQ(got[0].endProven, c.proven) << std::hex << c.id;
  }
}

// A page whose last cell was deleted has its header reset: no cells, no
// freeblock chain, the content area empty. The freeblock headers written
// over its entries are still in its gap, each entry ending where its block
// did; the next one may head a block that took in the entries after it.
TEST(CutRecords, IndexEntriesInTheGapOfAnEmptiedPage) {
  const TableShape shape =
      *ParseCreateIndex("data_mimetype_data1_index",
                        "CREATE INDEX data_mimetype_data1_index ON data (mimetype_id,data1)", DataShape(true));
  const std::map<int64_t, Mime> mimetypes{{5, Mime::kPhone}};
  Bytes page(1024, 0);
  page[0] = kLeafIndexPage;
  page[5] = 1024 >> 8;  // cell content starts at the page's end
  const uint16_t at = 600;
  const Bytes first = Clobbered("+1 206 555 0102", 0x1E93, at + 23);
  const Bytes merged = Clobbered("+1 206 555 0199", 0x1E94, 0, 300);
  ASSERT_EQ(first.size(), 23u);
  std::memcpy(page.data() + at, first.data(), first.size());
  std::memcpy(page.data() + at + first.size(), merged.data(), merged.size());
  std::vector<MimeIndexEntry> got;
  ScanMimeIndexPage(page.data(), 1024, 2, shape, mimetypes, [&](const MimeIndexEntry& e) { got.push_back(e); });
  ASSERT_EQ(got.size(), 1u) << "the merged block's end is unknown";
  EXPECT_EQ(got[0].data1, "+1 206 555 0102");
  EXPECT_EQ(got[0].dataId, 0x1E93);
  EXPECT_EQ(got[0].region, Region::kGap);
}

}  // namespace
