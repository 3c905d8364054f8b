#pragma once
// Freed entries of the indexes on phone_lookup (normalized_number or
// min_match, raw_contact_id, data_id, then phone_lookup's rowid) whose first
// four bytes a freeblock header overwrote: the payload length, the header
// length and the serial types of the number and of raw_contact_id. What is
// left is the serial types of data_id and the rowid, then the body. The
// number is dialable text; it is taken only where raw_contact_id's first
// byte is not, so that byte proves where the number ends. The entry ends
// where the header written over it said its block ended, or, in a block
// that took in the entries freed after it, where another entry begins; the
// _ids fill what lies between, each in the width SQLite would have used.
// As with the other indexes, a page whose last cell was deleted keeps such
// entries in its unallocated gap, so the gap is read the same way.
#include <cstdint>
#include <functional>
#include <string_view>

#include "deepscan/free_space_scan.h"
#include "deepscan/table_shape.h"

namespace cdv::deep {

struct LookupIndexEntry {
  int64_t dataId = 0;
  int64_t rawContactId = 0;
  std::string_view number;  // normalized_number or min_match; points into the page
  Region region = Region::kFreeblock;
};

struct LookupIndexScan {
  const TableShape* shape = nullptr;  // the index: number, raw_contact_id, data_id, rowid
  // The index on min_match: its numbers are seven characters at most.
  bool minMatch = false;
  // No raw contact has a larger _id: an _id read past it is misread.
  int64_t maxRawContactId = INT64_MAX;
  std::function<void(const LookupIndexEntry&)> sink;
};

// Whether an index's columns are (number, raw_contact_id, data_id, rowid),
// with the number in `numberColumn`.
bool IsLookupIndexShape(const TableShape& shape, int numberColumn, int rawContactIdColumn, int dataIdColumn);

// The free blocks and the gap of a leaf page of that index.
void ScanLookupIndexPage(const uint8_t* page, uint32_t pageSize, uint32_t pageNo, const LookupIndexScan& scan);

}  // namespace cdv::deep
