#include "deepscan/deep_scan.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <unordered_set>

#include "deepscan/btree_walk.h"
#include "deepscan/fingerprint.h"
#include "deepscan/free_space_scan.h"
#include "deepscan/lookup_index_scan.h"
#include "deepscan/mime_index_scan.h"
#include "deepscan/page_images.h"
#include "deepscan/pieces.h"
#include "deepscan/rebuild.h"
#include "deepscan/schema.h"
#include "deepscan/sort_key_scan.h"
#include "recovery/btree_page.h"

namespace cdv::deep {
namespace {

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

// The "table:place" names pieces are counted by, each made once rather than
// for every piece, and its count in the summary, made at its first piece.
class SourceNames {
 public:
  struct Name {
    std::string text;
    int64_t* count = nullptr;
  };

  SourceNames(const Schema& schema, std::map<std::string, int64_t>& counts) : m_schema(schema), m_counts(counts) {}

  Name& operator()(size_t shape, const char* place) {
    Name& name = m_names[{shape, place}];
    if (name.text.empty()) name.text = m_schema.shapes[shape].name + ":" + place;
    return name;
  }
  void count(Name& name) {
    if (!name.count) name.count = &m_counts[name.text];
    ++*name.count;
  }

 private:
  const Schema& m_schema;
  std::map<std::string, int64_t>& m_counts;
  std::map<std::pair<size_t, const char*>, Name> m_names;
};

// Pieces already found are not copied again: the versions of one page in a
// long write-ahead log hold mostly the same records. A piece is told by its
// source name and every value it is made from. Without older page images
// there is nothing to repeat at that scale (a record a page split left
// behind twice adds nothing the rebuild does not merge), and the table's
// cost, a cache miss per record, is not paid.
class NewPieces {
 public:
  NewPieces(int64_t& repeats, bool olderImages) : m_repeats(repeats), m_olderImages(olderImages) {}
  // `fill` adds the piece's source name and values to a fingerprint.
  template <typename Fill>
  bool operator()(const Fill& fill) {
    if (!m_olderImages) return true;
    FingerprintBuilder f;
    fill(f);
    if (m_seen.Insert(f.Done())) return true;
    ++m_repeats;
    return false;
  }
  bool operator()(const Recognised& r, const std::string& source) {
    return (*this)([&](FingerprintBuilder& f) { Add(f, r, source); });
  }

 private:
  static void Add(FingerprintBuilder& f, const Recognised& r, const std::string& source) {
    f.Add(source);
    f.Add(uint64_t{r.shape});
    f.Add(uint64_t{r.rowid.has_value()});
    f.Add(static_cast<uint64_t>(r.rowid.value_or(0)));
    for (const Value& v : r.record->values) {
      f.Add(uint64_t{v.kind});
      f.Add(static_cast<uint64_t>(v.integer));
      f.Add(v.bytes);
    }
  }

  SeenFingerprints m_seen;
  int64_t& m_repeats;
  bool m_olderImages;
};

// The sort-key indexes' free space, once every raw_contacts record is known:
// their pages in the current state; freelist pages and every older page
// image as the sort_key index's (their cells were read with the other
// shapes), since the index a page was part of is not known there.
void ScanSortKeyPages(const PageImages& images, const std::vector<bool>& repeated, const Schema& schema,
                      TreeWalker& walker, int64_t maxRawContactId, Pieces& pieces, SourceNames& names,
                      NewPieces& isNew) {
  const size_t none = schema.known.size();
  size_t primary = none, alternative = none;
  for (size_t i = 0; i < schema.known.size(); ++i)
    if (schema.known[i].source == Source::kSortKeyIndex) (schema.known[i].alternativeKey ? alternative : primary) = i;
  if (primary == none && alternative == none) return;
  SortKeyScan scan;
  scan.maxRawContactId = maxRawContactId;
  // Keys a raw_contacts record shows, and values a contact may be named by.
  std::unordered_set<std::string_view> keys;
  for (const auto& entry : pieces.sortKeyNames) keys.insert(entry.first);
  for (const DataPiece& row : pieces.data)
    if (row.data1 && row.mime != Mime::kOther) keys.insert(*row.data1);
  for (const IndexValuePiece& entry : pieces.indexValues)
    if (entry.mime != Mime::kOther) keys.insert(entry.data1);
  for (std::string_view key : keys) scan.longestKey = std::max(scan.longestKey, key.size());
  scan.keyLengths.assign(scan.longestKey + 1, false);
  for (std::string_view key : keys) {
    scan.keyLengths[key.size()] = true;
    if (key.size() < 2) continue;
    const uint16_t start = static_cast<uint16_t>(static_cast<uint8_t>(key[0]) << 8 | static_cast<uint8_t>(key[1]));
    scan.lengthsByStart[start].push_back(static_cast<uint32_t>(key.size()));
  }
  for (auto& [start, lengths] : scan.lengthsByStart) {
    std::sort(lengths.begin(), lengths.end());
    lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
  }
  scan.isKnownKey = [&](std::string_view key) { return keys.count(key) != 0; };
  const char* place = nullptr;
  size_t index = none;
  scan.sink = [&](const SortKeyEntry& e) {
    if (!IsDisplayNameKey(schema.known[index], e.sortKey)) return;
    SourceNames::Name& source = names(index, place ? place : RegionPlace(e.region));
    const bool fresh = isNew([&](FingerprintBuilder& f) {
      f.Add(source.text);
      f.Add(static_cast<uint64_t>(e.rawContactId));
      f.Add(e.sortKey);
    });
    if (!fresh) return;
    pieces.sortKeys.push_back({e.rawContactId, std::string(e.sortKey), source.text, place == nullptr});
    names.count(source);
  };
  const std::vector<int32_t>& owners = walker.owners();
  for (const size_t own : {primary, alternative}) {
    if (own == none) continue;
    index = own;
    scan.shape = &schema.shapes[index];
    for (uint32_t p = 1; p <= images.pageCount(); ++p) {
      // Only the index's own pages, and freelist pages once, are read.
      const bool freelist = owners[p] == kPageFreelist && (own == primary || primary == none);
      if (owners[p] != static_cast<int32_t>(index) && !freelist) continue;
      const uint8_t* page = images.page(p);
      if (!page) continue;
      place = freelist ? "freelist" : nullptr;
      // Only whole entries of the alternative index are read: most of its
      // keys are names turned round, which name nobody, and freed entries
      // take the longest to read.
      scan.wholeEntriesAnyKey = !freelist;
      scan.freedEntriesAnyKey = !freelist && own == primary;
      scan.freedEntries = own == primary;
      ScanSortKeyPage(page, images.pageSize, p, false, scan);
      scan.wholeEntriesAnyKey = scan.freedEntriesAnyKey = false;
      scan.freedEntries = true;
    }
  }
  index = primary != none ? primary : alternative;
  scan.shape = &schema.shapes[index];
  for (size_t i = 0; i < images.images.size(); ++i) {
    if (images.isCurrent(i) || repeated[i]) continue;
    place = OriginPlace(images.images[i].origin);
    ScanSortKeyPage(images.image(i), images.pageSize, images.images[i].pageNo, false, scan);
  }
}

// Entries of the indexes on phone_lookup whose header a freeblock
// overwrote, on the indexes' own pages in the current state: the raw
// contacts' numbers with their data _ids, where the table's rows are gone.
void ScanLookupIndexPages(const PageImages& images, const Schema& schema, TreeWalker& walker, int64_t maxRawContactId,
                          Pieces& pieces, SourceNames& names, NewPieces& isNew) {
  const std::vector<int32_t>& owners = walker.owners();
  for (size_t index = 0; index < schema.known.size(); ++index) {
    const KnownShape& k = schema.known[index];
    const bool minMatch = k.minMatch >= 0;
    if (k.source != Source::kPhoneLookup ||
        !IsLookupIndexShape(schema.shapes[index], minMatch ? k.minMatch : k.normalizedNumber, k.rawContactId, k.dataId))
      continue;
    LookupIndexScan scan;
    scan.shape = &schema.shapes[index];
    scan.minMatch = minMatch;
    scan.maxRawContactId = maxRawContactId;
    scan.sink = [&](const LookupIndexEntry& e) {
      SourceNames::Name& source = names(index, RegionPlace(e.region));
      const bool fresh = isNew([&](FingerprintBuilder& f) {
        f.Add(source.text);
        f.Add(static_cast<uint64_t>(e.dataId));
        f.Add(static_cast<uint64_t>(e.rawContactId));
        f.Add(e.number);
      });
      if (!fresh) return;
      LinkPiece link{e.dataId, e.rawContactId, source.text};
      (minMatch ? link.minMatch : link.normalizedNumber) = std::string(e.number);
      if (!minMatch) pieces.lookupNumbers.emplace(e.dataId, std::string(e.number));
      pieces.links.push_back(std::move(link));
      names.count(source);
    };
    for (uint32_t p = 1; p <= images.pageCount(); ++p) {
      if (owners[p] != static_cast<int32_t>(index)) continue;
      if (const uint8_t* page = images.page(p)) ScanLookupIndexPage(page, images.pageSize, p, scan);
    }
  }
}

// The largest raw contact _id anything names: live rows, and pieces that
// carry one beside other columns.
int64_t LargestRawContactId(const Schema& schema, const Pieces& pieces, const LiveState& live) {
  if (schema.largestRawContactId > 0) return schema.largestRawContactId;
  int64_t largest = 0;
  for (const auto& entry : live.contacts) largest = std::max(largest, entry.first);
  for (const DataPiece& row : pieces.data) largest = std::max(largest, row.rawContactId);
  for (const RawContactPiece& row : pieces.rawContacts) largest = std::max(largest, row.rawContactId);
  for (const LinkPiece& link : pieces.links) largest = std::max(largest, link.rawContactId);
  return largest;
}

}  // namespace

DeepScanResult RunDeepScan(const std::string& databasePath, const DeepScanOptions& options) {
  const auto started = std::chrono::steady_clock::now();
  DeepScanResult result;
  PageImages images;
  if (images.main.open(databasePath) != PageFile::OpenResult::kOpened) {
    result.status = DeepScanStatus::kUnreadable;
    return result;
  }
  if (!HasSqliteHeader(images.main)) {
    result.status = DeepScanStatus::kNotADatabase;
    return result;
  }
  // Companions are optional: one that is missing or unreadable adds nothing.
  images.wal.open(databasePath + "-wal");
  images.journal.open(databasePath + "-journal");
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

  ScanShapes shapes = schema.scanShapes();
  AddRecordStarts(shapes);
  const std::vector<int32_t>& owners = walker.owners();
  size_t mimeIndex = schema.known.size();
  for (size_t i = 0; i < schema.known.size(); ++i)
    if (schema.known[i].source == Source::kMimeData1Index) mimeIndex = i;
  // Entries of data_mimetype_data1_index whose header a freeblock overwrote;
  // `place` null: named by the region.
  SourceNames names(schema, result.summary.piecesBySource);
  bool olderImages = false;
  for (size_t i = 0; i < images.images.size() && !olderImages; ++i) olderImages = !images.isCurrent(i);
  NewPieces isNew(result.summary.recordsRepeated, olderImages);
  auto clobberedEntries = [&](const uint8_t* page, uint32_t pageNo, const char* place) {
    if (mimeIndex == schema.known.size()) return;
    ScanMimeIndexPage(
        page, images.pageSize, pageNo, schema.shapes[mimeIndex], schema.mimetypes, [&](const MimeIndexEntry& e) {
          SourceNames::Name& source = names(mimeIndex, place ? place : RegionPlace(e.region));
          const bool fresh = isNew([&](FingerprintBuilder& f) {
            f.Add(source.text);
            f.Add(static_cast<uint64_t>(e.dataId));
            f.Add(static_cast<uint64_t>(e.mime));
            f.Add(e.data1);
            f.Add(uint64_t{e.endProven});
          });
          if (!fresh) return;
          pieces.indexValues.push_back({e.dataId, e.mime, std::string(e.data1), source.text, true, e.endProven});
          names.count(source);
        });
  };
  // Pieces are counted by "table:place"; `place` null: named by the region.
  auto collect = [&](const char* place) {
    return [&, place](const Recognised& r) {
      SourceNames::Name& source = names(r.shape, place ? place : RegionPlace(r.region));
      if (AddPiece(schema, r, source.text, pieces, [&] { return isNew(r, source.text); })) names.count(source);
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
    // Pages of trees the scan does not read are not read at all.
    const int32_t owner = owners[p];
    if (owner < 0 && owner != kPageFreelist) continue;
    const uint8_t* page = images.page(p);
    if (!page) continue;
    if (owner == kPageFreelist) {
      ScanPageImage(page, images.pageSize, p, true, shapes, collect("freelist"));
    } else if (owner >= 0) {
      ScanPageImage(page, images.pageSize, p, false, own[owner], collect(nullptr));
      if (owner == static_cast<int32_t>(mimeIndex)) clobberedEntries(page, p, nullptr);
    }
  }
  // Every other image is an older version of a page: its cells as well. An
  // image whose bytes equal an earlier one's of the same page and place
  // gives the same pieces, and is read no further.
  size_t done = images.pageCount();
  std::vector<bool> repeated(images.images.size(), false);
  SeenFingerprints seenImages;
  for (size_t i = 0; i < images.images.size(); ++i) {
    if (++done % kProgressEvery == 0 && stopped(done)) return result;
    if (images.isCurrent(i)) continue;
    const PageImage& image = images.images[i];
    const uint8_t* data = images.image(i);
    const uint8_t kind = data[BtreeHeaderOffset(image.pageNo)];
    if (kind != kLeafTablePage && kind != kLeafIndexPage) continue;  // only leaf pages hold rows
    FingerprintBuilder f;
    f.Add(uint64_t{image.pageNo});
    f.Add(std::string_view(OriginPlace(image.origin)));
    f.Add(data, images.pageSize);
    if (!seenImages.Insert(f.Done())) {
      repeated[i] = true;
      ++result.summary.imagesRepeated;
      continue;
    }
    ScanPageImage(data, images.pageSize, image.pageNo, true, shapes, collect(OriginPlace(image.origin)));
    clobberedEntries(data, image.pageNo, OriginPlace(image.origin));
  }

  const int64_t maxRawContactId = LargestRawContactId(schema, pieces, live);
  ScanLookupIndexPages(images, schema, walker, maxRawContactId, pieces, names, isNew);
  ScanSortKeyPages(images, repeated, schema, walker, maxRawContactId, pieces, names, isNew);

  result.contacts = Rebuild(pieces, live);
  result.summary.pagesRead = static_cast<int64_t>(images.images.size());
  result.summary.walFrames = images.walFrames;
  result.summary.journalPages = images.journalPages;
  result.summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return result;
}

}  // namespace cdv::deep
