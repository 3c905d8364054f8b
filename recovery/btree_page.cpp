/*
 * Reads B-tree page fields big-endian from one page image. Each offset taken from the page is
 * checked against pageSize before it is dereferenced, so damaged pages give short or empty results
 * instead of reads past the image.
 */
#include "recovery/btree_page.h"

#include <algorithm>

namespace cdv {

uint32_t PageSizeFromField(uint16_t field) {
  if (field == 1) return kMaxPageSize;
  // A power of two has one bit set, so field & (field - 1) is zero: 4096 & 4095 is 0, while 3000 &
  // 2999 is not. A stored 0 fails the minimum check.
  if (field < kMinPageSize || (field & (field - 1)) != 0) return 0;
  return field;
}

void InteriorChildren(const uint8_t* page, uint32_t pageSize, std::vector<uint32_t>& children) {
  children.clear();
  if (pageSize < kInteriorHeaderSize) return;
  const uint32_t rightMost = Get32(page + kRightChildAt);
  if (rightMost != 0) children.push_back(rightMost);
  const uint32_t cells = Get16(page + kCellCountAt);
  for (uint32_t i = 0; i < cells; ++i) {
    const uint32_t pointerAt = kInteriorHeaderSize + kCellPointerSize * i;
    // A cell count larger than the pointer array can hold stops at the page end.
    if (pointerAt + kCellPointerSize > pageSize) break;
    const uint32_t cellAt = Get16(page + pointerAt);
    // A cell whose 4-byte left child would run off the page is skipped, and later cells are still
    // tried.
    if (cellAt + kLeftChildSize > pageSize) continue;
    children.push_back(Get32(page + cellAt));
  }
}

void FreeblockChain(const uint8_t* page, uint32_t pageSize, std::vector<uint32_t>& chain) {
  chain.clear();
  if (pageSize < kLeafHeaderSize) return;
  // Chains are short: a repeat is looked for among the offsets so far, and
  // only a long chain gets a bitmap of the page.
  constexpr size_t kShortChain = 32;
  std::vector<bool> seen;
  uint32_t at = Get16(page + kFirstFreeblockAt);
  // Every offset pushed satisfies at + header <= pageSize, so it is below pageSize and indexes the
  // bitmap below in range.
  while (at != 0 && at + kFreeblockHeaderSize <= pageSize) {
    if (chain.size() < kShortChain) {
      if (std::find(chain.begin(), chain.end(), at) != chain.end()) break;
    } else {
      if (seen.empty()) {
        // The bitmap is built once, when the chain first passes kShortChain, and the offsets so
        // far are marked so an earlier repeat is still caught.
        seen.assign(pageSize, false);
        for (uint32_t earlier : chain) seen[earlier] = true;
      }
      if (seen[at]) break;
      seen[at] = true;
    }
    chain.push_back(at);
    at = Get16(page + at + kFreeblockNextAt);
  }
}

// Wrapper that returns a fresh vector, for callers without a reusable one.
std::vector<uint32_t> FreeblockChain(const uint8_t* page, uint32_t pageSize) {
  std::vector<uint32_t> chain;
  FreeblockChain(page, pageSize, chain);
  return chain;
}

PageRange LeafGap(const uint8_t* page, uint32_t pageSize) {
  PageRange gap;
  if (pageSize < kLeafHeaderSize) return gap;
  gap.begin = kLeafHeaderSize + kCellPointerSize * uint32_t{Get16(page + kCellCountAt)};
  const uint32_t contentStart = Get16(page + kCellContentStartAt);
  // A stored 0 means 65536 only on a 65536-byte page. On a smaller page it stays 0, and the clamp
  // below turns the gap empty.
  gap.end = contentStart == 0 && pageSize == kMaxPageSize ? kMaxPageSize : contentStart;
  if (gap.end > pageSize) gap.end = pageSize;
  // A cell pointer array that runs past the content start gives begin == end, so length() is 0.
  if (gap.end < gap.begin) gap.end = gap.begin;
  return gap;
}

}  // namespace cdv
