#pragma once

// An in-memory ByteStream: reads come from a prepared buffer in pieces of a
// chosen size (to split frames anywhere), writes are collected.

#include <algorithm>
#include <string>

#include "adb/byte_stream.h"

namespace cdv::adb::testing {

class MemoryStream : public ByteStream {
 public:
  explicit MemoryStream(std::string input = {}, std::size_t piece = 1 << 20)
      : m_input(std::move(input)), m_piece(piece) {}

  std::ptrdiff_t ReadSome(void* buffer, std::size_t capacity) override {
    if (m_position >= m_input.size()) return m_failAtEnd ? -1 : 0;
    const std::size_t n = std::min({capacity, m_piece, m_input.size() - m_position});
    std::copy_n(m_input.data() + m_position, n, static_cast<char*>(buffer));
    m_position += n;
    return static_cast<std::ptrdiff_t>(n);
  }

  bool WriteAll(const void* data, std::size_t length) override {
    m_written.append(static_cast<const char*>(data), length);
    return true;
  }

  void FailAtEnd() { m_failAtEnd = true; }
  const std::string& written() const { return m_written; }

 private:
  std::string m_input;
  std::size_t m_piece;
  std::size_t m_position = 0;
  bool m_failAtEnd = false;
  std::string m_written;
};

}  // namespace cdv::adb::testing
