// export [--deep] [--format txt|vcf|csv] PATH FOLDER: writes the file
// Recover writes with every record ticked (contacts.txt), or the same
// contacts as vCard or CSV, in a new time-stamped folder under FOLDER, and
// prints its path. --deep puts the deep scan's whole contacts in place of the
// carved lines and, without --format, writes contacts.vcf beside contacts.txt.
#include "contacts/contacts_export.h"
#include "contacts/export_paths.h"
#include "base/file_system.h"
#include "contacts/list_walk.h"
#include "base/local_time.h"
#include "deepscan/deep_scan.h"
#include "export/collect_contacts.h"
#include "export/csv_writer.h"
#include "export/deep_txt.h"
#include "export/output_file.h"
#include "export/vcard_writer.h"
#include "base/codepage.h"
#include "tools/cli/cli_command.h"
#include "tools/cli/contacts_scan.h"

namespace {

constexpr char kUsage[] = "usage: cardivane-cli export [--deep] [--format txt|vcf|csv] PATH FOLDER\n";

enum class Format { kTxt, kVcf, kCsv };

struct Options {
  bool deep = false;
  std::vector<Format> formats;        // empty: contacts.txt, and contacts.vcf with --deep
  std::vector<std::string> operands;  // PATH FOLDER
};

bool ParseOptions(const std::vector<std::string>& args, Options& options) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--deep" && !options.deep) {
      options.deep = true;
    } else if (args[i] == "--format" && options.formats.empty() && i + 1 < args.size()) {
      const std::string& name = args[++i];
      if (name == "txt") options.formats = {Format::kTxt};
      else if (name == "vcf") options.formats = {Format::kVcf};
      else if (name == "csv") options.formats = {Format::kCsv};
      else return false;
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      return false;
    } else {
      options.operands.push_back(args[i]);
    }
  }
  if (options.formats.empty()) {
    options.formats = {Format::kTxt};
    if (options.deep) options.formats.push_back(Format::kVcf);
  }
  return options.operands.size() == 2;
}

// "Contacts (N)" as the Contacts item reads after a deep scan: the live
// records and one row per rebuilt deleted contact.
std::u16string DeepContactsLabel(const cdv::LoadedContacts& loaded,
                                 const std::vector<cdv::deep::RebuiltContact>& rebuilt) {
  size_t rows = cdv::CountRecords(loaded.lists.contacts);
  for (const cdv::deep::RebuiltContact& c : rebuilt) rows += c.kind == cdv::deep::RebuiltKind::kDeleted ? 1 : 0;
  return u"Contacts (" + cdv::AnsiToUtf16(std::to_string(rows)) + u")";
}

// contacts.vcf or contacts.csv of the ticked records, live ones first, in
// the folder the txt export would use.
cdv::ExportResult WriteUtf8Export(const cdv::ExportRequest& request, int ticked, Format format,
                                  const std::vector<cdv::ExportContact>& contacts) {
  const std::u16string folder =
      cdv::JoinPath(request.exportFolder, cdv::ExportLabel(request.contactsLabel, request.everyRecordTicked, ticked));
  const std::u16string path = cdv::JoinPath(folder, format == Format::kVcf ? u"contacts.vcf" : u"contacts.csv");
  const bool written = cdv::CreateFolder(folder) && cdv::WriteOutputFile(path, [&](std::ostream& out) {
                         return format == Format::kVcf ? cdv::WriteVCards(out, contacts) : cdv::WriteCsv(out, contacts);
                       });
  if (!written) return {-2, cdv::ExportStatus::WriteFailed, path};
  return {ticked, cdv::ExportStatus::Written, path};
}

}  // namespace

namespace cdv {

int ExportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options options;
  if (!ParseOptions(args, options)) {
    err << kUsage;
    return cdv::kExitUsage;
  }
  const std::string& path = options.operands[0];
  const std::string& folderArg = options.operands[1];
  const std::u16string folder = cdv::AnsiToUtf16(folderArg);
  if (!cdv::FolderExists(folder)) {
    err << "cardivane-cli: " << folderArg << ": no such folder\n";
    return cdv::kExitUsage;
  }
  // The deep scan reads the database and its -wal and -journal as they are,
  // read-only; the scan below works on a scratch copy of them.
  cdv::deep::DeepScanResult deep;
  if (options.deep) deep = cdv::deep::RunDeepScan(path);
  if (deep.status == cdv::deep::DeepScanStatus::kNotADatabase) {
    err << "cardivane-cli: " << path << ": not an SQLite database\n";
    return cdv::kExitUsage;
  }
  cdv::ContactsScan scan;
  if (!cdv::ScanContacts(path, scan, err)) return cdv::kExitUsage;
  if (deep.status != cdv::deep::DeepScanStatus::kOk) {
    err << "cardivane-cli: " << path << ": cannot be read\n";
    return cdv::kExitUsage;
  }
  const std::vector<cdv::deep::RebuiltContact>& rebuilt = deep.contacts;
  const std::vector<cdv::ExportedContact> deletedSection = cdv::DeletedSectionOf(rebuilt);

  cdv::ExportRequest request;
  request.contactsLabel = options.deep ? DeepContactsLabel(scan.loaded, rebuilt) : scan.control.label();
  request.everyRecordTicked = true;
  if (options.deep) request.deletedContacts = &deletedSection;
  // Without a deep scan the Contacts item must have data, as for Recover.
  const int ticked = options.deep ? cdv::CountTickedForExport(request, scan.loaded)
                                  : cdv::CountTickedForRecover(scan.loaded, scan.carvedText);
  if ((!options.deep && !scan.control.hasData()) || ticked == 0) {
    err << "cardivane-cli: " << path << ": no contacts to recover\n";
    return cdv::kExitFailure;
  }
  request.exportFolder = cdv::CreateRecoverFolder(folder, cdv::LocalTimeNow());
  request.selectedCount = ticked;

  std::vector<cdv::ExportContact> contacts;
  for (const Format format : options.formats) {
    cdv::ExportResult result;
    if (format == Format::kTxt) {
      scan.doneCount = 0;
      result = cdv::ExportContacts(request, scan.loaded, scan.carvedText, scan.doneCount, scan.control);
    } else {
      if (contacts.empty()) {
        contacts = cdv::CollectLiveContacts(scan.loaded);
        for (cdv::ExportContact& c :
             options.deep ? cdv::CollectRebuiltContacts(rebuilt) : cdv::CollectCarvedContacts(scan.loaded)) {
          contacts.push_back(std::move(c));
        }
      }
      result = WriteUtf8Export(request, ticked, format, contacts);
    }
    if (result.status != cdv::ExportStatus::Written) {
      err << "cardivane-cli: " << cdv::Utf16ToUtf8(result.filePath) << ": ";
      if (result.failedLines > 0) err << result.failedLines << " line(s) could not be written\n";
      else err << "cannot be written\n";
      return cdv::kExitFailure;
    }
    out << cdv::Utf16ToUtf8(result.filePath) << '\n';
  }
  out.flush();
  return out ? cdv::kExitOk : cdv::kExitFailure;
}

}  // namespace cdv
