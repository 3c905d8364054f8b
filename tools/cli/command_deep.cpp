// deep PATH: the deep scan's deleted contacts (and earlier values of live
// ones) as JSON Lines on standard output, a summary on standard error.
#include <iomanip>

#include "deepscan/contact_json.h"
#include "deepscan/deep_scan.h"
#include "tools/cli/cli_command.h"

namespace cdv {

int DeepCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) {
    err << "usage: cardivane-cli deep PATH\n";
    return cdv::kExitUsage;
  }
  const std::string& path = args[0];
  // The scan reads the path given, not a scratch copy. An unreadable file and a non-database both
  // exit with kExitUsage; any other status falls through to printing.
  const cdv::deep::DeepScanResult result = cdv::deep::RunDeepScan(path);
  switch (result.status) {
    case cdv::deep::DeepScanStatus::kUnreadable:
      err << "cardivane-cli: " << path << ": cannot be read\n";
      return cdv::kExitUsage;
    case cdv::deep::DeepScanStatus::kNotADatabase:
      err << "cardivane-cli: " << path << ": not an SQLite database\n";
      return cdv::kExitUsage;
    default: break;
  }
  // Each rebuilt contact counts as deleted or, for any other kind, as having earlier values. The
  // two totals go into the summary on err.
  int64_t deleted = 0, earlier = 0;
  for (const cdv::deep::RebuiltContact& c : result.contacts) {
    // Writing one JSON object per line keeps stdout pure JSON Lines, while every summary line goes
    // to err.
    out << cdv::deep::ContactJson(c) << '\n';
    (c.kind == cdv::deep::RebuiltKind::kDeleted ? deleted : earlier)++;
  }
  out.flush();
  const cdv::deep::DeepScanSummary& s = result.summary;
  err << "deep scan: " << deleted << " deleted contacts, " << earlier << " with earlier values\n";
  for (const auto& [source, count] : s.piecesBySource) err << "  " << source << ": " << count << " pieces\n";
  err << "pages read: " << s.pagesRead << " (" << s.walFrames << " WAL frames, " << s.journalPages
      << " journal pages)\n";
  err << "found again and read once: " << s.imagesRepeated << " older page images, " << s.recordsRepeated
      << " records\n";
  err << "time: " << std::fixed << std::setprecision(3) << s.seconds << " s\n";
  // kExitFailure comes only from a failed write to out; the summary written to err does not affect
  // the exit code.
  return out ? cdv::kExitOk : cdv::kExitFailure;
}

}  // namespace cdv
