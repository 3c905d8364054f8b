// cardivane-bench-deep: the deep scan on generated phones (30 % of the
// contacts deleted) beside a plain sequential read of the same file and the
// specified carve, with the peak C++ heap of each; then on phones whose
// deletes are all still in the write-ahead log (a log of hundreds of MB),
// the deep scan beside a plain read of the database and its log.
//
//   cardivane-bench-deep [--sizes 40000,200000] [--wal-sizes 10000,40000]
//                        [--data DIR] [--repeat N]
//
// Databases are generated once into DIR and reused; "--sizes 0" or
// "--wal-sizes 0" leaves that table out.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "deepscan/deep_scan.h"
#include "recovery/sqlite_parse.h"
#include "tools/bench/generated_phone.h"
#include "tools/bench/heap_meter.h"

namespace cdv {
namespace {

using Clock = std::chrono::steady_clock;

// CPU time of this (single-threaded) process: less disturbed by other work on
// a shared machine than the wall clock.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Run {
  double seconds = 0;
  double cpuSeconds = 0;
  double heapMb = 0;
  size_t items = 0;
};

// Best time of `repeat` runs of `work`, and the heap peak of the last.
Run Measure(int repeat, const std::function<size_t()>& work) {
  Run best;
  best.seconds = best.cpuSeconds = 1e30;
  for (int r = 0; r < repeat; ++r) {
    const size_t before = cdv::HeapBytesNow();
    cdv::ResetHeapPeak();
    const Clock::time_point start = Clock::now();
    const double cpu = CpuSeconds();
    best.items = work();
    best.cpuSeconds = std::min(best.cpuSeconds, CpuSeconds() - cpu);
    best.seconds = std::min(best.seconds, std::chrono::duration<double>(Clock::now() - start).count());
    best.heapMb = static_cast<double>(cdv::HeapBytesPeak() - before) / (1024.0 * 1024.0);
  }
  return best;
}

size_t PlainRead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> buffer(1 << 20);
  size_t total = 0;
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
    total += static_cast<size_t>(in.gcount());
  return total;
}

size_t Carve(const std::string& path) {
  SqliteParse engine(path, std::string());
  engine.startParse(ePaserContacts);
  const std::string text = engine.get_contacts_mem();
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

size_t Deep(const std::string& path) { return cdv::deep::RunDeepScan(path).contacts.size(); }

std::vector<int> SizeList(const char* text) {
  std::vector<int> sizes;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ','))
    if (std::atoi(item.c_str()) > 0) sizes.push_back(std::atoi(item.c_str()));
  return sizes;
}

// The deep scan on phones with every delete still in the log: time and heap
// peak against a plain read of the database and its log, and how many older
// page images and pieces were found again and not kept twice.
void WalTable(const std::vector<int>& sizes, const std::string& data, int repeat) {
  if (sizes.empty()) return;
  std::vector<std::string> files;
  for (int n : sizes) files.push_back(cdv::GeneratedPhone(data, n, "wal-pending"));
  std::printf("\nwrite-ahead log holding the deletes\n%8s %7s %7s %9s %9s %9s %8s %8s %10s %12s %8s\n", "contacts",
              "db MB", "wal MB", "read", "deep", "(cpu)", "deep/rd", "deep MB", "repeated", "records rep", "contacts");
  double previous = 0;
  for (size_t k = 0; k < sizes.size(); ++k) {
    const std::string& db = files[k];
    const std::string wal = db + "-wal";
    PlainRead(db);
    PlainRead(wal);
    const Run read = Measure(repeat, [&] { return PlainRead(db) + PlainRead(wal); });
    cdv::deep::DeepScanSummary summary;
    const Run deep = Measure(repeat, [&] {
      cdv::deep::DeepScanResult result = cdv::deep::RunDeepScan(db);
      summary = result.summary;
      return result.contacts.size();
    });
    const double walMb = static_cast<double>(PlainRead(wal)) / (1024.0 * 1024.0);
    const double dbMb = static_cast<double>(read.items) / (1024.0 * 1024.0) - walMb;
    std::printf("%8d %7.1f %7.1f %7.1fms %7.1fms %7.1fms %7.1fx %8.1f %10lld %12lld %8zu\n", sizes[k], dbMb, walMb,
                read.seconds * 1000, deep.seconds * 1000, deep.cpuSeconds * 1000, deep.seconds / read.seconds,
                deep.heapMb, static_cast<long long>(summary.imagesRepeated),
                static_cast<long long>(summary.recordsRepeated), deep.items);
    if (previous > 0)
      std::printf("%8s deep scan cpu time grew %.2fx for %.1fx the contacts\n", "", deep.cpuSeconds / previous,
                  static_cast<double>(sizes[k]) / sizes[k - 1]);
    previous = deep.cpuSeconds;
  }
  std::printf(
      "\nread: the database and its log; deep MB: peak C++ heap of one run; repeated: older page images\n"
      "equal to an earlier one of their page; records rep: records recognised again, made\n"
      "into pieces once\n");
}

int Main(int argc, char** argv) {
  std::vector<int> sizes = {40000, 200000};
  std::vector<int> walSizes = {10000, 40000};
  std::string data = CARDIVANE_BENCH_DATA;
  int repeat = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--sizes") {
      sizes = SizeList(argv[i + 1]);
    } else if (flag == "--wal-sizes") {
      walSizes = SizeList(argv[i + 1]);
    } else if (flag == "--data") {
      data = argv[i + 1];
    } else if (flag == "--repeat") {
      repeat = std::max(1, std::atoi(argv[i + 1]));
    }
  }
  std::vector<std::string> files;
  for (int n : sizes) files.push_back(cdv::GeneratedPhone(data, n));

  if (!sizes.empty())
    std::printf("\n%8s %7s %9s %9s %9s %9s %9s %9s %8s %8s %8s %8s %8s %8s\n", "contacts", "file MB", "read", "(cpu)",
                "carve", "(cpu)", "deep", "(cpu)", "deep/rd", "(cpu)", "read MB", "carve MB", "deep MB", "contacts");
  double previous = 0;
  for (size_t k = 0; k < sizes.size(); ++k) {
    const std::string& db = files[k];
    PlainRead(db);  // everything measured with the file in the page cache
    const Run read = Measure(repeat, [&] { return PlainRead(db); });
    const Run carve = Measure(1, [&] { return Carve(db); });
    const Run deep = Measure(repeat, [&] { return Deep(db); });
    const double mb = static_cast<double>(read.items) / (1024.0 * 1024.0);
    std::printf("%8d %7.1f %7.1fms %7.1fms %7.1fms %7.1fms %7.1fms %7.1fms %7.1fx %7.1fx %8.1f %8.1f %8.1f %8zu\n",
                sizes[k], mb, read.seconds * 1000, read.cpuSeconds * 1000, carve.seconds * 1000,
                carve.cpuSeconds * 1000, deep.seconds * 1000, deep.cpuSeconds * 1000, deep.seconds / read.seconds,
                deep.cpuSeconds / read.cpuSeconds, read.heapMb, carve.heapMb, deep.heapMb, deep.items);
    if (previous > 0)
      std::printf("%8s deep scan cpu time grew %.2fx for %.1fx the contacts\n", "", deep.cpuSeconds / previous,
                  static_cast<double>(sizes[k]) / sizes[k - 1]);
    previous = deep.cpuSeconds;
  }
  WalTable(walSizes, data, repeat);
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  std::printf(
      "\nread, deep: best of %d runs (carve: one run), wall clock and (cpu) process CPU time, file in\n"
      "the page cache; read MB, carve MB, deep MB: peak C++ heap of one run; contacts: rebuilt objects;\n"
      "process peak resident set %.1f MB\n",
      repeat, static_cast<double>(usage.ru_maxrss) / 1024.0);
  return 0;
}

}  // namespace
}  // namespace cdv

int main(int argc, char** argv) { return cdv::Main(argc, argv); }
