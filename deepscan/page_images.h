#pragma once
// Every page image the deep scan reads, from the main file, the write-ahead
// log and the rollback journal, each tagged with where it came from, and the
// current state of the database: the main file with every committed WAL frame
// applied.
#include <cstdint>
#include <string>
#include <vector>

namespace cdv::deep {

enum class ImageOrigin {
  kMain,            // a page of the main file
  kWalCommitted,    // a frame of the valid log up to its last commit frame
  kWalUncommitted,  // a valid frame after the last commit frame
  kWalStale,        // a frame past the valid end (older salts or a broken checksum)
  kJournal,         // a page image saved in the rollback journal
};

struct PageImage {
  uint32_t pageNo = 0;
  const uint8_t* data = nullptr;  // pageSize bytes
  ImageOrigin origin = ImageOrigin::kMain;
};

// The bytes of the three files and the images cut from them. Images point
// into the byte buffers, so a PageImages must outlive what is read from it.
struct PageImages {
  uint32_t pageSize = 0;
  std::vector<uint8_t> mainBytes, walBytes, journalBytes;
  std::vector<PageImage> images;  // every image, main file pages first
  // current[p] is the image of page p in the current state (nullptr: none,
  // read as a page of zeros); index 0 is unused.
  std::vector<const uint8_t*> current;
  int64_t walFrames = 0;
  int64_t journalPages = 0;

  uint32_t pageCount() const { return current.empty() ? 0 : static_cast<uint32_t>(current.size() - 1); }
  const uint8_t* page(uint32_t pageNo) const {
    return pageNo > 0 && pageNo < current.size() ? current[pageNo] : nullptr;
  }
  // True when `image` is what the current state shows for its page.
  bool isCurrent(const PageImage& image) const { return page(image.pageNo) == image.data; }
};

// SQLite file header: the 16-byte magic at offset 0.
bool HasSqliteHeader(const std::vector<uint8_t>& bytes);

// Cuts the images out of the three files' bytes (already in `images`'s
// buffers) and builds the current state. The main file must have the SQLite
// header and a valid page size; false otherwise. A WAL or journal that does
// not fit (bad header, other page size) adds no images.
bool BuildPageImages(PageImages& images);

// The frames of a write-ahead log (a 32-byte header, then frames of a 24-byte
// header and one page each), classified. Empty when the header is not a WAL
// header for this page size.
struct WalFrames {
  std::vector<PageImage> frames;  // in file order
  uint32_t databasePages = 0;     // "size of the database after commit" of the last commit frame
};
WalFrames ReadWalFrames(const std::vector<uint8_t>& wal, uint32_t pageSize);

// The page images of a rollback journal: a header padded to one sector, then
// records of a 4-byte page number, one page and a 4-byte checksum. A journal
// that PERSIST mode has closed has its header zeroed; its records are found by
// their shape. Page numbers above `maxPage` end the records.
std::vector<PageImage> ReadJournalPages(const std::vector<uint8_t>& journal, uint32_t pageSize,
                                        uint32_t maxPage);

}  // namespace cdv::deep
