// contacts-bench: time and peak heap of the reader, the two loading passes,
// the list rows and the export, on generated phones of growing size, with
// the growth from one size to the next. Run it from a Release tree:
//   contacts-bench [--sizes 1000,20000,200000] [--data DIR]
#include <sqlite3.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "contacts/contacts_export.h"
#include "contacts/list_rows.h"
#include "contacts/loading.h"
#include "contacts/pause_gate.h"
#include "platform/siftdb/siftdb_reader.h"
#include "recovery/sqlite_parse.h"
#include "tools/bench/heap_meter.h"

namespace cdv {
namespace {

namespace fs = std::filesystem;

// Wall time, and the process's processor time (user and system), which a
// busy shared machine disturbs far less.
struct Figure {
  double seconds = 0;
  double cpuSeconds = 0;
  // Highest heap rise over the runs, in MiB (bytes divided by 1048576), counting both operator new
  // and SQLite's own allocator.
  double peakMiB = 0;
};

// Processor time of all threads of the process, built from seconds and nanoseconds: 2 s and
// 500000000 ns give 2.5.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Best time of `repeats` runs; the peak is the highest over them.
Figure Measure(int repeats, const std::function<void()>& setUp, const std::function<void()>& phase) {
  Figure f;
  // Starting far above any real time makes the first run always replace these; seconds and
  // cpuSeconds are minimised separately, so they can come from different runs.
  f.seconds = 1e30;
  f.cpuSeconds = 1e30;
  for (int i = 0; i < repeats; ++i) {
    // The set-up runs before the heap base and the clocks are taken, so its work and its
    // allocations stay out of the figures.
    setUp();
    const size_t base = cdv::HeapBytesNow();
    cdv::ResetHeapPeak();
    // Passing 1 resets SQLite's high-water mark to its current use, so the read after the phase
    // covers only this phase.
    sqlite3_memory_highwater(1);
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    phase();
    const double cpu = CpuSeconds() - cpuStart;
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (cpu < f.cpuSeconds) f.cpuSeconds = cpu;
    // Heap through operator new (records, carved records, rows) plus SQLite's own.
    const double peak =
        static_cast<double>(cdv::HeapBytesPeak() - base + static_cast<size_t>(sqlite3_memory_highwater(0))) / 1048576.0;
    if (s < f.seconds) f.seconds = s;
    if (peak > f.peakMiB) f.peakMiB = peak;
  }
  return f;
}

// Reuses a database only when both it and its .live.tsv companion exist, so one left without the
// other is generated again; returns false when std::system reports a nonzero status.
bool Generate(const fs::path& db, int contacts) {
  if (fs::exists(db) && fs::exists(db.string() + ".live.tsv")) return true;
  std::printf("generating %d contacts into %s ...\n", contacts, db.string().c_str());
  std::fflush(stdout);
  // The shell runs the generator with its output discarded; the single quotes keep a path with
  // spaces in one argument.
  const std::string command = "python3 '" CARDIVANE_SOURCE_DIR "/tools/contactsgen/gen_contacts.py' --out '" +
                              db.string() + "' --contacts " + std::to_string(contacts) +
                              " --deleted-share 0.3 --seed 1 --layout modern >/dev/null";
  return std::system(command.c_str()) == 0;
}

// One line of results per size; live comes from the reader's contact count and carved from the
// loading pass's carved list.
struct Row {
  int contacts;
  double fileMiB;
  int live;
  int carved;
  Figure reader, load, rows, exportFile;
  double exportMiB;
  long long readerSteps;
  long long readerValueBytes;
};

// Prints size b over size a for the Figure member picked by the pointer to member; the contacts
// ratio uses integer division, so 1000 to 20000 prints 20x.
void PrintGrowth(const char* phase, const Row& a, const Row& b, const Figure Row::*f) {
  // The carved lines need not grow with the contacts: records are what the
  // loading, the rows and the export handle.
  const double records = static_cast<double>(b.live + b.carved) / (a.live + a.carved);
  std::printf("  %-8s %6.1fx time  %6.1fx cpu  %6.1fx peak heap  (%dx contacts, %.1fx records)\n", phase,
              (b.*f).seconds / (a.*f).seconds, (b.*f).cpuSeconds / (a.*f).cpuSeconds, (b.*f).peakMiB / (a.*f).peakMiB,
              b.contacts / a.contacts, records);
}

int Main(int argc, char** argv) {
  std::vector<int> sizes = {1000, 20000, 200000};
  fs::path data = fs::temp_directory_path() / "cardivane-bench";
  // Options come in flag and value pairs; an unknown flag is skipped together with its value, and
  // a flag left without a value at the end is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string opt = argv[i];
    if (opt == "--data") {
      data = argv[i + 1];
    } else if (opt == "--sizes") {
      sizes.clear();
      // Splits on commas: "1000,20000" pushes 1000, keeps "20000", pushes it and stops on the
      // empty rest; an item that is not a number makes std::stoi throw, which ends the program.
      for (std::string s = argv[i + 1]; !s.empty();) {
        const size_t comma = s.find(',');
        sizes.push_back(std::stoi(s.substr(0, comma)));
        s = comma == std::string::npos ? "" : s.substr(comma + 1);
      }
    }
  }

  std::vector<Row> rows;
  for (int n : sizes) {
    const fs::path db = data / std::to_string(n) / "contacts2.db";
    if (!Generate(db, n)) {
      std::fprintf(stderr, "contacts-bench: cannot generate %s\n", db.string().c_str());
      return 1;
    }
    // Sizes of 100000 and up are run once, smaller ones three times.
    const int repeats = n >= 100000 ? 1 : 3;
    Row row{};
    row.contacts = n;
    row.fileMiB = static_cast<double>(fs::file_size(db)) / 1048576.0;

    // Produced once, outside any timing, for the loading, the rows and the export; the engine
    // lives only inside the block, so it is destroyed before any heap base is taken.
    std::string carvedText;
    {
      SqliteParse engine(db.string(), std::string());
      engine.startParse(ePaserContacts);
      carvedText = engine.get_contacts_mem();
    }

    row.reader = Measure(
        repeats, [] {},
        [&] {
          // Each run overwrites these counts, so the row keeps those of the last run.
          const cdv::SiftDbResult read = cdv::ReadContactsDatabase(db.string());
          row.live = read.contactCount;
          row.readerSteps = read.steps;
          row.readerValueBytes = read.valueBytes;
        });

    cdv::LoadedContacts loaded;
    int totalCount = 0;
    int doneCount = 0;
    // Runs before each load so every timed pass starts from an empty LoadedContacts and zero
    // counters; the rows and the export below use what the last pass filled, so the load must come
    // first.
    auto freshLoad = [&] {
      loaded.Clear();
      totalCount = 0;
      doneCount = 0;
    };
    row.load = Measure(repeats, freshLoad, [&] {
      cdv::LinkedContactsReader reader;
      cdv::PortableLoadControl control;
      cdv::LoadContacts(db.string(), reader, loaded, {carvedText, totalCount, doneCount}, control);
    });
    row.carved = static_cast<int>(loaded.carved.size());

    // The built rows are discarded; only their time and heap are kept.
    row.rows = Measure(
        repeats, [] {}, [&] { (void)cdv::BuildListRows(loaded, carvedText); });

    const fs::path out = data / std::to_string(n) / "export";
    row.exportFile = Measure(
        repeats,
        [&] {
          fs::remove_all(out);
          fs::create_directories(out);
        },
        [&] {
          cdv::PortableLoadControl control;
          cdv::ExportRequest request{out.u16string(), cdv::ContactsLabel(row.live + row.carved), true,
                                     cdv::CountTickedForRecover(loaded, carvedText)};
          doneCount = 0;
          const cdv::ExportResult result = cdv::ExportContacts(request, loaded, carvedText, doneCount, control);
          row.exportMiB = static_cast<double>(fs::file_size(fs::path(result.filePath))) / 1048576.0;
        });
    rows.push_back(row);

    std::printf("%7d contacts (%.1f MiB file; %d raw contacts, %d carved lines)\n", n, row.fileMiB, row.live,
                row.carved);
    std::printf("  reader   %8.3f s (cpu %7.3f s)  peak heap %7.1f MiB\n", row.reader.seconds, row.reader.cpuSeconds,
                row.reader.peakMiB);
    // Share of the reader's fixed budgets used: for example 250000 steps against a budget of
    // 1000000 would print 25.0%.
    std::printf("  reader work %.1f%% of the step budget (%lld steps), %.1f%% of the value budget (%.1f MiB)\n",
                100.0 * static_cast<double>(row.readerSteps) / static_cast<double>(cdv::kReaderStepBudget),
                static_cast<long long>(row.readerSteps),
                100.0 * static_cast<double>(row.readerValueBytes) / static_cast<double>(cdv::kReaderValueByteBudget),
                static_cast<double>(row.readerValueBytes) / 1048576.0);
    std::printf("  loading  %8.3f s (cpu %7.3f s)  peak heap %7.1f MiB  (counting and loading pass, two reads)\n",
                row.load.seconds, row.load.cpuSeconds, row.load.peakMiB);
    std::printf("  rows     %8.3f s (cpu %7.3f s)  peak heap %7.1f MiB\n", row.rows.seconds, row.rows.cpuSeconds,
                row.rows.peakMiB);
    std::printf("  export   %8.3f s (cpu %7.3f s)  peak heap %7.1f MiB  (%.1f MiB written)\n", row.exportFile.seconds,
                row.exportFile.cpuSeconds, row.exportFile.peakMiB, row.exportMiB);
    std::fflush(stdout);
  }

  // Growth is printed only between neighbouring sizes, so a single size prints none.
  for (size_t i = 1; i < rows.size(); ++i) {
    std::printf("growth %d -> %d:\n", rows[i - 1].contacts, rows[i].contacts);
    PrintGrowth("reader", rows[i - 1], rows[i], &Row::reader);
    PrintGrowth("loading", rows[i - 1], rows[i], &Row::load);
    PrintGrowth("rows", rows[i - 1], rows[i], &Row::rows);
    PrintGrowth("export", rows[i - 1], rows[i], &Row::exportFile);
  }
  return 0;
}

}  // namespace
}  // namespace cdv

int main(int argc, char** argv) { return cdv::Main(argc, argv); }
