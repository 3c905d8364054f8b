/*
 * Runs the two passes of a load. The counting pass ticks and tallies records to size the progress
 * bar. The loading pass stores the reader's lists, ticks contacts with pause and stop checks, and
 * appends a carved record per carved line. Each pass reads the database again.
 */
#include "contacts/loading.h"

#include "base/file_system.h"
#include "contacts/list_walk.h"
#include "base/codepage.h"

namespace cdv {
namespace {

ReaderResult ReadIfPresent(const std::string& dbPath, ContactsReader& reader) {
  // A missing or empty path gives an empty result, so the passes find no contacts but still handle
  // the carved lines.
  if (dbPath.empty() || !FileExists(AnsiToUtf16(dbPath))) return {};
  return reader.Read(dbPath);
}

int Count(const std::string& dbPath, ContactsReader& reader, const LoadTally& tally) {
  const ReaderResult read = ReadIfPresent(dbPath, reader);
  int n = 0;
  ForEachRecord(read.lists.contacts, [&](ContactRecord& c) {
    SetTicked(c, true);
    ++n;
  });
  // totalCount is added to, not set, so repeated counting passes accumulate.
  n += static_cast<int>(CountCarvedLines(tally.carvedText));
  tally.totalCount += n;
  return n;
}

int Load(const std::string& dbPath, ContactsReader& reader, LoadedContacts& loaded, const LoadTally& tally,
         LoadControl& control) {
  ReaderResult read = ReadIfPresent(dbPath, reader);
  // These lists replace whatever the counting pass read, and loaded takes over the storage behind
  // them.
  loaded.lists = read.lists;
  loaded.listsStorage = std::move(read.storage);

  int n = 0;
  auto advance = [&] {
    ++tally.doneCount;
    ++n;
    // Progress is measured against the whole tally: with totalCount 200 and doneCount 50 it shows
    // 25.
    control.SetProgress(ProgressPercent(tally.doneCount, tally.totalCount));
  };

  bool stopped = false;
  ForEachRecord(loaded.lists.contacts, [&](ContactRecord& c) {
    control.WaitWhilePaused();
    if (control.StopRequested()) {
      stopped = true;
      return false;
    }
    SetTicked(c, true);
    advance();
    return true;
  });
  if (stopped) {
    // A stop still labels the item with the contacts loaded so far, but builds no carved records.
    if (n > 0) control.LabelContacts(ContactsLabel(n));
    return -1;
  }

  // The carved phase is short and neither pauses nor stops.
  ForEachCarvedLine(tally.carvedText, [&](std::string_view line) {
    loaded.carved.Append(line);
    advance();
  });

  if (n > 0) control.LabelContacts(ContactsLabel(n));
  return n;
}

}  // namespace

int ProgressPercent(long long processed, long long total) {
  // Zero or negative inputs give 0, and anything at or past total gives 100; 1 of 3 gives 33,
  // rounded down.
  if (total <= 0 || processed <= 0) return 0;
  if (processed >= total) return 100;
  return static_cast<int>(processed * 100 / total);
}

int RunLoadPass(LoadPass pass, const std::string& dbPath, ContactsReader& reader, LoadedContacts& loaded,
                const LoadTally& tally, LoadControl& control) {
  return pass == LoadPass::Count ? Count(dbPath, reader, tally) : Load(dbPath, reader, loaded, tally, control);
}

int LoadContacts(const std::string& dbPath, ContactsReader& reader, LoadedContacts& loaded, const LoadTally& tally,
                 LoadControl& control) {
  const int counted = RunLoadPass(LoadPass::Count, dbPath, reader, loaded, tally, control);
  control.OnCounted();
  // With nothing counted the loading pass is skipped, and loaded is left as it was.
  if (counted == 0) return 0;
  return RunLoadPass(LoadPass::Load, dbPath, reader, loaded, tally, control);
}

std::u16string ContactsLabel(int count) {
  std::u16string label = u"Contacts (";
  for (char digit : std::to_string(count)) label.push_back(static_cast<char16_t>(digit));
  label.push_back(u')');
  return label;
}

}  // namespace cdv
