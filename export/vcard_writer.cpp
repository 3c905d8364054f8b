/*
 * Builds vCard 3.0 text: VCardOf writes N, FN, TEL, EMAIL, ORG and TITLE lines, every value
 * escaped by EscapeVCardText and every line passed through FoldVCardLine, with type codes mapped
 * to TYPE lists. WriteVCards joins the cards of all contacts not in the kEarlier state.
 */
#include "export/vcard_writer.h"

namespace cdv {
namespace {

// RFC 2425 5.8.1: a logical line is folded so that no physical line exceeds
// 75 octets, not counting its CR LF.
constexpr size_t kMaxLineOctets = 75;

// Continuation bytes have the form 10xxxxxx; cutting before one would split a multibyte character.
bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string VCardPhoneTypes(std::optional<int> code) {
  // Android's Phone.TYPE codes; those with no vCard 3.0 counterpart (callback,
  // main, radio, telex, TTY, assistant, custom) are plain voice numbers.
  switch (code.value_or(-1)) {
    case 1: return "HOME";
    case 2: return "CELL";
    case 3: return "WORK";
    case 4: return "WORK,FAX";
    case 5: return "HOME,FAX";
    case 6: return "PAGER";
    case 9: return "CAR";
    case 10: return "WORK";  // company main
    case 11: return "ISDN";
    case 13: return "FAX";  // other fax
    case 17: return "WORK,CELL";
    case 18: return "WORK,PAGER";
    case 20: return "CELL,MSG";  // MMS
    default: return "VOICE";
  }
}

std::string VCardEmailTypes(std::optional<int> code) {
  switch (code.value_or(-1)) {
    case 1: return "INTERNET,HOME";
    case 2: return "INTERNET,WORK";
    case 4: return "INTERNET,CELL";
    default: return "INTERNET";
  }
}

std::string EscapeVCardText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '\\': out += "\\\\"; break;
      case ',': out += "\\,"; break;
      case ';': out += "\\;"; break;
      case '\n': out += "\\n"; break;
      // A CR LF pair yields one escaped newline, as does a lone CR: "a\r\nb" becomes a\nb.
      case '\r':
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        out += "\\n";
        break;
      default:
        // Other bytes below 0x20 except tab, and 0x7F, are dropped; bytes from 0x80 up pass
        // through.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') break;
        if (c == 0x7F) break;
        out += c;
    }
  }
  return out;
}

std::string FoldVCardLine(std::string_view line) {
  std::string out;
  // Room for three extra octets (CR LF and space) per fold plus the closing CR LF.
  out.reserve(line.size() + line.size() / kMaxLineOctets * 3 + 2);
  size_t room = kMaxLineOctets;
  // Backing up from room inspects the byte that would start the next line, moving the cut to the
  // start of its character. Example: 74 ASCII bytes then a two-byte character: line[75] is a
  // continuation byte, so the cut lands at 74.
  while (line.size() > room) {
    size_t cut = room;
    while (cut > 0 && IsUtf8Continuation(line[cut])) --cut;
    // Reached only when every byte from 1 to room is a continuation byte.
    if (cut == 0) cut = room;  // not UTF-8 at all: any cut will do
    out.append(line.substr(0, cut));
    out += "\r\n ";
    line.remove_prefix(cut);
    // Continuation lines carry 74 octets after the space, so every physical line stays at 75.
    room = kMaxLineOctets - 1;  // the leading space counts
  }
  out.append(line);
  out += "\r\n";
  return out;
}

std::string VCardOf(const ExportContact& contact) {
  std::string out = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
  // N: family;given;additional;prefix;suffix
  out += FoldVCardLine("N:" + EscapeVCardText(contact.family.value_or("")) + ";" +
                       EscapeVCardText(contact.given.value_or("")) + ";;;");
  // ShownName gives a contact without a display name a formatted name from its company, number or
  // address.
  out += FoldVCardLine("FN:" + EscapeVCardText(ShownName(contact)));
  for (const ExportPhone& phone : contact.phones) {
    out += FoldVCardLine("TEL;TYPE=" + VCardPhoneTypes(phone.type) + ":" + EscapeVCardText(phone.number));
  }
  for (const ExportEmail& email : contact.emails) {
    out += FoldVCardLine("EMAIL;TYPE=" + VCardEmailTypes(email.type) + ":" + EscapeVCardText(email.address));
  }
  if (contact.company) out += FoldVCardLine("ORG:" + EscapeVCardText(*contact.company));
  if (contact.title) out += FoldVCardLine("TITLE:" + EscapeVCardText(*contact.title));
  out += "END:VCARD\r\n";
  return out;
}

bool WriteVCards(std::ostream& out, const std::vector<ExportContact>& contacts) {
  for (const ExportContact& contact : contacts) {
    // Live and deleted contacts are written; kEarlier entries are skipped.
    if (contact.state != ContactState::kEarlier) out << VCardOf(contact);
  }
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace cdv
