#pragma once
// One of the files the deep scan reads (contacts2.db, its -wal or its
// -journal), opened for reading only. Mapped into memory where it fits the
// address space, so its bytes are read in place; otherwise read a range at a
// time rather than whole, so memory stays bounded however large the file is.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/mapped_file.h"

namespace cdv::deep {

class PageFile {
 public:
  enum class OpenResult { kOpened, kMissing, kUnreadable };

  OpenResult open(const std::string& path);
  // Bytes held in memory instead of a file (hand-built pages, fuzzing).
  void assign(std::vector<uint8_t> bytes);

  uint64_t size() const { return m_size; }
  // Reads [offset, offset + count); bytes past the end read as zeros. False
  // when the file could not be read (the bytes are then zeros too).
  bool read(uint64_t offset, uint8_t* out, size_t count) const;
  // [offset, offset + count) in place when the file is in memory (mapped or
  // assigned) and holds the whole range; nullptr otherwise.
  const uint8_t* bytesAt(uint64_t offset, size_t count) const {
    if (!m_inMemory || offset > m_size || count > m_size - offset) return nullptr;
    return m_inMemory + offset;
  }

 private:
  MappedFile m_map;
  const uint8_t* m_inMemory = nullptr;  // the mapping or m_bytes
  std::unique_ptr<std::ifstream> m_stream;
  std::vector<uint8_t> m_bytes;
  uint64_t m_size = 0;
};

}  // namespace cdv::deep
