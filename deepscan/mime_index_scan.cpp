#include "deepscan/mime_index_scan.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "deepscan/btree_walk.h"
#include "deepscan/free_space_scan.h"
#include "deepscan/record_match.h"
#include "deepscan/rebuild.h"
#include "recovery/btree_page.h"

namespace cdv::deep {
namespace {

constexpr uint32_t kMaxRowidWidth = 4;  // serial types 1-4
// An entry behind a freeblock header: the data _id's serial type (the
// record header's last byte), then the body: mimetype_id, data1, the _id.
constexpr uint32_t kIdTypeAt = kFreeblockHeaderSize;
constexpr uint32_t kMimeAt = kIdTypeAt + 1;
constexpr uint32_t kTextAt = kMimeAt + 1;
constexpr int kFewestDigits = 5;  // shorter numbers are service codes, not contacts' numbers
// Bytes looked through for the end of an entry whose header's size runs on:
// a number's, and an e-mail address's or a name's.
constexpr uint32_t kLongestNumber = 64;
constexpr uint32_t kLongestValue = 160;
// SQLite stores an integer in the narrowest serial type that holds it (0 and
// 1 as types 8 and 9): the smallest value each width 1-4 holds.
constexpr int64_t kNarrowest[kMaxRowidWidth + 1] = {0, 2, 0x80, 0x8000, 0x800000};

// A letter or digit of a mail domain's label: ASCII, or a byte of a UTF-8
// letter.
bool IsDomainLetterOrDigit(uint8_t u) {
  return u >= 0x80 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

// A mail domain: dot-separated labels of letters, digits and hyphens (or
// UTF-8 letters), at least two, none empty. Bytes read past an address's
// end, or an address cut short, rarely read as one.
bool LooksLikeMailDomain(std::string_view domain) {
  if (domain.find('.') == std::string_view::npos) return false;
  char previous = '.';
  for (char c : domain) {
    if (c == '.') {
      if (previous == '.' || previous == '-') return false;
    } else if (c == '-') {
      if (previous == '.') return false;
    } else if (!IsDomainLetterOrDigit(static_cast<uint8_t>(c))) {
      return false;
    }
    previous = c;
  }
  return previous != '.' && previous != '-';
}

// Without its serial type a value's length is only known from where the
// entry ends, so a phone number or an e-mail address must also read as one.
bool LooksLike(Mime mime, std::string_view text) {
  if (text.empty()) return false;
  if (mime == Mime::kEmail) {
    const size_t at = text.find('@');
    if (at == std::string_view::npos || at == 0 || text.find_first_of(" \t,;<>()[]\\\"", 0) != std::string_view::npos)
      return false;
    return LooksLikeMailDomain(text.substr(at + 1));
  }
  if (mime != Mime::kPhone) return true;
  const char first = text[0];
  if (!(first == '+' || first == '(' || (first >= '0' && first <= '9'))) return false;
  int digits = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c != ' ' && c != '+' && c != '-' && c != '(' && c != ')' && c != '.' && c != '/') {
      return false;
    }
  }
  return digits >= kFewestDigits;
}

// Whether `byte` may continue a value LooksLike accepts (UTF-8 text without
// control characters). An address read so far already holds its '@', so
// what may follow is more of its domain.
bool CouldBeTextByte(Mime mime, uint8_t byte) {
  if (byte < 0x20 || byte == 0x7F) return false;
  if (mime == Mime::kPhone) return (byte >= '0' && byte <= '9') || std::strchr(" +-()./", byte) != nullptr;
  if (mime == Mime::kEmail) return IsDomainLetterOrDigit(byte) || byte == '.' || byte == '-';
  return true;
}

class MimeIndexScanner {
 public:
  MimeIndexScanner(const uint8_t* page, uint32_t pageSize, const TableShape& shape,
                   const std::map<int64_t, Mime>& mimetypes)
      : m_page(page), m_pageSize(pageSize), m_shape(shape), m_mimetypes(mimetypes) {}

  void region(uint32_t begin, uint32_t end, Region kind, const MimeIndexSink& sink) {
    for (uint32_t at = begin; at + kFreeblockHeaderSize < end; ++at) {
      MimeIndexEntry e;
      e.region = kind;
      const uint32_t next = clobbered(at, end, e);
      if (next != 0 && (next == end || startsEntry(next, end))) {
        sink(e);
        at = next - 1;
        continue;
      }
      // The head of a block that took in the entries freed after it: the
      // header's size runs past the entry, so each place where another
      // entry starts is a possible end. A number may end at each of them
      // (the rebuild keeps only those phone_lookup confirms); another value
      // only at one, since a longer reading runs into the next entry's
      // header bytes, which no text holds (the rebuild still keeps it only
      // when something else vouches for its length).
      const uint32_t size = Get16(m_page + at + kFreeblockSizeAt);
      if (size > end - at) continue;
      const uint32_t last = std::min(at + size, at + kLongestValue);
      MimeIndexEntry only;
      int others = 0;
      for (uint32_t stop = at + kTextAt + 1; stop < last; ++stop) {
        if (!startsEntry(stop, end) || clobbered(at, end, e, stop) == 0) continue;
        if (e.mime == Mime::kPhone) {
          if (stop < at + kLongestNumber) sink(e);
        } else if (e.mime != Mime::kOrganization && ++others == 1) {
          only = e;
        }
      }
      if (others == 1) sink(only);
    }
  }

 private:
  // A clobbered entry at `at` ending where the overwriting header's size
  // says: the offset past it, or 0.
  // `endsAt` nonzero: the entry ends there instead, inside the header's block.
  uint32_t clobbered(uint32_t at, uint32_t end, MimeIndexEntry& e, uint32_t endsAt = 0) const {
    // Freeblock header: the next block's offset (0, or further on the page),
    // this block's size; then the data _id's serial type and mimetype_id.
    if (at >= end || end - at < kTextAt) return 0;
    const uint32_t next = Get16(m_page + at + kFreeblockNextAt);
    const uint32_t size = Get16(m_page + at + kFreeblockSizeAt);
    if ((next != 0 && (next <= at || next + kFreeblockHeaderSize > m_pageSize)) || size <= kTextAt || size > end - at)
      return 0;
    if (endsAt > at + size) return 0;
    const uint32_t stop = endsAt ? endsAt : at + size;
    const uint8_t idType = m_page[at + kIdTypeAt];
    if (idType < 1 || idType > kMaxRowidWidth) return 0;
    const uint32_t idWidth = idType;  // serial types 1-4 are 1-4 bytes wide
    // mimetype_id as a one-byte integer, or 1 as serial type 9 with no body
    // byte (a text never begins with a control character).
    uint32_t textAt = at + kTextAt;
    auto mime = m_mimetypes.find(m_page[at + kMimeAt]);
    if (m_page[at + kMimeAt] >= 0x20 || mime == m_mimetypes.end()) {
      mime = m_mimetypes.find(1);
      textAt = at + kMimeAt;
    }
    if (mime == m_mimetypes.end() || mime->second == Mime::kOther) return 0;
    if (stop < textAt + 1 + idWidth || (m_page[stop - idWidth] & 0x80)) return 0;
    const std::string_view text(reinterpret_cast<const char*>(m_page + textAt), stop - idWidth - textAt);
    if (!LooksLike(mime->second, text) || !IsCleanText(text)) return 0;
    int64_t id = 0;
    for (uint32_t b = stop - idWidth; b < stop; ++b) id = (id << 8) | m_page[b];
    if (id < kNarrowest[idWidth]) return 0;
    e.dataId = id;
    e.mime = mime->second;
    e.data1 = text;
    // Had a later cell cut the block short, the _id would be read from where
    // the text was, beginning with one of its bytes.
    e.endProven = !CouldBeTextByte(e.mime, m_page[stop - idWidth]);
    return stop;
  }

  // A freeblock header over an entry, whatever the size of its block: the
  // next block's offset, a size inside the region, then the data _id's
  // serial type and a mimetype_id the database has (or the text of
  // mimetype 1, stored as serial type 9).
  bool clobberedHead(uint32_t at, uint32_t end) const {
    if (at >= end || end - at < kTextAt) return false;
    const uint32_t next = Get16(m_page + at + kFreeblockNextAt);
    const uint32_t size = Get16(m_page + at + kFreeblockSizeAt);
    if ((next != 0 && (next <= at || next + kFreeblockHeaderSize > m_pageSize)) || size <= kTextAt || size > end - at)
      return false;
    const uint8_t idType = m_page[at + kIdTypeAt];
    if (idType < 1 || idType > kMaxRowidWidth) return false;
    const uint8_t mimeByte = m_page[at + kMimeAt];
    const auto mime = m_mimetypes.find(mimeByte >= 0x20 ? 1 : mimeByte);
    return mime != m_mimetypes.end() && mime->second != Mime::kOther;
  }

  bool startsEntry(uint32_t at, uint32_t end) const {
    MimeIndexEntry unused;
    MatchedRecord record;
    int64_t rowid;
    return clobbered(at, end, unused) != 0 || clobberedHead(at, end) ||
           MatchCell(m_page, at, end, m_shape, rowid, record);
  }

  const uint8_t* m_page;
  uint32_t m_pageSize;
  const TableShape& m_shape;
  const std::map<int64_t, Mime>& m_mimetypes;
};

}  // namespace

void ScanMimeIndexPage(const uint8_t* page, uint32_t pageSize, uint32_t pageNo, const TableShape& shape,
                       const std::map<int64_t, Mime>& mimetypes, const MimeIndexSink& sink) {
  // The b-tree helpers read the header at the page's start.
  const uint32_t h = BtreeHeaderOffset(pageNo);
  if (h != 0 || kLeafHeaderSize > pageSize || page[0] != kLeafIndexPage) return;
  MimeIndexScanner scanner(page, pageSize, shape, mimetypes);
  for (const PageRange& block : FreeblockRanges(page, pageSize))
    scanner.region(block.begin, block.end, Region::kFreeblock, sink);
  const PageRange gap = LeafGap(page, pageSize);
  scanner.region(gap.begin, gap.end, Region::kGap, sink);
}

}  // namespace cdv::deep
