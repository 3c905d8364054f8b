/*
 * Turns contacts into spreadsheet rows: WriteCsv first sizes the phone and e-mail column pairs to
 * the longest list, writes the byte-order mark and header, then one row per contact, blank fields
 * filling shorter lists. Every field goes through CsvField, which guards formula starts and then
 * quotes when needed.
 */
#include "export/csv_writer.h"

#include <algorithm>

namespace cdv {
namespace {

constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";
constexpr char kLineEnd[] = "\r\n";

// Characters of a dialled number as people type them, pauses and waits
// included; a field made only of these cannot be a formula that does harm.
bool IsPhoneNumberText(std::string_view value) {
  // Example: "+49 (30) 1234-5" passes, while "+SUM(A1)" holds letters outside the set and so gets
  // the apostrophe.
  return value.find_first_not_of("0123456789 +-()./#*,;pPwWxX") == std::string_view::npos;
}

bool MayBeReadAsFormula(std::string_view value) {
  if (value.empty()) return false;
  // A leading "=", "@", tab or CR always counts; "+" and "-" count only when other characters
  // follow the dialling set.
  switch (value.front()) {
    case '=':
    case '@':
    case '\t':
    case '\r': return true;
    case '+':
    case '-': return !IsPhoneNumberText(value);
    default: return false;
  }
}

const char* StateText(ContactState state) {
  switch (state) {
    case ContactState::kLive: return "live";
    case ContactState::kDeleted: return "deleted";
    case ContactState::kEarlier: return "earlier";
  }
  // Reached only for a value outside the three named states.
  return "";
}

void PutRow(std::ostream& out, const std::vector<std::string>& fields) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out << ',';
    out << CsvField(fields[i]);
  }
  out << kLineEnd;
}

}  // namespace

std::string CsvField(std::string_view value) {
  std::string text;
  // The apostrophe goes in before the quoting test, so it ends up inside the quotes: =a,b is
  // written as "'=a,b".
  if (MayBeReadAsFormula(value)) text += '\'';
  text.append(value);
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    // Each quote doubled: a"b becomes "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

bool WriteCsv(std::ostream& out, const std::vector<ExportContact>& contacts) {
  // Starting at 1 keeps one phone pair and one e-mail pair even when no contact has any or the
  // list is empty.
  size_t phoneColumns = 1;
  size_t emailColumns = 1;
  for (const ExportContact& c : contacts) {
    phoneColumns = std::max(phoneColumns, c.phones.size());
    emailColumns = std::max(emailColumns, c.emails.size());
  }

  std::vector<std::string> header = {"Name", "Given name", "Family name"};
  for (size_t i = 1; i <= phoneColumns; ++i) {
    header.push_back("Phone " + std::to_string(i));
    header.push_back("Phone " + std::to_string(i) + " type");
  }
  for (size_t i = 1; i <= emailColumns; ++i) {
    header.push_back("E-mail " + std::to_string(i));
    header.push_back("E-mail " + std::to_string(i) + " type");
  }
  header.insert(header.end(), {"Company", "Title", "Status"});
  out << kUtf8ByteOrderMark;
  PutRow(out, header);

  std::vector<std::string> row;
  for (const ExportContact& c : contacts) {
    row.assign({c.name, c.given.value_or(""), c.family.value_or("")});
    for (size_t i = 0; i < phoneColumns; ++i) {
      row.push_back(i < c.phones.size() ? c.phones[i].number : "");
      row.push_back(i < c.phones.size() ? c.phones[i].label : "");
    }
    for (size_t i = 0; i < emailColumns; ++i) {
      row.push_back(i < c.emails.size() ? c.emails[i].address : "");
      row.push_back(i < c.emails.size() ? c.emails[i].label : "");
    }
    row.insert(row.end(), {c.company.value_or(""), c.title.value_or(""), StateText(c.state)});
    PutRow(out, row);
  }
  out.flush();
  // The state after the flush also reflects a failure during any earlier write.
  return static_cast<bool>(out);
}

}  // namespace cdv
