#include "deepscan/record_match.h"

#include <algorithm>
#include <cstdint>

#include "recovery/serial_type.h"

namespace cdv::deep {
namespace {

constexpr uint32_t kMaxVarintLength = 9;

// `limit`: values whose bodies do not end before it are left NULL (the end
// of a record a later cell overwrote).
void DecodeBody(const uint8_t* data, uint32_t bodyAt, MatchedRecord& out, uint32_t limit = UINT32_MAX,
                uint32_t decodeColumns = UINT32_MAX) {
  out.values.resize(std::min<size_t>(out.serialTypes.size(), decodeColumns));
  uint32_t at = bodyAt;
  for (size_t i = 0; i < out.values.size(); ++i) {
    const uint64_t t = out.serialTypes[i];
    const uint32_t width = static_cast<uint32_t>(SerialTypeWidth(static_cast<uint32_t>(t)));
    Value& v = out.values[i];
    v = Value{};
    if (at > limit || width > limit - at) {
      at = limit;
    } else if (t == 0) {
      v.kind = Value::kNull;
    } else if (t == 8 || t == 9) {
      v.kind = Value::kInt;
      v.integer = t == 9 ? 1 : 0;
    } else if (t <= 6) {
      // Big-endian two's complement of 1, 2, 3, 4, 6 or 8 bytes.
      uint64_t u = (data[at] & 0x80) ? ~uint64_t{0} : 0;
      for (uint32_t b = 0; b < width; ++b) u = (u << 8) | data[at + b];
      v.kind = Value::kInt;
      v.integer = static_cast<int64_t>(u);
    } else if (t == 7) {
      v.kind = Value::kReal;
    } else {
      v.kind = (t & 1) ? Value::kText : Value::kBlob;
      v.bytes = std::string_view(reinterpret_cast<const char*>(data + at), width);
    }
    at += width;
  }
}

// Serial types from `at` up to `headerEnd` (exclusive), each fitting its
// column from `firstColumn` on. Returns the body length, or false.
bool ReadTypes(const uint8_t* data, uint32_t at, uint32_t headerEnd, uint32_t firstColumn, const TableShape& shape,
               MatchedRecord& out, uint64_t& bodyLength) {
  uint32_t column = firstColumn;
  while (at < headerEnd) {
    if (column >= shape.maxWidth()) return false;
    uint64_t t;
    const uint32_t n = ReadVarint(data, at, headerEnd, t);
    if (n == 0) return false;
    if ((SerialTypeClass(t) & shape.allowed[column]) == 0) return false;
    out.serialTypes.push_back(t);
    bodyLength += SerialTypeWidth(t > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(t));
    at += n;
    ++column;
  }
  return column >= shape.minWidth;
}

}  // namespace

uint32_t ReadVarint(const uint8_t* data, uint32_t at, uint32_t limit, uint64_t& value) {
  // Most varints of a record header are one byte.
  if (at < limit && data[at] < 0x80) {
    value = data[at];
    return 1;
  }
  value = 0;
  for (uint32_t i = 0; i < kMaxVarintLength; ++i) {
    if (at + i >= limit) return 0;
    const uint8_t b = data[at + i];
    if (i == 8) {
      value = (value << 8) | b;
      return 9;
    }
    value = (value << 7) | (b & 0x7F);
    if ((b & 0x80) == 0) return i + 1;
  }
  return 0;
}

bool MatchRecord(const uint8_t* data, uint32_t at, uint32_t lost, uint32_t limit, const TableShape& shape,
                 MatchedRecord& out, uint32_t decodeColumns) {
  out.serialTypes.clear();
  const uint32_t maxWidth = shape.maxWidth();
  if (maxWidth == 0 || at >= limit) return false;
  uint64_t bodyLength = 0;
  if (lost == 0) {
    uint64_t headerLength;
    const uint32_t n = ReadVarint(data, at, limit, headerLength);
    // Quick rejects first: the header holds one to nine bytes per column.
    if (n == 0 || headerLength < n + shape.minWidth || headerLength > n + uint64_t{kMaxVarintLength} * maxWidth)
      return false;
    if (headerLength > limit - at) return false;
    const uint32_t headerEnd = at + static_cast<uint32_t>(headerLength);
    if (!ReadTypes(data, at + n, headerEnd, 0, shape, out, bodyLength)) return false;
    if (bodyLength > limit - headerEnd) return false;
    out.end = headerEnd + static_cast<uint32_t>(bodyLength);
    DecodeBody(data, headerEnd, out, UINT32_MAX, decodeColumns);
    return true;
  }

  // The header length is gone: read serial types one by one and take the
  // widths the record could have, preferring the one that ends exactly at the
  // limit (a freeblock holding just this cell), then the width live rows have
  // most, then the widest.
  if (lost > maxWidth) return false;
  // Quick reject: the first serial type left must fit its column.
  if (at + lost >= limit) return false;
  const uint8_t first = data[at + lost];
  if (first < 0x80 && (SerialTypeClass(first) & shape.allowed[lost - 1]) == 0) return false;
  for (uint32_t c = 0; c + 1 < lost; ++c) {
    const uint64_t t = shape.usualType[c];
    if ((SerialTypeClass(t) & shape.allowed[c]) == 0 && !(t == 0 && static_cast<int>(c) == shape.rowidColumn))
      return false;
    out.serialTypes.push_back(t);
    bodyLength += SerialTypeWidth(static_cast<uint32_t>(t));
  }
  struct Candidate {
    uint32_t width, end;
  };
  Candidate chosen{0, 0};
  int64_t chosenScore = -1;
  uint32_t pos = at + lost;
  uint32_t fullHeaderEnd = 0;  // where a header of the widest shape ends, when one was read
  for (uint32_t column = lost - 1; column < maxWidth && pos < limit; ++column) {
    uint64_t t;
    const uint32_t n = ReadVarint(data, pos, limit, t);
    if (n == 0 || (SerialTypeClass(t) & shape.allowed[column]) == 0) break;
    out.serialTypes.push_back(t);
    bodyLength += SerialTypeWidth(t > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(t));
    pos += n;
    const uint32_t width = column + 1;
    if (width == maxWidth && pos < limit) fullHeaderEnd = pos;
    if (width < shape.minWidth || bodyLength > limit - pos) continue;
    const uint32_t end = pos + static_cast<uint32_t>(bodyLength);
    const auto seen = shape.widthsSeen.find(width);
    int64_t score = width;
    if (seen != shape.widthsSeen.end()) score += int64_t{1} << 20;
    if (end == limit) score += int64_t{1} << 40;
    if (score > chosenScore) {
      chosenScore = score;
      chosen = {width, end};
    }
  }
  // A block a later cell shortened, taking the record's end: its header is
  // whole, its body runs past the limit. Taken only at the widest shape,
  // which live rows have, where no body byte can be read as a serial type,
  // and only when no narrower reading ends exactly at the limit; the values
  // that end before the limit are kept.
  const bool fullFits = chosenScore >= 0 && chosen.width == maxWidth;
  const bool exactEnd = chosenScore >= (int64_t{1} << 40);
  if (fullHeaderEnd != 0 && !fullFits && !exactEnd && shape.widthsSeen.count(maxWidth)) {
    out.serialTypes.resize(maxWidth);
    out.end = limit;
    DecodeBody(data, fullHeaderEnd, out, limit, decodeColumns);
    return true;
  }
  if (chosenScore < 0) return false;
  out.serialTypes.resize(chosen.width);
  out.end = chosen.end;
  uint64_t body = 0;
  for (uint64_t t : out.serialTypes) body += SerialTypeWidth(static_cast<uint32_t>(t));
  DecodeBody(data, chosen.end - static_cast<uint32_t>(body), out, UINT32_MAX, decodeColumns);
  return true;
}

bool MatchCell(const uint8_t* data, uint32_t at, uint32_t limit, const TableShape& shape, int64_t& rowid,
               MatchedRecord& out) {
  uint64_t payload;
  uint32_t n = ReadVarint(data, at, limit, payload);
  if (n == 0 || payload < 2 || payload > limit - at) return false;
  uint32_t recordAt = at + n;
  rowid = 0;
  if (!shape.isIndex) {
    uint64_t r;
    const uint32_t m = ReadVarint(data, recordAt, limit, r);
    if (m == 0) return false;
    rowid = static_cast<int64_t>(r);
    recordAt += m;
  }
  if (payload > limit - recordAt) return false;
  const uint32_t recordEnd = recordAt + static_cast<uint32_t>(payload);
  if (!MayMatchRecord(data, recordAt, 0, recordEnd, shape) || !MatchRecord(data, recordAt, 0, recordEnd, shape, out))
    return false;
  return out.end == recordAt + payload;
}

}  // namespace cdv::deep
