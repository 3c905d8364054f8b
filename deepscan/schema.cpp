/*
 * Finds the contact tables and their indexes in sqlite_master, gives each a TableShape (which
 * serial types each column may hold) and a KnownShape (where the wanted columns sit), then reads
 * the live rows and turns records recognised elsewhere into pieces. ReadSchema runs first.
 * ReadLiveRows then fills schema.mimetypes and largestRawContactId, and AddPiece reads those
 * mimetypes. schema.shapes and schema.known are parallel: the same index names the same tree in
 * scanShapes, in the walker's tag and in Recognised::shape.
 */
#include "deepscan/schema.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "deepscan/record_match.h"

namespace cdv::deep {
namespace {

constexpr uint32_t kSchemaRoot = 1;  // sqlite_master's root page
// The union of every serial type class, so a column allowed this accepts any value.
constexpr uint8_t kAnyClass = kClassNull | kClassInt | kClassReal | kClassText | kClassBlob;

// A shape that takes any record of up to its width: live rows are read as
// they are, whatever they hold.
TableShape Loose(const TableShape& shape) {
  // Keeps the copied columns and other learned fields and lets any class into each column. With
  // minWidth 1, records narrower than the declared columns still match.
  TableShape loose = shape;
  loose.allowed.assign(shape.columns.size(), kAnyClass);
  loose.minWidth = 1;
  return loose;
}

// A shape for system tables that are read by position only: its column names are empty and its
// usual types all 0.
TableShape LooseOfWidth(const char* name, size_t width) {
  TableShape shape;
  shape.name = name;
  shape.columns.assign(width, std::string());
  shape.allowed.assign(width, kAnyClass);
  shape.usualType.assign(width, 0);
  shape.minWidth = 1;
  return shape;
}

// Null for a column the schema lacks (-1) and for one past the decoded values, which happens with
// a short record or when decodeColumns cut decoding off.
const Value* At(const MatchedRecord& r, int column) {
  return column >= 0 && static_cast<size_t>(column) < r.values.size() ? &r.values[column] : nullptr;
}

// Only an integer value counts; text holding digits gives nullopt.
std::optional<int64_t> Int(const MatchedRecord& r, int column) {
  const Value* v = At(r, column);
  if (!v || v->kind != Value::kInt) return std::nullopt;
  return v->integer;
}

// Android stores every data column as text; a number read as one is kept as
// its decimal text.
std::optional<std::string> Text(const MatchedRecord& r, int column) {
  // For example, integer 42 becomes "42". A real, a BLOB or a NULL gives nullopt.
  const Value* v = At(r, column);
  if (!v) return std::nullopt;
  if (v->kind == Value::kText) return std::string(v->bytes);
  if (v->kind == Value::kInt) return std::to_string(v->integer);
  return std::nullopt;
}

Mime MimeOf(const std::string& mimetype) {
  // Exact matches only: any other string, including a near variant, is kOther.
  if (mimetype == "vnd.android.cursor.item/name") return Mime::kName;
  if (mimetype == "vnd.android.cursor.item/phone_v2") return Mime::kPhone;
  if (mimetype == "vnd.android.cursor.item/email_v2") return Mime::kEmail;
  if (mimetype == "vnd.android.cursor.item/organization") return Mime::kOrganization;
  return Mime::kOther;
}

struct MasterRow {
  std::string type, name, table, sql;
  // Stays 0 when rootpage is missing, is not an integer, or falls outside 1..UINT32_MAX. Such rows
  // are skipped by both passes.
  uint32_t root = 0;
};

// Fewest columns a record must carry for the columns read from it.
uint32_t Needed(std::initializer_list<int> columns) {
  // Absent columns (-1) add at most 0. For example, {2, -1, 5} needs 6 columns, and all -1 needs
  // 0.
  int most = 0;
  for (int c : columns) most = std::max(most, c + 1);
  return static_cast<uint32_t>(most);
}

// `shape` is taken by value, so the raised minWidth lives only in the stored copy. A known column
// beyond the shape's width drops the whole entry. The two push_backs keep shapes and known at the
// same index.
void AddKnown(Schema& schema, TableShape shape, KnownShape known) {
  shape.minWidth =
      std::max(shape.minWidth, Needed({known.mimetype, known.rawContactId, known.dataId, known.data1, known.data2,
                                       known.data3, known.data4, known.displayName, known.contactId, known.timestamp}));
  if (shape.minWidth > shape.maxWidth()) return;
  schema.shapes.push_back(std::move(shape));
  schema.known.push_back(known);
}

}  // namespace

// Holds a pointer to `shapes`, so the result is valid only while this Schema lives and its shapes
// are not changed. Each shape index goes to exactly one of indexes or tables. cellsOnly is true
// for shapes of fewer than three columns.
ScanShapes Schema::scanShapes() const {
  ScanShapes s;
  s.shapes = &shapes;
  for (size_t i = 0; i < shapes.size(); ++i) {
    (shapes[i].isIndex ? s.indexes : s.tables).push_back(i);
    s.cellsOnly.push_back(shapes[i].columns.size() < 3);
  }
  return s;
}

Schema ReadSchema(TreeWalker& walker) {
  Schema schema;
  std::vector<MasterRow> rows;
  const TableShape master = LooseOfWidth("sqlite_master", 5);
  MatchedRecord r;
  // sqlite_master: type, name, tbl_name, rootpage, sql.
  walker.walk(kSchemaRoot, kPageOtherTree, [&](int64_t, const uint8_t* payload, uint32_t size) {
    // The loose master shape also takes shorter records, so rows without all five values are
    // dropped here.
    if (!MatchRecord(payload, 0, 0, size, master, r) || r.values.size() < 5) return;
    MasterRow row;
    row.type = Text(r, 0).value_or("");
    row.name = Text(r, 1).value_or("");
    row.table = Text(r, 2).value_or("");
    row.sql = Text(r, 4).value_or("");
    const auto root = Int(r, 3);
    if (root && *root > 0 && *root <= UINT32_MAX) row.root = static_cast<uint32_t>(*root);
    rows.push_back(std::move(row));
  });

  // The table shapes are kept so that the second pass can parse index SQL against their columns,
  // whatever order sqlite_master lists things in.
  std::optional<TableShape> data, phoneLookup, nameLookup, rawContacts;
  for (const MasterRow& row : rows) {
    if (row.root == 0) continue;
    if (row.type != "table" && row.type != "index") continue;
    std::optional<TableShape> shape;
    if (row.type == "table") shape = ParseCreateTable(row.name, row.sql);
    // The source is overwritten by each branch that adds the shape.
    KnownShape k{Source::kData};
    k.root = row.root;
    if (row.type == "table" && row.name == "data" && shape) {
      data = shape;
      k.source = Source::kData;
      k.mimetype = shape->column("mimetype_id");
      k.rawContactId = shape->column("raw_contact_id");
      k.data1 = shape->column("data1");
      k.data2 = shape->column("data2");
      k.data3 = shape->column("data3");
      k.data4 = shape->column("data4");
      // Without mimetype_id, raw_contact_id and data1 the table falls through to otherRoots.
      if (k.mimetype >= 0 && k.rawContactId >= 0 && k.data1 >= 0) {
        AddKnown(schema, *shape, k);
        continue;
      }
    } else if (row.type == "table" && row.name == "raw_contacts" && shape) {
      k.source = Source::kRawContacts;
      k.displayName = shape->column("display_name");
      k.displayNameSource = shape->column("display_name_source");
      k.contactId = shape->column("contact_id");
      k.sortKey = shape->column("sort_key");
      rawContacts = shape;
      if (k.displayName >= 0) {
        AddKnown(schema, *shape, k);
        continue;
      }
    } else if (row.type == "table" && (row.name == "phone_lookup" || row.name == "name_lookup") && shape) {
      k.source = row.name == "phone_lookup" ? Source::kPhoneLookup : Source::kNameLookup;
      (row.name == "phone_lookup" ? phoneLookup : nameLookup) = shape;
      k.normalizedNumber = row.name == "phone_lookup" ? shape->column("normalized_number") : -1;
      k.minMatch = row.name == "phone_lookup" ? shape->column("min_match") : -1;
      k.dataId = shape->column("data_id");
      k.rawContactId = shape->column("raw_contact_id");
      if (k.dataId >= 0 && k.rawContactId >= 0) {
        AddKnown(schema, *shape, k);
        continue;
      }
    } else if (row.type == "table" && row.name == "contacts" && shape) {
      k.source = Source::kContacts;
      k.rawContactId = shape->column("name_raw_contact_id");
      if (k.rawContactId >= 0) {
        AddKnown(schema, *shape, k);
        continue;
      }
    } else if (row.type == "table" && row.name == "deleted_contacts" && shape) {
      k.source = Source::kDeletedContacts;
      k.timestamp = shape->column("contact_deleted_timestamp");
      if (k.timestamp >= 0) {
        AddKnown(schema, *shape, k);
        continue;
      }
    } else if (row.type == "table" && row.name == "mimetypes") {
      schema.mimetypesRoot = row.root;
      continue;
    } else if (row.type == "table" && row.name == "sqlite_sequence") {
      schema.sequenceRoot = row.root;
      continue;
    }
    // Every index lands here in the first pass, as do unknown tables and known tables missing a
    // needed column.
    schema.otherRoots.push_back(row.root);
  }
  // The indexes over data and over the lookup tables need their columns.
  for (const MasterRow& row : rows) {
    if (row.type != "index" || row.root == 0) continue;
    const bool lookup = (row.table == "phone_lookup" && phoneLookup) || (row.table == "name_lookup" && nameLookup);
    std::optional<TableShape> shape;
    KnownShape k{Source::kData};
    // Only two-column indexes whose first column is sort_key or sort_key_alt are used;
    // column(name) == 0 means the first column.
    if (row.table == "raw_contacts" && rawContacts) {
      // sort_key (or sort_key_alt), then the raw contact's _id.
      shape = ParseCreateIndex(row.name, row.sql, *rawContacts);
      if (!shape || shape->columns.size() != 2) continue;
      k.alternativeKey = shape->column("sort_key_alt") == 0;
      if (shape->column("sort_key") != 0 && !k.alternativeKey) continue;
      k.source = Source::kSortKeyIndex;
      // The key and the raw contact's _id are read at fixed positions 0 and 1.
      k.sortKey = 0;
      k.rawContactId = 1;
    } else if (lookup) {
      // An entry holding both data_id and raw_contact_id ties them as the
      // table's row did.
      const bool phone = row.table == "phone_lookup";
      shape = ParseCreateIndex(row.name, row.sql, phone ? *phoneLookup : *nameLookup);
      if (!shape) continue;
      k.source = phone ? Source::kPhoneLookup : Source::kNameLookup;
      k.normalizedNumber = phone ? shape->column("normalized_number") : -1;
      k.minMatch = phone ? shape->column("min_match") : -1;
      k.dataId = shape->column("data_id");
      k.rawContactId = shape->column("raw_contact_id");
      if (k.dataId < 0 || k.rawContactId < 0) continue;
    } else {
      if (!data) continue;
      const bool mimeData1 = row.name == "data_mimetype_data1_index", byRaw = row.name == "data_raw_contact_id";
      if (!mimeData1 && !byRaw) continue;
      shape = ParseCreateIndex(row.name, row.sql, *data);
      if (!shape) continue;
      k.source = mimeData1 ? Source::kMimeData1Index : Source::kRawContactIndex;
      // The data _id is the last column: the rowid SQLite appends to every entry of an index on a
      // rowid table.
      k.dataId = static_cast<int>(shape->columns.size()) - 1;
      k.mimetype = mimeData1 ? shape->column("mimetype_id") : -1;
      k.data1 = mimeData1 ? shape->column("data1") : -1;
      k.rawContactId = byRaw ? shape->column("raw_contact_id") : -1;
      if ((mimeData1 && (k.mimetype < 0 || k.data1 < 0)) || (byRaw && k.rawContactId < 0)) continue;
    }
    k.root = row.root;
    const size_t before = schema.shapes.size();
    AddKnown(schema, *shape, k);
    // AddKnown can reject the shape; only an added one leaves otherRoots, where the first pass put
    // every index. Only the first matching root is erased.
    if (schema.shapes.size() != before) {
      // Its root is no longer one of the others.
      for (auto it = schema.otherRoots.begin(); it != schema.otherRoots.end(); ++it)
        if (*it == row.root) {
          schema.otherRoots.erase(it);
          break;
        }
    }
  }
  return schema;
}

void ReadLiveRows(TreeWalker& walker, Schema& schema, Pieces& pieces, LiveState& live) {
  MatchedRecord r;
  // Read before the known trees, because data rows look their mimetype_id up in schema.mimetypes.
  if (schema.mimetypesRoot) {
    const TableShape shape = LooseOfWidth("mimetypes", 2);
    walker.walk(schema.mimetypesRoot, kPageOtherTree, [&](int64_t rowid, const uint8_t* payload, uint32_t size) {
      if (!MatchRecord(payload, 0, 0, size, shape, r)) return;
      // The rowid is the id stored in data's mimetype_id column.
      if (const auto name = Text(r, 1)) schema.mimetypes[rowid] = MimeOf(*name);
    });
  }
  if (schema.sequenceRoot) {
    const TableShape shape = LooseOfWidth("sqlite_sequence", 2);
    walker.walk(schema.sequenceRoot, kPageOtherTree, [&](int64_t, const uint8_t* payload, uint32_t size) {
      if (!MatchRecord(payload, 0, 0, size, shape, r)) return;
      const auto name = Text(r, 0);
      const auto seq = Int(r, 1);
      // Only the sequence row of raw_contacts with a positive value is kept.
      if (name && *name == "raw_contacts" && seq && *seq > 0) schema.largestRawContactId = *seq;
    });
  }
  IdSet liveRaw;
  IdMap<LiveContact> values;
  // Caches the entry of the last raw contact, so that a run of rows for one contact costs a single
  // map lookup.
  LiveContact* lastValues = nullptr;  // a raw contact's data rows mostly come one after another
  int64_t lastRaw = 0;
  for (size_t i = 0; i < schema.shapes.size(); ++i) {
    const KnownShape& k = schema.known[i];
    const TableShape loose = Loose(schema.shapes[i]);
    ShapeLearner learner(schema.shapes[i]);
    // Only data, raw_contacts and deleted_contacts give live facts; the
    // other trees are read for a sample to learn from, and walked to the end
    // to know their pages.
    const bool allRows =
        k.source == Source::kData || k.source == Source::kRawContacts || k.source == Source::kDeletedContacts;
    // Only the columns read below are decoded.
    const uint32_t decode =
        1 + static_cast<uint32_t>(std::max({0, k.rawContactId, k.mimetype, k.data1, k.displayName, k.timestamp}));
    walker.walk(k.root, static_cast<int32_t>(i), [&](int64_t rowid, const uint8_t* payload, uint32_t size) {
      // Once the learner has enough rows, further rows of a sample-only tree are skipped, but the
      // walk goes on.
      if (!allRows && !learner.wantsMore()) return;
      // Records with bytes left after the body are rejected, since the body must end exactly at
      // the payload's end.
      if (!MatchRecord(payload, 0, 0, size, loose, r, decode) || r.end != size) return;
      learner.add(r.serialTypes);
      switch (k.source) {
        case Source::kData: {
          const auto raw = Int(r, k.rawContactId);
          const auto mimetype = Int(r, k.mimetype);
          if (!raw) return;
          // Each data row's owner is recorded whatever its mimetype; Seal follows below, after
          // every Add.
          live.dataOwner.Add(rowid, *raw);
          const auto m = mimetype ? schema.mimetypes.find(*mimetype) : schema.mimetypes.end();
          if (m != schema.mimetypes.end() && m->second == Mime::kName) live.nameRows.insert(rowid);
          // Only numbers and addresses are kept: data1 is copied for those alone.
          if (m == schema.mimetypes.end() || (m->second != Mime::kPhone && m->second != Mime::kEmail)) return;
          const auto data1 = Text(r, k.data1);
          if (!data1) return;
          // A new entry is looked up only when the raw contact changes from the previous row.
          if (!lastValues || lastRaw != *raw) {
            lastValues = &values[*raw];
            lastRaw = *raw;
          }
          if (m->second == Mime::kPhone) lastValues->phones.insert(*data1);
          if (m->second == Mime::kEmail) lastValues->emails.insert(*data1);
          break;
        }
        case Source::kRawContacts:
          liveRaw.insert(rowid);
          // A NULL display name is stored as "".
          values[rowid].name = Text(r, k.displayName).value_or("");
          break;
        case Source::kDeletedContacts:
          // Live deleted_contacts rows are recorded with their rowid and timestamp, in the same
          // list the free-space scan fills.
          if (const auto when = Int(r, k.timestamp)) pieces.deletions.push_back({rowid, *when});
          break;
        default: break;
      }
    });
    learner.finish();
  }
  // Values of data rows whose raw contact is not live are no live contact's.
  // Every live raw contact has its entry; most often no other does.
  if (values.size() == liveRaw.size()) {
    live.contacts = std::move(values);
  } else {
    live.contacts.reserve(liveRaw.size());
    for (int64_t id : liveRaw) live.contacts.emplace(id, std::move(values[id]));
  }
  // Called once, after every Add of the walks above.
  live.dataOwner.Seal();
  // These trees are walked with a no-op callback, only so that their pages are visited.
  for (uint32_t root : schema.otherRoots) walker.walk(root, kPageOtherTree, [](int64_t, const uint8_t*, uint32_t) {});
}

namespace {

// The provider's ids count up from 1, and a phone holds far fewer than 10^12
// rows. A larger value read as an id is another column read as one: a time
// in milliseconds since 1970 is above it from September 2001 on, and an
// index of times and ids has the same shape as an index of two ids.
constexpr int64_t kLargestRowId = 1000000000000;

// Rejects nullopt, zero, negatives and anything from 10^12 up.
bool IsRowId(std::optional<int64_t> id) { return id && *id > 0 && *id < kLargestRowId; }

}  // namespace

// Keys from a sort_key index always pass; keys from a sort_key_alt index pass only without ", " in
// them.
bool IsDisplayNameKey(const KnownShape& index, std::string_view key) {
  return !index.alternativeKey || key.find(", ") == std::string_view::npos;
}

// Returns true when the record added something. isNew runs only after a record passes the checks
// (raw_contacts excepted), so it is asked only about records that would be kept. A null isNew
// treats every record as new.
bool AddPiece(const Schema& schema, const Recognised& rec, std::string_view source, Pieces& pieces,
              const std::function<bool()>& isNew) {
  const KnownShape& k = schema.known[rec.shape];
  auto fresh = [&] { return !isNew || isNew(); };
  const MatchedRecord& r = *rec.record;
  auto knownMime = [&](std::optional<int64_t> id, Mime& mime) {
    if (!id) return false;
    const auto it = schema.mimetypes.find(*id);
    // An unknown mimetype id is accepted only when no mimetypes were read at all; then `mime`
    // keeps its prior value.
    if (it == schema.mimetypes.end()) return schema.mimetypes.empty();
    mime = it->second;
    return true;
  };
  switch (k.source) {
    case Source::kData: {
      DataPiece p;
      const auto raw = Int(r, k.rawContactId);
      if (!IsRowId(raw) || !knownMime(Int(r, k.mimetype), p.mime) || !fresh()) return false;
      p.rawContactId = *raw;
      // A data piece is kept even when its _id is lost; only a valid rowid is stored.
      if (IsRowId(rec.rowid)) p.dataId = rec.rowid;
      p.data1 = Text(r, k.data1);
      p.data2 = Text(r, k.data2);
      p.data3 = Text(r, k.data3);
      p.data4 = Text(r, k.data4);
      p.source = source;
      pieces.data.push_back(std::move(p));
      return true;
    }
    case Source::kRawContacts: {
      // Asked first: whatever the record gives below depends on it alone.
      if (!fresh()) return false;
      {
        const auto key = Text(r, k.sortKey);
        const auto name = Text(r, k.displayName);
        // Key-to-name pairs are collected even from rows whose _id is lost.
        if (key && name && !key->empty() && !name->empty()) pieces.sortKeyNames[*key].insert(*name);
      }
      if (!IsRowId(rec.rowid)) {
        // Without its _id the row still tells that some contact was named
        // by one of its own values (DisplayNameSources: e-mail 10, phone
        // 20, organization 30).
        const auto name = Text(r, k.displayName);
        const auto nameSource = Int(r, k.displayNameSource);
        if (!name || !nameSource || (*nameSource != 10 && *nameSource != 20 && *nameSource != 30)) return false;
        pieces.valueNames.insert(*name);
        return true;
      }
      RawContactPiece p;
      p.rawContactId = *rec.rowid;
      p.displayName = Text(r, k.displayName);
      p.contactId = Int(r, k.contactId);
      p.source = source;
      pieces.rawContacts.push_back(std::move(p));
      return true;
    }
    case Source::kPhoneLookup:
    case Source::kNameLookup:
    case Source::kRawContactIndex: {
      // The raw_contact_id index carries the data _id as its entry's rowid, not as a named column.
      const auto dataId = k.source == Source::kRawContactIndex ? rec.rowid : Int(r, k.dataId);
      const auto raw = Int(r, k.rawContactId);
      if (!IsRowId(dataId) || !IsRowId(raw) || !fresh()) return false;
      LinkPiece link{*dataId, *raw, source};
      link.normalizedNumber = Text(r, k.normalizedNumber);
      link.minMatch = Text(r, k.minMatch);
      // Keyed by data _id; emplace keeps the first number seen for an id.
      if (link.normalizedNumber && !link.normalizedNumber->empty())
        pieces.lookupNumbers.emplace(*dataId, *link.normalizedNumber);
      pieces.links.push_back(std::move(link));
      return true;
    }
    case Source::kContacts: {
      const auto raw = Int(r, k.rawContactId);
      if (!IsRowId(rec.rowid) || !IsRowId(raw) || !fresh()) return false;
      pieces.contactRows.push_back({*rec.rowid, *raw, source});
      return true;
    }
    case Source::kDeletedContacts: {
      const auto when = Int(r, k.timestamp);
      // The rowid only has to be present; the bounds of IsRowId are not applied to it here.
      if (!rec.rowid || !when || !fresh()) return false;
      pieces.deletions.push_back({*rec.rowid, *when});
      return true;
    }
    case Source::kSortKeyIndex: {
      const auto key = Text(r, k.sortKey);
      const auto raw = Int(r, k.rawContactId);
      if (!key || !IsRowId(raw) || !IsDisplayNameKey(k, *key) || !fresh()) return false;
      pieces.sortKeys.push_back({*raw, *key, source});
      return true;
    }
    case Source::kMimeData1Index: {
      IndexValuePiece p;
      const auto data1 = Text(r, k.data1);
      if (!IsRowId(rec.rowid) || !data1 || !knownMime(Int(r, k.mimetype), p.mime) || !fresh()) return false;
      // Values of other mimetypes are not kept; only their data _id is remembered.
      if (p.mime == Mime::kOther) {
        pieces.otherDataIds.insert(*rec.rowid);
        return true;
      }
      p.dataId = *rec.rowid;
      p.data1 = *data1;
      p.source = source;
      pieces.indexValues.push_back(std::move(p));
      return true;
    }
  }
  // Reached only for a source value the switch does not list.
  return false;
}

}  // namespace cdv::deep
