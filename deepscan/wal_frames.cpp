#include <algorithm>
#include <cstring>
#include <vector>

#include "deepscan/page_images.h"
#include "recovery/btree_page.h"

namespace cdv::deep {
namespace {

constexpr uint32_t kWalHeaderSize = 32;
constexpr uint32_t kWalFrameHeaderSize = 24;
constexpr uint32_t kWalMagicLittleEndian = 0x377f0682;  // checksums over little-endian words
constexpr uint32_t kWalMagicBigEndian = 0x377f0683;     // checksums over big-endian words
constexpr uint32_t kWalFormatVersion = 3007000;
// WAL header fields (big-endian words).
constexpr uint32_t kWalMagicAt = 0;
constexpr uint32_t kWalVersionAt = 4;
constexpr uint32_t kWalPageSizeAt = 8;
constexpr uint32_t kWalSaltsAt = 16;     // salt-1, salt-2
constexpr uint32_t kWalChecksumAt = 24;  // checksum-1, checksum-2 over the 24 bytes before them
// Frame header fields.
constexpr uint32_t kFramePageNoAt = 0;
constexpr uint32_t kFrameCommitSizeAt = 4;  // database size in pages after a commit; 0 otherwise
constexpr uint32_t kFrameSaltsAt = 8;       // must equal the header's salts
constexpr uint32_t kFrameChecksumAt = 16;   // cumulative checksum-1, checksum-2
constexpr uint32_t kSaltsSize = 8;
constexpr uint32_t kChecksumWordSize = 4;
constexpr uint32_t kFramesReadBytes = 1024 * 1024;

struct Checksum {
  uint32_t s0 = 0, s1 = 0;
};

// The WAL checksum: over pairs of 32-bit words, s0 += w0 + s1; s1 += w1 + s0.
Checksum Add(Checksum c, const uint8_t* p, uint32_t length, bool bigEndian) {
  for (uint32_t i = 0; i + 8 <= length; i += 8) {
    uint32_t w0, w1;
    if (bigEndian) {
      w0 = Get32(p + i);
      w1 = Get32(p + i + 4);
    } else {
      w0 = uint32_t{p[i]} | uint32_t{p[i + 1]} << 8 | uint32_t{p[i + 2]} << 16 | uint32_t{p[i + 3]} << 24;
      w1 = uint32_t{p[i + 4]} | uint32_t{p[i + 5]} << 8 | uint32_t{p[i + 6]} << 16 | uint32_t{p[i + 7]} << 24;
    }
    c.s0 += w0 + c.s1;
    c.s1 += w1 + c.s0;
  }
  return c;
}

}  // namespace

RecordLayout WalLayout(uint32_t pageSize) {
  return {kWalHeaderSize, kWalFrameHeaderSize + pageSize, kWalFrameHeaderSize};
}

WalFrames ReadWalFrames(const PageFile& wal, uint32_t pageSize) {
  WalFrames out;
  if (wal.size() < kWalHeaderSize || pageSize == 0) return out;
  uint8_t h[kWalHeaderSize];
  if (!wal.read(0, h, sizeof h)) return out;
  const uint32_t magic = Get32(h + kWalMagicAt);
  if (magic != kWalMagicLittleEndian && magic != kWalMagicBigEndian) return out;
  if (Get32(h + kWalVersionAt) != kWalFormatVersion || Get32(h + kWalPageSizeAt) != pageSize) return out;
  const bool bigEndian = magic == kWalMagicBigEndian;
  Checksum running = Add({}, h, kWalChecksumAt, bigEndian);
  // A header whose own checksum fails makes every frame stale: nothing applies.
  bool valid = running.s0 == Get32(h + kWalChecksumAt) && running.s1 == Get32(h + kWalChecksumAt + kChecksumWordSize);

  const uint32_t frameSize = kWalFrameHeaderSize + pageSize;
  const uint64_t frameCount = std::min<uint64_t>((wal.size() - kWalHeaderSize) / frameSize, UINT32_MAX);
  // The log is read once from start to end, a run of frames at a time.
  const uint64_t framesPerRead = std::max<uint32_t>(1, kFramesReadBytes / frameSize);
  std::vector<uint8_t> run;
  size_t lastCommit = 0;  // frames [0, lastCommit) are committed
  for (uint64_t i = 0; i < frameCount; ++i) {
    if (i % framesPerRead == 0) {
      run.resize(static_cast<size_t>(std::min(framesPerRead, frameCount - i) * frameSize));
      wal.read(kWalHeaderSize + i * frameSize, run.data(), run.size());
    }
    const uint8_t* f = run.data() + (i % framesPerRead) * frameSize;
    const uint32_t pageNo = Get32(f + kFramePageNoAt);
    const bool saltsMatch = std::memcmp(f + kFrameSaltsAt, h + kWalSaltsAt, kSaltsSize) == 0;
    PageImage image{pageNo, ImageOrigin::kWalStale, static_cast<uint32_t>(i)};
    if (valid) {
      // The checksum runs over the frame header's first 8 bytes, then the page.
      Checksum next = Add(running, f, kFrameSaltsAt, bigEndian);
      next = Add(next, f + kWalFrameHeaderSize, pageSize, bigEndian);
      if (saltsMatch && pageNo != 0 && next.s0 == Get32(f + kFrameChecksumAt) &&
          next.s1 == Get32(f + kFrameChecksumAt + kChecksumWordSize)) {
        running = next;
        if (Get32(f + kFrameCommitSizeAt) != 0) {
          lastCommit = out.frames.size() + 1;
          out.databasePages = Get32(f + kFrameCommitSizeAt);
        }
      } else {
        valid = false;
      }
    }
    // A transaction still open writes frames of this generation whose
    // checksums are only made good at its commit.
    if (saltsMatch) image.origin = ImageOrigin::kWalUncommitted;
    out.frames.push_back(image);
  }
  for (size_t i = 0; i < lastCommit; ++i) out.frames[i].origin = ImageOrigin::kWalCommitted;
  return out;
}

}  // namespace cdv::deep
