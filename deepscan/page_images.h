#pragma once
// Every page image the deep scan reads, from the main file, the write-ahead
// log and the rollback journal, each tagged with where it came from, and the
// current state of the database: the main file with every committed WAL frame
// applied. Images are read from their files on demand through a small cache,
// so memory stays bounded by the cache, not by the files' size.
#include <cstdint>
#include <string>
#include <vector>

#include "deepscan/page_file.h"

namespace cdv::deep {

enum class ImageOrigin {
  kMain,            // a page of the main file
  kWalCommitted,    // a frame of the valid log up to its last commit frame
  kWalUncommitted,  // a valid frame after the last commit frame
  kWalStale,        // a frame past the valid end (older salts or a broken checksum)
  kJournal,         // a page image saved in the rollback journal
};

// Where one version of a page lives: the `slot`-th page-sized record of its
// file (main page, WAL frame or journal record).
struct PageImage {
  uint32_t pageNo = 0;
  ImageOrigin origin = ImageOrigin::kMain;
  uint32_t slot = 0;
};

// The records of one file: `slot` begins at base + slot * stride, and its
// page at `skip` bytes into the record.
struct RecordLayout {
  uint64_t base = 0;
  uint32_t stride = 0;
  uint32_t skip = 0;
};

class PageImages {
 public:
  PageImages();

  // The three files; a WAL or journal that is empty or absent adds nothing.
  PageFile main, wal, journal;

  uint32_t pageSize = 0;
  std::vector<PageImage> images;  // every image, main file pages first
  int64_t walFrames = 0;
  int64_t journalPages = 0;

  // Reads the file headers and indexes every image (see BuildPageImages).
  bool build();

  uint32_t pageCount() const { return m_current.empty() ? 0 : static_cast<uint32_t>(m_current.size() - 1); }
  // The current state's page `pageNo` (nullptr when it has none), and the
  // bytes of images[index]: pageSize bytes, valid until the next call of
  // either on this object.
  const uint8_t* page(uint32_t pageNo) const;
  const uint8_t* image(size_t index) const;
  // The current state's page `pageNo` for reads in no particular order
  // (b-tree walks): in place when its file is in memory, else copied into
  // `scratch` (pageSize bytes) without keeping its neighbours. Valid for as
  // long as `scratch` holds it and the files stay open; nullptr when the
  // state has no such page.
  const uint8_t* readPage(uint32_t pageNo, uint8_t* scratch) const;
  // True when images[index] is what the current state shows for its page.
  bool isCurrent(size_t index) const {
    const uint32_t p = images[index].pageNo;
    return p > 0 && p < m_current.size() && m_current[p] == index + 1;
  }

 private:
  struct Chunk {
    int file = -1;
    uint64_t number = 0;
    uint64_t lastUse = 0;
    std::vector<uint8_t> bytes;
  };
  const uint8_t* imageBytes(const PageImage& image) const;
  // Where an image's page begins in its file, and its bytes there when the
  // file is in memory and holds the whole page (nullptr otherwise).
  uint64_t offsetOf(const PageImage& image) const;
  const uint8_t* inPlace(const PageImage& image) const;
  const PageFile& fileOf(int file) const;
  Chunk* cached(int file, uint64_t number) const;

  RecordLayout m_layout[3];
  uint32_t m_slotsPerChunk[3] = {1, 1, 1};
  // m_current[p] - 1 is the index of page p's image in the current state
  // (0: none); index 0 is unused.
  std::vector<size_t> m_current;
  mutable std::vector<Chunk> m_chunks;
  mutable uint64_t m_uses = 0;
};

// SQLite file header: the 16-byte magic at offset 0.
bool HasSqliteHeader(const PageFile& file);

// Indexes the images of the three files (already opened in `images`) and
// builds the current state. The main file must have the SQLite header and a
// valid page size; false otherwise. A WAL or journal that does not fit (bad
// header, other page size) adds no images.
inline bool BuildPageImages(PageImages& images) { return images.build(); }

// The frames of a write-ahead log (a 32-byte header, then frames of a 24-byte
// header and one page each), classified; a frame's slot is its position in
// the log. Empty when the header is not a WAL header for this page size.
struct WalFrames {
  std::vector<PageImage> frames;  // in file order
  uint32_t databasePages = 0;     // "size of the database after commit" of the last commit frame
};
WalFrames ReadWalFrames(const PageFile& wal, uint32_t pageSize);
RecordLayout WalLayout(uint32_t pageSize);

// The page images of a rollback journal: a header padded to one sector, then
// records of a 4-byte page number, one page and a 4-byte checksum. A journal
// that PERSIST mode has closed has its header zeroed; its records are found by
// their shape. Page numbers above `maxPage` end the records. `layout`
// receives where the records lie.
std::vector<PageImage> ReadJournalPages(const PageFile& journal, uint32_t pageSize, uint32_t maxPage,
                                        RecordLayout& layout);

}  // namespace cdv::deep
