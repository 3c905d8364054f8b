#pragma once
// Maps and sets keyed by a row id (a raw_contact_id, a data _id), and an
// index over sorted ids, for the rebuild's hundreds of thousands of
// lookups. The maps are an open-addressed table of
// ids over values kept in insertion order, in blocks of many entries. One
// cache line per lookup, one allocation per block, and a value's address
// never changes once added.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace cdv::deep {

template <typename V>
class IdMap {
 public:
  using Entry = std::pair<int64_t, V>;

  void reserve(size_t count) {
    if (count * 2 > m_slots.size()) Grow(count * 2);
  }
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }

  Entry* find(int64_t id) {
    const size_t at = Locate(id);
    return at == kNone || !m_slots[at].index ? nullptr : &At(m_slots[at].index - 1);
  }
  const Entry* find(int64_t id) const { return const_cast<IdMap*>(this)->find(id); }
  size_t count(int64_t id) const { return find(id) ? 1 : 0; }

  // The entry of `id`, added with `value` when absent; true when added.
  std::pair<Entry*, bool> emplace(int64_t id, V value) {
    Slot& slot = SlotFor(id);
    if (slot.index) return {&At(slot.index - 1), false};
    return {&Append(slot, id, std::move(value)), true};
  }
  V& operator[](int64_t id) {
    Slot& slot = SlotFor(id);
    if (slot.index) return At(slot.index - 1).second;
    return Append(slot, id, V{}).second;
  }

  // Entries in the order they were added.
  class const_iterator {
   public:
    const_iterator(const IdMap* map, size_t index) : m_map(map), m_index(index) {}
    const Entry& operator*() const { return m_map->At(m_index); }
    const Entry* operator->() const { return &m_map->At(m_index); }
    const_iterator& operator++() {
      ++m_index;
      return *this;
    }
    bool operator!=(const const_iterator& o) const { return m_index != o.m_index; }
    bool operator==(const const_iterator& o) const { return m_index == o.m_index; }

   private:
    const IdMap* m_map;
    size_t m_index;
  };
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, m_size); }

 private:
  struct Slot {
    int64_t id = 0;
    size_t index = 0;  // the entry's, plus one; 0: empty
  };
  static constexpr size_t kNone = ~size_t{0};
  static constexpr size_t kFirstSlots = 64;  // a power of two
  static constexpr size_t kBlockEntries = 256;

  // The slot of `id`, or the empty one it would take, with room for one more.
  Slot& SlotFor(int64_t id) {
    if ((m_size + 1) * 2 > m_slots.size()) Grow(m_slots.size() * 2);
    return m_slots[Locate(id)];
  }
  Entry& At(size_t index) const { return m_blocks[index / kBlockEntries][index % kBlockEntries]; }
  Entry& Append(Slot& slot, int64_t id, V value) {
    if (m_size % kBlockEntries == 0) m_blocks.emplace_back(new Entry[kBlockEntries]);
    Entry& e = At(m_size++);
    e.first = id;
    e.second = std::move(value);
    slot = {id, m_size};
    return e;
  }

  // Ids of a run of eight stay next to each other (rows are mostly visited
  // in id order, so a cache line serves several lookups); the runs are
  // spread over the table.
  static size_t Hash(int64_t id) {
    const uint64_t run = static_cast<uint64_t>(id) >> 3;
    uint64_t h = run * 0x9e3779b97f4a7c15u;
    h ^= h >> 29;
    return static_cast<size_t>(h << 3 | (static_cast<uint64_t>(id) & 7));
  }
  // The slot holding `id`, else the empty slot where it would go; kNone
  // while the table has no slots.
  size_t Locate(int64_t id) const {
    if (m_slots.empty()) return kNone;
    const size_t mask = m_slots.size() - 1;
    size_t at = Hash(id) & mask;
    while (m_slots[at].index && m_slots[at].id != id) at = (at + 1) & mask;
    return at;
  }
  void Grow(size_t wanted) {
    size_t slots = kFirstSlots;
    while (slots < wanted) slots *= 2;
    if (slots <= m_slots.size()) return;
    m_slots.assign(slots, Slot{});
    const size_t mask = slots - 1;
    for (size_t i = 0; i < m_size; ++i) {
      size_t at = Hash(At(i).first) & mask;
      while (m_slots[at].index) at = (at + 1) & mask;
      m_slots[at] = {At(i).first, i + 1};
    }
  }

  std::vector<Slot> m_slots;
  std::vector<std::unique_ptr<Entry[]>> m_blocks;  // kBlockEntries entries each
  size_t m_size = 0;
};

// A set of row ids, in the order they were added.
class IdSet {
 public:
  void reserve(size_t count) { m_map.reserve(count); }
  bool insert(int64_t id) { return m_map.emplace(id, true).second; }
  size_t count(int64_t id) const { return m_map.count(id); }
  size_t size() const { return m_map.size(); }

  class const_iterator {
   public:
    explicit const_iterator(IdMap<bool>::const_iterator at) : m_at(at) {}
    int64_t operator*() const { return m_at->first; }
    const_iterator& operator++() {
      ++m_at;
      return *this;
    }
    bool operator!=(const const_iterator& o) const { return m_at != o.m_at; }

   private:
    IdMap<bool>::const_iterator m_at;
  };
  const_iterator begin() const { return const_iterator(m_map.begin()); }
  const_iterator end() const { return const_iterator(m_map.end()); }

 private:
  IdMap<bool> m_map;
};

// Where to look for an id in a sorted sequence of hundreds of thousands:
// the first id of every block of kBlock elements, small enough to stay in
// cache, narrows a search to one block.
class BlockIndex {
 public:
  static constexpr size_t kBlock = 16;

  // `idAt(i)`: the id of element i of the sorted sequence of `size`.
  template <typename IdAt>
  void Build(size_t size, const IdAt& idAt) {
    m_size = size;
    m_blockFirst.clear();
    for (size_t i = 0; i < size; i += kBlock) m_blockFirst.push_back(idAt(i));
  }
  void Clear() {
    m_size = 0;
    m_blockFirst.clear();
  }
  // True when built for a sequence of `size` elements.
  bool Covers(size_t size) const { return m_size == size && m_blockFirst.size() == (size + kBlock - 1) / kBlock; }
  // [first, last) of the one block that may hold `id`; empty when none can.
  std::pair<size_t, size_t> BlockOf(int64_t id) const {
    const auto block = std::upper_bound(m_blockFirst.begin(), m_blockFirst.end(), id);
    if (block == m_blockFirst.begin()) return {0, 0};
    const size_t first = static_cast<size_t>(block - m_blockFirst.begin() - 1) * kBlock;
    return {first, std::min(first + kBlock, m_size)};
  }

 private:
  std::vector<int64_t> m_blockFirst;
  size_t m_size = 0;
};

}  // namespace cdv::deep
