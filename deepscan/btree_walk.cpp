#include "deepscan/btree_walk.h"

#include <algorithm>
#include <unordered_set>

#include "deepscan/record_match.h"
#include "recovery/btree_page.h"

namespace cdv::deep {
namespace {

constexpr uint8_t kInteriorIndexPage = 2;
constexpr uint8_t kLeafIndexPage = 10;
constexpr uint32_t kReservedBytesOffset = 20;  // file header: bytes reserved at the end of each page
constexpr uint32_t kFreelistTrunkOffset = 32;  // file header: first freelist trunk page
constexpr uint32_t kMinUsableSize = 480;       // the format's floor for page size minus reserved bytes

}  // namespace

TreeWalker::TreeWalker(const PageImages& images) : images_(images), owners_(images.pageCount() + 1, kPageUnowned) {
  const uint8_t* first = images.page(1);
  const uint32_t reserved = first ? first[kReservedBytesOffset] : 0;
  usable_ = images.pageSize - reserved < kMinUsableSize ? images.pageSize : images.pageSize - reserved;
}

bool TreeWalker::payload(const uint8_t* page, uint32_t cellAt, bool index, int64_t& rowid, const uint8_t*& data,
                         uint32_t& size) {
  const uint32_t pageSize = images_.pageSize;
  uint64_t p;
  uint32_t at = cellAt;
  uint32_t n = ReadVarint(page, at, pageSize, p);
  if (n == 0) return false;
  at += n;
  rowid = 0;
  if (!index) {
    uint64_t r;
    n = ReadVarint(page, at, pageSize, r);
    if (n == 0) return false;
    rowid = static_cast<int64_t>(r);
    at += n;
  }
  // How much of the payload stays on the leaf (btree.c, btreeParseCellAdjustSizeForOverflow).
  const uint64_t u = usable_;
  const uint64_t maxLocal = index ? (u - 12) * 64 / 255 - 23 : u - 35;
  const uint64_t minLocal = (u - 12) * 32 / 255 - 23;
  if (p <= maxLocal) {
    if (p > pageSize - at) return false;
    data = page + at;
    size = static_cast<uint32_t>(p);
    return true;
  }
  // A payload can never be larger than the file's pages hold.
  if (p > uint64_t{images_.pageCount()} * pageSize) return false;
  const uint64_t k = minLocal + (p - minLocal) % (u - 4);
  const uint32_t local = static_cast<uint32_t>(k <= maxLocal ? k : minLocal);
  if (uint64_t{at} + local + 4 > pageSize) return false;
  assembled_.assign(page + at, page + at + local);
  uint32_t next = Get32(page + at + local);
  std::unordered_set<uint32_t> seen;
  while (assembled_.size() < p) {
    const uint8_t* overflow = images_.page(next);
    if (!overflow || !seen.insert(next).second) return false;
    if (owners_[next] == kPageUnowned) owners_[next] = kPageOtherTree;
    // Overflow page: the next page's number, then usable - 4 bytes of payload.
    const uint64_t take = std::min<uint64_t>(u - 4, p - assembled_.size());
    assembled_.insert(assembled_.end(), overflow + 4, overflow + 4 + take);
    next = Get32(overflow);
  }
  data = assembled_.data();
  size = static_cast<uint32_t>(p);
  return true;
}

void TreeWalker::walk(uint32_t root, int32_t tag, const CellVisitor& visit) {
  std::vector<uint32_t> stack{root}, children;
  const uint32_t pageSize = images_.pageSize;
  while (!stack.empty()) {
    const uint32_t pageNo = stack.back();
    stack.pop_back();
    const uint8_t* page = images_.page(pageNo);
    if (!page || owners_[pageNo] != kPageUnowned) continue;
    owners_[pageNo] = tag;
    const uint32_t h = BtreeHeaderOffset(pageNo);
    const uint8_t kind = page[h];
    if (kind == kInteriorTablePage || kind == kInteriorIndexPage) {
      // The helper reads the header at the page's start; page 1's is at 100.
      if (h == 0) {
        InteriorChildren(page, pageSize, children);
      } else {
        children.clear();
        const uint32_t right = Get32(page + h + 8);
        if (right) children.push_back(right);
        const uint32_t cells = Get16(page + h + 3);
        for (uint32_t i = 0; i < cells && h + kInteriorHeaderSize + 2 * i + 2 <= pageSize; ++i) {
          const uint32_t cellAt = Get16(page + h + kInteriorHeaderSize + 2 * i);
          if (cellAt + 4 <= pageSize) children.push_back(Get32(page + cellAt));
        }
      }
      stack.insert(stack.end(), children.rbegin(), children.rend());
      // Interior index cells hold entries too.
      if (kind == kInteriorIndexPage) {
        const uint32_t cells = Get16(page + h + 3);
        for (uint32_t i = 0; i < cells && h + kInteriorHeaderSize + 2 * i + 2 <= pageSize; ++i) {
          const uint32_t cellAt = Get16(page + h + kInteriorHeaderSize + 2 * i);
          int64_t rowid;
          const uint8_t* data;
          uint32_t size;
          if (cellAt + 4 < pageSize && payload(page, cellAt + 4, true, rowid, data, size)) visit(rowid, data, size);
        }
      }
    } else if (kind == kLeafTablePage || kind == kLeafIndexPage) {
      const uint32_t cells = Get16(page + h + 3);
      for (uint32_t i = 0; i < cells && h + kLeafHeaderSize + 2 * i + 2 <= pageSize; ++i) {
        const uint32_t cellAt = Get16(page + h + kLeafHeaderSize + 2 * i);
        int64_t rowid;
        const uint8_t* data;
        uint32_t size;
        if (cellAt < pageSize && payload(page, cellAt, kind == kLeafIndexPage, rowid, data, size))
          visit(rowid, data, size);
      }
    }
  }
}

void TreeWalker::markFreelist() {
  const uint8_t* first = images_.page(1);
  if (!first) return;
  uint32_t trunk = Get32(first + kFreelistTrunkOffset);
  const uint32_t pageSize = images_.pageSize;
  while (trunk != 0 && trunk < owners_.size() && owners_[trunk] == kPageUnowned) {
    const uint8_t* page = images_.page(trunk);
    if (!page) break;
    owners_[trunk] = kPageFreelist;
    // Trunk page: next trunk, leaf count, then the leaf page numbers.
    const uint32_t leaves = Get32(page + 4);
    for (uint32_t i = 0; i < leaves && 8 + 4 * i + 4 <= pageSize; ++i) {
      const uint32_t leaf = Get32(page + 8 + 4 * i);
      if (leaf < owners_.size() && owners_[leaf] == kPageUnowned) owners_[leaf] = kPageFreelist;
    }
    trunk = Get32(page);
  }
}

}  // namespace cdv::deep
