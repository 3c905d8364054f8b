#include "ui/dialogs/rebuilt_card_content.h"

#include <algorithm>
#include <cstdio>

#include "base/codepage.h"

namespace cdv {
namespace {

// The scan's text is UTF-8; the card's is UTF-16.
std::u16string Text(const std::string& utf8) { return AnsiToUtf16(Utf8ToAnsi(utf8)); }

struct TableWords {
  const char* table;
  const char* words;
};

// Longest names first: an index is named after its table ("phone_lookup_index").
// The card's value column holds about eighteen characters a line, and breaks
// between characters: each phrase is short enough to keep to one line.
const TableWords kTables[] = {
    {"raw_contact_sort_key", "deleted contact rows"},
    {"deleted_contacts", "deletion records"},
    {"raw_contacts", "deleted contact rows"},
    {"phone_lookup", "deleted lookup rows"},
    {"name_lookup", "deleted lookup rows"},
    {"contacts", "deleted contact rows"},
    {"data", "deleted data rows"},
};

// "data:freeblock" -> "deleted data rows"; the database file, the log and the
// journal are named as files, whatever table their pages held.
std::string SourceInWords(const std::string& source) {
  const size_t colon = source.rfind(':');
  const std::string table = colon == std::string::npos ? source : source.substr(0, colon);
  const std::string place = colon == std::string::npos ? std::string() : source.substr(colon + 1);
  if (place == "main") return "the database file";
  if (place == "wal") return "the write-ahead log";
  if (place == "journal") return "the rollback journal";
  if (place == "freelist") return "free database pages";
  for (const TableWords& t : kTables) {
    if (table.rfind(t.table, 0) == 0) return t.words;
  }
  std::string words = table;
  std::replace(words.begin(), words.end(), '_', ' ');
  return "deleted " + words + " rows";
}

std::u16string LabelOr(const std::string& label, const char16_t* fallback) {
  return label.empty() ? std::u16string(fallback) : Text(label);
}

}  // namespace

std::u16string CardTimeText(const std::tm& local) {
  char text[80];  // room for any int fields, so the text is never cut
  std::snprintf(text, sizeof text, "%04d-%02d-%02d\n%02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return AnsiToUtf16(text);
}

std::u16string FoundInText(const std::vector<std::string>& sources) {
  std::vector<std::string> phrases;
  for (const std::string& source : sources) {
    std::string phrase = SourceInWords(source);
    if (std::find(phrases.begin(), phrases.end(), phrase) == phrases.end()) phrases.push_back(std::move(phrase));
  }
  std::string text;
  for (const std::string& phrase : phrases) text += (text.empty() ? "" : ",\n") + phrase;
  return AnsiToUtf16(text);
}

CardContent RebuiltCardContent(const deep::RebuiltContact& contact, const std::tm* deletedLocal) {
  CardContent card;
  card.name = contact.name.empty() ? std::u16string(u"No Name") : Text(contact.name);
  if (contact.company) card.organization[0] = Text(*contact.company);
  if (contact.title) card.organization[1] = Text(*contact.title);
  for (const deep::RebuiltPhone& phone : contact.phones) {
    card.lines.push_back({Text(phone.label), Text(phone.number)});
  }
  for (const deep::RebuiltEmail& email : contact.emails) {
    card.lines.push_back({LabelOr(email.label, u"Email"), Text(email.address)});
  }
  if (deletedLocal != nullptr) card.lines.push_back({u"Deleted:", CardTimeText(*deletedLocal)});
  if (!contact.sources.empty()) card.lines.push_back({u"Found in:", FoundInText(contact.sources)});
  return card;
}

void AddEarlierLines(CardContent& card, const std::vector<const deep::RebuiltContact*>& earlier) {
  auto add = [&card](const std::string& value, const std::string& label) {
    std::u16string text = Text(value);
    if (!label.empty()) text += u"\n(" + Text(label) + u")";
    card.lines.push_back({u"Earlier:", std::move(text)});
  };
  for (const deep::RebuiltContact* c : earlier) {
    for (const deep::RebuiltPhone& phone : c->phones) add(phone.number, phone.label);
    for (const deep::RebuiltEmail& email : c->emails) add(email.address, email.label);
  }
}

}  // namespace cdv
