#include "deepscan/neighbour_links.h"

#include <algorithm>
#include <vector>

namespace cdv::deep {
namespace {

using Slots = std::map<int64_t, DataIdSlot>;

class Linker {
 public:
  explicit Linker(Slots& ids) : m_ids(ids) {}

  void TieBySortKey() {
    for (auto it = m_ids.begin(); it != m_ids.end(); ++it) {
      DataIdSlot& slot = it->second;
      if (slot.owner != 0 || !slot.namedBySortKey) continue;
      const int64_t r = *slot.namedBySortKey;
      const int64_t below = OwnerBelow(it), above = OwnerAbove(it);
      if (below > 0 && below <= r && above >= r) Tie(it->first, r, Confidence::kMedium);
    }
  }

  void TieBetween() {
    ForEachRunAfterOwned([&](int64_t before, const std::vector<int64_t>& run, Slots::iterator next) {
      if (HasName(run) || next == m_ids.end() || next->first != run.back() + 1) return;
      if (next->second.owner == before) TieAll(run, before, Confidence::kMedium);
    });
  }

  // A run after a row of raw contact A that ends just before a row of raw
  // contact B > A: the contacts created in between, A + 1 .. B - 1, each
  // begin with their one name row. When the run holds just as many name rows
  // (one more when its last contact is B, the row after it not being B's
  // first), every name row and the rows after it are the next contact's, and
  // rows before the first name row are A's.
  void TieCountedContacts() {
    ForEachRunAfterOwned([&](int64_t a, const std::vector<int64_t>& run, Slots::iterator next) {
      if (next == m_ids.end() || next->first != run.back() + 1) return;
      const int64_t b = next->second.owner;
      if (b <= a) return;
      int64_t names = 0;
      for (int64_t id : run) names += m_ids[id].isName;
      if (names != (next->second.isName ? b - a - 1 : b - a)) return;
      int64_t owner = a;
      for (int64_t id : run) {
        if (m_ids[id].isName) ++owner;
        Tie(id, owner, Confidence::kLow);
      }
    });
  }

  const std::unordered_map<int64_t, NeighbourLink>& Links() const { return m_links; }

 private:
  // `fn(owner, run, next)` for each run of consecutive unowned ids that
  // follows an id tied to `owner`; `next` is the id after the run.
  template <typename Fn>
  void ForEachRunAfterOwned(Fn fn) {
    std::vector<int64_t> run;
    for (auto it = m_ids.begin(); it != m_ids.end(); ++it) {
      if (it->second.owner <= 0) continue;
      run.clear();
      auto next = std::next(it);
      for (int64_t expected = it->first + 1; next != m_ids.end() && next->first == expected && next->second.owner == 0;
           ++next, ++expected)
        run.push_back(next->first);
      if (!run.empty()) fn(it->second.owner, run, next);
    }
  }

  bool HasName(const std::vector<int64_t>& run) {
    return std::any_of(run.begin(), run.end(), [&](int64_t id) { return m_ids[id].isName; });
  }

  int64_t OwnerBelow(Slots::iterator it) const {
    while (it != m_ids.begin()) {
      --it;
      if (it->second.owner > 0) return it->second.owner;
    }
    return 0;
  }
  int64_t OwnerAbove(Slots::iterator it) const {
    for (++it; it != m_ids.end(); ++it)
      if (it->second.owner > 0) return it->second.owner;
    return 0;
  }

  void Tie(int64_t id, int64_t owner, Confidence confidence) {
    m_ids[id].owner = owner;
    m_links[id] = {owner, confidence};
  }
  void TieAll(const std::vector<int64_t>& run, int64_t owner, Confidence confidence) {
    for (int64_t id : run) Tie(id, owner, confidence);
  }

  Slots& m_ids;
  std::unordered_map<int64_t, NeighbourLink> m_links;
};

}  // namespace

std::unordered_map<int64_t, NeighbourLink> LinkByNeighbours(std::map<int64_t, DataIdSlot> ids) {
  Linker linker(ids);
  // The stronger rules first, so the weaker ones only fill what is left.
  linker.TieBySortKey();
  linker.TieBetween();
  linker.TieCountedContacts();
  return linker.Links();
}

}  // namespace cdv::deep
