#pragma once
// The recogniser run over one leaf page image: the records of its cells, its
// freeblocks (whose first four bytes the freeblock header overwrote) and the
// unallocated gap between the cell pointer array and the cell content, for
// each of the table shapes it is given.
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

struct ScanShapes {
  const std::vector<TableShape>* shapes = nullptr;
  std::vector<size_t> tables;   // shapes to try on table leaf pages
  std::vector<size_t> indexes;  // shapes to try on index leaf pages
  // Shapes too short to tell from noise in unstructured bytes (two columns);
  // they are only read from cells the page's own pointers name.
  std::vector<bool> cellsOnly;
};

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
