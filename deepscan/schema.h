#pragma once
// The tables and indexes of contacts2.db that name a contact, learnt from
// sqlite_master of the current state and from their live rows, and how a
// recognised record of each becomes a piece.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "deepscan/btree_walk.h"
#include "deepscan/free_space_scan.h"
#include "deepscan/pieces.h"
#include "deepscan/table_shape.h"

namespace cdv::deep {

enum class Source {
  kData,
  kRawContacts,
  kPhoneLookup,
  kNameLookup,
  kContacts,
  kDeletedContacts,
  kMimeData1Index,
  kRawContactIndex,
  kSortKeyIndex
};

struct KnownShape {
  Source source;
  uint32_t root = 0;
  // Columns read from its records, -1 where the schema lacks one.
  int mimetype = -1, rawContactId = -1, dataId = -1, data1 = -1, data2 = -1, data3 = -1, data4 = -1;
  int displayName = -1, displayNameSource = -1, contactId = -1, timestamp = -1, sortKey = -1, normalizedNumber = -1;
  int minMatch = -1;
  // The index on sort_key_alt: its key is the alternative display name
  // ("Family, Given"), the display name itself only without a comma.
  bool alternativeKey = false;
};

// Whether an entry of a sort-key index holds its contact's display name
// form: any key of the index on sort_key, a key of the one on sort_key_alt
// only when it is not a name turned round ("Family, Given").
bool IsDisplayNameKey(const KnownShape& index, std::string_view key);

struct Schema {
  std::vector<TableShape> shapes;  // one per known table or index found
  std::vector<KnownShape> known;   // parallel to shapes
  // Every b-tree root named in sqlite_master, for the page owners.
  std::vector<uint32_t> otherRoots;
  uint32_t mimetypesRoot = 0;
  uint32_t sequenceRoot = 0;
  // raw_contacts takes its _ids from sqlite_sequence (AUTOINCREMENT): no raw
  // contact ever had a larger one. Unknown (0) without that row.
  int64_t largestRawContactId = 0;
  std::map<int64_t, Mime> mimetypes;  // mimetypes._id -> kind

  ScanShapes scanShapes() const;
};

// sqlite_master of the current state, walked from page 1.
Schema ReadSchema(TreeWalker& walker);

// Walks every tree of the schema: the live rows of the known tables fill
// `live`, teach the shapes their widths and usual types, and give the pieces
// that are live by nature (deleted_contacts rows).
void ReadLiveRows(TreeWalker& walker, Schema& schema, Pieces& pieces, LiveState& live);

// A recognised record as a piece of its kind; false when it does not make
// sense as one (a raw_contact_id that is not a positive number, a mimetype
// the database does not have, ...). `isNew`, when given, is asked once the
// record makes sense, before anything is kept: false (a record already made
// into a piece) keeps nothing and returns false.
bool AddPiece(const Schema& schema, const Recognised& record, std::string_view source, Pieces& pieces,
              const std::function<bool()>& isNew = {});

}  // namespace cdv::deep
