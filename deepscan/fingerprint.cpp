#include "deepscan/fingerprint.h"

#include <algorithm>
#include <cstring>

namespace cdv::deep {
namespace {

constexpr uint64_t kMulA = 0x9e3779b97f4a7c15u;
constexpr uint64_t kMulB = 0xc2b2ae3d27d4eb4fu;
constexpr size_t kFirstSlots = 1024;  // a power of two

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
  if (length > i) std::memcpy(&tail, data + i, length - i);  // an empty text may have no data pointer
  // The tail's length goes with it, so "ab" and "ab\0" differ.
  Add(tail ^ static_cast<uint64_t>(length - i) << 56);
}

Fingerprint FingerprintBuilder::Done() const {
  return {Avalanche(m_a ^ Rotate(m_b, 13)), Avalanche(m_b + m_a * kMulB)};
}

bool SeenFingerprints::Insert(Fingerprint f) {
  // The empty mark is never a fingerprint: {0, 0} is offered as {0, 1}.
  if (f.a == 0 && f.b == 0) f.b = 1;
  if ((m_size + 1) * 2 > m_slots.size()) {
    std::vector<Fingerprint> old(std::max<size_t>(kFirstSlots, m_slots.size() * 2));
    old.swap(m_slots);
    for (const Fingerprint& e : old)
      if (e.a != 0 || e.b != 0) Place(e);
  }
  const size_t mask = m_slots.size() - 1;
  for (size_t i = static_cast<size_t>(f.a) & mask;; i = (i + 1) & mask) {
    Fingerprint& slot = m_slots[i];
    if (slot == f) return false;
    if (slot.a == 0 && slot.b == 0) {
      slot = f;
      ++m_size;
      return true;
    }
  }
}

void SeenFingerprints::Place(const Fingerprint& f) {
  const size_t mask = m_slots.size() - 1;
  size_t i = static_cast<size_t>(f.a) & mask;
  while (m_slots[i].a != 0 || m_slots[i].b != 0) i = (i + 1) & mask;
  m_slots[i] = f;
}

}  // namespace cdv::deep
