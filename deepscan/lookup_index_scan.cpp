#include "deepscan/lookup_index_scan.h"

#include <algorithm>

#include "deepscan/btree_walk.h"
#include "deepscan/lookup_numbers.h"
#include "deepscan/record_match.h"
#include "recovery/btree_page.h"

namespace cdv::deep {
namespace {

// An entry behind a freeblock header: the serial types of data_id and the
// rowid (the record header's last two bytes), then the body: the number,
// raw_contact_id, data_id, the rowid.
constexpr uint32_t kDataIdTypeAt = kFreeblockHeaderSize;
constexpr uint32_t kRowidTypeAt = kDataIdTypeAt + 1;
constexpr uint32_t kNumberAt = kRowidTypeAt + 1;
constexpr uint32_t kMaxIdWidth = 4;     // serial types 1-4
constexpr uint32_t kMaxRawIdWidth = 3;  // raw_contact_id up to 2^23
// Longer than any number the provider normalizes; bytes past it are no
// number's.
constexpr uint32_t kLongestNumber = 40;
// SQLite stores an integer in the narrowest serial type that holds it (0 and
// 1 as types 8 and 9): the smallest value each width 1-4 holds.
constexpr int64_t kNarrowest[kMaxIdWidth + 1] = {0, 2, 0x80, 0x8000, 0x800000};
// Ends tried per page byte for blocks that took in the entries after them,
// at most: a page of noise that looks like such blocks everywhere is read in
// bounded time.
constexpr uint64_t kReadingsPerByte = 4;
constexpr uint8_t kOne = 9;  // serial type of the integer 1, no body bytes: the first rowid

// A positive big-endian integer of `width` bytes at `at` that SQLite would
// have stored in that width, else 0.
int64_t ReadNarrowId(const uint8_t* page, uint32_t at, uint32_t width) {
  if (page[at] & 0x80) return 0;
  int64_t value = 0;
  for (uint32_t b = at; b < at + width; ++b) value = (value << 8) | page[b];
  return value >= kNarrowest[width] ? value : 0;
}

class LookupIndexScanner {
 public:
  LookupIndexScanner(const uint8_t* page, uint32_t pageSize, const LookupIndexScan& scan)
      : m_page(page), m_pageSize(pageSize), m_scan(scan), m_readingsLeft(kReadingsPerByte * pageSize) {}

  void region(uint32_t begin, uint32_t end, Region kind) {
    for (uint32_t at = begin; at + kNumberAt < end; ++at) {
      if (!clobberedHead(at, end)) continue;
      const uint32_t blockEnd = at + Get16(m_page + at + kFreeblockSizeAt);
      LookupIndexEntry e;
      e.region = kind;
      // The entry alone in its block.
      if (read(at, blockEnd, e) && (blockEnd == end || startsEntry(blockEnd, end))) {
        m_scan.sink(e);
        at = blockEnd - 1;
        continue;
      }
      // The head of a block that took in the entries freed after it: it ends
      // where another entry begins, at exactly one place.
      const uint32_t last = std::min(blockEnd, at + kNumberAt + kLongestNumber + kMaxRawIdWidth + 2 * kMaxIdWidth);
      int found = 0;
      LookupIndexEntry only;
      uint32_t past = 0;
      for (uint32_t stop = at + kNumberAt + 2; stop < last && found < 2 && m_readingsLeft > 0; ++stop) {
        --m_readingsLeft;
        if (!read(at, stop, e) || !startsEntry(stop, end)) continue;
        ++found;
        only = e;
        past = stop;
      }
      if (found == 1) {
        m_scan.sink(only);
        at = past - 1;
      }
    }
  }

 private:
  // Four bytes that may be a freeblock header written over an entry: the
  // next block's offset (none, or one further on the page), a size inside
  // the region, then the serial types of data_id and the rowid and the
  // number's first character.
  bool clobberedHead(uint32_t at, uint32_t end) const {
    if (at >= end || end - at <= kNumberAt) return false;
    const uint32_t next = Get16(m_page + at + kFreeblockNextAt);
    const uint32_t size = Get16(m_page + at + kFreeblockSizeAt);
    if ((next != 0 && (next <= at || next + kFreeblockHeaderSize > m_pageSize)) || size <= kNumberAt || size > end - at)
      return false;
    const uint8_t dataIdType = m_page[at + kDataIdTypeAt], rowidType = m_page[at + kRowidTypeAt];
    return dataIdType >= 1 && dataIdType <= kMaxIdWidth &&
           ((rowidType >= 1 && rowidType <= kMaxIdWidth) || rowidType == kOne) &&
           IsDialable(static_cast<char>(m_page[at + kNumberAt]));
  }

  // The entry behind the header at `at` whose body ends at `stop`. The
  // number ends at the first byte that is no dialable character (or a '+'
  // after its start): raw_contact_id's first byte must be one, or a later
  // cell written over the entry's end could pass the bytes after a cut-off
  // number for its _ids. The _ids then fill the rest exactly.
  bool read(uint32_t at, uint32_t stop, LookupIndexEntry& e) const {
    const uint32_t dataIdWidth = m_page[at + kDataIdTypeAt];
    const uint8_t rowidType = m_page[at + kRowidTypeAt];
    const uint32_t rowidWidth = rowidType == kOne ? 0 : rowidType;
    const uint32_t numberAt = at + kNumberAt;
    if (stop < numberAt + 1 + 1 + dataIdWidth + rowidWidth) return false;
    const uint32_t rowidAt = stop - rowidWidth, dataIdAt = rowidAt - dataIdWidth;
    uint32_t numberEnd = numberAt;
    while (numberEnd < dataIdAt && IsDialable(static_cast<char>(m_page[numberEnd])) &&
           (m_page[numberEnd] != '+' || numberEnd == numberAt))
      ++numberEnd;
    const uint32_t length = numberEnd - numberAt, rawIdWidth = dataIdAt - numberEnd;
    if (length == 0 || length > (m_scan.minMatch ? kMinMatchLength : kLongestNumber) || rawIdWidth < 1 ||
        rawIdWidth > kMaxRawIdWidth)
      return false;
    const std::string_view number(reinterpret_cast<const char*>(m_page + numberAt), length);
    if (number.find_first_of("0123456789") == std::string_view::npos) return false;
    const int64_t raw = ReadNarrowId(m_page, numberEnd, rawIdWidth);
    const int64_t dataId = ReadNarrowId(m_page, dataIdAt, dataIdWidth);
    if (raw == 0 || raw > m_scan.maxRawContactId || dataId == 0 ||
        (rowidWidth > 0 && ReadNarrowId(m_page, rowidAt, rowidWidth) == 0))
      return false;
    e.dataId = dataId;
    e.rawContactId = raw;
    e.number = number;
    return true;
  }

  bool startsEntry(uint32_t at, uint32_t end) const {
    if (clobberedHead(at, end)) return true;
    MatchedRecord record;
    int64_t rowid;
    return MatchCell(m_page, at, end, *m_scan.shape, rowid, record);
  }

  const uint8_t* m_page;
  uint32_t m_pageSize;
  const LookupIndexScan& m_scan;
  uint64_t m_readingsLeft;
};

}  // namespace

bool IsLookupIndexShape(const TableShape& shape, int numberColumn, int rawContactIdColumn, int dataIdColumn) {
  return shape.isIndex && shape.columns.size() == 4 && numberColumn == 0 && rawContactIdColumn == 1 &&
         dataIdColumn == 2;
}

void ScanLookupIndexPage(const uint8_t* page, uint32_t pageSize, uint32_t pageNo, const LookupIndexScan& scan) {
  // The b-tree helpers read the header at the page's start.
  const uint32_t h = BtreeHeaderOffset(pageNo);
  if (!scan.shape || h != 0 || kLeafHeaderSize > pageSize || page[0] != kLeafIndexPage) return;
  LookupIndexScanner scanner(page, pageSize, scan);
  for (const PageRange& block : FreeblockRanges(page, pageSize))
    scanner.region(block.begin, block.end, Region::kFreeblock);
  const PageRange gap = LeafGap(page, pageSize);
  scanner.region(gap.begin, gap.end, Region::kGap);
}

}  // namespace cdv::deep
