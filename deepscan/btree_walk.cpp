/*
 * Reads SQLite b-trees from page images. The constructor takes the usable page size from the
 * header's reserved-byte count. walk() goes depth-first from a root and hands each leaf cell's
 * payload, and each interior index cell's payload, to a visitor; markFreelist() follows the trunk
 * chain. All of them share m_owners, with one slot per page number, which holds the tag of the
 * first tree or freelist to claim a page. A claimed page is never entered again, which keeps trees
 * apart and ends loops. Payload pointers may point into scratch buffers that later reads
 * overwrite.
 */
#include "deepscan/btree_walk.h"

#include <algorithm>
#include <unordered_set>

#include "deepscan/record_match.h"
#include "recovery/btree_page.h"

namespace cdv::deep {
namespace {

constexpr uint32_t kMinUsableSize = 480;  // the format's floor for page size minus reserved bytes

}  // namespace

// m_owners has pageCount()+1 slots, so page numbers index it directly; slot 0 is unused.
TreeWalker::TreeWalker(const PageImages& images)
    : m_images(images),
      m_owners(images.pageCount() + 1, kPageUnowned),
      m_pageCopy(images.pageSize),
      m_overflow(images.pageSize) {
  const uint8_t* first = images.page(1);
  const uint32_t reserved = first ? first[kDbReservedBytesAt] : 0;
  // If reserving the bytes would leave less than the floor, the reserved count is ignored and the
  // whole page counts as usable.
  m_usable = images.pageSize - reserved < kMinUsableSize ? images.pageSize : images.pageSize - reserved;
}

bool TreeWalker::payload(const uint8_t* page, uint32_t cellAt, bool index, int64_t& rowid, const uint8_t*& data,
                         uint32_t& size) {
  const uint32_t pageSize = m_images.pageSize;
  uint64_t p;
  uint32_t at = cellAt;
  // The first varint is the payload length; a return of 0 means the varint did not fit on the
  // page.
  uint32_t n = ReadVarint(page, at, pageSize, p);
  if (n == 0) return false;
  at += n;
  rowid = 0;
  // Only table cells carry a rowid after the length; for index cells, rowid stays 0.
  if (!index) {
    uint64_t r;
    n = ReadVarint(page, at, pageSize, r);
    if (n == 0) return false;
    rowid = static_cast<int64_t>(r);
    at += n;
  }
  // How much of the payload stays on the leaf (btree.c, btreeParseCellAdjustSizeForOverflow).
  const uint64_t u = m_usable;
  // For example, with u=4096: a table cell keeps up to 4061 bytes locally, an index cell keeps
  // 1002, and minLocal is 489.
  const uint64_t maxLocal = index ? (u - 12) * 64 / 255 - 23 : u - 35;
  const uint64_t minLocal = (u - 12) * 32 / 255 - 23;
  if (p <= maxLocal) {
    // A payload that fits locally must still lie within the page bytes after the cell header.
    if (p > pageSize - at) return false;
    data = page + at;
    size = static_cast<uint32_t>(p);
    return true;
  }
  // A payload can never be larger than the file's pages hold.
  if (p > uint64_t{m_images.pageCount()} * pageSize) return false;
  // A spilled payload keeps minLocal plus the remainder of the excess over an overflow page's
  // capacity on the leaf. If that exceeds maxLocal, only minLocal stays, and the rest fills
  // overflow pages.
  const uint64_t k = minLocal + (p - minLocal) % (u - kOverflowHeaderSize);
  const uint32_t local = static_cast<uint32_t>(k <= maxLocal ? k : minLocal);
  // The local bytes and the first overflow page number must both lie on the page.
  if (uint64_t{at} + local + kPageNumberSize > pageSize) return false;
  m_assembled.assign(page + at, page + at + local);
  uint32_t next = Get32(page + at + local);
  std::unordered_set<uint32_t> seen;
  while (m_assembled.size() < p) {
    // A page number seen twice means the chain loops; the payload is rejected instead of being
    // read forever.
    if (!seen.insert(next).second) return false;
    const uint8_t* overflow = m_images.readPage(next, m_overflow.data());
    if (!overflow) return false;
    // Overflow pages not yet claimed are tagged as another tree's, so later walks and the
    // free-space scan skip them.
    if (m_owners[next] == kPageUnowned) m_owners[next] = kPageOtherTree;
    // Overflow page: the next page's number, then the rest of the usable bytes.
    const uint64_t take = std::min<uint64_t>(u - kOverflowHeaderSize, p - m_assembled.size());
    m_assembled.insert(m_assembled.end(), overflow + kOverflowHeaderSize, overflow + kOverflowHeaderSize + take);
    next = Get32(overflow + kOverflowNextAt);
  }
  data = m_assembled.data();
  size = static_cast<uint32_t>(p);
  return true;
}

void CellOffsets(const uint8_t* page, uint32_t pageSize, uint32_t header, std::vector<uint32_t>& cells) {
  cells.clear();
  // The leaf header size is checked before the kind byte is read; interior headers are larger
  // because they hold the right-most child.
  if (header + kLeafHeaderSize > pageSize) return;
  const uint8_t kind = page[header];
  const uint32_t headerSize =
      kind == kInteriorTablePage || kind == kInteriorIndexPage ? kInteriorHeaderSize : kLeafHeaderSize;
  const uint32_t count = Get16(page + header + kCellCountAt);
  // The cell count is trusted only as far as the pointer array stays on the page; pointers at or
  // past the page end are dropped.
  for (uint32_t i = 0; i < count && header + headerSize + kCellPointerSize * (i + 1) <= pageSize; ++i) {
    const uint32_t at = Get16(page + header + headerSize + kCellPointerSize * i);
    if (at < pageSize) cells.push_back(at);
  }
}

void TreeWalker::walk(uint32_t root, int32_t tag, const CellVisitor& visit) {
  std::vector<uint32_t> stack{root}, cells;
  const uint32_t pageSize = m_images.pageSize;
  int64_t rowid;
  const uint8_t* data;
  uint32_t size;
  while (!stack.empty()) {
    const uint32_t pageNo = stack.back();
    stack.pop_back();
    // Page numbers out of range, and pages claimed by this walk, an earlier walk or the freelist,
    // are skipped.
    if (pageNo >= m_owners.size() || m_owners[pageNo] != kPageUnowned) continue;
    // Copied, where it must be, into a scratch page of its own: overflow
    // pages are read into another while its cells are.
    const uint8_t* page = m_images.readPage(pageNo, m_pageCopy.data());
    if (!page) continue;
    // The page is claimed before its children are pushed, so a child that points back to it is
    // skipped.
    m_owners[pageNo] = tag;
    const uint32_t h = BtreeHeaderOffset(pageNo);
    const uint8_t kind = page[h];
    CellOffsets(page, pageSize, h, cells);
    if (kind == kInteriorTablePage || kind == kInteriorIndexPage) {
      // Interior cells begin with their left child's page number; the
      // right-most child is in the header. Interior index cells hold
      // entries too.
      const uint32_t rightMost = Get32(page + h + kRightChildAt);
      // Page number 0 is not a page, so it marks a missing child.
      if (rightMost != 0) stack.push_back(rightMost);
      for (uint32_t at : cells) {
        if (at + kLeftChildSize > pageSize) continue;
        stack.push_back(Get32(page + at));
        if (kind == kInteriorIndexPage && payload(page, at + kLeftChildSize, true, rowid, data, size))
          visit(rowid, data, size);
      }
    } else if (kind == kLeafTablePage || kind == kLeafIndexPage) {
      for (uint32_t at : cells)
        if (payload(page, at, kind == kLeafIndexPage, rowid, data, size)) visit(rowid, data, size);
    }
  }
}

void TreeWalker::markFreelist() {
  const uint8_t* first = m_images.page(1);
  if (!first) return;
  uint32_t trunk = Get32(first + kDbFreelistTrunkAt);
  const uint32_t pageSize = m_images.pageSize;
  // The chain stops at 0, at an out-of-range number, or at a trunk already claimed, so a looping
  // chain ends; pages already in a tree keep their tag.
  while (trunk != 0 && trunk < m_owners.size() && m_owners[trunk] == kPageUnowned) {
    const uint8_t* page = m_images.page(trunk);
    if (!page) break;
    m_owners[trunk] = kPageFreelist;
    // Trunk page: next trunk, leaf count, then the leaf page numbers.
    const uint32_t leaves = Get32(page + kTrunkLeafCountAt);
    // The leaf count is trusted only as far as the leaf array stays on the page.
    for (uint32_t i = 0; i < leaves && kTrunkLeavesAt + kPageNumberSize * (i + 1) <= pageSize; ++i) {
      const uint32_t leaf = Get32(page + kTrunkLeavesAt + kPageNumberSize * i);
      if (leaf < m_owners.size() && m_owners[leaf] == kPageUnowned) m_owners[leaf] = kPageFreelist;
    }
    trunk = Get32(page + kTrunkNextAt);
  }
}

}  // namespace cdv::deep
