/*
 * Indexes every page image of the main file, the WAL and the journal, and maps each page number to
 * the image the current state shows. build reads the page size from the main header, lists the
 * main pages, appends the WAL frames (committed ones replace the current entry of their page) and
 * then the journal records. Bytes are served in place when a file is in memory; otherwise page and
 * image go through a small least-recently-used cache of chunks of neighbouring records, while
 * readPage copies into the caller's scratch. build must succeed before any read, and the cache is
 * mutable so const readers share it.
 */
#include "deepscan/page_images.h"

#include <algorithm>
#include <cstring>

#include "recovery/btree_page.h"

namespace cdv::deep {
namespace {

// Indexes into m_layout and m_slotsPerChunk, and the argument fileOf takes.
constexpr int kMainFile = 0, kWalFile = 1, kJournalFile = 2;
// The cache: a few runs of neighbouring records, each about this long.
constexpr uint32_t kChunkBytes = 256 * 1024;
constexpr size_t kCachedChunks = 8;

// All three WAL origins map to the WAL file.
int FileOf(ImageOrigin origin) {
  switch (origin) {
    case ImageOrigin::kMain: return kMainFile;
    case ImageOrigin::kJournal: return kJournalFile;
    default: return kWalFile;
  }
}

}  // namespace

bool HasSqliteHeader(const PageFile& file) {
  static const char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
  uint8_t head[sizeof kMagic];
  // The size test keeps a short file from being compared against zeros padded after its end.
  return file.size() >= sizeof kMagic && file.read(0, head, sizeof head) &&
         std::memcmp(head, kMagic, sizeof kMagic) == 0;
}

PageImages::PageImages() : m_chunks(kCachedChunks) {}

bool PageImages::build() {
  uint8_t field[2];
  if (!HasSqliteHeader(main) || main.size() < kDbPageSizeAt + sizeof field ||
      !main.read(kDbPageSizeAt, field, sizeof field))
    return false;
  const uint32_t size = PageSizeFromField(Get16(field));
  if (size == 0) return false;
  pageSize = size;
  // Stale chunks from an earlier build would otherwise serve bytes of the old files or page size.
  for (Chunk& chunk : m_chunks) chunk = Chunk{};
  // A last page cut short reads as zeros after the file's end.
  const uint64_t mainPages = (main.size() + pageSize - 1) / pageSize;
  if (mainPages > UINT32_MAX) return false;
  m_layout[kMainFile] = {0, pageSize, 0};

  images.clear();
  images.reserve(static_cast<size_t>(mainPages));
  // Page p lands at index p - 1, so m_current[p] = p (index + 1) points at it.
  for (uint64_t p = 1; p <= mainPages; ++p)
    images.push_back({static_cast<uint32_t>(p), ImageOrigin::kMain, static_cast<uint32_t>(p - 1)});

  const WalFrames log = ReadWalFrames(wal, pageSize);
  m_layout[kWalFile] = WalLayout(pageSize);
  walFrames = static_cast<int64_t>(log.frames.size());
  // The current state has as many pages as the last commit says, but never
  // more than the files could hold: a hostile size must not size a table.
  uint64_t pageCount = mainPages;
  if (log.databasePages != 0) {
    pageCount = log.databasePages;
    // A commit claiming 1000 pages with 10 main pages and 3 frames is cut to 13.
    if (pageCount > mainPages + log.frames.size()) pageCount = mainPages + log.frames.size();
  }
  m_current.assign(static_cast<size_t>(pageCount + 1), 0);
  // Pages past the main file stay 0 unless a committed frame supplies them.
  for (uint64_t p = 1; p <= pageCount && p <= mainPages; ++p) m_current[p] = p;
  for (const PageImage& frame : log.frames) {
    images.push_back(frame);
    // Frames come in file order, so the last committed frame of a page wins; images.size() right
    // after the push is its index + 1.
    if (frame.origin == ImageOrigin::kWalCommitted && frame.pageNo <= pageCount)
      m_current[frame.pageNo] = images.size();
  }

  // Bounds the journal's page numbers by every page the other files could hold, plus one per
  // journal record and one more.
  const uint64_t maxJournalPage = mainPages + log.frames.size() + journal.size() / pageSize + 1;
  const std::vector<PageImage> records = ReadJournalPages(
      journal, pageSize, maxJournalPage > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(maxJournalPage),
      m_layout[kJournalFile]);
  journalPages = static_cast<int64_t>(records.size());
  images.insert(images.end(), records.begin(), records.end());
  for (int f = 0; f < 3; ++f)
    m_slotsPerChunk[f] = m_layout[f].stride == 0 ? 1 : std::max<uint32_t>(1, kChunkBytes / m_layout[f].stride);
  return true;
}

const uint8_t* PageImages::page(uint32_t pageNo) const {
  if (pageNo == 0 || pageNo >= m_current.size() || m_current[pageNo] == 0) return nullptr;
  return imageBytes(images[m_current[pageNo] - 1]);
}

const uint8_t* PageImages::image(size_t index) const { return imageBytes(images[index]); }

const PageFile& PageImages::fileOf(int file) const {
  return file == kMainFile ? main : file == kWalFile ? wal : journal;
}

PageImages::Chunk* PageImages::cached(int file, uint64_t number) const {
  for (Chunk& c : m_chunks)
    if (c.file == file && c.number == number) return &c;
  return nullptr;
}

const uint8_t* PageImages::readPage(uint32_t pageNo, uint8_t* scratch) const {
  if (pageNo == 0 || pageNo >= m_current.size() || m_current[pageNo] == 0) return nullptr;
  const PageImage& image = images[m_current[pageNo] - 1];
  if (const uint8_t* bytes = inPlace(image)) return bytes;
  const int f = FileOf(image.origin);
  const RecordLayout& layout = m_layout[f];
  const uint32_t perChunk = m_slotsPerChunk[f];
  // Only a chunk already cached is used; none is loaded, so random b-tree reads do not evict the
  // runs the sequential reads keep.
  if (const Chunk* chunk = cached(f, image.slot / perChunk)) {
    std::memcpy(scratch, chunk->bytes.data() + size_t{image.slot % perChunk} * layout.stride + layout.skip, pageSize);
    return scratch;
  }
  // A failed read leaves scratch zeroed, as PageFile::read guarantees.
  fileOf(f).read(offsetOf(image), scratch, pageSize);
  return scratch;
}

uint64_t PageImages::offsetOf(const PageImage& image) const {
  const RecordLayout& layout = m_layout[FileOf(image.origin)];
  return layout.base + uint64_t{image.slot} * layout.stride + layout.skip;
}

const uint8_t* PageImages::inPlace(const PageImage& image) const {
  return fileOf(FileOf(image.origin)).bytesAt(offsetOf(image), pageSize);
}

const uint8_t* PageImages::imageBytes(const PageImage& image) const {
  // A file in memory needs no cache, but for a page that runs past its end
  // (read as zeros).
  if (const uint8_t* bytes = inPlace(image)) return bytes;
  const int f = FileOf(image.origin);
  const RecordLayout& layout = m_layout[f];
  const uint32_t perChunk = m_slotsPerChunk[f];
  // With 64 records per chunk, slot 130 is record 2 of chunk 2, at 2 * stride + skip.
  const uint64_t number = image.slot / perChunk;
  const size_t at = static_cast<size_t>(image.slot % perChunk) * layout.stride + layout.skip;
  Chunk* chunk = cached(f, number);
  if (!chunk) {
    // The least recently used chunk makes room. An unreadable range reads
    // as zeros, as a page past the file's end does.
    chunk = &m_chunks[0];
    // Unused chunks have lastUse 0, so they fill before any used chunk is evicted.
    for (Chunk& c : m_chunks)
      if (c.lastUse < chunk->lastUse) chunk = &c;
    chunk->file = f;
    chunk->number = number;
    chunk->bytes.resize(size_t{perChunk} * layout.stride);
    // The chunk starts at its first record, not its first page, so the skip is added through at;
    // records past the file's end read as zeros.
    fileOf(f).read(layout.base + number * perChunk * layout.stride, chunk->bytes.data(), chunk->bytes.size());
  }
  // Marks the chunk as most recently used; the returned pointer lasts until a later call refills
  // this chunk.
  chunk->lastUse = ++m_uses;
  return chunk->bytes.data() + at;
}

}  // namespace cdv::deep
