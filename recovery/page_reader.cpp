/*
 * Serves pages from one buffer of consecutive pages read in a single call. read() refills the
 * buffer starting at the requested page whenever that page lies outside it, pads whatever the file
 * did not supply with zeros, and returns a pointer into the buffer.
 */
#include "recovery/page_reader.h"

#include <algorithm>

namespace cdv {
namespace {

constexpr uint64_t kWindowBytes = 64 * 1024;

}  // namespace

PageReader::PageReader(std::istream& file, uint32_t pageSize) : m_file(file), m_pageSize(pageSize) {
  // The stream is cleared before seeking so that one left in a failed or eof state can still seek.
  // A failed tellg returns -1, which leaves the file size 0.
  m_file.clear();
  m_file.seekg(0, std::ios::end);
  const std::streamoff end = m_file.tellg();
  m_file.clear();
  if (end > 0) m_fileSize = static_cast<uint64_t>(end);
  if (m_pageSize != 0) {
    // Rounded up: 10,000 bytes at 4096 gives 3 pages, the last one partial.
    m_pageCount = (m_fileSize + m_pageSize - 1) / m_pageSize;
    // 64 KiB / 4096 is 16 pages; a 65536-byte page still gets a window of one.
    m_windowPages = std::max<uint64_t>(1, kWindowBytes / m_pageSize);
  }
}

const uint8_t* PageReader::read(uint64_t page, uint32_t& got) {
  got = 0;
  // Page 0 and pages past the end return a zeroed page and empty the window, so the next valid
  // page refills it.
  if (page == 0 || page > m_pageCount) {
    m_window.assign(m_pageSize, 0);
    m_windowFirst = 0;
    return m_window.data();
  }
  if (m_windowFirst == 0 || page < m_windowFirst || page >= m_windowFirst + m_windowPages) {
    const uint64_t begin = (page - 1) * m_pageSize;
    // The window is clipped at the last page, and wanted at the file end. Example: a 10,000-byte
    // file read at page 3 begins at 8192 and asks for 1808 bytes.
    const uint64_t pages = std::min(m_windowPages, m_pageCount - page + 1);
    const uint64_t wanted = std::min<uint64_t>(pages * m_pageSize, m_fileSize - begin);
    m_window.resize(static_cast<size_t>(pages * m_pageSize));
    m_file.clear();
    m_file.seekg(static_cast<std::streamoff>(begin));
    m_file.read(reinterpret_cast<char*>(m_window.data()), static_cast<std::streamsize>(wanted));
    const std::streamsize count = m_file.gcount();
    m_file.clear();
    m_windowBytes = count > 0 ? static_cast<uint64_t>(count) : 0;
    // Bytes not delivered by the read become zeros, so a short file never leaves stale data in the
    // window.
    std::fill(m_window.begin() + static_cast<std::ptrdiff_t>(m_windowBytes), m_window.end(), uint8_t{0});
    m_windowFirst = page;
  }
  const uint64_t offset = (page - m_windowFirst) * m_pageSize;
  // got counts only bytes that came from the file, e.g. 1808 for that last page, and 0 for an
  // offset past them.
  if (m_windowBytes > offset) got = static_cast<uint32_t>(std::min<uint64_t>(m_pageSize, m_windowBytes - offset));
  return m_window.data() + offset;
}

}  // namespace cdv
