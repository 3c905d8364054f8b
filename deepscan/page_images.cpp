#include "deepscan/page_images.h"

#include <cstring>

#include "recovery/btree_page.h"

namespace cdv::deep {

bool HasSqliteHeader(const std::vector<uint8_t>& bytes) {
  static const char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
  return bytes.size() >= sizeof kMagic && std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0;
}

bool BuildPageImages(PageImages& images) {
  constexpr uint32_t kPageSizeOffset = 16;
  if (!HasSqliteHeader(images.mainBytes) || images.mainBytes.size() < kPageSizeOffset + 2) return false;
  const uint32_t pageSize = PageSizeFromField(Get16(images.mainBytes.data() + kPageSizeOffset));
  if (pageSize == 0) return false;
  images.pageSize = pageSize;
  // A last page cut short reads as zeros after the file's end.
  const uint64_t mainPages = (images.mainBytes.size() + pageSize - 1) / pageSize;
  images.mainBytes.resize(mainPages * pageSize, 0);

  images.images.clear();
  for (uint64_t p = 1; p <= mainPages; ++p)
    images.images.push_back({static_cast<uint32_t>(p), images.mainBytes.data() + (p - 1) * pageSize, ImageOrigin::kMain});

  const WalFrames wal = ReadWalFrames(images.walBytes, pageSize);
  images.walFrames = static_cast<int64_t>(wal.frames.size());
  // The current state has as many pages as the last commit says, but never
  // more than the files could hold: a hostile size must not size a table.
  uint64_t pageCount = mainPages;
  if (wal.databasePages != 0) {
    pageCount = wal.databasePages;
    if (pageCount > mainPages + wal.frames.size()) pageCount = mainPages + wal.frames.size();
  }
  images.current.assign(pageCount + 1, nullptr);
  for (uint64_t p = 1; p <= pageCount && p <= mainPages; ++p) images.current[p] = images.images[p - 1].data;
  for (const PageImage& frame : wal.frames) {
    if (frame.origin == ImageOrigin::kWalCommitted && frame.pageNo <= pageCount) images.current[frame.pageNo] = frame.data;
    images.images.push_back(frame);
  }

  const uint64_t maxJournalPage = mainPages + wal.frames.size() + images.journalBytes.size() / pageSize + 1;
  const std::vector<PageImage> journal = ReadJournalPages(
      images.journalBytes, pageSize, maxJournalPage > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(maxJournalPage));
  images.journalPages = static_cast<int64_t>(journal.size());
  images.images.insert(images.images.end(), journal.begin(), journal.end());
  return true;
}

}  // namespace cdv::deep
