#include "deepscan/rebuild.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "contacts/type_labels.h"
#include "base/codepage.h"

namespace cdv::deep {
namespace {

// One raw contact's pieces, by value kind.
struct Group {
  std::vector<const DataPiece*> rows;
  std::vector<DataPiece> linkedRows;  // index entries tied in through their data _id
  std::set<std::string> sources;
};

std::optional<int> TypeCode(const std::optional<std::string>& data2) {
  if (!data2 || data2->empty()) return std::nullopt;
  return ReadTypeCode(data2->c_str());
}

std::string Label(Mime mime, std::optional<int> type, const std::optional<std::string>& custom) {
  if (!type) return std::string();
  if (*type == 0) return custom && IsCleanText(*custom) ? *custom : std::string();
  return Utf16ToUtf8(mime == Mime::kPhone ? PhoneTypeLabel(*type) : EmailTypeLabel(*type));
}

bool Clean(const std::optional<std::string>& v) { return v && !v->empty() && IsCleanText(*v); }

template <typename Entry>
Entry* FindValue(std::vector<Entry>& list, const std::string& value, std::string Entry::*field) {
  for (Entry& e : list)
    if (e.*field == value) return &e;
  return nullptr;
}

// Phones and e-mails of `rows`, each value once; a later row fills in a type
// an earlier copy of the same value lacked.
void AddValues(const std::vector<const DataPiece*>& rows, RebuiltContact& c, const LiveContact* live) {
  for (const DataPiece* row : rows) {
    if (!Clean(row->data1)) continue;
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

void AddName(const std::vector<const DataPiece*>& rows, const std::vector<const RawContactPiece*>& raw,
             RebuiltContact& c) {
  // The structured-name row with the most parts; its display name, given
  // and family name.
  const DataPiece* best = nullptr;
  int bestParts = 0;
  for (const DataPiece* row : rows) {
    if (row->mime != Mime::kName || !Clean(row->data1)) continue;
    const int parts = 1 + Clean(row->data2) + Clean(row->data3);
    if (parts > bestParts) {
      bestParts = parts;
      best = row;
    }
  }
  if (best) {
    c.name = *best->data1;
    if (Clean(best->data2)) c.given = best->data2;
    if (Clean(best->data3)) c.family = best->data3;
    return;
  }
  for (const RawContactPiece* r : raw) {
    if (Clean(r->displayName)) {
      c.name = *r->displayName;
      return;
    }
  }
}

void AddOrganization(const std::vector<const DataPiece*>& rows, RebuiltContact& c) {
  for (const DataPiece* row : rows) {
    if (row->mime != Mime::kOrganization) continue;
    const bool company = Clean(row->data1), title = Clean(row->data4);
    if (!company && !title) continue;
    if (company) c.company = row->data1;
    if (title) c.title = row->data4;
    return;
  }
}

// A contact without a name row or raw_contacts row of its own takes one of
// its own values as its name only when a raw_contacts row shows a contact
// named by exactly that value; the provider prefers the company, then a
// number, then an e-mail address.
void NameByOwnValue(const std::set<std::string>& valueNames, RebuiltContact& c) {
  if (valueNames.empty()) return;
  if (c.company && valueNames.count(*c.company)) {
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

// A contact without a name row or raw_contacts row of its own is named by
// its entries in the sort_key index: the entry carries its _id, and a
// raw_contacts record holding that sort key gives the display name, when
// exactly one name comes out.
std::optional<std::string> NameBySortKey(const Pieces& pieces, const std::vector<const SortKeyPiece*>& entries,
                                         std::set<std::string>& sources) {
  std::set<std::string> names;
  for (const SortKeyPiece* e : entries) {
    const auto it = pieces.sortKeyNames.find(e->sortKey);
    if (it != pieces.sortKeyNames.end()) names.insert(it->second.begin(), it->second.end());
  }
  if (names.size() != 1 || !IsCleanText(*names.begin())) return std::nullopt;
  for (const SortKeyPiece* e : entries)
    if (pieces.sortKeyNames.count(e->sortKey)) sources.insert(e->source);
  return *names.begin();
}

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
    if (normalized.size() >= kMatchDigits &&
        normalized.compare(normalized.size() - kMatchDigits, kMatchDigits, digits, digits.size() - kMatchDigits,
                           kMatchDigits) == 0)
      return true;
  }
  return false;
}

// A contact named by one of its own values (a number, an e-mail address,
// its company) has that value as its sort key: an entry carrying the
// contact's _id whose key is exactly one of the values on it names it.
void NameByOwnSortKey(const std::vector<const SortKeyPiece*>& entries, RebuiltContact& c) {
  std::set<std::string> own;
  if (c.company) own.insert(*c.company);
  for (const RebuiltPhone& p : c.phones) own.insert(p.number);
  for (const RebuiltEmail& e : c.emails) own.insert(e.address);
  std::set<std::string> names, sources;
  for (const SortKeyPiece* e : entries) {
    if (!own.count(e->sortKey)) continue;
    names.insert(e->sortKey);
    sources.insert(e->source);
  }
  if (names.size() != 1) return;
  c.name = *names.begin();
  sources.insert(c.sources.begin(), c.sources.end());
  c.sources.assign(sources.begin(), sources.end());
}

}  // namespace

bool IsCleanText(const std::string& text) {
  if (!IsValidUtf8(text)) return false;
  for (unsigned char ch : text)
    if (ch < 0x20 || ch == 0x7F) return false;
  return true;
}

std::vector<RebuiltContact> Rebuild(const Pieces& pieces, const LiveState& live) {
  std::map<int64_t, Group> groups;
  for (const DataPiece& row : pieces.data) {
    Group& g = groups[row.rawContactId];
    g.rows.push_back(&row);
    g.sources.insert(row.source);
  }

  // data _id -> raw_contact_id from every piece that carries both and from
  // the live rows; an _id tied to two raw contacts is not used at all.
  std::unordered_map<int64_t, int64_t> owner;
  owner.reserve(pieces.data.size() + pieces.links.size());
  std::unordered_set<int64_t> conflicting;
  auto tie = [&](int64_t dataId, int64_t rawContactId) {
    const auto liveIt = live.dataOwner.find(dataId);
    if (liveIt != live.dataOwner.end() && liveIt->second != rawContactId) conflicting.insert(dataId);
    auto [it, added] = owner.emplace(dataId, rawContactId);
    if (!added && it->second != rawContactId) conflicting.insert(dataId);
  };
  for (const DataPiece& row : pieces.data)
    if (row.dataId) tie(*row.dataId, row.rawContactId);
  for (const LinkPiece& link : pieces.links) tie(link.dataId, link.rawContactId);
  auto ownerOf = [&](int64_t dataId) -> std::optional<int64_t> {
    if (conflicting.count(dataId)) return std::nullopt;
    const auto liveIt = live.dataOwner.find(dataId);
    if (liveIt != live.dataOwner.end()) return liveIt->second;
    const auto it = owner.find(dataId);
    if (it == owner.end()) return std::nullopt;
    return it->second;
  };
  // The links of each data _id, for the sources of what they tie in.
  std::vector<const LinkPiece*> links;
  links.reserve(pieces.links.size());
  for (const LinkPiece& link : pieces.links) links.push_back(&link);
  std::sort(links.begin(), links.end(), [](const LinkPiece* a, const LinkPiece* b) { return a->dataId < b->dataId; });

  for (const IndexValuePiece& entry : pieces.indexValues) {
    if (entry.lengthFromFreeblock && !ConfirmedByLookup(pieces, entry)) continue;
    const std::optional<int64_t> rawContactId = ownerOf(entry.dataId);
    if (!rawContactId) continue;
    Group& g = groups[*rawContactId];
    DataPiece row;
    row.dataId = entry.dataId;
    row.rawContactId = *rawContactId;
    row.mime = entry.mime;
    row.data1 = entry.data1;
    row.source = entry.source;
    g.linkedRows.push_back(row);
    g.sources.insert(entry.source);
    auto first = std::lower_bound(links.begin(), links.end(), entry.dataId,
                                  [](const LinkPiece* l, int64_t id) { return l->dataId < id; });
    for (; first != links.end() && (*first)->dataId == entry.dataId; ++first) g.sources.insert((*first)->source);
  }

  std::map<int64_t, std::vector<const RawContactPiece*>> raw;
  for (const RawContactPiece& r : pieces.rawContacts) raw[r.rawContactId].push_back(&r);
  std::map<int64_t, int64_t> contactOf;  // raw_contact_id -> contact _id
  for (const RawContactPiece& r : pieces.rawContacts)
    if (r.contactId) contactOf.emplace(r.rawContactId, *r.contactId);
  for (const ContactRowPiece& row : pieces.contactRows) contactOf.emplace(row.nameRawContactId, row.contactId);
  std::map<int64_t, int64_t> deletedAt;
  for (const DeletionPiece& d : pieces.deletions) deletedAt[d.contactId] = std::max(deletedAt[d.contactId], d.deletedAtMs);
  // A deleted contact known only from its raw_contacts row still has a name.
  for (const auto& [id, rows] : raw) {
    if (!live.contacts.count(id)) {
      Group& g = groups[id];
      for (const RawContactPiece* r : rows)
        if (Clean(r->displayName)) g.sources.insert(r->source);
    }
  }

  std::map<int64_t, std::vector<const SortKeyPiece*>> sortKeys;
  for (const SortKeyPiece& e : pieces.sortKeys) sortKeys[e.rawContactId].push_back(&e);

  std::vector<RebuiltContact> out;
  for (auto& [id, group] : groups) {
    std::vector<const DataPiece*> rows = group.rows;
    for (const DataPiece& r : group.linkedRows) rows.push_back(&r);
    RebuiltContact c;
    c.rawContactId = id;
    c.sources.assign(group.sources.begin(), group.sources.end());
    const auto liveIt = live.contacts.find(id);
    if (liveIt != live.contacts.end()) {
      c.kind = RebuiltKind::kEarlier;
      c.name = liveIt->second.name;
      AddValues(rows, c, &liveIt->second);
      if (c.phones.empty() && c.emails.empty()) continue;
    } else {
      const auto rawIt = raw.find(id);
      AddName(rows, rawIt == raw.end() ? std::vector<const RawContactPiece*>{} : rawIt->second, c);
      AddValues(rows, c, nullptr);
      AddOrganization(rows, c);
      const auto keys = sortKeys.find(id);
      if (c.name.empty() && keys != sortKeys.end()) {
        std::set<std::string> sources(c.sources.begin(), c.sources.end());
        if (auto name = NameBySortKey(pieces, keys->second, sources)) {
          c.name = std::move(*name);
          c.sources.assign(sources.begin(), sources.end());
        }
        if (c.name.empty()) NameByOwnSortKey(keys->second, c);
      }
      if (c.name.empty()) NameByOwnValue(pieces.valueNames, c);
      if (c.name.empty() && c.phones.empty() && c.emails.empty() && !c.company && !c.title) continue;
      const auto contact = contactOf.find(id);
      if (contact != contactOf.end()) {
        const auto when = deletedAt.find(contact->second);
        if (when != deletedAt.end()) c.deletedAtMs = when->second;
      }
    }
    out.push_back(std::move(c));
  }
  // Every contact here carries its raw_contact_id, so the map's order is the
  // output order.
  return out;
}

}  // namespace cdv::deep
