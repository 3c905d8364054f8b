/*
 * Serialises a rebuilt contact into one JSON object by appending to a single string in a fixed key
 * order. Missing scalars become null, and lists become arrays. The organization object appears
 * only when company or title is known. All string escaping goes through AppendJsonString.
 */
#include "deepscan/contact_json.h"

namespace cdv::deep {
namespace {

void AppendOptional(std::string& out, const std::optional<std::string>& text) {
  if (text) {
    AppendJsonString(out, *text);
  } else {
    out += "null";
  }
}

// Serves both phones and emails through a pointer to the member holding the value. Each value is
// written under `key`, followed by the entry's optional type and its label.
template <typename Entry>
void AppendValues(std::string& out, const std::vector<Entry>& list, std::string Entry::*value, const char* key) {
  out += '[';
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += ',';
    out += "{\"";
    out += key;
    out += "\":";
    AppendJsonString(out, list[i].*value);
    out += ",\"type\":";
    // A missing type is written as null rather than a number.
    out += list[i].type ? std::to_string(*list[i].type) : "null";
    out += ",\"label\":";
    AppendJsonString(out, list[i].label);
    out += '}';
  }
  out += ']';
}

const char* ConfidenceName(Confidence confidence) {
  switch (confidence) {
    case Confidence::kHigh: return "\"high\"";
    case Confidence::kMedium: return "\"medium\"";
    // Any confidence other than high or medium is written as low; the returned text already
    // includes its JSON quotes.
    default: return "\"low\"";
  }
}

}  // namespace

void AppendJsonString(std::string& out, const std::string& text) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  for (char ch : text) {
    // Casting to unsigned keeps bytes of 0x80 and above out of the control-character test, so
    // UTF-8 sequences are copied unchanged.
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

std::string ContactJson(const RebuiltContact& c) {
  std::string out = "{\"kind\":";
  out += c.kind == RebuiltKind::kEarlier ? "\"earlier\"" : "\"deleted\"";
  out += ",\"raw_contact_id\":";
  out += c.rawContactId ? std::to_string(*c.rawContactId) : "null";
  out += ",\"name\":";
  // An empty name is written as null, not as an empty string.
  if (c.name.empty()) {
    out += "null";
  } else {
    AppendJsonString(out, c.name);
  }
  out += ",\"given\":";
  AppendOptional(out, c.given);
  out += ",\"family\":";
  AppendOptional(out, c.family);
  out += ",\"phones\":";
  AppendValues(out, c.phones, &RebuiltPhone::number, "number");
  out += ",\"emails\":";
  AppendValues(out, c.emails, &RebuiltEmail::address, "address");
  out += ",\"organization\":";
  if (c.company || c.title) {
    out += "{\"company\":";
    AppendOptional(out, c.company);
    out += ",\"title\":";
    AppendOptional(out, c.title);
    out += '}';
  } else {
    out += "null";
  }
  out += ",\"deleted_at\":";
  out += c.deletedAtMs ? std::to_string(*c.deletedAtMs) : "null";
  out += ",\"sources\":[";
  for (size_t i = 0; i < c.sources.size(); ++i) {
    if (i) out += ',';
    AppendJsonString(out, c.sources[i]);
  }
  out += "],\"confidence\":";
  out += ConfidenceName(c.confidence);
  out += '}';
  return out;
}

}  // namespace cdv::deep
