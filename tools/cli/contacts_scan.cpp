/*
 * Fills a ContactsScan from a scratch copy of the database. The recovery engine's carved text is
 * taken first, then the contacts are loaded using that text, the scan's counters and its control.
 */
#include "tools/cli/contacts_scan.h"

#include "contacts/loading.h"
#include "platform/siftdb/siftdb_reader.h"
#include "recovery/sqlite_parse.h"
#include "tools/cli/scratch_copy.h"

namespace cdv {

bool ScanContacts(const std::string& path, ContactsScan& scan, std::ostream& err) {
  ScratchCopy copy;
  if (!copy.Make(path, err)) return false;
  {
    SqliteParse engine(copy.database(), std::string());
    engine.startParse(ePaserContacts);
    scan.carvedText = engine.get_contacts_mem();
  }
  LinkedContactsReader reader;
  LoadContacts(copy.database(), reader, scan.loaded, {scan.carvedText, scan.totalCount, scan.doneCount}, scan.control);
  return true;
}

}  // namespace cdv
