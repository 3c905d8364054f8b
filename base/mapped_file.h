#pragma once
// A file mapped into memory for reading only: its bytes are read in place,
// without a copy or a system call per read. Opening fails (and the caller
// reads the file another way) when the file is empty, cannot be opened, or
// does not fit the address space, as a large file may not on 32-bit Windows.
#include <cstdint>
#include <string>

namespace cdv {

class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile() { close(); }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // `path` in the narrow code page, as the other file seams take it.
  bool open(const std::string& path);
  void close();

  const uint8_t* data() const { return m_data; }
  uint64_t size() const { return m_size; }

 private:
  const uint8_t* m_data = nullptr;
  uint64_t m_size = 0;
};

}  // namespace cdv
