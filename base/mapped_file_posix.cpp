/*
 * Maps a regular, non-empty file read-only with mmap, and unmaps it on close or on a later open.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <limits>

#include "base/mapped_file.h"

namespace cdv {

bool MappedFile::open(const std::string& path) {
  // Drops any earlier mapping first, so a failed open leaves the object empty.
  close();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  void* view = MAP_FAILED;
  // Empty files, non-regular files and files too large for size_t are refused before mmap is
  // called.
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
      static_cast<uint64_t>(info.st_size) <= std::numeric_limits<size_t>::max())
    view = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);  // the mapping keeps the file open
  if (view == MAP_FAILED) return false;
  m_data = static_cast<const uint8_t*>(view);
  m_size = static_cast<uint64_t>(info.st_size);
  return true;
}

void MappedFile::close() {
  if (m_data) munmap(const_cast<uint8_t*>(m_data), static_cast<size_t>(m_size));
  m_data = nullptr;
  m_size = 0;
}

}  // namespace cdv
