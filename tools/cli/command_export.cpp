// export [--format txt|vcf|csv] PATH FOLDER: writes the file Recover writes
// with every record ticked (contacts.txt), or the same contacts as vCard or
// CSV, in a new time-stamped folder under FOLDER, and prints its path.
#include "contacts/contacts_export.h"
#include "contacts/export_paths.h"
#include "contacts/file_system.h"
#include "contacts/local_time.h"
#include "export/collect_contacts.h"
#include "export/csv_writer.h"
#include "export/output_file.h"
#include "export/vcard_writer.h"
#include "platform/codepage/codepage.h"
#include "tools/cli/cli_command.h"
#include "tools/cli/contacts_scan.h"

namespace {

constexpr char kUsage[] = "usage: cardivane-cli export [--format txt|vcf|csv] PATH FOLDER\n";

enum class Format { kTxt, kVcf, kCsv };

struct Options {
  Format format = Format::kTxt;
  std::vector<std::string> operands;  // PATH FOLDER
};

bool ParseOptions(const std::vector<std::string>& args, Options& options) {
  bool formatGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--format") {
      if (args[i].size() > 1 && args[i][0] == '-') return false;
      options.operands.push_back(args[i]);
      continue;
    }
    if (formatGiven || ++i == args.size()) return false;
    formatGiven = true;
    if (args[i] == "txt") options.format = Format::kTxt;
    else if (args[i] == "vcf") options.format = Format::kVcf;
    else if (args[i] == "csv") options.format = Format::kCsv;
    else return false;
  }
  return options.operands.size() == 2;
}

// contacts.vcf or contacts.csv of the ticked records, live ones first, in
// the folder the txt export would use.
cdv::ExportResult WriteUtf8Export(const cdv::ExportRequest& request, int ticked, Format format,
                                  const std::vector<cdv::ExportContact>& contacts) {
  const std::u16string folder = cdv::JoinPath(
      request.exportFolder, cdv::ExportLabel(request.contactsLabel, request.everyRecordTicked, ticked));
  const std::u16string path = cdv::JoinPath(folder, format == Format::kVcf ? u"contacts.vcf" : u"contacts.csv");
  const bool written = cdv::CreateFolder(folder) && cdv::WriteOutputFile(path, [&](std::ostream& out) {
    return format == Format::kVcf ? cdv::WriteVCards(out, contacts) : cdv::WriteCsv(out, contacts);
  });
  if (!written) return {-2, cdv::ExportStatus::WriteFailed, path};
  return {ticked, cdv::ExportStatus::Written, path};
}

int Export(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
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
  cdv::ContactsScan scan;
  if (!cdv::ScanContacts(path, scan, err)) return cdv::kExitUsage;
  const int ticked = cdv::CountTickedForRecover(scan.loaded);
  if (!scan.control.hasData() || ticked == 0) {
    err << "cardivane-cli: " << path << ": no contacts to recover\n";
    return cdv::kExitFailure;
  }

  cdv::ExportRequest request;
  request.exportFolder = cdv::CreateRecoverFolder(folder, cdv::LocalTimeNow());
  request.contactsLabel = scan.control.label();
  request.everyRecordTicked = true;
  request.selectedCount = ticked;
  scan.loaded.processedCount = 0;
  cdv::ExportResult result;
  if (options.format == Format::kTxt) {
    result = cdv::ExportContacts(request, scan.loaded, scan.control);
  } else {
    std::vector<cdv::ExportContact> contacts = cdv::CollectLiveContacts(scan.loaded);
    for (cdv::ExportContact& c : cdv::CollectCarvedContacts(scan.loaded)) contacts.push_back(std::move(c));
    result = WriteUtf8Export(request, ticked, options.format, contacts);
  }
  if (result.status != cdv::ExportStatus::Written) {
    err << "cardivane-cli: " << cdv::Utf16ToUtf8(result.filePath) << ": cannot be written\n";
    return cdv::kExitFailure;
  }
  out << cdv::Utf16ToUtf8(result.filePath) << '\n';
  out.flush();
  return out ? cdv::kExitOk : cdv::kExitFailure;
}

}  // namespace

CARDIVANE_CLI_COMMAND(export, "export", "[--format txt|vcf|csv] PATH FOLDER",
                      "recovers the contacts of the contacts2.db at PATH, live and deleted, into\n"
                      "      FOLDER/Cardivane<time>/Contacts (N)/contacts.txt (UTF-16) and prints that path;\n"
                      "      --format vcf writes contacts.vcf (vCard 3.0), --format csv contacts.csv instead",
                      Export);
