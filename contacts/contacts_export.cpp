/*
 * Writes ticked contacts to contacts.txt, in a folder named from the label and the count. Live
 * contacts come first, one line per labelled data row. A Deleted section follows, taken from whole
 * deleted contacts or, when there are none, from ticked carved lines. Progress advances once per
 * contact, and the live pass checks for pause and stop before each one. The result holds the
 * ticked count, -1 when stopped, or -2 when any line failed.
 */
#include "contacts/contacts_export.h"

#include "contacts/contact_data_index.h"
#include "contacts/display_names.h"
#include "contacts/export_paths.h"
#include "base/file_system.h"
#include "contacts/list_walk.h"
#include "contacts/mime_types.h"
#include "contacts/tk_txt_file.h"
#include "contacts/type_labels.h"
#include "base/codepage.h"

namespace cdv {
namespace {

int CountTicked(const LoadedContacts& loaded, bool withCarved) {
  int n = 0;
  ForEachRecord(loaded.lists.contacts, [&](ContactRecord& c) { n += IsTicked(c) ? 1 : 0; });
  if (withCarved) loaded.carved.ForEach([&](ContactRecord& c) { n += IsTicked(c) ? 1 : 0; });
  return n;
}

const char16_t* LabelOf(RowKind kind, const DataRecord& row) {
  switch (kind) {
    case RowKind::Organization: return u"Company";
    case RowKind::Phone: return PhoneTypeLabel(ReadTypeCode(row.data2));
    case RowKind::Email: return EmailTypeLabel(ReadTypeCode(row.data2));
    case RowKind::Other: break;
  }
  // Other kinds get no label, so no line is written for them.
  return nullptr;
}

// The live contacts' line format, also used for whole deleted contacts.
std::u16string ContactLine(const std::u16string& name, std::u16string_view label, const std::u16string& value) {
  // Example: the name Ann, the label Mobile and the value 555 give "Ann(Mobile) : 555".
  std::u16string line = name;
  line += u'(';
  line += label;
  line += u") : ";
  line += value;
  return line;
}

}  // namespace

int CountTickedForRecover(const LoadedContacts& loaded, const std::string& carvedText) {
  // Carved records count only when carved text exists, since the export writes them only then.
  return CountTicked(loaded, !carvedText.empty());
}

int CountTickedForExport(const ExportRequest& request, const LoadedContacts& loaded) {
  // Whole deleted contacts replace the carved ones, and every one of them counts.
  if (request.deletedContacts == nullptr) return CountTicked(loaded, true);
  return CountTicked(loaded, false) + static_cast<int>(request.deletedContacts->size());
}

ExportResult ExportContacts(const ExportRequest& request, LoadedContacts& loaded, const std::string& carvedText,
                            int& doneCount, WorkerControl& control) {
  const std::vector<ExportedContact>* whole = request.deletedContacts;
  const int ticked = CountTickedForExport(request, loaded);
  // With nothing ticked, neither the folder nor the file is made.
  if (ticked == 0) return {0, ExportStatus::NothingTicked, {}};

  const std::u16string folder =
      JoinPath(request.exportFolder, ExportLabel(request.contactsLabel, request.everyRecordTicked, ticked));
  TkTxtFile file(JoinPath(folder, u"contacts.txt"));
  // A folder that cannot be created makes every line fail below, each counted.
  CreateFolder(folder);
  int failedLines = 0;
  // A failed append is counted, not fatal; writing goes on.
  auto write = [&](const std::u16string& line) { failedLines += file.AppendLine(line) ? 0 : 1; };
  auto advance = [&] {
    ++doneCount;
    control.SetProgress(ProgressPercent(doneCount, request.selectedCount));
  };

  write(u"Contacts:");
  const MimeTypeIndex kinds(loaded.lists.mimeTypes);
  const ContactDataIndex data(loaded.lists.data);
  ExportNamer namer;
  bool stopped = false;
  ForEachRecord(loaded.lists.contacts, [&](ContactRecord& c) {
    control.WaitWhilePaused();
    if (control.StopRequested()) {
      stopped = true;
      // A stop leaves the lines already written in the file and returns -1.
      return false;
    }
    // Unticked contacts are skipped without advancing progress.
    if (!IsTicked(c)) return true;
    const std::u16string name = namer.NameOf(c);
    for (const auto& entry : data.RowsOf(c.id)) {
      const DataRecord& row = *entry.second;
      const char16_t* label = LabelOf(kinds.KindOf(row), row);
      if (label != nullptr) write(ContactLine(name, label, Widen(row.data1)));
    }
    advance();
    return true;
  });
  if (stopped) return {-1, ExportStatus::Stopped, file.Path(), failedLines};

  // The Deleted heading appears when there are whole contacts or carved text; carved text brings
  // it even if none of its lines is ticked.
  const bool hasDeletedSection = whole ? !whole->empty() : !carvedText.empty();
  if (hasDeletedSection) {
    write(std::u16string(66, u'-'));
    write(u"Deleted:");
  }
  if (whole) {
    for (const ExportedContact& contact : *whole) {
      // Nameless whole contacts get a number from the same namer the live ones use.
      const std::u16string name = contact.name.empty() ? namer.Numbered() : contact.name;
      for (const ExportedContact::Line& line : contact.lines) write(ContactLine(name, line.label, line.value));
      advance();
    }
  } else if (hasDeletedSection) {
    loaded.carved.ForEach([&](ContactRecord& c) {
      if (!IsTicked(c)) return;
      if (const auto parts = SplitCarvedLine(c.name)) {
        write(AnsiToUtf16(parts->name) + u" : " + AnsiToUtf16(parts->number));
      }
      // A ticked line without a TAB writes nothing but still advances progress.
      advance();
    });
  }
  // Any failed line gives -2 in place of the count, though the file may hold most of the lines.
  if (failedLines > 0) return {-2, ExportStatus::WriteFailed, file.Path(), failedLines};
  return {ticked, ExportStatus::Written, file.Path()};
}

}  // namespace cdv
