#include "deepscan/rebuild.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "contacts/type_labels.h"
#include "base/codepage.h"
#include "deepscan/id_map.h"
#include "deepscan/lookup_numbers.h"
#include "deepscan/neighbour_links.h"
#include "deepscan/sort_key_names.h"

namespace cdv::deep {
namespace {

// The values of a data row or of an index entry tied in through its data
// _id (which holds data1 alone); null where the piece has no value.
struct Row {
  Mime mime = Mime::kOther;
  const std::string *data1 = nullptr, *data2 = nullptr, *data3 = nullptr, *data4 = nullptr;
};

const std::string* ValueOf(const std::optional<std::string>& v) { return v ? &*v : nullptr; }

Row RowOf(const DataPiece& piece) {
  return {piece.mime, ValueOf(piece.data1), ValueOf(piece.data2), ValueOf(piece.data3), ValueOf(piece.data4)};
}

// One raw contact's pieces. Sources are the pieces' names, each possibly
// many times; they are sorted and made unique once per contact.
struct Group {
  std::vector<const DataPiece*> rows;
  std::vector<const IndexValuePiece*> linkedRows;  // index entries tied in through their data _id
  std::vector<const LookupNumber*> lookupNumbers;  // numbers only phone_lookup holds
  std::vector<std::string_view> sources;
  Confidence confidence = Confidence::kHigh;  // the weakest tie of its rows

  std::vector<Row> AllRows() const {
    std::vector<Row> all;
    all.reserve(rows.size() + linkedRows.size());
    for (const DataPiece* r : rows) all.push_back(RowOf(*r));
    for (const IndexValuePiece* e : linkedRows) all.push_back({e->mime, &e->data1});
    return all;
  }
  std::vector<std::string> SourceNames() const {
    std::vector<std::string_view> unique = sources;
    std::sort(unique.begin(), unique.end());
    unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
    return std::vector<std::string>(unique.begin(), unique.end());
  }
};

// A type code as the provider stores it: decimal digits as text. Anything
// else (bytes of the next cell where a later one overwrote the row's end) is
// no type.
constexpr size_t kLongestTypeCode = 9;
std::optional<int> TypeCode(const std::string* data2) {
  if (!data2 || data2->empty() || data2->size() > kLongestTypeCode) return std::nullopt;
  for (char c : *data2)
    if (c < '0' || c > '9') return std::nullopt;
  return ReadTypeCode(data2->c_str());
}

// The labels of the type codes Android defines (phone 1-20, e-mail 1-4), in
// UTF-8, made once rather than for every value.
constexpr int kLastLabelledType = 20;
const std::string& TypeLabel(Mime mime, int type) {
  static const std::vector<std::string> labels[2] = {[] {
                                                       std::vector<std::string> l;
                                                       for (int t = 0; t <= kLastLabelledType; ++t)
                                                         l.push_back(Utf16ToUtf8(PhoneTypeLabel(t)));
                                                       return l;
                                                     }(),
                                                     [] {
                                                       std::vector<std::string> l;
                                                       for (int t = 0; t <= kLastLabelledType; ++t)
                                                         l.push_back(Utf16ToUtf8(EmailTypeLabel(t)));
                                                       return l;
                                                     }()};
  return labels[mime == Mime::kPhone ? 0 : 1][static_cast<size_t>(type)];
}

std::string Label(Mime mime, std::optional<int> type, const std::string* custom) {
  if (!type) return std::string();
  if (*type == 0) return custom && IsCleanText(*custom) ? *custom : std::string();
  if (*type > 0 && *type <= kLastLabelledType) return TypeLabel(mime, *type);
  return Utf16ToUtf8(mime == Mime::kPhone ? PhoneTypeLabel(*type) : EmailTypeLabel(*type));
}

bool Clean(const std::string* v) { return v && !v->empty() && IsCleanText(*v); }
bool Clean(const std::optional<std::string>& v) { return Clean(ValueOf(v)); }

// Whether the values added hold one distinct value or more.
template <typename T>
struct Distinct {
  T first{};
  bool any = false, many = false;
  void Add(const T& value) {
    if (!any) {
      first = value;
      any = true;
    } else if (!(value == first)) {
      many = true;
    }
  }
  bool One() const { return any && !many; }
};

template <typename Entry>
Entry* FindValue(std::vector<Entry>& list, const std::string& value, std::string Entry::*field) {
  for (Entry& e : list)
    if (e.*field == value) return &e;
  return nullptr;
}

// A row whose type column holds something else than a type code: a later
// cell overwrote the row's end, and may have changed the last bytes of its
// value as well.
bool EndOverwritten(const Row& row) { return row.data2 && !row.data2->empty() && !TypeCode(row.data2); }

// Whether `value` reads as `other` with its last character changed or cut.
bool SpoiltCopyOf(const std::string& value, const std::string& other) {
  if (value == other || value.empty() || value.size() > other.size()) return false;
  size_t keep = value.size() - 1;
  while (keep > 0 && (static_cast<unsigned char>(value[keep]) & 0xC0) == 0x80) --keep;  // the last character's start
  return value.compare(0, keep, other, 0, keep) == 0;
}

// Phones and e-mails of `rows`, each value once; a later row fills in a type
// an earlier copy of the same value lacked. The value of a row whose end was
// overwritten is left out when another row holds it whole.
void AddValues(const std::vector<Row>& rows, RebuiltContact& c, const LiveContact* live) {
  auto spoilt = [&](const Row& row) {
    if (!EndOverwritten(row)) return false;
    return std::any_of(rows.begin(), rows.end(), [&](const Row& other) {
      return other.mime == row.mime && !EndOverwritten(other) && Clean(other.data1) &&
             SpoiltCopyOf(*row.data1, *other.data1);
    });
  };
  for (const Row& r : rows) {
    const Row* row = &r;
    if (!Clean(row->data1) || spoilt(r)) continue;
    const std::string& value = *row->data1;
    const std::optional<int> type = TypeCode(row->data2);
    if (row->mime == Mime::kPhone) {
      if (live && live->phones.count(value)) continue;
      RebuiltPhone* have = FindValue(c.phones, value, &RebuiltPhone::number);
      if (!have) {
        c.phones.push_back({value, type, Label(Mime::kPhone, type, row->data3)});
      } else if (!have->type && type) {
        have->type = type;
        have->label = Label(Mime::kPhone, type, row->data3);
      }
    } else if (row->mime == Mime::kEmail) {
      if (live && live->emails.count(value)) continue;
      RebuiltEmail* have = FindValue(c.emails, value, &RebuiltEmail::address);
      if (!have) {
        c.emails.push_back({value, type, Label(Mime::kEmail, type, row->data3)});
      } else if (!have->type && type) {
        have->type = type;
        have->label = Label(Mime::kEmail, type, row->data3);
      }
    }
  }
}

// Numbers phone_lookup holds for the contact, in their normalized form, where
// no number already on it ends in the same digits (the same number as typed).
void AddLookupNumbers(const std::vector<const LookupNumber*>& numbers, RebuiltContact& c) {
  for (const LookupNumber* n : numbers) {
    const std::string minMatch = MinMatch(n->number);
    if (std::none_of(c.phones.begin(), c.phones.end(),
                     [&](const RebuiltPhone& p) { return MinMatch(p.number) == minMatch; }))
      c.phones.push_back({n->number, std::nullopt, std::string()});
  }
}

void AddName(const std::vector<Row>& rows, const std::vector<const RawContactPiece*>& raw, RebuiltContact& c) {
  // The structured-name row with the most parts; its display name, given
  // and family name.
  const Row* best = nullptr;
  int bestParts = 0;
  for (const Row& r : rows) {
    const Row* row = &r;
    if (row->mime != Mime::kName || !Clean(row->data1)) continue;
    const int parts = 1 + Clean(row->data2) + Clean(row->data3);
    if (parts > bestParts) {
      bestParts = parts;
      best = row;
    }
  }
  if (best) {
    c.name = *best->data1;
    if (Clean(best->data2)) c.given = *best->data2;
    if (Clean(best->data3)) c.family = *best->data3;
    return;
  }
  for (const RawContactPiece* r : raw) {
    if (Clean(r->displayName)) {
      c.name = *r->displayName;
      return;
    }
  }
}

void AddOrganization(const std::vector<Row>& rows, RebuiltContact& c) {
  for (const Row& r : rows) {
    const Row* row = &r;
    if (row->mime != Mime::kOrganization) continue;
    const bool company = Clean(row->data1), title = Clean(row->data4);
    if (!company && !title) continue;
    if (company) c.company = *row->data1;
    if (title) c.title = *row->data4;
    return;
  }
}

// A contact without a name row or raw_contacts row of its own takes one of
// its own values as its name only when a raw_contacts row shows a contact
// named by exactly that value; the provider prefers the company, then a
// number, then an e-mail address.
void NameByOwnValue(const std::set<std::string>& valueNames, const std::set<std::string>& sharedCompanies,
                    RebuiltContact& c) {
  if (valueNames.empty()) return;
  if (c.company && valueNames.count(*c.company) && !sharedCompanies.count(*c.company)) {
    c.name = *c.company;
    return;
  }
  for (const RebuiltPhone& p : c.phones)
    if (valueNames.count(p.number)) {
      c.name = p.number;
      return;
    }
  for (const RebuiltEmail& e : c.emails)
    if (valueNames.count(e.address)) {
      c.name = e.address;
      return;
    }
}

constexpr std::string_view kNameLookup = "name_lookup";

// The last digits of a number, as phone_lookup's min_match compares them.
constexpr size_t kMatchDigits = 7;
std::string Digits(const std::string& number) {
  std::string d;
  for (char c : number)
    if (c >= '0' && c <= '9') d += c;
  return d;
}

// A number whose length came from where its free block ended is kept only
// when a normalized number phone_lookup holds for the same data _id ends in
// the same digits: a block shortened by a later cell cut its end off.
bool ConfirmedByLookup(const Pieces& pieces, const IndexValuePiece& entry) {
  if (entry.mime != Mime::kPhone) return false;
  const std::string digits = Digits(entry.data1);
  if (digits.size() < kMatchDigits) return false;
  const auto range = pieces.lookupNumbers.equal_range(entry.dataId);
  for (auto it = range.first; it != range.second; ++it) {
    const std::string normalized = Digits(it->second);
    if (normalized.size() >= kMatchDigits && normalized.compare(normalized.size() - kMatchDigits, kMatchDigits, digits,
                                                                digits.size() - kMatchDigits, kMatchDigits) == 0)
      return true;
  }
  return false;
}

// Texts another surviving copy holds whole, with its length: data rows,
// index entries whose header survived, raw_contacts display names and sort
// keys. A name or an e-mail address read from an index entry whose header a
// freeblock overwrote is kept only when one of these holds exactly it: the
// block may have been shortened by a later cell, cutting the text.
// Only the texts of the entries that need a copy are looked for.
std::unordered_set<std::string_view> WholeCopies(const Pieces& pieces) {
  std::unordered_set<std::string_view> wanted, texts;
  for (const IndexValuePiece& entry : pieces.indexValues)
    if (entry.lengthFromFreeblock && !entry.endProven && entry.mime != Mime::kPhone) wanted.insert(entry.data1);
  if (wanted.empty()) return texts;
  auto look = [&](std::string_view text) {
    if (wanted.count(text)) texts.insert(text);
  };
  for (const DataPiece& row : pieces.data)
    if (row.data1) look(*row.data1);
  for (const IndexValuePiece& entry : pieces.indexValues)
    if (!entry.lengthFromFreeblock) look(entry.data1);
  for (const RawContactPiece& r : pieces.rawContacts)
    if (r.displayName) look(*r.displayName);
  for (const auto& [key, names] : pieces.sortKeyNames) {
    look(key);
    for (const std::string& name : names) look(name);
  }
  for (const std::string& name : pieces.valueNames) look(name);
  return texts;
}

// data _ids that a name_lookup row ties to a deleted raw contact. name_lookup
// holds rows for names, nicknames and e-mail addresses; its data_id is a
// column of its own, read whole.
IdSet NamedRowIds(const Pieces& pieces, const LiveState& live) {
  IdSet ids;
  for (const LinkPiece& link : pieces.links)
    if (link.source.compare(0, kNameLookup.size(), kNameLookup) == 0 && !live.contacts.count(link.rawContactId))
      ids.insert(link.dataId);
  return ids;
}

// What else vouches for the length of entries read from a free block.
struct LengthProofs {
  std::unordered_set<std::string_view> wholeCopies;
  IdSet namedRowIds;
  // Texts of the sort_key index's entries, each with the raw contact it names.
  std::unordered_multimap<std::string_view, int64_t> sortKeys;
  // min_match of phone_lookup rows and min_match index entries, by data _id.
  std::unordered_multimap<int64_t, std::string_view> minMatches;
};

// A name or e-mail entry whose length came from where its free block ended
// also keeps it when name_lookup holds its _id: had a later cell cut the
// block short, the bytes read as the _id would be bytes of the text, which
// would have to spell a data _id name_lookup ties to a deleted contact. A
// name also keeps it when a sort-key entry holds exactly its text, unless
// that entry ends in the same number: then both may be one run of bytes read
// two ways.
bool LengthConfirmed(const Pieces& pieces, const LengthProofs& proofs, const IndexValuePiece& entry) {
  if (!entry.lengthFromFreeblock) return true;
  if (entry.mime == Mime::kPhone) {
    if (ConfirmedByLookup(pieces, entry)) return true;
    // min_match holds the number's last digits: a number cut short ends in
    // others.
    const auto matches = proofs.minMatches.equal_range(entry.dataId);
    const std::string minMatch = MinMatch(entry.data1);
    if (minMatch.size() == kMatchDigits &&
        std::any_of(matches.first, matches.second, [&](const auto& m) { return m.second == minMatch; }))
      return true;
    // An end proven by its _id's bytes, unless phone_lookup holds another
    // number for that _id.
    return entry.endProven && pieces.lookupNumbers.count(entry.dataId) == 0;
  }
  if (entry.endProven || proofs.wholeCopies.count(entry.data1) != 0 ||
      (entry.mime != Mime::kOther && proofs.namedRowIds.count(entry.dataId) != 0))
    return true;
  const auto keys = proofs.sortKeys.equal_range(entry.data1);
  return entry.mime == Mime::kName &&
         std::any_of(keys.first, keys.second, [&](const auto& key) { return key.second != entry.dataId; });
}

// The kind of row each data _id is, as the data table's own rows show it
// (rows whose cell prefix, and so their _id, survived). A row keeps its kind
// for as long as it lives and AUTOINCREMENT never gives its _id to another;
// an _id two rows show as different kinds is left out.
IdMap<std::optional<Mime>> RowKinds(const Pieces& pieces) {
  IdMap<std::optional<Mime>> kinds;  // nullopt: rows of two kinds
  for (const DataPiece& row : pieces.data) {
    if (!row.dataId) continue;
    const auto [slot, added] = kinds.emplace(*row.dataId, row.mime);
    if (!added && slot->second != row.mime) slot->second = std::nullopt;
  }
  return kinds;
}

// An entry whose data _id other records show to be another row: a data row
// of another kind, or a row phone_lookup holds numbers for (records that
// check out) when the entry is no number; for a number, a row phone_lookup
// holds other numbers for, or a name or e-mail row (name_lookup ties it). A
// later cell changed the entry's last bytes, its _id, while its header
// stayed whole.
bool Contradicted(const IndexValuePiece& entry, const std::vector<LookupNumber>& lookupNumbers,
                  const IdSet& namedRowIds, const IdMap<std::optional<Mime>>& rowKinds) {
  const auto kind = rowKinds.find(entry.dataId);
  if (kind && kind->second && *kind->second != entry.mime) return true;
  const auto first = std::lower_bound(lookupNumbers.begin(), lookupNumbers.end(), entry.dataId,
                                      [](const LookupNumber& n, int64_t id) { return n.dataId < id; });
  const bool hasNumbers = first != lookupNumbers.end() && first->dataId == entry.dataId;
  if (entry.mime != Mime::kPhone) return hasNumbers;
  if (namedRowIds.count(entry.dataId)) return true;
  const std::string minMatch = MinMatch(entry.data1);
  for (auto it = first; it != lookupNumbers.end() && it->dataId == entry.dataId; ++it)
    if (MinMatch(it->number) == minMatch) return false;
  return hasNumbers;
}

// What is known of one data _id for the name runs below: its raw contact (0
// none, kConflictingOwner when pieces disagree), its kind, and the index
// entries that read it and tie it to no raw contact.
struct KnownRow {
  int64_t dataId = 0;
  int64_t owner = 0;
  Mime mime = Mime::kOther;
  std::vector<const IndexValuePiece*> entries;
  bool agree = true;  // every piece read the same kind and value
};

// Rows in data _id order, each _id once.
class KnownRows {
 public:
  void Add(int64_t dataId, int64_t owner, Mime mime, const IndexValuePiece* entry) {
    m_rows.push_back({dataId, owner, mime, {}, true});
    if (entry) m_rows.back().entries.push_back(entry);
  }

  std::vector<KnownRow> Merged() {
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const KnownRow& a, const KnownRow& b) { return a.dataId < b.dataId; });
    std::vector<KnownRow> merged;
    for (KnownRow& row : m_rows) {
      if (merged.empty() || merged.back().dataId != row.dataId) {
        merged.push_back(std::move(row));
        continue;
      }
      KnownRow& into = merged.back();
      if (into.owner != row.owner)
        into.owner = into.owner == 0 ? row.owner : row.owner == 0 ? into.owner : kConflictingOwner;
      if (into.mime == Mime::kOther) into.mime = row.mime;
      if (row.mime != Mime::kOther && row.mime != into.mime) into.agree = false;
      for (const IndexValuePiece* e : row.entries) {
        if (!into.entries.empty() && into.entries[0]->data1 != e->data1) into.agree = false;
        into.entries.push_back(e);
      }
    }
    return merged;
  }

 private:
  std::vector<KnownRow> m_rows;
};

// A name row and the index entries after it that nothing else ties.
struct NameRun {
  int64_t owner = 0;  // the name row's raw contact; 0 unknown
  std::vector<const IndexValuePiece*> entries;
};

// True when `known` holds every number and address of `c`.
bool Covers(const RebuiltContact& known, const RebuiltContact& c) {
  for (const RebuiltPhone& p : c.phones)
    if (std::none_of(known.phones.begin(), known.phones.end(),
                     [&](const RebuiltPhone& k) { return k.number == p.number; }))
      return false;
  for (const RebuiltEmail& e : c.emails)
    if (std::none_of(known.emails.begin(), known.emails.end(),
                     [&](const RebuiltEmail& k) { return k.address == e.address; }))
      return false;
  return true;
}

// Index entries that nothing ties to a raw contact, next to a name row. The
// provider inserts a raw contact's rows one after another, its name row
// first, so the rows right after a name row (no hole in their data _ids, up
// to the next name row or a row of another raw contact) are that contact's:
// of the raw contact the name row belongs to, or of one whose _id is unknown.
// Rows of other kinds that the index shows (notes, nicknames) continue a run.
//
// A contact named by one of its own values has no name row: its rows would
// continue the run of the contact before it. So a value that names a
// contact (a raw_contacts display name, a sort key) ends the run, and so
// does a row that breaks the order in which a contact's rows are written
// (name, phones, e-mails, company). A second phone ends a run: it may be the
// only row of a contact named by its number. An e-mail after the first phone
// may likewise be a contact named by its address, but far fewer contacts are
// (and the sort key of one, where it survives, ends the run), so e-mails and
// a company continue it.
class NameRuns {
 public:
  explicit NameRuns(const Pieces& pieces) {
    m_names.insert(pieces.valueNames.begin(), pieces.valueNames.end());
    for (const SortKeyPiece& e : pieces.sortKeys) m_names.insert(e.sortKey);
    for (const RawContactPiece& r : pieces.rawContacts)
      if (r.displayName) m_names.insert(*r.displayName);
  }

  std::vector<NameRun> Find(const std::vector<KnownRow>& rows) const {
    std::vector<NameRun> runs;
    for (size_t i = 0; i < rows.size(); ++i) {
      const KnownRow& head = rows[i];
      if (!head.agree || head.mime != Mime::kName || head.owner < 0) continue;
      NameRun run{head.owner, head.owner == 0 ? head.entries : std::vector<const IndexValuePiece*>{}};
      Mime last = Mime::kName;
      for (size_t j = i + 1; j < rows.size() && rows[j].dataId == rows[j - 1].dataId + 1; ++j) {
        const KnownRow& row = rows[j];
        if (row.owner != 0) {
          if (row.owner != head.owner || !row.agree || row.mime == Mime::kName) break;
          if (row.mime != Mime::kOther) last = row.mime;
          continue;
        }
        if (row.mime == Mime::kOther && row.entries.empty()) continue;
        if (!Continues(last, row)) break;
        last = row.mime;
        run.entries.insert(run.entries.end(), row.entries.begin(), row.entries.end());
      }
      if (run.entries.size() > (head.owner == 0 ? head.entries.size() : 0)) runs.push_back(std::move(run));
    }
    return runs;
  }

 private:
  bool Continues(Mime last, const KnownRow& next) const {
    if (!next.agree || next.entries.empty() || next.mime == Mime::kName || next.mime == Mime::kOther ||
        m_names.count(next.entries[0]->data1))
      return false;
    return next.mime >= last && !(last == Mime::kPhone && next.mime == Mime::kPhone);
  }

  std::unordered_set<std::string_view> m_names;
};

// A contact of unknown _id from a run whose name row nothing ties, unless a
// deleted contact of the same name already holds all its values.
void AddUnknownContact(const NameRun& run, std::vector<RebuiltContact>& out,
                       const std::unordered_multimap<std::string_view, size_t>& byName) {
  Group group;
  group.confidence = Confidence::kLow;
  group.linkedRows = run.entries;
  for (const IndexValuePiece* e : group.linkedRows) group.sources.push_back(e->source);
  const std::vector<Row> rows = group.AllRows();
  RebuiltContact c;
  c.confidence = group.confidence;
  c.sources = group.SourceNames();
  AddName(rows, {}, c);
  AddValues(rows, c, nullptr);
  AddOrganization(rows, c);
  if (c.name.empty() || (c.phones.empty() && c.emails.empty())) return;
  const auto same = byName.equal_range(c.name);
  if (std::any_of(same.first, same.second, [&](const auto& k) { return Covers(out[k.second], c); })) return;
  out.push_back(std::move(c));
}

// How far apart the raw contacts of the tied rows around a lone number's
// data _id may be: the provider gives a raw contact's rows consecutive _ids,
// so right ids sit between rows of raw contacts close to its own.
constexpr int64_t kLoneNumberSpan = 16;

// The lone numbers (see LoneLookupNumbers) whose ids fit the data _ids the
// other pieces and the live rows tie: the nearest tied _id below belongs to
// a raw contact up to the number's, the nearest above to one from it on,
// the two lie within kLoneNumberSpan raw contacts, and there are at least as
// many _ids as raw contacts on each side. A record whose ids a later cell
// overwrote almost never fits.
std::vector<const LookupNumber*> FittingLoneNumbers(const Pieces& pieces, const LiveState& live,
                                                    const std::vector<LookupNumber>& checked,
                                                    const std::vector<LookupNumber>& lone) {
  if (lone.empty()) return {};
  using Pair = std::pair<int64_t, int64_t>;
  std::vector<Pair> tied;
  tied.reserve(pieces.data.size() + pieces.links.size());
  for (const DataPiece& row : pieces.data)
    if (row.dataId && (row.mime == Mime::kOther || Clean(row.data1))) tied.emplace_back(*row.dataId, row.rawContactId);
  for (const LinkPiece& link : pieces.links)
    if (!link.normalizedNumber || link.minMatch || HasNumberFor(checked, link.dataId))
      tied.emplace_back(link.dataId, link.rawContactId);
  std::sort(tied.begin(), tied.end());
  // An _id tied to two raw contacts tells nothing.
  std::vector<Pair> owners;
  for (size_t i = 0; i < tied.size();) {
    size_t j = i;
    while (j < tied.size() && tied[j].first == tied[i].first) ++j;
    if (tied[j - 1].second == tied[i].second) owners.push_back(tied[i]);
    i = j;
  }
  // The nearest tied _id below or above `dataId` in the pieces' list and the
  // live rows' (ordered by _id as well), or none.
  const std::vector<Pair>& liveOwners = live.dataOwner.Pairs();
  auto nearest = [](const std::vector<Pair>& list, int64_t dataId, bool above) -> const Pair* {
    auto it =
        std::lower_bound(list.begin(), list.end(), dataId, [](const Pair& p, int64_t id) { return p.first < id; });
    if (above) {
      while (it != list.end() && it->first == dataId) ++it;
      return it == list.end() ? nullptr : &*it;
    }
    return it == list.begin() ? nullptr : &*(it - 1);
  };
  auto closer = [](const Pair* a, const Pair* b, bool above) {
    if (!a || !b) return a ? a : b;
    return (above ? a->first < b->first : a->first > b->first) ? a : b;
  };
  std::vector<const LookupNumber*> fitting;
  for (const LookupNumber& n : lone) {
    const Pair* below = closer(nearest(owners, n.dataId, false), nearest(liveOwners, n.dataId, false), false);
    const Pair* above = closer(nearest(owners, n.dataId, true), nearest(liveOwners, n.dataId, true), true);
    if (!below || !above) continue;
    const int64_t from = below->second, to = above->second, raw = n.rawContactId;
    // Each raw contact created in between has at least one row in between.
    const bool room = raw - from <= n.dataId - below->first && to - raw <= above->first - n.dataId;
    if (from <= raw && raw <= to && to - from <= kLoneNumberSpan && room) fitting.push_back(&n);
  }
  return fitting;
}

}  // namespace

bool IsCleanText(std::string_view text) {
  if (!IsValidUtf8(text)) return false;
  for (unsigned char ch : text)
    if (ch < 0x20 || ch == 0x7F) return false;
  return true;
}

std::vector<RebuiltContact> Rebuild(const Pieces& pieces, const LiveState& live) {
  // Looked up once per piece, so hashed; walked in raw_contact_id order below.
  IdMap<Group> groups;
  groups.reserve(pieces.data.size() / 4 + pieces.rawContacts.size());
  Group* last = nullptr;  // a raw contact's rows mostly come one after another
  int64_t lastId = 0;
  for (const DataPiece& row : pieces.data) {
    if (!last || lastId != row.rawContactId) {
      last = &groups[row.rawContactId];
      lastId = row.rawContactId;
    }
    last->rows.push_back(&row);
    last->sources.push_back(row.source);
  }

  // data _id -> raw_contact_id from every piece that carries both and from
  // the live rows; an _id tied to two raw contacts is not used at all.
  IdMap<int64_t> owner;
  owner.reserve(pieces.data.size() + pieces.links.size());
  IdSet conflicting;
  auto tie = [&](int64_t dataId, int64_t rawContactId) {
    const auto liveOwner = live.dataOwner.Find(dataId);
    if (liveOwner && *liveOwner != rawContactId) conflicting.insert(dataId);
    auto [it, added] = owner.emplace(dataId, rawContactId);
    if (!added && it->second != rawContactId) conflicting.insert(dataId);
  };
  // A name, number, address or company row whose data1 is no text was read
  // from the wrong bytes somewhere: its ids tie an _id nothing else ties, and
  // never outvote another piece.
  auto misread = [](const DataPiece& row) { return row.mime != Mime::kOther && !Clean(row.data1); };
  for (const DataPiece& row : pieces.data)
    if (row.dataId && !misread(row)) tie(*row.dataId, row.rawContactId);
  for (const LinkPiece& link : pieces.links) tie(link.dataId, link.rawContactId);
  for (const DataPiece& row : pieces.data)
    if (row.dataId && misread(row) && !live.dataOwner.Find(*row.dataId)) owner.emplace(*row.dataId, row.rawContactId);
  auto ownerOf = [&](int64_t dataId) -> std::optional<int64_t> {
    if (conflicting.count(dataId)) return std::nullopt;
    if (const auto liveOwner = live.dataOwner.Find(dataId)) return liveOwner;
    const auto it = owner.find(dataId);
    if (!it) return std::nullopt;
    return it->second;
  };
  // The links of each data _id, for the sources of what they tie in.
  std::vector<std::pair<int64_t, const LinkPiece*>> links;
  links.reserve(pieces.links.size());
  for (const LinkPiece& link : pieces.links) links.emplace_back(link.dataId, &link);
  std::sort(links.begin(), links.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  LengthProofs proofs{WholeCopies(pieces), NamedRowIds(pieces, live), {}, {}};
  for (const SortKeyPiece& e : pieces.sortKeys) proofs.sortKeys.emplace(e.sortKey, e.rawContactId);
  for (const LinkPiece& link : pieces.links)
    if (link.minMatch) proofs.minMatches.emplace(link.dataId, *link.minMatch);
  const std::vector<LookupNumber> lookupNumbers = CheckedLookupNumbers(pieces.links);
  const std::vector<LookupNumber> loneNumbers = LoneLookupNumbers(pieces.links, lookupNumbers);
  const IdMap<std::optional<Mime>> rowKinds = RowKinds(pieces);
  std::vector<const IndexValuePiece*> entries;
  for (const IndexValuePiece& entry : pieces.indexValues)
    if (LengthConfirmed(pieces, proofs, entry) && !Contradicted(entry, lookupNumbers, proofs.namedRowIds, rowKinds))
      entries.push_back(&entry);

  // Every data _id known, with its raw contact when a piece or the live
  // state names one, for the rows tied in only by their neighbours.
  DataIdSlots slots;
  slots.Reserve(owner.size() + pieces.otherDataIds.size() + entries.size());
  for (const auto& entry : owner) slots.Add(entry.first);
  for (int64_t dataId : pieces.otherDataIds) slots.Add(dataId);
  for (const IndexValuePiece* entry : entries) slots.Add(entry->dataId);
  for (const DataPiece& row : pieces.data)
    if (row.dataId && row.mime == Mime::kName) slots.Add(*row.dataId);
  slots.Seal(live.dataOwner.Pairs());  // the live rows' owners come first, the pieces' override them
  for (const auto& [dataId, rawContactId] : owner) slots[dataId].owner = rawContactId;
  for (int64_t dataId : conflicting) slots[dataId].owner = kConflictingOwner;
  for (const DataPiece& row : pieces.data)
    if (row.dataId && row.mime == Mime::kName) slots[*row.dataId].isName = true;
  for (int64_t dataId : live.nameRows) slots[dataId].isName = true;
  // Raw contacts by sort key, and how many name rows hold each text.
  std::unordered_map<std::string_view, Distinct<int64_t>> sortKeyOwners;
  for (const SortKeyPiece& e : pieces.sortKeys) sortKeyOwners[e.sortKey].Add(e.rawContactId);
  std::unordered_map<std::string_view, Distinct<int64_t>> nameRows;
  for (const IndexValuePiece* entry : entries)
    if (entry->mime == Mime::kName) nameRows[entry->data1].Add(entry->dataId);
  for (const IndexValuePiece* entry : entries) {
    DataIdSlot& slot = slots[entry->dataId];
    if (entry->mime == Mime::kName) {
      slot.isName = true;
      const auto keyed = sortKeyOwners.find(entry->data1);
      if (keyed != sortKeyOwners.end() && keyed->second.One() && nameRows[entry->data1].One() &&
          !live.contacts.count(keyed->second.first))
        slot.namedBySortKey = keyed->second.first;
    }
  }
  const IdMap<NeighbourLink> neighbours = LinkByNeighbours(std::move(slots));

  KnownRows known;
  // A data row's _id belongs to its own raw contact unless pieces disagree.
  for (const DataPiece& row : pieces.data)
    if (row.dataId && !misread(row))
      known.Add(*row.dataId, conflicting.count(*row.dataId) ? kConflictingOwner : row.rawContactId, row.mime, nullptr);
  for (int64_t dataId : pieces.otherDataIds) {
    const auto it = neighbours.find(dataId);
    known.Add(dataId,
              conflicting.count(dataId) ? kConflictingOwner
              : ownerOf(dataId)         ? *ownerOf(dataId)
              : it                      ? it->second.rawContactId
                                        : 0,
              Mime::kOther, nullptr);
  }
  for (const IndexValuePiece* entryPtr : entries) {
    const IndexValuePiece& entry = *entryPtr;
    std::optional<int64_t> rawContactId = ownerOf(entry.dataId);
    Confidence confidence = Confidence::kHigh;
    if (!rawContactId && !conflicting.count(entry.dataId)) {
      const auto near = neighbours.find(entry.dataId);
      if (near) {
        rawContactId = near->second.rawContactId;
        confidence = near->second.confidence;
      }
    }
    if (!rawContactId) {
      known.Add(entry.dataId, conflicting.count(entry.dataId) ? kConflictingOwner : 0, entry.mime, &entry);
      continue;
    }
    known.Add(entry.dataId, *rawContactId, entry.mime, nullptr);
    Group& g = groups[*rawContactId];
    g.confidence = std::max(g.confidence, confidence);
    g.linkedRows.push_back(&entry);
    g.sources.push_back(entry.source);
    auto linked = std::lower_bound(links.begin(), links.end(), entry.dataId,
                                   [](const auto& link, int64_t id) { return link.first < id; });
    for (; linked != links.end() && linked->first == entry.dataId; ++linked)
      g.sources.push_back(linked->second->source);
  }

  // Numbers of deleted contacts that only phone_lookup holds, where no piece
  // or live row gives their data _id to another raw contact.
  for (const LookupNumber& n : lookupNumbers) {
    if (live.contacts.count(n.rawContactId) || ownerOf(n.dataId) != n.rawContactId) continue;
    Group& g = groups[n.rawContactId];
    g.lookupNumbers.push_back(&n);
    g.sources.push_back(n.source);
    if (!n.checkedBy.empty()) g.sources.push_back(n.checkedBy);
  }
  for (const LookupNumber* n : FittingLoneNumbers(pieces, live, lookupNumbers, loneNumbers)) {
    if (live.contacts.count(n->rawContactId) || ownerOf(n->dataId) != n->rawContactId) continue;
    Group& g = groups[n->rawContactId];
    g.lookupNumbers.push_back(n);
    g.sources.push_back(n->source);
  }

  // Rows right after a name row, tied to its raw contact; runs whose name row
  // nothing ties become contacts of unknown id below.
  std::vector<NameRun> unknownRuns;
  for (NameRun& run : NameRuns(pieces).Find(known.Merged())) {
    if (run.owner == 0) {
      unknownRuns.push_back(std::move(run));
      continue;
    }
    Group& g = groups[run.owner];
    g.confidence = std::max(g.confidence, Confidence::kLow);
    for (const IndexValuePiece* e : run.entries) {
      g.linkedRows.push_back(e);
      g.sources.push_back(e->source);
    }
  }

  IdMap<std::vector<const RawContactPiece*>> raw;
  for (const RawContactPiece& r : pieces.rawContacts) raw[r.rawContactId].push_back(&r);
  IdMap<int64_t> contactOf;  // raw_contact_id -> contact _id
  for (const RawContactPiece& r : pieces.rawContacts)
    if (r.contactId) contactOf.emplace(r.rawContactId, *r.contactId);
  for (const ContactRowPiece& row : pieces.contactRows) contactOf.emplace(row.nameRawContactId, row.contactId);
  IdMap<int64_t> deletedAt;
  for (const DeletionPiece& d : pieces.deletions)
    deletedAt[d.contactId] = std::max(deletedAt[d.contactId], d.deletedAtMs);
  // A deleted contact known only from its raw_contacts row still has a name.
  for (const RawContactPiece& r : pieces.rawContacts) {
    if (!live.contacts.count(r.rawContactId)) {
      Group& g = groups[r.rawContactId];
      if (Clean(r.displayName)) g.sources.push_back(r.source);
    }
  }

  IdMap<std::vector<const SortKeyPiece*>> sortKeys;
  for (const SortKeyPiece& e : pieces.sortKeys) sortKeys[e.rawContactId].push_back(&e);
  const IdMap<NumberKey> numberKeys = NumberKeys(pieces, live);
  for (const auto& entry : numberKeys) groups[entry.first];

  // A company several rows hold names none of the contacts holding it: a
  // contact named by it may be another one. A holder is a raw contact (a
  // data row) or a data _id (an index entry).
  std::set<std::string> sharedCompanies;
  {
    std::unordered_map<std::string_view, Distinct<std::pair<bool, int64_t>>> holders;
    for (const DataPiece& row : pieces.data)
      if (row.mime == Mime::kOrganization && row.data1) holders[*row.data1].Add({false, row.rawContactId});
    for (const IndexValuePiece& entry : pieces.indexValues)
      if (entry.mime == Mime::kOrganization) holders[entry.data1].Add({true, entry.dataId});
    for (const auto& [company, rows] : holders)
      if (rows.many) sharedCompanies.emplace(company);
  }

  std::vector<RebuiltContact> out;
  out.reserve(groups.size());
  std::vector<int64_t> ids;
  ids.reserve(groups.size());
  for (const auto& entry : groups) ids.push_back(entry.first);
  std::sort(ids.begin(), ids.end());
  for (const int64_t id : ids) {
    const Group& group = groups.find(id)->second;
    const std::vector<Row> rows = group.AllRows();
    RebuiltContact c;
    c.rawContactId = id;
    c.confidence = group.confidence;
    const auto liveIt = live.contacts.find(id);
    // Sources are named only for what is kept: most groups of a large phone
    // are live contacts' current rows found again, with no earlier value.
    if (liveIt) {
      c.kind = RebuiltKind::kEarlier;
      c.name = liveIt->second.name;
      AddValues(rows, c, &liveIt->second);
      if (c.phones.empty() && c.emails.empty()) continue;
      c.sources = group.SourceNames();
    } else {
      const auto rawIt = raw.find(id);
      AddName(rows, rawIt ? rawIt->second : std::vector<const RawContactPiece*>{}, c);
      AddValues(rows, c, nullptr);
      AddLookupNumbers(group.lookupNumbers, c);
      AddOrganization(rows, c);
      c.sources = group.SourceNames();
      const auto keys = sortKeys.find(id);
      if (c.name.empty() && keys) {
        std::set<std::string> sources(c.sources.begin(), c.sources.end());
        if (auto name = NameBySortKey(pieces, keys->second, sources)) {
          c.name = std::move(*name);
          c.sources.assign(sources.begin(), sources.end());
        }
        if (c.name.empty()) NameByOwnSortKey(keys->second, sharedCompanies, c);
      }
      if (const auto number = numberKeys.find(id)) AddNumberOfKey(number->second, c);
      if (c.name.empty()) NameByOwnValue(pieces.valueNames, sharedCompanies, c);
      if (c.name.empty() && c.phones.empty() && c.emails.empty() && !c.company && !c.title) continue;
      const auto contact = contactOf.find(id);
      if (contact) {
        const auto when = deletedAt.find(contact->second);
        if (when) c.deletedAtMs = when->second;
      }
    }
    out.push_back(std::move(c));
  }
  // Each run adds one contact at most; room for them all keeps the names the
  // views below point into where they are.
  out.reserve(out.size() + unknownRuns.size());
  std::unordered_multimap<std::string_view, size_t> byName;  // deleted contacts by name
  for (size_t k = 0; k < out.size(); ++k)
    if (out[k].kind == RebuiltKind::kDeleted) byName.emplace(out[k].name, k);
  for (const NameRun& run : unknownRuns) AddUnknownContact(run, out, byName);
  return out;
}

}  // namespace cdv::deep
