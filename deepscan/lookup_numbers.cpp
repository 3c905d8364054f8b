#include "deepscan/lookup_numbers.h"

#include <algorithm>
#include <tuple>

namespace cdv::deep {
namespace {

// normalized_number as the provider writes it: dialable characters only, a
// '+' at most at its start, and at least one digit.
bool IsNormalizedNumber(const std::string& text) {
  bool digit = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!IsDialable(c) || (c == '+' && i != 0)) return false;
    digit = digit || (c >= '0' && c <= '9');
  }
  return digit;
}

}  // namespace

bool HasNumberFor(const std::vector<LookupNumber>& numbers, int64_t dataId) {
  const auto it = std::lower_bound(numbers.begin(), numbers.end(), dataId,
                                   [](const LookupNumber& n, int64_t id) { return n.dataId < id; });
  return it != numbers.end() && it->dataId == dataId;
}

std::string MinMatch(const std::string& number) {
  std::string reversed;
  for (auto it = number.rbegin(); it != number.rend() && reversed.size() < kMinMatchLength; ++it)
    if (IsDialable(*it)) reversed += *it;
  return reversed;
}

std::vector<LookupNumber> CheckedLookupNumbers(const std::vector<LinkPiece>& links) {
  // (raw_contact_id, data _id, min_match, source) of the min_match index's
  // entries, sorted for lookups; the source names what checked a number.
  using MinMatchEntry = std::tuple<int64_t, int64_t, std::string_view, std::string_view>;
  std::vector<MinMatchEntry> minMatchEntries;
  for (const LinkPiece& link : links)
    if (link.minMatch && !link.normalizedNumber)
      minMatchEntries.emplace_back(link.rawContactId, link.dataId, *link.minMatch, link.source);
  std::sort(minMatchEntries.begin(), minMatchEntries.end());

  std::vector<LookupNumber> checked;
  for (const LinkPiece& link : links) {
    // A number shorter than min_match's seven characters (an emergency or
    // service number) is all there, reversed.
    if (link.minMatch && !link.normalizedNumber && link.minMatch->size() < kMinMatchLength) {
      const std::string number(link.minMatch->rbegin(), link.minMatch->rend());
      if (IsNormalizedNumber(number)) checked.push_back({link.dataId, link.rawContactId, number, link.source});
      continue;
    }
    if (!link.normalizedNumber || !IsNormalizedNumber(*link.normalizedNumber)) continue;
    const std::string minMatch = MinMatch(*link.normalizedNumber);
    // A row's own min_match may have been cut by a later cell; an entry of
    // the min_match index naming the same raw contact and _id vouches as well.
    if (link.minMatch && *link.minMatch == minMatch) {
      checked.push_back({link.dataId, link.rawContactId, *link.normalizedNumber, link.source});
      continue;
    }
    const auto entry = std::lower_bound(minMatchEntries.begin(), minMatchEntries.end(),
                                        MinMatchEntry{link.rawContactId, link.dataId, minMatch, {}});
    if (entry != minMatchEntries.end() && std::get<0>(*entry) == link.rawContactId &&
        std::get<1>(*entry) == link.dataId && std::get<2>(*entry) == minMatch)
      checked.push_back({link.dataId, link.rawContactId, *link.normalizedNumber, link.source, std::get<3>(*entry)});
  }
  std::sort(checked.begin(), checked.end(), [](const LookupNumber& a, const LookupNumber& b) {
    return std::tie(a.dataId, a.rawContactId, a.number) < std::tie(b.dataId, b.rawContactId, b.number);
  });
  // A data _id tied to two raw contacts: at least one record was misread.
  std::vector<LookupNumber> agreed;
  for (size_t i = 0; i < checked.size();) {
    size_t j = i;
    bool oneOwner = true;
    for (; j < checked.size() && checked[j].dataId == checked[i].dataId; ++j)
      oneOwner = oneOwner && checked[j].rawContactId == checked[i].rawContactId;
    if (oneOwner)
      agreed.insert(agreed.end(), checked.begin() + static_cast<std::ptrdiff_t>(i),
                    checked.begin() + static_cast<std::ptrdiff_t>(j));
    i = j;
  }
  return agreed;
}

std::vector<LookupNumber> LoneLookupNumbers(const std::vector<LinkPiece>& links,
                                            const std::vector<LookupNumber>& checked) {
  std::vector<std::pair<int64_t, int64_t>> minMatchEntries;  // (raw_contact_id, data _id), sorted
  for (const LinkPiece& link : links)
    if (link.minMatch) minMatchEntries.emplace_back(link.rawContactId, link.dataId);
  std::sort(minMatchEntries.begin(), minMatchEntries.end());

  std::vector<LookupNumber> lone;
  for (const LinkPiece& link : links) {
    if (!link.normalizedNumber || link.minMatch || !IsNormalizedNumber(*link.normalizedNumber)) continue;
    // Seven characters or fewer could as well be a min_match entry read as
    // one of the other index, where an older page image belonged to it.
    if (link.normalizedNumber->size() <= kMinMatchLength || HasNumberFor(checked, link.dataId) ||
        std::binary_search(minMatchEntries.begin(), minMatchEntries.end(),
                           std::make_pair(link.rawContactId, link.dataId)))
      continue;
    lone.push_back({link.dataId, link.rawContactId, *link.normalizedNumber, link.source});
  }
  std::sort(lone.begin(), lone.end(), [](const LookupNumber& a, const LookupNumber& b) {
    return std::tie(a.dataId, a.rawContactId, a.number) < std::tie(b.dataId, b.rawContactId, b.number);
  });
  lone.erase(std::unique(lone.begin(), lone.end(),
                         [](const LookupNumber& a, const LookupNumber& b) {
                           return a.dataId == b.dataId && a.rawContactId == b.rawContactId && a.number == b.number;
                         }),
             lone.end());
  return lone;
}

}  // namespace cdv::deep
