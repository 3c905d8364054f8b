#pragma once
// The pieces the scan finds, one kind per table or index that names a deleted
// contact, and what the current state says is live. Plain values: the rebuild
// is a pure function of them.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace cdv::deep {

enum class Mime { kOther, kName, kPhone, kEmail, kOrganization };

// A row of `data`: it carries its raw_contact_id; its own _id only when the
// cell prefix survived.
struct DataPiece {
  std::optional<int64_t> dataId;
  int64_t rawContactId = 0;
  Mime mime = Mime::kOther;
  std::optional<std::string> data1, data2, data3, data4;
  std::string source;  // "data:freeblock"
};

// A row of `raw_contacts` whose _id survived.
struct RawContactPiece {
  int64_t rawContactId = 0;
  std::optional<std::string> displayName;
  std::optional<int64_t> contactId;
  std::string source;
};

// data _id -> raw_contact_id: phone_lookup, name_lookup, data_raw_contact_id.
struct LinkPiece {
  int64_t dataId = 0;
  int64_t rawContactId = 0;
  std::string source;
};

// An entry of data_mimetype_data1_index: (mimetype, data1, data _id).
struct IndexValuePiece {
  int64_t dataId = 0;
  Mime mime = Mime::kOther;
  std::string data1;
  std::string source;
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
  std::string source;
};

// contacts._id -> name_raw_contact_id, and deleted_contacts rows.
struct ContactRowPiece {
  int64_t contactId = 0;
  int64_t nameRawContactId = 0;
  std::string source;
};
struct DeletionPiece {
  int64_t contactId = 0;
  int64_t deletedAtMs = 0;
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
  std::unordered_multimap<int64_t, std::string> lookupNumbers;
  // sort_key -> the display names of raw_contacts records holding it, with
  // or without their _id.
  std::map<std::string, std::set<std::string>> sortKeyNames;
};

// A raw contact of the current state and its current values.
struct LiveContact {
  std::string name;
  std::set<std::string> phones, emails;
};
struct LiveState {
  std::map<int64_t, LiveContact> contacts;  // by raw_contact_id
  std::unordered_map<int64_t, int64_t> dataOwner;  // live data _id -> raw_contact_id
};

}  // namespace cdv::deep
