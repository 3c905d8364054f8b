#include "deepscan/neighbour_links.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace cdv::deep {

void DataIdSlots::Seal(const std::vector<std::pair<int64_t, int64_t>>& owned) {
  std::sort(m_ids.begin(), m_ids.end());
  std::vector<int64_t> ids;
  ids.reserve(m_ids.size() + owned.size());
  std::vector<DataIdSlot> slots;
  slots.reserve(m_ids.size() + owned.size());
  size_t a = 0, b = 0;
  while (a < m_ids.size() || b < owned.size()) {
    const bool fromOwned = b < owned.size() && (a == m_ids.size() || owned[b].first <= m_ids[a]);
    const int64_t id = fromOwned ? owned[b].first : m_ids[a];
    DataIdSlot slot;
    if (fromOwned) {
      slot.owner = owned[b++].second;
      slot.live = true;
    }
    while (a < m_ids.size() && m_ids[a] == id) ++a;
    if (ids.empty() || ids.back() != id) {
      ids.push_back(id);
      slots.push_back(slot);
    }
  }
  m_ids = std::move(ids);
  m_slots = std::move(slots);
  m_blocks.Build(m_ids.size(), [&](size_t i) { return m_ids[i]; });
}

DataIdSlot& DataIdSlots::operator[](int64_t id) {
  const auto [from, to] = m_blocks.BlockOf(id);
  const auto first = m_ids.begin() + static_cast<std::ptrdiff_t>(from);
  const auto last = m_ids.begin() + static_cast<std::ptrdiff_t>(to);
  const auto it = std::lower_bound(first, last, id);
  assert(it != last && *it == id);
  return m_slots[static_cast<size_t>(it - m_ids.begin())];
}

namespace {

class Linker {
 public:
  explicit Linker(DataIdSlots& ids) : m_ids(ids) {}

  void TieBySortKey() {
    const size_t n = m_ids.Size();
    // The owner of the nearest owned id above each id; no tie made below
    // changes an id above the one being tied.
    std::vector<int64_t> above(n + 1, 0);
    for (size_t i = n; i-- > 0;) above[i] = m_ids.Slot(i).owner > 0 ? m_ids.Slot(i).owner : above[i + 1];
    int64_t below = 0;  // the owner of the nearest owned id below, ties included
    for (size_t i = 0; i < n; ++i) {
      DataIdSlot& slot = m_ids.Slot(i);
      if (slot.owner == 0 && slot.namedBySortKey) {
        const int64_t r = *slot.namedBySortKey;
        if (below > 0 && below <= r && above[i + 1] >= r) Tie(i, r, Confidence::kMedium);
      }
      if (slot.owner > 0) below = slot.owner;
    }
  }

  // A name row whose next _id is a row of deleted raw contact R, when no
  // name row of R is known and the _id before it is no row of R: R's rows
  // begin with its name row. R must own two rows at least: a lone tie may
  // come from an older image of another tree, misread.
  void TieNameBeforeOwner() {
    const size_t n = m_ids.Size();
    std::unordered_set<int64_t> named, live;
    std::unordered_map<int64_t, int> rows;
    for (size_t i = 0; i < n; ++i) {
      const DataIdSlot& slot = m_ids.Slot(i);
      if (slot.isName && slot.owner > 0) named.insert(slot.owner);
      if (slot.owner > 0) ++rows[slot.owner];
      if (slot.live && slot.owner > 0) live.insert(slot.owner);
    }
    for (size_t i = 0; i + 1 < n; ++i) {
      const DataIdSlot& slot = m_ids.Slot(i);
      const int64_t r = m_ids.Slot(i + 1).owner;
      if (!slot.isName || slot.owner != 0 || r <= 0 || live.count(r) || m_ids.Id(i + 1) != m_ids.Id(i) + 1 ||
          named.count(r) || rows[r] < 2)
        continue;
      if (slot.namedBySortKey && *slot.namedBySortKey != r) continue;
      if (i > 0 && m_ids.Slot(i - 1).owner == r && m_ids.Id(i - 1) == m_ids.Id(i) - 1) continue;
      named.insert(r);
      Tie(i, r, Confidence::kMedium);
    }
  }

  void TieBetween() {
    ForEachRunAfterOwned([&](int64_t before, size_t first, size_t last) {
      // A hole could hide the name row of a contact created in between.
      if (HasName(first, last) || last == m_ids.Size() || HasHole(first - 1, last)) return;
      if (m_ids.Slot(last).owner == before) TieAll(first, last, before, Confidence::kMedium);
    });
  }

  // A run after a row of raw contact A that ends just before a row of raw
  // contact B > A: the contacts created in between, A + 1 .. B - 1, each
  // begin with their one name row. When the run holds just as many name rows
  // (one more when its last contact is B, the row after it not being B's
  // first), every name row and the rows after it are the next contact's, and
  // rows before the first name row are A's. Holes in the _ids may lie in the
  // run: a name row hidden in one leaves a name too few, and nothing is tied.
  void TieCountedContacts() {
    ForEachRunAfterOwned([&](int64_t a, size_t first, size_t last) {
      if (last == m_ids.Size()) return;
      const DataIdSlot& next = m_ids.Slot(last);
      const int64_t b = next.owner;
      if (b <= a) return;
      int64_t names = 0;
      for (size_t i = first; i < last; ++i) names += m_ids.Slot(i).isName;
      if (names != (next.isName ? b - a - 1 : b - a)) return;
      int64_t owner = a;
      for (size_t i = first; i < last; ++i) {
        if (m_ids.Slot(i).isName) ++owner;
        Tie(i, owner, Confidence::kLow);
      }
    });
  }

  IdMap<NeighbourLink> TakeLinks() { return std::move(m_links); }

 private:
  // `fn(owner, first, last)` for each run [first, last) of unowned ids that
  // follows an id tied to `owner`; `last` is the index of the id after the
  // run (Size() at the end).
  template <typename Fn>
  void ForEachRunAfterOwned(Fn fn) {
    const size_t n = m_ids.Size();
    for (size_t i = 0; i < n; ++i) {
      if (m_ids.Slot(i).owner <= 0) continue;
      size_t last = i + 1;
      while (last < n && m_ids.Slot(last).owner == 0) ++last;
      if (last > i + 1) fn(m_ids.Slot(i).owner, i + 1, last);
    }
  }

  // Whether an _id between those at `from` and `to` (inclusive) is unknown.
  bool HasHole(size_t from, size_t to) const {
    return m_ids.Id(to) - m_ids.Id(from) != static_cast<int64_t>(to - from);
  }

  bool HasName(size_t first, size_t last) const {
    for (size_t i = first; i < last; ++i)
      if (m_ids.Slot(i).isName) return true;
    return false;
  }

  void Tie(size_t index, int64_t owner, Confidence confidence) {
    m_ids.Slot(index).owner = owner;
    m_links[m_ids.Id(index)] = {owner, confidence};
  }
  void TieAll(size_t first, size_t last, int64_t owner, Confidence confidence) {
    for (size_t i = first; i < last; ++i) Tie(i, owner, confidence);
  }

  DataIdSlots& m_ids;
  IdMap<NeighbourLink> m_links;
};

}  // namespace

IdMap<NeighbourLink> LinkByNeighbours(DataIdSlots ids) {
  Linker linker(ids);
  // The stronger rules first, so the weaker ones only fill what is left.
  linker.TieBySortKey();
  linker.TieNameBeforeOwner();
  linker.TieBetween();
  linker.TieCountedContacts();
  return linker.TakeLinks();
}

}  // namespace cdv::deep
