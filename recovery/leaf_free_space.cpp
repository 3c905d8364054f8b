/*
 * Copies the free space of leaf pages into arena blocks that never move, so the pointers it hands
 * out stay valid until clear(). add() walks a page's freeblock chain, records every freeblock in
 * one shared vector, copies each merged byte range once and points each block into its copy, then
 * copies the unallocated gap. find() sorts the pages once, on the first lookup after an
 * out-of-order add.
 */
#include "recovery/leaf_free_space.h"

#include <algorithm>
#include <cstring>

namespace cdv {
namespace {

constexpr size_t kBlockSize = size_t{1} << 20;

}  // namespace

const uint8_t* LeafFreeSpaceStore::keep(const uint8_t* bytes, size_t length) {
  // A zero length returns nullptr without allocating, which is what an empty gap or freeblock
  // stores.
  if (length == 0) return nullptr;
  // A request that does not fit in the rest of the current block starts a new one and leaves that
  // tail unused. A request bigger than 1 MiB gets a block of exactly its own size.
  if (m_blocks.empty() || m_blockSize - m_blockUsed < length) {
    m_blockSize = std::max(kBlockSize, length);
    m_blocks.emplace_back(new uint8_t[m_blockSize]);
    m_blockUsed = 0;
  }
  uint8_t* at = m_blocks.back().get() + m_blockUsed;
  std::memcpy(at, bytes, length);
  m_blockUsed += length;
  m_byteCount += length;
  return at;
}

void LeafFreeSpaceStore::add(uint32_t page, const uint8_t* image, uint32_t pageSize) {
  LeafFreeSpace space;
  space.page = page;
  // Every page's freeblocks are appended together, so firstFreeblock and freeblockCount mark one
  // contiguous run.
  space.firstFreeblock = m_freeblocks.size();
  FreeblockChain(image, pageSize, m_chain);

  // Each freeblock's data runs from after its header to the end its size field
  // gives, kept within the page. A damaged page may declare overlapping
  // freeblocks: their union is kept once.
  m_ranges.clear();
  for (uint32_t at : m_chain) {
    FreeblockBytes block;
    block.offset = at;
    block.sizeField = Get16(image + at + kFreeblockSizeAt);
    const uint32_t dataAt = at + kFreeblockHeaderSize;
    // The sum is 64-bit so it cannot wrap, and the end is clipped to the page. Example: at 100
    // with size 50 gives data 104 to 150, length 46.
    const uint32_t end = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{at} + block.sizeField, pageSize));
    // A size field of 4 or less leaves length 0 and data null, yet the block is still recorded so
    // the chain order stays whole.
    if (end > dataAt) {
      block.length = end - dataAt;
      m_ranges.push_back({dataAt, end});
    }
    m_freeblocks.push_back(block);
  }
  space.freeblockCount = m_chain.size();
  std::sort(m_ranges.begin(), m_ranges.end(), [](const PageRange& a, const PageRange& b) { return a.begin < b.begin; });
  size_t merged = 0;
  for (const PageRange& r : m_ranges) {
    // Ranges that overlap or touch merge. Example: [10,30) [20,40) [50,60) become [10,40) [50,60).
    if (merged > 0 && r.begin <= m_ranges[merged - 1].end) {
      m_ranges[merged - 1].end = std::max(m_ranges[merged - 1].end, r.end);
    } else {
      m_ranges[merged++] = r;
    }
  }
  m_ranges.resize(merged);
  m_kept.resize(merged);
  for (size_t i = 0; i < merged; ++i) m_kept[i] = keep(image + m_ranges[i].begin, m_ranges[i].length());
  for (size_t i = space.firstFreeblock; i < m_freeblocks.size(); ++i) {
    FreeblockBytes& block = m_freeblocks[i];
    if (block.length == 0) continue;
    const uint32_t dataAt = block.offset + kFreeblockHeaderSize;
    // The merged range holding dataAt: the last one that begins at or before it.
    const auto it = std::upper_bound(m_ranges.begin(), m_ranges.end(), dataAt,
                                     [](uint32_t pos, const PageRange& r) { return pos < r.begin; });
    // dataAt is itself the begin of some range, so upper_bound never returns the first element and
    // r is never negative.
    const size_t r = static_cast<size_t>(it - m_ranges.begin()) - 1;
    block.data = m_kept[r] + (dataAt - m_ranges[r].begin);
  }

  const PageRange gap = LeafGap(image, pageSize);
  space.gapLength = gap.length();
  // An empty gap stores a null pointer with length 0.
  space.gap = keep(image + gap.begin, space.gapLength);
  // Ascending adds keep m_sorted true, so find() never sorts in that case.
  if (!m_pages.empty() && m_pages.back().page > page) m_sorted = false;
  m_pages.push_back(space);
}

const LeafFreeSpace* LeafFreeSpaceStore::find(uint32_t page) {
  if (!m_sorted) {
    std::sort(m_pages.begin(), m_pages.end(),
              [](const LeafFreeSpace& a, const LeafFreeSpace& b) { return a.page < b.page; });
    m_sorted = true;
  }
  const auto it = std::lower_bound(m_pages.begin(), m_pages.end(), page,
                                   [](const LeafFreeSpace& s, uint32_t p) { return s.page < p; });
  return it != m_pages.end() && it->page == page ? &*it : nullptr;
}

void LeafFreeSpaceStore::clear() {
  m_blocks.clear();
  m_blockUsed = m_blockSize = m_byteCount = 0;
  m_freeblocks.clear();
  // shrink_to_fit releases the memory as well as the contents. The scratch vectors keep their
  // capacity for the next add().
  m_freeblocks.shrink_to_fit();
  m_pages.clear();
  m_pages.shrink_to_fit();
  m_sorted = true;
}

}  // namespace cdv
