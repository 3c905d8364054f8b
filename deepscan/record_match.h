#pragma once
// The record recogniser: decodes an SQLite record (header length, serial
// types, body) at a position of a byte range and accepts it only when it fits
// a table's shape. All reads stay inside [0, limit) of the range.
#include <cstdint>
#include <string_view>
#include <vector>

#include "deepscan/table_shape.h"

namespace cdv::deep {

struct Value {
  enum Kind : uint8_t { kNull, kInt, kReal, kText, kBlob } kind = kNull;
  int64_t integer = 0;
  std::string_view bytes;  // text and BLOB bodies, pointing into the scanned range
};

struct MatchedRecord {
  uint32_t end = 0;  // offset just past the record's body
  std::vector<uint64_t> serialTypes;
  std::vector<Value> values;
};

// SQLite varint at data[at], reading no byte at or past `limit`: its length,
// or 0 when it runs past the limit.
uint32_t ReadVarint(const uint8_t* data, uint32_t at, uint32_t limit, uint64_t& value);

// A record whose header begins at `at`. `lost` > 0: the first `lost` bytes of
// the header were overwritten (a freeblock header over a short cell prefix):
// the header-length byte and the one-byte serial types of the first lost - 1
// columns, which are taken from the shape's usual types. `at + lost` must not
// lie before the range.
bool MatchRecord(const uint8_t* data, uint32_t at, uint32_t lost, uint32_t limit, const TableShape& shape,
                 MatchedRecord& out);

// An intact leaf cell at `at`: payload length, the rowid (table pages only),
// then a record exactly that long. `rowid` receives the rowid.
bool MatchCell(const uint8_t* data, uint32_t at, uint32_t limit, const TableShape& shape, int64_t& rowid,
               MatchedRecord& out);

}  // namespace cdv::deep
