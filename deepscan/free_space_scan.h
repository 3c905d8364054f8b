#pragma once
// The recogniser run over one leaf page image: the records of its cells, its
// freeblocks (whose first four bytes the freeblock header overwrote) and the
// unallocated gap between the cell pointer array and the cell content, for
// each of the table shapes it is given.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "deepscan/record_match.h"
#include "deepscan/table_shape.h"
#include "recovery/btree_page.h"

namespace cdv::deep {

enum class Region { kCell, kFreeblock, kGap, kRaw };

struct Recognised {
  size_t shape = 0;              // index into the shapes given
  std::optional<int64_t> rowid;  // absent when the cell prefix was overwritten
  const MatchedRecord* record = nullptr;
  Region region = Region::kCell;
};
using RecordSink = std::function<void(const Recognised&)>;

// Which bytes of free space may begin a cell or a record of one shape, as
// tables over byte values: the scan asks at every byte, and most positions
// fail one or two lookups here before any full match. Each test is a
// necessary condition of the match it stands for, so nothing the full match
// would find is skipped.
class RecordStarts {
 public:
  explicit RecordStarts(const TableShape& shape);
  // The ways a record or cell of the shape may begin at `at`: a bit for
  // each that the tables do not rule out; 0 when none can.
  enum Way : uint8_t {
    kIntactHeader = 1,  // a record whose header length is intact
    kWholeCell = 2,     // a cell: payload length, rowid, record
    kLostOne = 4,       // behind a freeblock header that took 1, 2 or 3 header bytes:
                        // kLostOne << (lost - 1)
  };
  uint8_t waysAt(const uint8_t* page, uint32_t at, uint32_t end) const;
  bool mayStartAt(const uint8_t* page, uint32_t at, uint32_t end) const { return waysAt(page, at, end) != 0; }

 private:
  bool mayBeHeader(const uint8_t* page, uint32_t at, uint32_t end) const;

  // The first columns' serial types are looked at, as the full match does.
  static constexpr uint32_t kColumns = 8;
  // Whether the one-byte serial types from `at` on fit columns `column`,
  // `column` + 1... up to `lastColumn` (exclusive) or the end of the range;
  // a longer type varint leaves the rest to the full match.
  bool typesFit(const uint8_t* page, uint32_t at, uint32_t end, uint32_t column, uint32_t lastColumn) const;

  bool m_isIndex = false;
  uint32_t m_width = 0, m_minWidth = 0;
  std::array<bool, 256> m_headerLength{};                // a one-byte header length that fits, or a longer varint
  std::array<std::array<bool, 256>, kColumns> m_type{};  // a one-byte serial type column c accepts, or a longer varint
  std::array<bool, kFreeblockHeaderSize> m_lostAreNull{};  // the lost header bytes' columns are NULL in live rows
};

struct ScanShapes {
  const std::vector<TableShape>* shapes = nullptr;
  std::vector<size_t> tables;   // shapes to try on table leaf pages
  std::vector<size_t> indexes;  // shapes to try on index leaf pages
  // Shapes too short to tell from noise in unstructured bytes (two columns);
  // they are only read from cells the page's own pointers name.
  std::vector<bool> cellsOnly;
  // One per shape, once the shapes are learnt (AddRecordStarts); without
  // them every position gets the full match.
  std::vector<RecordStarts> starts;
};

// Fills `shapes.starts` from the shapes as they are now.
void AddRecordStarts(ScanShapes& shapes);

// The byte ranges of the freeblocks of a page whose b-tree header is at its
// start (header included), each cut at the page's end; a block shorter than
// its own header is left out.
std::vector<PageRange> FreeblockRanges(const uint8_t* page, uint32_t pageSize);

// A leaf page image (`pageNo` only places the b-tree header of page 1).
// `withCells`: also the records of its live cells (an old version of a page,
// a freelist leaf). A page whose type byte is not a leaf's is scanned as raw
// bytes for intact cells.
void ScanPageImage(const uint8_t* page, uint32_t pageSize, uint32_t pageNo, bool withCells, const ScanShapes& shapes,
                   const RecordSink& sink);

}  // namespace cdv::deep
