#pragma once
// The pieces the scan finds, one kind per table or index that names a deleted
// contact, and what the current state says is live. Plain values: the rebuild
// is a pure function of them.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "deepscan/id_map.h"

namespace cdv::deep {

enum class Mime { kOther, kName, kPhone, kEmail, kOrganization };

// A row of `data`: it carries its raw_contact_id; its own _id only when the
// cell prefix survived.
struct DataPiece {
  std::optional<int64_t> dataId;
  int64_t rawContactId = 0;
  Mime mime = Mime::kOther;
  std::optional<std::string> data1, data2, data3, data4;
  // "data:freeblock": names the scan holds for as long as the pieces live.
  std::string_view source;
};

// A row of `raw_contacts` whose _id survived.
struct RawContactPiece {
  int64_t rawContactId = 0;
  std::optional<std::string> displayName;
  std::optional<int64_t> contactId;
  std::string_view source;
};

// data _id -> raw_contact_id: phone_lookup, name_lookup, data_raw_contact_id.
struct LinkPiece {
  int64_t dataId = 0;
  int64_t rawContactId = 0;
  std::string_view source;
  // phone_lookup records: normalized_number, and min_match where the record
  // holds it (the table's rows; its indexes hold one or the other).
  std::optional<std::string> normalizedNumber = std::nullopt, minMatch = std::nullopt;
};

// An entry of data_mimetype_data1_index: (mimetype, data1, data _id).
struct IndexValuePiece {
  int64_t dataId = 0;
  Mime mime = Mime::kOther;
  std::string data1;
  std::string_view source;
  // The entry's header was overwritten, so data1's length was read from
  // where its free block ended: kept only when phone_lookup confirms it.
  bool lengthFromFreeblock = false;
  // ... but the first byte of its _id could not be a byte of the text, so
  // the text ends where the _id begins.
  bool endProven = false;
};

// An entry of the index on raw_contacts(sort_key).
struct SortKeyPiece {
  int64_t rawContactId = 0;
  std::string sortKey;
  std::string_view source;
  // Read on one of the index's own pages in the current state, where every
  // entry is one of its own: not from an older page image or a freelist page,
  // where another tree's entries can read as one.
  bool onOwnPage = false;
};

// contacts._id -> name_raw_contact_id, and deleted_contacts rows.
struct ContactRowPiece {
  int64_t contactId = 0;
  int64_t nameRawContactId = 0;
  std::string_view source;
};
struct DeletionPiece {
  int64_t contactId = 0;
  int64_t deletedAtMs = 0;
};

// data _id -> texts, each _id possibly many times: pairs kept in a vector
// and sorted by _id at the first lookup after an addition.
class NumbersById {
 public:
  using Pair = std::pair<int64_t, std::string>;
  using Iterator = std::vector<Pair>::const_iterator;

  void emplace(int64_t dataId, std::string number) {
    m_pairs.emplace_back(dataId, std::move(number));
    m_sorted = false;
  }
  std::pair<Iterator, Iterator> equal_range(int64_t dataId) const {
    if (!m_sorted) {
      std::stable_sort(m_pairs.begin(), m_pairs.end(), [](const Pair& a, const Pair& b) { return a.first < b.first; });
      m_sorted = true;
    }
    const auto first = std::lower_bound(m_pairs.begin(), m_pairs.end(), dataId,
                                        [](const Pair& p, int64_t id) { return p.first < id; });
    auto last = first;
    while (last != m_pairs.end() && last->first == dataId) ++last;
    return {Iterator(first), Iterator(last)};
  }
  size_t count(int64_t dataId) const {
    const auto range = equal_range(dataId);
    return static_cast<size_t>(range.second - range.first);
  }
  size_t size() const { return m_pairs.size(); }

 private:
  mutable std::vector<Pair> m_pairs;
  mutable bool m_sorted = true;
};

struct Pieces {
  std::vector<DataPiece> data;
  std::vector<RawContactPiece> rawContacts;
  std::vector<LinkPiece> links;
  std::vector<IndexValuePiece> indexValues;
  // data _ids of index entries of other kinds of row (notes, nicknames...):
  // they fill the runs of ids neighbour links are read from.
  std::set<int64_t> otherDataIds;
  std::vector<ContactRowPiece> contactRows;
  std::vector<DeletionPiece> deletions;
  // Display names of raw_contacts rows that lost their _id and whose name
  // came from a phone number, an e-mail address or a company.
  std::set<std::string> valueNames;
  std::vector<SortKeyPiece> sortKeys;
  // data _id -> normalized numbers from phone_lookup rows and index entries.
  NumbersById lookupNumbers;
  // sort_key -> the display names of raw_contacts records holding it, with
  // or without their _id.
  std::map<std::string, std::set<std::string>> sortKeyNames;
};

// Live data _id -> raw_contact_id, as pairs sorted by _id: the table's rows
// come from its b-tree in _id order, so they are appended in order and no
// node is allocated per row. Sealed once every row is added.
class DataOwners {
 public:
  using Pair = std::pair<int64_t, int64_t>;
  void Add(int64_t dataId, int64_t rawContactId) {
    if (!m_pairs.empty() && m_pairs.back().first >= dataId) m_sorted = false;
    m_pairs.emplace_back(dataId, rawContactId);
    m_blocks.Clear();
  }
  // Sorts when a damaged tree gave the rows out of order; of two rows with
  // one _id the later one counts.
  void Seal() {
    if (!m_sorted) {
      std::stable_sort(m_pairs.begin(), m_pairs.end(), [](const Pair& a, const Pair& b) { return a.first < b.first; });
      std::vector<Pair> unique;
      for (const Pair& p : m_pairs) {
        if (!unique.empty() && unique.back().first == p.first) unique.back() = p;
        else unique.push_back(p);
      }
      m_pairs = std::move(unique);
      m_sorted = true;
    }
    m_blocks.Build(m_pairs.size(), [&](size_t i) { return m_pairs[i].first; });
  }
  std::optional<int64_t> Find(int64_t dataId) const {
    // Not sealed since the last row: the whole list is searched.
    const auto [from, to] =
        m_blocks.Covers(m_pairs.size()) ? m_blocks.BlockOf(dataId) : std::make_pair(size_t{0}, m_pairs.size());
    const auto first = m_pairs.begin() + static_cast<std::ptrdiff_t>(from);
    const auto last = m_pairs.begin() + static_cast<std::ptrdiff_t>(to);
    const auto it = std::lower_bound(first, last, dataId, [](const Pair& p, int64_t id) { return p.first < id; });
    if (it == last || it->first != dataId) return std::nullopt;
    return it->second;
  }
  size_t Size() const { return m_pairs.size(); }
  const std::vector<Pair>& Pairs() const { return m_pairs; }
  std::vector<Pair>::const_iterator begin() const { return m_pairs.begin(); }
  std::vector<Pair>::const_iterator end() const { return m_pairs.end(); }

 private:
  std::vector<Pair> m_pairs;
  bool m_sorted = true;
  BlockIndex m_blocks;  // built when sealed
};

// A contact's few current numbers or addresses, each once: a short list
// costs one allocation where a tree costs one per value.
class LiveValues {
 public:
  LiveValues() = default;
  LiveValues(std::initializer_list<std::string> values) {
    for (const std::string& v : values) insert(v);
  }
  void insert(std::string value) {
    if (!count(value)) m_values.push_back(std::move(value));
  }
  size_t count(const std::string& value) const {
    return std::find(m_values.begin(), m_values.end(), value) != m_values.end() ? 1 : 0;
  }
  size_t size() const { return m_values.size(); }

 private:
  std::vector<std::string> m_values;
};

// A raw contact of the current state and its current values.
struct LiveContact {
  std::string name;
  LiveValues phones, emails;
};
struct LiveState {
  IdMap<LiveContact> contacts;  // by raw_contact_id
  DataOwners dataOwner;         // live data _id -> raw_contact_id
  IdSet nameRows;               // live structured-name rows' data _ids
};

}  // namespace cdv::deep
