#include "deepscan/sort_key_names.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "deepscan/lookup_numbers.h"
#include "deepscan/rebuild.h"

namespace cdv::deep {
namespace {

// Whether a sort key is its contact's display name. The provider keys a
// Chinese name by its reading spelt in Latin letters beside the characters,
// and a Japanese one by its kana reading when the contact has one; other
// names, and names in those scripts it does not spell out, are their own key.
bool IsOwnNameKey(std::string_view key) {
  bool latinLetter = false, eastAsian = false;
  for (size_t i = 0; i < key.size();) {
    const unsigned char lead = static_cast<unsigned char>(key[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (i + length > key.size()) return false;
    uint32_t cp = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(key[i + k]) & 0x3F);
    i += length;
    latinLetter = latinLetter || (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z');
    // Hiragana, katakana and their extensions, half-width katakana.
    if ((cp >= 0x3040 && cp <= 0x30FF) || (cp >= 0x31F0 && cp <= 0x31FF) || (cp >= 0xFF66 && cp <= 0xFF9F))
      return false;
    // Hangul Jamo, CJK radicals to Yi, Hangul syllables, CJK compatibility
    // ideographs, and the supplementary ideographs.
    eastAsian = eastAsian || (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
                (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) || cp >= 0x20000;
  }
  return !key.empty() && !(eastAsian && latinLetter);
}

bool ReadsAsNumber(std::string_view text) {
  int digits = 0;
  for (char ch : text) {
    if (ch >= '0' && ch <= '9') {
      ++digits;
    } else if (std::string_view(" +-()./*#").find(ch) == std::string_view::npos) {
      return false;
    }
  }
  return digits >= 5;
}

// A number as people write one, with seven digits or more: a name that
// reads so is a number the provider named its contact by, not a name
// someone typed (a date or a code has dots, slashes or fewer digits).
bool ReadsAsFullNumber(std::string_view text) {
  int digits = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch >= '0' && ch <= '9') {
      ++digits;
    } else if (!(ch == ' ' || ch == '-' || ch == '(' || ch == ')' || (ch == '+' && i == 0))) {
      return false;
    }
  }
  return digits >= 7;
}

}  // namespace

std::optional<std::string> NameBySortKey(const Pieces& pieces, const std::vector<const SortKeyPiece*>& entries,
                                         std::set<std::string>& sources) {
  std::set<std::string> names;
  for (const SortKeyPiece* e : entries) {
    const auto it = pieces.sortKeyNames.find(e->sortKey);
    if (it != pieces.sortKeyNames.end()) names.insert(it->second.begin(), it->second.end());
  }
  if (names.empty()) {
    // No record shows the key's display name: outside the scripts sorted by
    // their reading, the key is the display name itself.
    for (const SortKeyPiece* e : entries)
      if (IsOwnNameKey(e->sortKey)) names.insert(e->sortKey);
  }
  if (names.size() != 1 || !IsCleanText(*names.begin())) return std::nullopt;
  for (const SortKeyPiece* e : entries)
    if (pieces.sortKeyNames.count(e->sortKey) || e->sortKey == *names.begin()) sources.emplace(e->source);
  return *names.begin();
}

void NameByOwnSortKey(const std::vector<const SortKeyPiece*>& entries, const std::set<std::string>& sharedCompanies,
                      RebuiltContact& c) {
  std::set<std::string> own;
  if (c.company && !sharedCompanies.count(*c.company)) own.insert(*c.company);
  for (const RebuiltPhone& p : c.phones) own.insert(p.number);
  for (const RebuiltEmail& e : c.emails) own.insert(e.address);
  std::set<std::string> names, sources;
  for (const SortKeyPiece* e : entries) {
    if (!own.count(e->sortKey)) continue;
    names.insert(e->sortKey);
    sources.emplace(e->source);
  }
  if (names.size() != 1) return;
  c.name = *names.begin();
  sources.insert(c.sources.begin(), c.sources.end());
  c.sources.assign(sources.begin(), sources.end());
}

IdMap<NumberKey> NumberKeys(const Pieces& pieces, const LiveState& live) {
  IdMap<std::vector<const LinkPiece*>> minMatches;
  for (const LinkPiece& link : pieces.links)
    if (link.minMatch && !link.normalizedNumber) minMatches[link.rawContactId].push_back(&link);
  IdMap<NumberKey> found;
  IdSet ambiguous;
  for (const SortKeyPiece& e : pieces.sortKeys) {
    if (live.contacts.count(e.rawContactId) || !ReadsAsNumber(e.sortKey)) continue;
    const LinkPiece* shown = nullptr;
    if (const auto entries = minMatches.find(e.rawContactId)) {
      const std::string minMatch = MinMatch(std::string(e.sortKey));
      for (const LinkPiece* link : entries->second)
        if (*link->minMatch == minMatch) shown = link;
    }
    if (!shown && !(e.onOwnPage && ReadsAsFullNumber(e.sortKey))) continue;
    const auto [slot, added] = found.emplace(e.rawContactId, NumberKey{&e, shown});
    if (!added && slot->second.key->sortKey != e.sortKey) ambiguous.insert(e.rawContactId);
  }
  IdMap<NumberKey> kept;
  for (const auto& entry : found)
    if (!ambiguous.count(entry.first)) kept[entry.first] = entry.second;
  return kept;
}

void AddNumberOfKey(const NumberKey& number, RebuiltContact& c) {
  if (c.name != number.key->sortKey) return;
  const std::string minMatch = MinMatch(c.name);
  if (std::any_of(c.phones.begin(), c.phones.end(),
                  [&](const RebuiltPhone& p) { return MinMatch(p.number) == minMatch; }))
    return;
  c.phones.push_back({c.name, std::nullopt, std::string()});
  std::set<std::string> sources(c.sources.begin(), c.sources.end());
  sources.emplace(number.key->source);
  if (number.minMatch) sources.emplace(number.minMatch->source);
  c.sources.assign(sources.begin(), sources.end());
}

}  // namespace cdv::deep
