#include <cstring>

#include "deepscan/page_images.h"
#include "recovery/btree_page.h"

namespace cdv::deep {
namespace {

constexpr uint8_t kJournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
constexpr uint32_t kJournalHeaderFields = 28;  // magic, record count, nonce, initial size, sector size, page size
constexpr uint32_t kRecordCountAt = 8;         // 4 bytes: records in this segment
constexpr uint32_t kSectorSizeAt = 20;         // 4 bytes
constexpr uint32_t kPageSizeAt = 24;           // 4 bytes
constexpr uint32_t kMinSectorSize = 512;       // SQLite pads the header to at least this
constexpr uint32_t kMaxSectorSize = 65536;     // and at most this (MAX_SECTOR_SIZE)
// A record: the page number, the page, a checksum.
constexpr uint32_t kRecordPageAt = 4;
constexpr uint32_t kRecordOverhead = 8;

bool IsBtreePageType(uint8_t kind) {
  return kind == kInteriorIndexPage || kind == kInteriorTablePage || kind == kLeafIndexPage || kind == kLeafTablePage;
}

// Records from `offset` on while their page numbers are plausible, at most
// `limit` of them. Returns how many looked like b-tree pages.
size_t ReadRecords(const PageFile& journal, uint64_t offset, uint32_t pageSize, uint32_t maxPage, uint64_t limit,
                   std::vector<PageImage>* out) {
  const uint64_t recordSize = uint64_t{pageSize} + kRecordOverhead;
  size_t btreePages = 0;
  uint32_t slot = 0;
  for (uint64_t n = 0; n < limit && offset + recordSize <= journal.size(); ++n, offset += recordSize, ++slot) {
    // The record's page number, then the page's first byte.
    uint8_t head[kRecordPageAt + 1];
    if (!journal.read(offset, head, sizeof head)) break;
    const uint32_t pageNo = Get32(head);
    if (pageNo == 0 || pageNo > maxPage) break;
    // Page 1 begins with the file header, its b-tree header after it.
    uint8_t kind = head[kRecordPageAt];
    if (pageNo == 1 && !journal.read(offset + kRecordPageAt + kDbHeaderSize, &kind, 1)) break;
    if (IsBtreePageType(kind)) ++btreePages;
    if (out) out->push_back({pageNo, ImageOrigin::kJournal, slot});
  }
  return btreePages;
}

}  // namespace

std::vector<PageImage> ReadJournalPages(const PageFile& journal, uint32_t pageSize, uint32_t maxPage,
                                        RecordLayout& layout) {
  std::vector<PageImage> pages;
  layout = {0, pageSize + kRecordOverhead, kRecordPageAt};
  uint8_t h[kJournalHeaderFields];
  if (journal.size() < kJournalHeaderFields || pageSize == 0 || !journal.read(0, h, sizeof h)) return pages;
  if (std::memcmp(h, kJournalMagic, sizeof kJournalMagic) == 0) {
    const uint32_t records = Get32(h + kRecordCountAt);
    const uint32_t sector = Get32(h + kSectorSizeAt);
    const bool sectorOk = sector >= kMinSectorSize && sector <= kMaxSectorSize && (sector & (sector - 1)) == 0;
    if (!sectorOk || Get32(h + kPageSizeAt) != pageSize) return pages;
    // 0xFFFFFFFF (and 0 in a journal still being written) mean "to the end".
    const uint64_t limit = records == 0 || records == 0xFFFFFFFFu ? UINT64_MAX : records;
    layout.base = sector;
    ReadRecords(journal, sector, pageSize, maxPage, limit, &pages);
    return pages;
  }
  // PERSIST mode ends a transaction by zeroing the header's fields; the
  // sector size went with them, so try each and keep the one whose records
  // look most like b-tree pages.
  for (uint32_t i = 0; i < kJournalHeaderFields; ++i)
    if (h[i] != 0) return pages;
  uint32_t best = 0;
  size_t bestCount = 0;
  for (uint32_t sector = kMinSectorSize; sector <= kMaxSectorSize; sector *= 2) {
    const size_t count = ReadRecords(journal, sector, pageSize, maxPage, UINT64_MAX, nullptr);
    if (count > bestCount) {
      bestCount = count;
      best = sector;
    }
  }
  layout.base = best;
  if (best != 0) ReadRecords(journal, best, pageSize, maxPage, UINT64_MAX, &pages);
  return pages;
}

}  // namespace cdv::deep
