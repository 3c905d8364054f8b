#pragma once
// Entries of the index on raw_contacts(sort_key): a sort key and the raw
// contact's _id. An entry is two columns, too short to tell from noise on its
// own, so in free space one is taken only when its text is a sort key that a
// raw_contacts record shows. A freed entry's first four bytes (payload
// length, header length, the two serial types) hold a freeblock header, so
// the text's length comes from that header's size or from the end of the
// free region; the _id's width is the one that leaves a known sort key (or,
// on the index's own pages, the one reading that leaves clean text).
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "deepscan/free_space_scan.h"
#include "deepscan/table_shape.h"

namespace cdv::deep {

struct SortKeyEntry {
  int64_t rawContactId = 0;
  std::string_view sortKey;  // points into the page
  Region region = Region::kCell;
};

struct SortKeyScan {
  const TableShape* shape = nullptr;  // the index: sort_key, rowid
  std::function<bool(std::string_view)> isKnownKey;
  // Whole entries (their header intact) are taken whatever their key: on the
  // index's own pages, where the free bytes are its own entries.
  bool wholeEntriesAnyKey = false;
  // Freed entries are taken whatever their key as well, where exactly one
  // reading fits: only on the index's own pages, and only clean text.
  bool freedEntriesAnyKey = false;
  // Freed entries (their header overwritten) are read at all.
  bool freedEntries = true;
  // No raw contact has a larger _id: an _id read past it is misread.
  int64_t maxRawContactId = INT64_MAX;
  size_t longestKey = 0;
  // The known keys' lengths by their first two bytes (big-endian), each list
  // ascending, to find an entry whose end nothing marks; and which lengths any
  // known key has (index: length, up to longestKey). Both only rule out text
  // that cannot be a known key before it is looked up.
  std::unordered_map<uint16_t, std::vector<uint32_t>> lengthsByStart;
  std::vector<bool> keyLengths;
  std::function<void(const SortKeyEntry&)> sink;
};

// A leaf index page image of that index; `withCells`: its cells as well.
void ScanSortKeyPage(const uint8_t* page, uint32_t pageSize, uint32_t pageNo, bool withCells, const SortKeyScan& scan);

}  // namespace cdv::deep
