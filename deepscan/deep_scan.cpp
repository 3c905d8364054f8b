#include "deepscan/deep_scan.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <limits>
#include <new>
#include <set>
#include <string_view>
#include <unordered_set>

#include "deepscan/btree_walk.h"
#include "deepscan/free_space_scan.h"
#include "deepscan/mime_index_scan.h"
#include "deepscan/page_images.h"
#include "deepscan/pieces.h"
#include "deepscan/rebuild.h"
#include "deepscan/schema.h"
#include "deepscan/sort_key_scan.h"
#include "recovery/btree_page.h"
#include "base/file_probe.h"

namespace cdv::deep {
namespace {

enum class ReadResult { kRead, kMissing, kUnreadable };

ReadResult ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (!IsExistingFile(path)) return ReadResult::kMissing;
  std::ifstream in(path, std::ios::binary);
  if (!in) return ReadResult::kUnreadable;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) return ReadResult::kUnreadable;
  in.seekg(0);
  // A 32-bit process cannot hold a file that does not fit its address space.
  if (static_cast<uint64_t>(size) > std::numeric_limits<size_t>::max() / 2) return ReadResult::kUnreadable;
  try {
    bytes.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    bytes.clear();
    return ReadResult::kUnreadable;
  }
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return ReadResult::kUnreadable;
  return ReadResult::kRead;
}

const char* OriginPlace(ImageOrigin origin) {
  switch (origin) {
    case ImageOrigin::kMain: return "main";
    case ImageOrigin::kJournal: return "journal";
    default: return "wal";
  }
}

const char* RegionPlace(Region region) {
  switch (region) {
    case Region::kFreeblock: return "freeblock";
    case Region::kGap: return "gap";
    // A page that is not a leaf (an interior page that was a leaf before a
    // split keeps the old cells), read whole.
    default: return "page";
  }
}

// The sort_key index's free space, once every raw_contacts record is known:
// its pages in the current state, freelist pages and every older page image
// (their cells were read with the other shapes).
void ScanSortKeyPages(const PageImages& images, const Schema& schema, TreeWalker& walker, Pieces& pieces,
                      std::map<std::string, int64_t>& counts) {
  size_t index = schema.known.size();
  for (size_t i = 0; i < schema.known.size(); ++i)
    if (schema.known[i].source == Source::kSortKeyIndex) index = i;
  if (index == schema.known.size()) return;
  SortKeyScan scan;
  scan.shape = &schema.shapes[index];
  // Keys a raw_contacts record shows, and values a contact may be named by.
  std::unordered_set<std::string_view> keys;
  for (const auto& entry : pieces.sortKeyNames) keys.insert(entry.first);
  for (const DataPiece& row : pieces.data)
    if (row.data1 && (row.mime == Mime::kPhone || row.mime == Mime::kEmail || row.mime == Mime::kOrganization))
      keys.insert(*row.data1);
  for (const IndexValuePiece& entry : pieces.indexValues)
    if (entry.mime == Mime::kPhone || entry.mime == Mime::kEmail || entry.mime == Mime::kOrganization)
      keys.insert(entry.data1);
  if (keys.empty()) return;
  std::set<uint32_t> lengths;
  for (std::string_view key : keys) {
    scan.longestKey = std::max(scan.longestKey, key.size());
    if (key.size() < 2) continue;
    lengths.insert(static_cast<uint32_t>(key.size()));
    scan.keyStarts.insert(static_cast<uint16_t>(static_cast<uint8_t>(key[0]) << 8 | static_cast<uint8_t>(key[1])));
  }
  scan.keyLengths.assign(lengths.begin(), lengths.end());
  scan.isKnownKey = [&](std::string_view key) { return keys.count(key) != 0; };
  const char* place = nullptr;
  scan.sink = [&](const SortKeyEntry& e) {
    const std::string source = schema.shapes[index].name + ":" + (place ? place : RegionPlace(e.region));
    pieces.sortKeys.push_back({e.rawContactId, std::string(e.sortKey), source});
    ++counts[source];
  };
  const std::vector<int32_t>& owners = walker.owners();
  for (uint32_t p = 1; p <= images.pageCount(); ++p) {
    const uint8_t* page = images.page(p);
    if (!page) continue;
    place = owners[p] == kPageFreelist ? "freelist" : nullptr;
    if (owners[p] == static_cast<int32_t>(index) || owners[p] == kPageFreelist)
      ScanSortKeyPage(page, images.pageSize, p, false, scan);
  }
  for (const PageImage& image : images.images) {
    if (images.isCurrent(image)) continue;
    place = OriginPlace(image.origin);
    ScanSortKeyPage(image.data, images.pageSize, image.pageNo, false, scan);
  }
}

}  // namespace

DeepScanResult RunDeepScan(const std::string& databasePath, const DeepScanOptions& options) {
  const auto started = std::chrono::steady_clock::now();
  DeepScanResult result;
  PageImages images;
  const ReadResult read = ReadWholeFile(databasePath, images.mainBytes);
  if (read != ReadResult::kRead) {
    result.status = DeepScanStatus::kUnreadable;
    return result;
  }
  if (!HasSqliteHeader(images.mainBytes)) {
    result.status = DeepScanStatus::kNotADatabase;
    return result;
  }
  // Companions are optional: one that is missing or unreadable adds nothing.
  ReadWholeFile(databasePath + "-wal", images.walBytes);
  ReadWholeFile(databasePath + "-journal", images.journalBytes);
  if (!BuildPageImages(images)) {
    result.status = DeepScanStatus::kNotADatabase;
    return result;
  }

  TreeWalker walker(images);
  Schema schema = ReadSchema(walker);
  Pieces pieces;
  LiveState live;
  ReadLiveRows(walker, schema, pieces, live);
  walker.markFreelist();

  const ScanShapes shapes = schema.scanShapes();
  const std::vector<int32_t>& owners = walker.owners();
  size_t mimeIndex = schema.known.size();
  for (size_t i = 0; i < schema.known.size(); ++i)
    if (schema.known[i].source == Source::kMimeData1Index) mimeIndex = i;
  // Entries of data_mimetype_data1_index whose header a freeblock overwrote.
  auto clobberedEntries = [&](const uint8_t* page, uint32_t pageNo, const char* place) {
    if (mimeIndex == schema.known.size()) return;
    const std::string source = schema.shapes[mimeIndex].name + ":" + place;
    ScanMimeIndexPage(page, images.pageSize, pageNo, schema.shapes[mimeIndex], schema.mimetypes,
                      [&](const MimeIndexEntry& e) {
                        pieces.indexValues.push_back({e.dataId, e.mime, std::string(e.data1), source, true});
                        ++result.summary.piecesBySource[source];
                      });
  };
  // Pieces are counted by "table:place"; `place` null: named by the region.
  auto collect = [&](const char* place) {
    return [&, place](const Recognised& r) {
      const std::string source = schema.shapes[r.shape].name + ":" + (place ? place : RegionPlace(r.region));
      if (AddPiece(schema, r, source, pieces)) ++result.summary.piecesBySource[source];
    };
  };
  const double total = static_cast<double>(images.pageCount() + images.images.size());
  auto stopped = [&](size_t done) {
    if (!options.progress || options.progress(total > 0 ? static_cast<double>(done) / total : 0.0)) return false;
    result = DeepScanResult{};
    result.status = DeepScanStatus::kStopped;
    return true;
  };
  constexpr uint32_t kProgressEvery = 1024;  // pages between progress calls
  // Each known table's pages are read with its own shape only.
  std::vector<ScanShapes> own(schema.shapes.size(), shapes);
  for (size_t i = 0; i < own.size(); ++i) {
    own[i].tables.clear();
    own[i].indexes.clear();
    (schema.shapes[i].isIndex ? own[i].indexes : own[i].tables).push_back(i);
  }

  if (stopped(0)) return result;
  // The current state: free space of the known tables' own pages, and
  // freelist pages (with every shape).
  for (uint32_t p = 1; p <= images.pageCount(); ++p) {
    if (p % kProgressEvery == 0 && stopped(p)) return result;
    const uint8_t* page = images.page(p);
    if (!page) continue;
    const int32_t owner = owners[p];
    if (owner == kPageFreelist) {
      ScanPageImage(page, images.pageSize, p, true, shapes, collect("freelist"));
    } else if (owner >= 0) {
      ScanPageImage(page, images.pageSize, p, false, own[owner], collect(nullptr));
      if (owner == static_cast<int32_t>(mimeIndex)) clobberedEntries(page, p, "freeblock");
    }
  }
  // Every other image is an older version of a page: its cells as well.
  size_t done = images.pageCount();
  for (const PageImage& image : images.images) {
    if (++done % kProgressEvery == 0 && stopped(done)) return result;
    if (images.isCurrent(image)) continue;
    const uint32_t h = BtreeHeaderOffset(image.pageNo);
    const uint8_t kind = image.data[h];
    if (kind != kLeafTablePage && kind != kLeafIndexPage) continue;  // only leaf pages hold rows
    ScanPageImage(image.data, images.pageSize, image.pageNo, true, shapes, collect(OriginPlace(image.origin)));
    clobberedEntries(image.data, image.pageNo, OriginPlace(image.origin));
  }

  ScanSortKeyPages(images, schema, walker, pieces, result.summary.piecesBySource);

  result.contacts = Rebuild(pieces, live);
  result.summary.pagesRead = static_cast<int64_t>(images.images.size());
  result.summary.walFrames = images.walFrames;
  result.summary.journalPages = images.journalPages;
  result.summary.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return result;
}

}  // namespace cdv::deep
