#pragma once
// Freed entries of data_mimetype_data1_index (mimetype_id, data1, data _id)
// whose first four bytes a freeblock header overwrote: the payload length,
// the header length and the serial types of mimetype_id and data1. What is
// left is the serial type of the data _id, then the body. The entry's end
// is where the freeblock header written over it said its block ended, and it
// must be followed by the end of the free region or by another entry.
// A page whose last cell was deleted has its header reset: its freeblock
// chain is gone, but the freeblock headers written over its entries are
// still in its unallocated gap, so the gap is read the same way.
#include <cstdint>
#include <functional>
#include <map>
#include <string_view>

#include "deepscan/free_space_scan.h"
#include "deepscan/pieces.h"
#include "deepscan/table_shape.h"

namespace cdv::deep {

struct MimeIndexEntry {
  int64_t dataId = 0;
  Mime mime = Mime::kOther;
  std::string_view data1;  // points into the page
  // The _id's first byte could not be a byte of data1's text: the text ends
  // where the _id begins, so a later cell did not cut the block short.
  bool endProven = false;
  Region region = Region::kFreeblock;  // a freeblock of the chain, or the gap
};

using MimeIndexSink = std::function<void(const MimeIndexEntry&)>;

// The free blocks and the gap of a leaf index page image of that index.
void ScanMimeIndexPage(const uint8_t* page, uint32_t pageSize, uint32_t pageNo, const TableShape& shape,
                       const std::map<int64_t, Mime>& mimetypes, const MimeIndexSink& sink);

}  // namespace cdv::deep
