/*
 * Bump allocator. Allocate cuts aligned pieces from the current 256 KiB block and opens a new
 * block when a piece does not fit. All blocks stay owned by m_blocks until the arena dies.
 */
#include "platform/siftdb/record_arena.h"

#include <cstdint>
#include <cstring>

namespace cdv {
namespace {

constexpr size_t kBlockSize = 256 * 1024;

}  // namespace

void* RecordArena::Allocate(size_t size, size_t align) {
  // For a cursor address ending in 5 with align 8, pad is (8 - 5) % 8 = 3. An aligned or null
  // cursor gives 0.
  size_t pad = (align - reinterpret_cast<uintptr_t>(m_cursor) % align) % align;
  if (m_cursor == nullptr || pad + size > m_left) {
    // Large pieces get a block of their own, so the current block keeps its room.
    const size_t blockSize = size + align > kBlockSize / 4 ? size + align : kBlockSize;
    m_blocks.push_back(std::make_unique<char[]>(blockSize));  // value-initialised: zeros
    m_reserved += blockSize;
    char* block = m_blocks.back().get();
    if (blockSize != kBlockSize) {
      const size_t blockPad = (align - reinterpret_cast<uintptr_t>(block) % align) % align;
      // The cursor is left alone, so the current block's remaining room stays usable.
      return block + blockPad;
    }
    m_cursor = block;
    m_left = blockSize;
    pad = (align - reinterpret_cast<uintptr_t>(m_cursor) % align) % align;
  }
  char* out = m_cursor + pad;
  m_cursor += pad + size;
  m_left -= pad + size;
  return out;
}

char* RecordArena::CopyString(std::string_view text) {
  char* out = static_cast<char*>(Allocate(text.size() + 1, 1));
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  out[text.size()] = '\0';
  return out;
}

}  // namespace cdv
