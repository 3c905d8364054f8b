/*
 * Widens record text to UTF-16 and picks the name each view shows; only ExportNamer keeps state, a
 * counter for nameless contacts that starts at 0 per instance.
 */
#include "contacts/display_names.h"

#include <cstring>

#include "base/codepage.h"

namespace cdv {

std::u16string Widen(const char* ansi) {
  if (ansi == nullptr) return {};
  return AnsiToUtf16(std::string_view(ansi, std::strlen(ansi)));
}

std::u16string CardName(const ContactRecord& c) {
  return c.nameSource == kStructuredNameSource ? Widen(c.name) : u"No Name";
}

std::u16string ExportNamer::NameOf(const ContactRecord& c) {
  return c.nameSource == kStructuredNameSource ? Widen(c.name) : Numbered();
}

std::u16string ExportNamer::Numbered() {
  std::u16string name = u"No Name";
  // Each call takes the next number, so the first nameless contact becomes "No Name0" and the
  // second "No Name1".
  for (char digit : std::to_string(m_counter++)) name.push_back(static_cast<char16_t>(digit));
  return name;
}

}  // namespace cdv
