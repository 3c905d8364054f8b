#include "deepscan/free_space_scan.h"

#include <algorithm>

#include "deepscan/btree_walk.h"
#include "recovery/btree_page.h"

namespace cdv::deep {
namespace {

// A freeblock header over a cell prefix of 4 - lost bytes took the first
// `lost` header bytes; only columns that are NULL in live rows can stand in
// for the lost serial types.
bool LostColumnsAreNull(const TableShape& shape, uint32_t lost) {
  for (uint32_t c = 0; c + 1 < lost; ++c)
    if (c >= shape.usualType.size() || shape.usualType[c] != 0) return false;
  return true;
}

bool AllNull(const MatchedRecord& record) {
  for (const Value& v : record.values)
    if (v.kind != Value::kNull) return false;
  return true;
}

// The shortest cell prefix (payload length, then the rowid on table pages)
// a freeblock header can have overwritten: one byte of payload length, and
// one of rowid.
uint32_t ShortestPrefixOf(bool isIndex) { return isIndex ? 1 : 2; }
uint32_t ShortestPrefix(const TableShape& shape) { return ShortestPrefixOf(shape.isIndex); }

class PageScanner {
 public:
  PageScanner(const uint8_t* page, uint32_t pageSize, const ScanShapes& shapes, const std::vector<size_t>& tryShapes,
              const RecordSink& sink)
      : m_page(page), m_pageSize(pageSize), m_shapes(shapes), m_tryShapes(tryShapes), m_sink(sink) {
    for (size_t s : tryShapes)
      if (!shapes.cellsOnly[s]) m_freeSpaceShapes.push_back(s);
  }

  void cells(uint32_t header) {
    std::vector<uint32_t> offsets;
    CellOffsets(m_page, m_pageSize, header, offsets);
    for (uint32_t at : offsets) {
      for (size_t s : m_tryShapes) {
        int64_t rowid;
        if (MatchCell(m_page, at, m_pageSize, (*m_shapes.shapes)[s], rowid, m_record)) {
          emit(s, rowid, Region::kCell);
          break;
        }
      }
    }
  }

  // Free bytes: cells one after another. A freed cell's first four bytes
  // hold a freeblock header (its own, or one of a block it was merged into),
  // so a cell is looked for at each position three ways: intact, as a record
  // behind an overwritten prefix of four bytes or more, and, where a cell
  // should begin (the region's start, the end of the record before), as a
  // record whose header lost its first bytes.
  void raw(uint32_t begin, uint32_t end, Region region) {
    uint32_t at = begin;
    bool cellStart = region == Region::kFreeblock;
    while (at < end) {
      if (!mayStartAt(at, end)) {
        cellStart = false;
        ++at;
        continue;
      }
      // In a freeblock the next cell starts where a record ends; in the gap of
      // an emptied page cells lie one after another from an unknown start,
      // so a record there must end where another begins or at the gap's end.
      if (matchShortPrefix(at, end, region, !cellStart)) continue;
      cellStart = false;
      bool found = false;
      // A cell begins with its payload length: at least 2, inside the range.
      const bool mayBeCell = m_page[at] >= 0x80 || (m_page[at] >= 2 && m_page[at] <= end - at);
      for (size_t s : m_freeSpaceShapes) {
        const TableShape& shape = (*m_shapes.shapes)[s];
        int64_t rowid;
        if (mayBeCell && may(s, RecordStarts::kWholeCell) && MatchCell(m_page, at, end, shape, rowid, m_record)) {
          emit(s, rowid, region);
        } else if (may(s, RecordStarts::kIntactHeader) && MayMatchRecord(m_page, at, 0, end, shape) &&
                   MatchRecord(m_page, at, 0, end, shape, m_record)) {
          emit(s, std::nullopt, region);
        } else {
          continue;
        }
        at = m_record.end;
        found = true;
        cellStart = true;
        break;
      }
      if (!found) ++at;
    }
  }

 private:
  // A cell at `at` whose prefix (payload length, rowid) was shorter than the
  // freeblock header: the header-length byte and the first serial types are
  // gone. Only columns that are NULL in live rows can stand in for the lost
  // types. Moves `at` past the record when one is found.
  bool matchShortPrefix(uint32_t& at, uint32_t end, Region region, bool mustChain) {
    for (size_t s : m_freeSpaceShapes) {
      const TableShape& shape = (*m_shapes.shapes)[s];
      for (uint32_t prefix = kFreeblockHeaderSize - 1; prefix >= ShortestPrefix(shape); --prefix) {
        const uint32_t lost = kFreeblockHeaderSize - prefix;
        if (!may(s, static_cast<uint8_t>(RecordStarts::kLostOne << (lost - 1))) || !LostColumnsAreNull(shape, lost))
          continue;
        if (at + prefix >= end) continue;
        if (MayMatchRecord(m_page, at + prefix, lost, end, shape) &&
            MatchRecord(m_page, at + prefix, lost, end, shape, m_record)) {
          // Zeroed bytes read as a record of NULLs alone: no row at all.
          if (AllNull(m_record)) continue;
          if (mustChain && m_record.end != end && !startsRecord(m_record.end, end, shape)) continue;
          emit(s, std::nullopt, region);
          at = m_record.end;
          return true;
        }
      }
    }
    return false;
  }

  // True when a cell of `shape` begins at `at`: an intact one, or a freed one
  // whose freeblock header took its prefix and perhaps its first header
  // bytes.
  bool startsRecord(uint32_t at, uint32_t end, const TableShape& shape) {
    MatchedRecord& next = m_next;
    int64_t rowid;
    if (MatchCell(m_page, at, end, shape, rowid, next)) return true;
    for (uint32_t prefix = 2; prefix <= kFreeblockHeaderSize + 2; ++prefix) {
      const uint32_t lost = prefix < kFreeblockHeaderSize ? kFreeblockHeaderSize - prefix : 0;
      if (at + prefix < end && (lost == 0 || LostColumnsAreNull(shape, lost)) &&
          MayMatchRecord(m_page, at + prefix, lost, end, shape) &&
          MatchRecord(m_page, at + prefix, lost, end, shape, next))
        return true;
    }
    return false;
  }

  // Fills m_ways for the shapes tried; false when no shape can begin at `at`.
  bool mayStartAt(uint32_t at, uint32_t end) {
    if (m_shapes.starts.size() != m_shapes.shapes->size()) return true;  // m_ways: every way
    if (m_page[at] == 0 && zeroedFrom(at + kFreeblockHeaderSize, end)) return false;
    bool any = false;
    for (size_t s : m_freeSpaceShapes) {
      m_ways[s] = m_shapes.starts[s].waysAt(m_page, at, end);
      any = any || m_ways[s] != 0;
    }
    return any;
  }
  bool may(size_t shape, uint8_t way) const { return (m_ways[shape] & way) != 0; }

  // A zero byte at a position, and zeros from `from` on for as many bytes
  // as the widest shape has columns (or to the range's end): no cell (its
  // payload length would be 0), no intact header (its length would be 0),
  // and behind a lost prefix only serial types 0, a record of NULLs, which
  // is no row. Zeroed pages and the ends of gaps are long runs of them.
  bool zeroedFrom(uint32_t from, uint32_t end) {
    if (from >= end) return true;
    if (m_zerosEnd < from || m_zerosFrom > from) {
      m_zerosFrom = from;
      m_zerosEnd = from;
      while (m_zerosEnd < end && m_page[m_zerosEnd] == 0) ++m_zerosEnd;
    }
    return m_zerosEnd >= end || m_zerosEnd - from >= widest();
  }
  uint32_t widest() {
    if (m_widest == 0)
      for (size_t s : m_tryShapes) m_widest = std::max(m_widest, (*m_shapes.shapes)[s].maxWidth());
    return m_widest;
  }

  void emit(size_t shape, std::optional<int64_t> rowid, Region region) {
    Recognised r;
    r.shape = shape;
    r.record = &m_record;
    r.region = region;
    const TableShape& s = (*m_shapes.shapes)[shape];
    if (s.isIndex) {
      // An index entry ends with the table's rowid.
      const Value& last = m_record.values.back();
      if (m_record.values.size() == s.columns.size() && last.kind == Value::kInt) r.rowid = last.integer;
    } else {
      r.rowid = rowid;
    }
    m_sink(r);
  }

  const uint8_t* m_page;
  uint32_t m_pageSize;
  const ScanShapes& m_shapes;
  const std::vector<size_t>& m_tryShapes;
  std::vector<size_t> m_freeSpaceShapes;  // those of m_tryShapes read outside cells too
  const RecordSink& m_sink;
  MatchedRecord m_record;
  MatchedRecord m_next;  // the record after one found, when its end must be another's start
  // RecordStarts ways by shape at the position being read; every way when
  // the shapes have no tables.
  std::vector<uint8_t> m_ways = std::vector<uint8_t>(m_shapes.shapes->size(), 0xFF);
  uint32_t m_zerosFrom = 0, m_zerosEnd = 0;  // a run of zero bytes seen last
  uint32_t m_widest = 0;                     // the most columns of the shapes tried
};

}  // namespace

RecordStarts::RecordStarts(const TableShape& shape)
    : m_isIndex(shape.isIndex), m_width(shape.maxWidth()), m_minWidth(shape.minWidth) {
  if (m_width == 0) return;
  for (uint32_t b = 0; b < 256; ++b) {
    // A header of one to nine bytes per column.
    m_headerLength[b] = b >= 0x80 || (b >= 1 + m_minWidth && b <= 1 + 9 * m_width);
    for (uint32_t c = 0; c < kColumns; ++c)
      m_type[c][b] = b >= 0x80 || (c < m_width && (SerialTypeClass(b) & shape.allowed[c]) != 0);
  }
  for (uint32_t lost = 1; lost < kFreeblockHeaderSize; ++lost)
    m_lostAreNull[lost] = lost <= m_width && LostColumnsAreNull(shape, lost);
}

bool RecordStarts::typesFit(const uint8_t* page, uint32_t at, uint32_t end, uint32_t column,
                            uint32_t lastColumn) const {
  for (; column < lastColumn && column < kColumns && at < end; ++column, ++at) {
    const uint8_t type = page[at];
    if (type >= 0x80) return true;
    if (!m_type[column][type]) return false;
  }
  return true;
}

bool RecordStarts::mayBeHeader(const uint8_t* page, uint32_t at, uint32_t end) const {
  if (at >= end) return false;
  const uint8_t length = page[at];
  if (!m_headerLength[length]) return false;
  if (length >= 0x80) return true;  // a longer header length: left to the full match
  // Its one-byte serial types, inside the header, each fitting its column.
  if (length > end - at) return false;
  return typesFit(page, at + 1, at + length, 0, m_width);
}

uint8_t RecordStarts::waysAt(const uint8_t* page, uint32_t at, uint32_t end) const {
  if (m_width == 0 || at >= end) return 0;
  uint8_t ways = 0;
  if (mayBeHeader(page, at, end)) ways |= kIntactHeader;
  // A record behind a cell prefix of 1 to 3 bytes: the freeblock header
  // took the prefix and the header's first `lost` bytes, so the bytes left,
  // from just past the freeblock header, are the types of column lost - 1
  // and on, at least up to the fewest columns a record has.
  const uint32_t firstLeft = at + kFreeblockHeaderSize;
  if (firstLeft < end) {
    for (uint32_t prefix = ShortestPrefixOf(m_isIndex); prefix < kFreeblockHeaderSize; ++prefix) {
      const uint32_t lost = kFreeblockHeaderSize - prefix;
      if (m_lostAreNull[lost] && typesFit(page, firstLeft, end, lost - 1, std::max(m_minWidth, lost)))
        ways |= static_cast<uint8_t>(kLostOne << (lost - 1));
    }
  }
  // A whole cell: payload length and, on a table page, the rowid (varints),
  // then an intact record header.
  uint32_t recordAt = at;
  for (int varints = m_isIndex ? 1 : 2; varints > 0; --varints) {
    uint32_t n = 0;
    while (n < 8 && recordAt + n < end && (page[recordAt + n] & 0x80)) ++n;
    if (recordAt + n >= end) return ways;  // a varint running past the range
    recordAt += n + 1;
  }
  if (mayBeHeader(page, recordAt, end)) ways |= kWholeCell;
  return ways;
}

void AddRecordStarts(ScanShapes& shapes) {
  shapes.starts.clear();
  for (const TableShape& shape : *shapes.shapes) shapes.starts.emplace_back(shape);
}

std::vector<PageRange> FreeblockRanges(const uint8_t* page, uint32_t pageSize) {
  std::vector<uint32_t> chain;
  FreeblockChain(page, pageSize, chain);
  std::vector<PageRange> blocks;
  for (uint32_t at : chain) {
    // Freeblock header: next freeblock's offset, this block's size.
    const uint32_t end = at + Get16(page + at + kFreeblockSizeAt);
    if (end < at + kFreeblockHeaderSize) continue;
    blocks.push_back({at, end > pageSize ? pageSize : end});
  }
  return blocks;
}

void ScanPageImage(const uint8_t* page, uint32_t pageSize, uint32_t pageNo, bool withCells, const ScanShapes& shapes,
                   const RecordSink& sink) {
  const uint32_t h = BtreeHeaderOffset(pageNo);
  if (h + kLeafHeaderSize > pageSize) return;
  const uint8_t kind = page[h];
  if (kind != kLeafTablePage && kind != kLeafIndexPage) {
    // An interior index page holds whole entries as well (each behind a
    // child pointer), and keeps freed ones in its free space.
    PageScanner scanner(page, pageSize, shapes, kind == kInteriorIndexPage ? shapes.indexes : shapes.tables, sink);
    scanner.raw(h, pageSize, Region::kRaw);
    return;
  }
  PageScanner scanner(page, pageSize, shapes, kind == kLeafTablePage ? shapes.tables : shapes.indexes, sink);
  if (withCells) scanner.cells(h);
  // The b-tree helpers read the header at the page's start.
  if (h == 0) {
    for (const PageRange& block : FreeblockRanges(page, pageSize))
      scanner.raw(block.begin, block.end, Region::kFreeblock);
    const PageRange gap = LeafGap(page, pageSize);
    scanner.raw(gap.begin, gap.end, Region::kGap);
  }
}

}  // namespace cdv::deep
