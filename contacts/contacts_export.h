#pragma once
// Recover to disk: the ticked contacts, live and carved, written to
// <export folder>\<label>\contacts.txt.
#include <string>
#include <vector>

#include "contacts/loaded_contacts.h"
#include "contacts/worker_control.h"

namespace cdv {

// A whole deleted contact, written in the live contacts' line format:
// one "name(label) : value" line per entry of `lines`.
struct ExportedContact {
  struct Line {
    std::u16string label;  // "Mobile", "Home Email", "Company"; "" gives "()"
    std::u16string value;
  };
  std::u16string name;  // "" when unknown: numbered "No Name%d" with the live contacts
  std::vector<Line> lines;
};

struct ExportRequest {
  std::u16string exportFolder;    // the time-stamped folder of this recover
  std::u16string contactsLabel;   // the Contacts item's label, e.g. "Contacts (120)"
  bool everyRecordTicked = true;  // the Contacts item's check state is "all ticked"
  int selectedCount = 0;          // ticked records when the recover started; the progress's 100 %
  // When set, the deleted section holds these contacts in place of the carved
  // records, and they count as ticked records instead.
  const std::vector<ExportedContact>* deletedContacts = nullptr;
};

enum class ExportStatus {
  Written,        // every ticked record handled, every line written
  NothingTicked,  // no file, no folder
  Stopped,        // stopped during the live contacts; the lines so far stay
  WriteFailed,    // every ticked record handled, but `failedLines` lines could not be written
};

struct ExportResult {
  int result = 0;  // the ticked count, 0 with nothing ticked, -1 stopped, -2 write failed
  ExportStatus status = ExportStatus::NothingTicked;
  std::u16string filePath;
  int failedLines = 0;  // lines that could not be written (a stopped export counts its own too)
};

// The records the Recover command counts: ticked contacts of list 2, and the
// ticked carved records when there is carved text.
int CountTickedForRecover(const LoadedContacts& loaded, const std::string& carvedText);

// The records ExportContacts writes for `request`: ticked contacts of list 2
// and every ticked carved record, or request.deletedContacts in their place.
int CountTickedForExport(const ExportRequest& request, const LoadedContacts& loaded);

// Writes "Contacts:", one line per data row of each ticked live contact, and,
// when carving found anything, the dash line, "Deleted:" and one line per
// ticked carved record (or the lines of request.deletedContacts, when set and
// not empty). Adds each handled record to doneCount and
// reports progress against request.selectedCount.
//
// The file is opened for every line, so a line that cannot be written (the
// file held by another program for a moment, a full disk, a folder that could
// not be created) costs only itself: the export goes on with the next line and
// ends with WriteFailed and the number of lines lost. Lines on disk stay, in
// order; nothing is reported as written that was not.
ExportResult ExportContacts(const ExportRequest& request, LoadedContacts& loaded, const std::string& carvedText,
                            int& doneCount, WorkerControl& control);

}  // namespace cdv
