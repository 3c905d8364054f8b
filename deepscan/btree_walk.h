#pragma once
// Walks of the current state: the b-trees named in sqlite_master (their leaf
// cells, overflow chains followed) and the freelist. Every walk keeps a
// visited set, so a damaged file that links pages in a loop ends the walk.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "deepscan/page_images.h"
#include "recovery/sqlite_format.h"

namespace cdv::deep {

// What owns each page of the current state.
enum : int32_t {
  kPageUnowned = -1,
  kPageOtherTree = -2,  // a b-tree or overflow page of a table the scan does not read
  kPageFreelist = -3,   // a freelist trunk or leaf page
};

// Offset of the b-tree page header: page 1 begins with the file header.
inline uint32_t BtreeHeaderOffset(uint32_t pageNo) { return pageNo == 1 ? kDbHeaderSize : 0; }

// Offsets of the cells that the pointer array of the b-tree page whose header
// is at `header` names, those that lie on the page.
void CellOffsets(const uint8_t* page, uint32_t pageSize, uint32_t header, std::vector<uint32_t>& cells);

class TreeWalker {
 public:
  explicit TreeWalker(const PageImages& images);

  // Each leaf cell of the tree rooted at `root`: its rowid (0 on index
  // pages) and its whole payload. Pages reached are marked `tag` in owners();
  // a page already marked is not entered again.
  using CellVisitor = std::function<void(int64_t rowid, const uint8_t* payload, uint32_t size)>;
  void walk(uint32_t root, int32_t tag, const CellVisitor& visit);
  // Marks the freelist's trunk and leaf pages.
  void markFreelist();

  const std::vector<int32_t>& owners() const { return m_owners; }
  uint32_t usableSize() const { return m_usable; }

 private:
  bool payload(const uint8_t* page, uint32_t cellAt, bool index, int64_t& rowid, const uint8_t*& data, uint32_t& size);

  const PageImages& m_images;
  uint32_t m_usable;
  std::vector<int32_t> m_owners;
  std::vector<uint8_t> m_assembled;
  std::vector<uint8_t> m_pageCopy, m_overflow;
};

}  // namespace cdv::deep
