#pragma once
// The record recogniser: decodes an SQLite record (header length, serial
// types, body) at a position of a byte range and accepts it only when it fits
// a table's shape. All reads stay inside [0, limit) of the range.
#include <cstdint>
#include <string_view>
#include <vector>

#include "deepscan/table_shape.h"
#include "recovery/serial_type.h"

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
// `decodeColumns`: only the values of the first columns are decoded (the
// others are left out of `out.values`); every serial type is still read.
bool MatchRecord(const uint8_t* data, uint32_t at, uint32_t lost, uint32_t limit, const TableShape& shape,
                 MatchedRecord& out, uint32_t decodeColumns = UINT32_MAX);

// False when MatchRecord with the same arguments is false for certain, read
// from the first bytes alone: the scans of free space ask at every byte, and
// most positions fail here.
inline bool MayMatchRecord(const uint8_t* data, uint32_t at, uint32_t lost, uint32_t limit, const TableShape& shape) {
  const uint32_t maxWidth = shape.maxWidth();
  if (maxWidth == 0 || at >= limit) return false;
  if (lost == 0) {
    const uint8_t headerLength = data[at];
    if (headerLength >= 0x80) return true;  // a longer header: left to the full match
    // A one-byte header length: one to nine bytes per column, inside the
    // range. Its one-byte serial types must each fit their column, be at
    // least minWidth of them, and leave room for the body they describe.
    if (headerLength < 1u + shape.minWidth || headerLength > 1u + 9u * maxWidth || headerLength > limit - at)
      return false;
    const uint32_t headerEnd = at + headerLength;
    uint64_t bodyLength = 0;
    uint32_t column = 0;
    for (uint32_t typeAt = at + 1; typeAt < headerEnd; ++typeAt, ++column) {
      const uint8_t type = data[typeAt];
      if (type >= 0x80) return true;  // a longer type varint: left to the full match
      if (column >= maxWidth || (SerialTypeClass(type) & shape.allowed[column]) == 0) return false;
      bodyLength += SerialTypeWidth(type);
    }
    return column >= shape.minWidth && bodyLength <= limit - headerEnd;
  }
  if (lost > maxWidth) return false;
  // The header's first `lost` bytes are gone. A record holds at least
  // minWidth serial types, each fitting its column: the one-byte types from
  // the first one read on must fit until then. A longer type varint is left
  // to the full match.
  const uint32_t firstTypeAt = at + lost;
  uint32_t typeAt = firstTypeAt;
  for (uint32_t column = lost - 1; column < shape.minWidth || typeAt == firstTypeAt; ++column, ++typeAt) {
    if (typeAt >= limit) return false;
    const uint8_t type = data[typeAt];
    if (type >= 0x80) return true;
    if ((SerialTypeClass(type) & shape.allowed[column]) == 0) return false;
  }
  return true;
}

// An intact leaf cell at `at`: payload length, the rowid (table pages only),
// then a record exactly that long. `rowid` receives the rowid.
bool MatchCell(const uint8_t* data, uint32_t at, uint32_t limit, const TableShape& shape, int64_t& rowid,
               MatchedRecord& out);

}  // namespace cdv::deep
