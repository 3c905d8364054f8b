#pragma once
// Ties data rows that no surviving piece ties to a raw contact, through the
// data _ids around them. The provider inserts a raw contact's rows one after
// another under AUTOINCREMENT _ids, its structured name first, and raw
// contacts one after another under their own AUTOINCREMENT _ids; so a name
// row begins a raw contact, and raw contacts follow each other in _id order.
// An _id no piece shows (a hole) may have been any row, a name row too.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "deepscan/id_map.h"
#include "deepscan/rebuilt_contact.h"

namespace cdv::deep {

constexpr int64_t kConflictingOwner = -1;

// What is known of one data _id.
struct DataIdSlot {
  int64_t owner = 0;    // raw_contact_id; 0 unknown, kConflictingOwner when pieces disagree
  bool live = false;    // a live row, whose raw contact's rows are all known
  bool isName = false;  // a structured-name row
  // A name row whose text is the sort key of exactly one raw contact.
  std::optional<int64_t> namedBySortKey;
};

// Every known data _id, ascending, each with its slot: ids are added first,
// then sealed (sorted, each once), then their slots filled in.
class DataIdSlots {
 public:
  void Reserve(size_t count) { m_ids.reserve(count); }
  void Add(int64_t id) { m_ids.push_back(id); }
  // `owned`: more ids with their owners, ascending and each once (the live
  // rows), merged in rather than sorted again.
  void Seal(const std::vector<std::pair<int64_t, int64_t>>& owned = {});
  // The slot of an id that was added before sealing.
  DataIdSlot& operator[](int64_t id);

  size_t Size() const { return m_ids.size(); }
  int64_t Id(size_t i) const { return m_ids[i]; }
  DataIdSlot& Slot(size_t i) { return m_slots[i]; }
  const DataIdSlot& Slot(size_t i) const { return m_slots[i]; }

 private:
  std::vector<int64_t> m_ids;
  std::vector<DataIdSlot> m_slots;
  BlockIndex m_blocks;  // built when sealed
};

struct NeighbourLink {
  int64_t rawContactId = 0;
  Confidence confidence = Confidence::kMedium;
};

// For every data _id of `ids` without an owner that its neighbours tie to
// one raw contact, in this order:
// - medium: a name row whose sort key names raw contact R, when the nearest
//   tied rows below and above it belong to raw contacts up to R and from R on;
// - medium: a run of unowned rows without a hole, none a name row, between
//   two rows of the same raw contact;
// - low: a run between a row of raw contact A and a row of raw contact B that
//   holds one name row for each raw contact created in between (see
//   TieCountedContacts).
IdMap<NeighbourLink> LinkByNeighbours(DataIdSlots ids);

}  // namespace cdv::deep
