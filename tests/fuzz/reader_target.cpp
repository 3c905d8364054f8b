/*
 * Runs one fuzz input through the path the program takes with contacts. The input is written as a
 * database, loaded together with a fixed carved text, turned into list rows and up to 64 contact
 * cards, and exported into the scratch folder when any record is ticked for recovery. A row
 * without a record, or an export that does not end Written, traps so the fuzzer keeps the input.
 */
#include <algorithm>

#include "contacts/card_content.h"
#include "contacts/contacts_export.h"
#include "contacts/list_rows.h"
#include "contacts/loading.h"
#include "contacts/pause_gate.h"
#include "base/codepage.h"
#include "platform/siftdb/siftdb_reader.h"
#include "tests/fuzz/fuzz_targets.h"

namespace cdvfuzz {

int Reader(const uint8_t* data, size_t size) {
  const std::string path = WriteDatabase(data, size);
  cdv::LinkedContactsReader reader;
  cdv::PortableLoadControl control;
  cdv::LoadedContacts loaded;
  // Carved text of the shapes the engine writes, so deleted rows reach the views too.
  const std::string carvedText = "Ann\tN/A\r\nN/A\t555\r\n";
  int totalCount = 0;
  int doneCount = 0;
  cdv::LoadContacts(path, reader, loaded, {carvedText, totalCount, doneCount}, control);

  const std::vector<cdv::ListRow> rows = cdv::BuildListRows(loaded, carvedText);
  // The cap bounds the card work for each input, however many rows the load produces.
  const size_t cards = std::min<size_t>(rows.size(), 64);
  for (size_t i = 0; i < cards; ++i) {
    if (rows[i].record == nullptr) __builtin_trap();
    (void)cdv::BuildCardContent(*rows[i].record, loaded.lists.data, loaded.lists.mimeTypes);
  }

  const int ticked = cdv::CountTickedForRecover(loaded, carvedText);
  if (ticked > 0) {
    cdv::ExportRequest request;
    request.exportFolder = cdv::AnsiToUtf16(ScratchFolder());
    request.contactsLabel = u"Contacts";
    request.selectedCount = ticked;
    doneCount = 0;
    const cdv::ExportResult result = cdv::ExportContacts(request, loaded, carvedText, doneCount, control);
    if (result.status != cdv::ExportStatus::Written) __builtin_trap();
  }
  return 0;
}

}  // namespace cdvfuzz
