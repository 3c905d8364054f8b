#pragma once
#include <cstdint>

#include "tests/recovery/db_fixture.h"

namespace cdvtest {

// A WAL written here from the format's description: header with magic
// 0x377f0682 (little-endian checksum words), version 3007000, page size,
// checkpoint sequence, two salts, header checksum; frames of page number,
// commit size, salts, cumulative checksum, page.
class WalWriter {
 public:
  WalWriter(uint32_t pageSize, uint32_t salt1, uint32_t salt2) : m_pageSize(pageSize) {
    put32(0x377f0682);
    put32(3007000);
    put32(pageSize);
    put32(0);
    put32(salt1);
    put32(salt2);
    sum(m_bytes.data(), 24);
    put32(m_s0);
    put32(m_s1);
  }
  void frame(uint32_t pageNo, uint32_t commitSize, const Bytes& page, bool matchingSalts = true) {
    const size_t at = m_bytes.size();
    put32(pageNo);
    put32(commitSize);
    for (int i = 0; i < 8; ++i)
      m_bytes.push_back(matchingSalts ? m_bytes[16 + i] : static_cast<uint8_t>(~m_bytes[16 + i]));
    Bytes image = page;
    image.resize(m_pageSize, 0);
    sum(m_bytes.data() + at, 8);
    sum(image.data(), m_pageSize);
    put32(m_s0);
    put32(m_s1);
    m_bytes.insert(m_bytes.end(), image.begin(), image.end());
  }
  const Bytes& bytes() const { return m_bytes; }

 private:
  void put32(uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) m_bytes.push_back(static_cast<uint8_t>(v >> shift));
  }
  void sum(const uint8_t* p, size_t n) {
    for (size_t i = 0; i + 8 <= n; i += 8) {
      const uint32_t a = p[i] | p[i + 1] << 8 | p[i + 2] << 16 | static_cast<uint32_t>(p[i + 3]) << 24;
      const uint32_t b = p[i + 4] | p[i + 5] << 8 | p[i + 6] << 16 | static_cast<uint32_t>(p[i + 7]) << 24;
      m_s0 += a + m_s1;
      m_s1 += b + m_s0;
    }
  }
  uint32_t m_pageSize;
  Bytes m_bytes;
  uint32_t m_s0 = 0, m_s1 = 0;
};

}  // namespace cdvtest
