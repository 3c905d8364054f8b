/*
 * Turns each fuzz input into a database file (or, for the WAL target, a main file plus a WAL cut
 * from the same input), runs the deep scan on it, and traps unless every rebuilt contact becomes
 * one non-empty JSON line.
 */
#include <cstdio>
#include <fstream>

#include "deepscan/contact_json.h"
#include "deepscan/deep_scan.h"
#include "tests/fuzz/fuzz_targets.h"

namespace cdvfuzz {
namespace {

void ScanAndPrint(const std::string& path) {
  const cdv::deep::DeepScanResult result = cdv::deep::RunDeepScan(path);
  for (const cdv::deep::RebuiltContact& c : result.contacts) {
    const std::string line = cdv::deep::ContactJson(c);
    // The trap makes the fuzzer keep the input; a line that is empty or holds a newline would not
    // be one JSON line per contact.
    if (line.empty() || line.find('\n') != std::string::npos) __builtin_trap();
  }
}

}  // namespace

int DeepScan(const uint8_t* data, size_t size) {
  ScanAndPrint(WriteDatabase(data, size));
  return 0;
}

int DeepScanWithWal(const uint8_t* data, size_t size) {
  // Input: a 4-byte big-endian length, that many bytes of main file, then the WAL.
  if (size < 4) return 0;
  size_t mainSize = (size_t{data[0]} << 24) | (size_t{data[1]} << 16) | (size_t{data[2]} << 8) | data[3];
  // For example, a prefix of 00 00 01 00 gives 256; a length past the input is clamped, leaving
  // the WAL empty.
  if (mainSize > size - 4) mainSize = size - 4;
  const std::string path = WriteDatabase(data + 4, mainSize);
  std::ofstream wal(path + "-wal", std::ios::binary | std::ios::trunc);
  wal.write(reinterpret_cast<const char*>(data + 4 + mainSize), static_cast<std::streamsize>(size - 4 - mainSize));
  wal.close();
  ScanAndPrint(path);
  return 0;
}

}  // namespace cdvfuzz
