/*
 * Opens one file read-only, mapped into memory when possible and otherwise through an unbuffered
 * stream, or wraps a byte vector handed in with assign. A mapping and an assigned vector both
 * publish their bytes through m_inMemory, so read and bytesAt only test that pointer, and read
 * falls back to the stream otherwise.
 */
#include "deepscan/page_file.h"

#include <algorithm>
#include <cstring>

#include "base/file_probe.h"

namespace cdv::deep {

PageFile::OpenResult PageFile::open(const std::string& path) {
  // Every earlier source is dropped first, so a missing or unreadable file leaves size 0 and every
  // read returns zeros.
  m_stream.reset();
  m_bytes.clear();
  m_map.close();
  m_inMemory = nullptr;
  m_size = 0;
  if (!IsExistingFile(path)) return OpenResult::kMissing;
  if (m_map.open(path)) {
    m_inMemory = m_map.data();
    m_size = m_map.size();
    return OpenResult::kOpened;
  }
  // Unbuffered: every read is of whole pages or runs of them, straight into
  // the caller's memory.
  auto stream = std::make_unique<std::ifstream>();
  stream->rdbuf()->pubsetbuf(nullptr, 0);
  stream->open(path, std::ios::binary);
  if (!*stream) return OpenResult::kUnreadable;
  stream->seekg(0, std::ios::end);
  const std::streamoff size = stream->tellg();
  if (size < 0) return OpenResult::kUnreadable;
  m_size = static_cast<uint64_t>(size);
  m_stream = std::move(stream);
  return OpenResult::kOpened;
}

void PageFile::assign(std::vector<uint8_t> bytes) {
  m_stream.reset();
  m_map.close();
  m_bytes = std::move(bytes);
  m_inMemory = m_bytes.data();
  m_size = m_bytes.size();
}

bool PageFile::read(uint64_t offset, uint8_t* out, size_t count) const {
  // The part of the request inside the file: with size 100, offset 90 and count 16, inside is 10
  // and the last 6 bytes are zeroed.
  const size_t inside = offset >= m_size ? 0 : static_cast<size_t>(std::min<uint64_t>(count, m_size - offset));
  std::memset(out + inside, 0, count - inside);
  if (inside == 0) return true;
  if (m_inMemory) {
    std::memcpy(out, m_inMemory + offset, inside);
    return true;
  }
  if (!m_stream) return true;
  // clear() drops eof or fail flags from an earlier short read; without it seekg and read would
  // fail on every later call.
  m_stream->clear();
  m_stream->seekg(static_cast<std::streamoff>(offset));
  if (m_stream->read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(inside))) return true;
  // A failed read may have filled part of the buffer, so all of it is zeroed to match the
  // all-zeros promise.
  std::memset(out, 0, inside);
  return false;
}

}  // namespace cdv::deep
