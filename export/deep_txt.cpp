/*
 * Turns rebuilt contacts into UTF-16 entries for the text file, one per contact in order, with
 * labelled lines for numbers, addresses and company.
 */
#include "export/deep_txt.h"

#include "contacts/type_labels.h"
#include "base/codepage.h"

namespace cdv {
namespace {

// The deep scan hands back UTF-8; the file's text is UTF-16.
std::u16string Utf16Of(const std::string& utf8) { return AnsiToUtf16(Utf8ToAnsi(utf8)); }

}  // namespace

std::vector<ExportedContact> DeletedSectionOf(const std::vector<deep::RebuiltContact>& rebuilt) {
  std::vector<ExportedContact> out;
  out.reserve(rebuilt.size());
  for (const deep::RebuiltContact& r : rebuilt) {
    ExportedContact contact;
    contact.name = Utf16Of(r.name);
    for (const deep::RebuiltPhone& p : r.phones) {
      // A number with no type code gets the code-0 label; title, given and family names get no
      // line.
      contact.lines.push_back({PhoneTypeLabel(p.type.value_or(0)), Utf16Of(p.number)});
    }
    for (const deep::RebuiltEmail& e : r.emails) {
      contact.lines.push_back({EmailTypeLabel(e.type.value_or(0)), Utf16Of(e.address)});
    }
    if (r.company) contact.lines.push_back({u"Company", Utf16Of(*r.company)});
    out.push_back(std::move(contact));
  }
  return out;
}

}  // namespace cdv
