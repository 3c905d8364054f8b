#pragma once
// 128-bit fingerprints of byte runs and of the pieces made from them, and the
// set of those already seen: the many versions of one page in a long
// write-ahead log hold mostly the same records, and each is kept once.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace cdv::deep {

struct Fingerprint {
  uint64_t a = 0, b = 0;
  bool operator==(const Fingerprint& o) const { return a == o.a && b == o.b; }
};

// Two independent 64-bit mixes over the same words, so two different inputs
// share a fingerprint only by a 2^-128 chance.
class FingerprintBuilder {
 public:
  void Add(const uint8_t* data, size_t length);
  void Add(std::string_view text) {
    Add(static_cast<uint64_t>(text.size()));
    Add(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }
  void Add(uint64_t word);
  Fingerprint Done() const;

 private:
  uint64_t m_a = 0x243f6a8885a308d3u;
  uint64_t m_b = 0x13198a2e03707344u;
};

inline Fingerprint FingerprintOf(const uint8_t* data, size_t length) {
  FingerprintBuilder builder;
  builder.Add(data, length);
  return builder.Done();
}

// An open-addressed table of fingerprints (16 bytes each, at most half
// full): tens of millions of offers, most of them repeats, cost no
// allocation each.
class SeenFingerprints {
 public:
  // True the first time `f` is offered.
  bool Insert(Fingerprint f);
  size_t Size() const { return m_size; }

 private:
  void Place(const Fingerprint& f);  // into a free slot, when growing

  std::vector<Fingerprint> m_slots;  // {0, 0}: empty
  size_t m_size = 0;
};

}  // namespace cdv::deep
