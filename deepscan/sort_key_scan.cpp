#include "deepscan/sort_key_scan.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "base/codepage.h"
#include "deepscan/btree_walk.h"
#include "deepscan/rebuild.h"
#include "deepscan/record_match.h"
#include "recovery/btree_page.h"

namespace cdv::deep {
namespace {

constexpr uint32_t kMaxRowidWidth = 3;  // serial types 1-3: _id up to 2^23
// How many header-less entries, each heading a block that took in the next,
// may follow one another before an entry whose end is marked.
constexpr int kFollowDepth = 3;
// The longest key read without anything else showing it: a display name,
// far longer than most.
constexpr uint32_t kLongestUnknownKey = 128;
// Readings of unknown keys tried per page byte, at most: a page of noise
// that looks like freed entries everywhere is read in bounded time.
constexpr uint64_t kReadingsPerByte = 4;

// SQLite stores an integer in the narrowest serial type that holds it: an
// _id read with a wider type than it needs was read from the wrong bytes.
bool FitsWidth(int64_t value, uint32_t width) {
  const int64_t floor = width == 1 ? 1 : int64_t{1} << (8 * (width - 1) - 1);
  return value >= floor && value < (int64_t{1} << (8 * width - 1));
}

// Big-endian _id of `width` bytes at `at`, 0 when it cannot be one.
int64_t ReadRowid(const uint8_t* page, uint32_t at, uint32_t width, int64_t maxRowid) {
  if (page[at] & 0x80) return 0;  // a negative _id
  int64_t value = 0;
  for (uint32_t b = at; b < at + width; ++b) value = (value << 8) | page[b];
  return FitsWidth(value, width) && value <= maxRowid ? value : 0;
}

class SortKeyScanner {
 public:
  SortKeyScanner(const uint8_t* page, uint32_t pageSize, const SortKeyScan& scan)
      : m_page(page), m_pageSize(pageSize), m_scan(scan), m_readingsLeft(kReadingsPerByte * pageSize) {}

  // An intact entry at `at`; moves `at` past it.
  bool cell(uint32_t& at, uint32_t limit, Region region) {
    int64_t unused;
    if (!MatchCell(m_page, at, limit, *m_scan.shape, unused, m_record)) return false;
    if (m_record.values.size() != 2 || m_record.values[0].kind != Value::kText ||
        m_record.values[1].kind != Value::kInt || m_record.values[1].integer <= 0)
      return false;
    if (region != Region::kCell) {
      // A sort key is clean text: a "cell" whose text holds a freeblock
      // header is stale bytes running into a freed entry, which must not
      // be skipped over.
      if (!IsCleanText(m_record.values[0].bytes)) return false;
      if (!m_scan.wholeEntriesAnyKey && !m_scan.isKnownKey(m_record.values[0].bytes)) return false;
    }
    m_scan.sink({m_record.values[1].integer, m_record.values[0].bytes, region});
    at = m_record.end;
    return true;
  }

  // Free bytes [begin, end): intact entries, and freed ones whose header is
  // gone.
  void region(uint32_t begin, uint32_t end, Region region) {
    m_followed.clear();
    uint32_t at = begin;
    while (at + kFreeblockHeaderSize < end) {
      if (cell(at, end, region)) continue;
      if (!m_scan.freedEntries) {
        ++at;
        continue;
      }
      // An entry whose key nothing else shows is only looked for behind a
      // freeblock header.
      const bool anyKey = m_scan.freedEntriesAnyKey && m_readingsLeft > 0 && freeblockHeaderAt(at);
      // A freeblock header of the freed entry itself: its size is the cell's.
      const uint32_t size = Get16(m_page + at + kFreeblockSizeAt);
      if (size > kFreeblockHeaderSize && size <= end - at &&
          clobbered(at + kFreeblockHeaderSize, at + size, region, anyKey)) {
        at += size;
        continue;
      }
      // The last entry of a free region ends with it.
      if (clobbered(at + kFreeblockHeaderSize, end, region, anyKey)) break;
      // The first entry of a block that took in the entries after it.
      if (const uint32_t next = followed(at, end, region)) {
        at = next;
        continue;
      }
      if (anyKey) {
        if (const uint32_t next = followedAnyKey(at, end, region)) {
          at = next;
          continue;
        }
      }
      ++at;
    }
  }

 private:
  // Four bytes that may be a freeblock header: the next freeblock's offset
  // (none, or one further on) and a size that fits the page.
  bool freeblockHeaderAt(uint32_t at) const {
    const uint32_t next = Get16(m_page + at);
    const uint32_t size = Get16(m_page + at + kFreeblockSizeAt);
    if (size <= kFreeblockHeaderSize || size > m_pageSize - at) return false;
    if (next == 0) return true;
    // The block it names held a header of its own, naming none or one
    // further on.
    if (next <= at || next + kFreeblockHeaderSize > m_pageSize) return false;
    const uint32_t after = Get16(m_page + next);
    return after == 0 || after > next;
  }

  // A header-less entry at `at` (its first four bytes overwritten) whose
  // text is a known key of any length and that another entry or the
  // region's end follows, for exactly one text length and _id width: the
  // offset past it, or 0.
  uint32_t followed(uint32_t at, uint32_t end, Region region) {
    const uint32_t begin = at + kFreeblockHeaderSize;
    if (begin + 2 > end) return 0;
    const auto lengths = m_scan.lengthsByStart.find(Get16(m_page + begin));
    if (lengths == m_scan.lengthsByStart.end()) return 0;
    int found = 0;
    SortKeyEntry entry;
    uint32_t past = 0;
    for (uint32_t length : lengths->second) {
      int known = -1;  // looked up once, for the first width that fits
      for (uint32_t width = 1; width <= kMaxRowidWidth; ++width) {
        const uint32_t textEnd = begin + length;
        if (textEnd + width > end) continue;
        const std::string_view text(reinterpret_cast<const char*>(m_page + begin), length);
        if (known < 0) known = m_scan.isKnownKey(text);
        if (!known) continue;
        const int64_t value = ReadRowid(m_page, textEnd, width, m_scan.maxRawContactId);
        const uint32_t stop = textEnd + width;
        if (value <= 0 || !(stop == end || startsEntry(stop, end, false))) continue;
        ++found;
        entry = {value, text, region};
        past = stop;
      }
    }
    if (found != 1) return 0;
    m_scan.sink(entry);
    return past;
  }

  // The same for an entry whose key nothing else shows: clean text of any
  // length, then an _id, then another entry or the region's end, read in
  // exactly one way. The entry after it may itself head a block that took
  // in entries after it, `depth` deep; `sink` false: only whether it is one.
  uint32_t followedAnyKey(uint32_t at, uint32_t end, Region region, int depth = kFollowDepth, bool sink = true) {
    const uint32_t begin = at + kFreeblockHeaderSize;
    int found = 0;
    SortKeyEntry entry;
    uint32_t past = 0;
    // The text ends at a character boundary before the first byte that
    // clean text cannot hold.
    for (uint32_t textEnd = begin; textEnd < end && textEnd - begin < kLongestUnknownKey;) {
      const uint8_t lead = m_page[textEnd];
      const uint32_t length = lead < 0x80                   ? 1
                              : lead >= 0xC2 && lead < 0xE0 ? 2
                              : lead >= 0xE0 && lead < 0xF0 ? 3
                              : lead >= 0xF0 && lead < 0xF5 ? 4
                                                            : 0;
      if (length == 0 || lead < 0x20 || lead == 0x7F || textEnd + length > end ||
          !IsValidUtf8(std::string_view(reinterpret_cast<const char*>(m_page + textEnd), length)))
        break;
      textEnd += length;
      for (uint32_t width = 1; width <= kMaxRowidWidth && textEnd + width <= end; ++width) {
        if (m_readingsLeft == 0) return 0;
        --m_readingsLeft;
        const int64_t value = ReadRowid(m_page, textEnd, width, m_scan.maxRawContactId);
        const uint32_t stop = textEnd + width;
        if (value <= 0 || !(stop == end || startsEntry(stop, end, true, depth))) continue;
        if (++found > 1) return 0;
        entry = {value, std::string_view(reinterpret_cast<const char*>(m_page + begin), textEnd - begin), region};
        past = stop;
      }
    }
    if (found != 1) return 0;
    if (sink) m_scan.sink(entry);
    return past;
  }

  // An intact entry (its payload length ends it exactly), or a header-less
  // one that its freeblock header's size ends, with a known key (or any,
  // when `anyKey`, and then also one another entry follows), at `at`.
  bool startsEntry(uint32_t at, uint32_t end, bool anyKey, int depth = 0) {
    if (at + kFreeblockHeaderSize >= end) return false;
    int64_t unused;
    MatchedRecord record;
    if (MatchCell(m_page, at, end, *m_scan.shape, unused, record) && record.values.size() == 2 &&
        record.values[0].kind == Value::kText)
      return true;
    const uint32_t size = Get16(m_page + at + kFreeblockSizeAt);
    int64_t id;
    std::string_view key;
    const bool anyHere = anyKey && freeblockHeaderAt(at);
    if (size > kFreeblockHeaderSize && size <= end - at &&
        decode(at + kFreeblockHeaderSize, at + size, anyHere, id, key))
      return true;
    if (!anyHere || depth <= 0) return false;
    // Asked again for the same bytes from other readings before them: each
    // position and depth is worked out once.
    const uint64_t place = uint64_t{at} * (kFollowDepth + 1) + static_cast<uint64_t>(depth);
    const auto known = m_followed.find(place);
    if (known != m_followed.end()) return known->second;
    const bool followed = followedAnyKey(at, end, Region::kCell, depth - 1, false) != 0;
    m_followed.emplace(place, followed);
    return followed;
  }

  bool clobbered(uint32_t begin, uint32_t end, Region region, bool anyKey) {
    int64_t id;
    std::string_view key;
    if (!decode(begin, end, anyKey, id, key)) return false;
    m_scan.sink({id, key, region});
    return true;
  }

  // Text then a big-endian _id filling [begin, end) exactly, for the one _id
  // width that leaves a known sort key (any clean text when `anyKey`).
  bool decode(uint32_t begin, uint32_t end, bool anyKey, int64_t& id, std::string_view& key) const {
    int found = 0;
    for (uint32_t width = 1; width <= kMaxRowidWidth; ++width) {
      if (end - begin <= width) break;
      const uint32_t textEnd = end - width;
      const std::string_view text(reinterpret_cast<const char*>(m_page + begin), textEnd - begin);
      if (!(anyKey ? !text.empty() && IsCleanText(text) : isKnown(text))) continue;
      const int64_t value = ReadRowid(m_page, textEnd, width, m_scan.maxRawContactId);
      if (value <= 0) continue;
      ++found;
      id = value;
      key = text;
    }
    return found == 1;
  }

  bool isKnown(std::string_view text) const {
    return text.size() <= m_scan.longestKey && mayBeKey(text) && m_scan.isKnownKey(text);
  }

  // False when no known key has this text's length and first two bytes.
  bool mayBeKey(std::string_view text) const {
    if (text.size() >= m_scan.keyLengths.size() || !m_scan.keyLengths[text.size()]) return false;
    if (text.size() < 2) return true;
    const auto lengths = m_scan.lengthsByStart.find(Get16(reinterpret_cast<const uint8_t*>(text.data())));
    return lengths != m_scan.lengthsByStart.end() &&
           std::binary_search(lengths->second.begin(), lengths->second.end(), static_cast<uint32_t>(text.size()));
  }

  const uint8_t* m_page;
  uint32_t m_pageSize;
  const SortKeyScan& m_scan;
  MatchedRecord m_record;
  // (position, depth) -> whether a header-less entry there is followed by
  // another, for the region being read.
  std::unordered_map<uint64_t, bool> m_followed;
  uint64_t m_readingsLeft;
};

}  // namespace

void ScanSortKeyPage(const uint8_t* page, uint32_t pageSize, uint32_t pageNo, bool withCells, const SortKeyScan& scan) {
  const uint32_t h = BtreeHeaderOffset(pageNo);
  if (!scan.shape || h + kLeafHeaderSize > pageSize || page[h] != kLeafIndexPage) return;
  SortKeyScanner scanner(page, pageSize, scan);
  if (withCells) {
    std::vector<uint32_t> offsets;
    CellOffsets(page, pageSize, h, offsets);
    for (uint32_t at : offsets) scanner.cell(at, pageSize, Region::kCell);
  }
  // The b-tree helpers read the header at the page's start.
  if (h != 0) return;
  for (const PageRange& block : FreeblockRanges(page, pageSize))
    scanner.region(block.begin, block.end, Region::kFreeblock);
  const PageRange gap = LeafGap(page, pageSize);
  scanner.region(gap.begin, gap.end, Region::kGap);
}

}  // namespace cdv::deep
