#include "deepscan/fingerprint.h"

#include <cstring>

namespace cdv::deep {
namespace {

constexpr uint64_t kMulA = 0x9e3779b97f4a7c15u;
constexpr uint64_t kMulB = 0xc2b2ae3d27d4eb4fu;

uint64_t Rotate(uint64_t v, int bits) { return v << bits | v >> (64 - bits); }

// The finaliser of a 64-bit mix: every input bit reaches every output bit.
uint64_t Avalanche(uint64_t v) {
  v ^= v >> 33;
  v *= 0xff51afd7ed558ccdu;
  v ^= v >> 33;
  v *= 0xc4ceb9fe1a85ec53u;
  v ^= v >> 33;
  return v;
}

}  // namespace

void FingerprintBuilder::Add(uint64_t word) {
  m_a = Rotate((m_a ^ word) * kMulA, 29);
  m_b = Rotate(m_b + word * kMulB, 31) * kMulA ^ (m_b >> 17);
}

void FingerprintBuilder::Add(const uint8_t* data, size_t length) {
  size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    uint64_t word;
    std::memcpy(&word, data + i, sizeof word);
    Add(word);
  }
  uint64_t tail = 0;
  std::memcpy(&tail, data + i, length - i);
  // The tail's length goes with it, so "ab" and "ab\0" differ.
  Add(tail ^ static_cast<uint64_t>(length - i) << 56);
}

Fingerprint FingerprintBuilder::Done() const {
  return {Avalanche(m_a ^ Rotate(m_b, 13)), Avalanche(m_b + m_a * kMulB)};
}

}  // namespace cdv::deep
