// Generated phones of each layout, scored against the generator's truth
// (contacts2.db.deleted.tsv: raw_contact_id, mimetype, data1 of every
// deleted data row; contacts2.db.live.tsv: the live rows).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "deepscan/deep_scan.h"
#include "deepscan/lookup_numbers.h"

namespace {

struct Truth {
  std::map<int64_t, std::map<std::string, std::set<std::string>>> deleted;  // raw id -> mimetype tail -> data1
  std::set<int64_t> live;
};

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  std::string f;
  while (std::getline(in, f, '\t')) out.push_back(f);
  if (!line.empty() && line.back() == '\t') out.emplace_back();
  return out;
}

Truth ReadTruth(const std::string& db) {
  Truth t;
  std::ifstream deleted(db + ".deleted.tsv"), live(db + ".live.tsv");
  std::string line;
  std::getline(deleted, line);  // header
  while (std::getline(deleted, line)) {
    const auto f = Fields(line);
    if (f.size() < 3) continue;
    t.deleted[std::stoll(f[0])][f[1].substr(f[1].rfind('/') + 1)].insert(f[2]);
  }
  std::getline(live, line);
  while (std::getline(live, line)) t.live.insert(std::stoll(Fields(line).at(0)));
  return t;
}

struct Score {
  int withNameAndPhone = 0, nameAndPhoneBack = 0, deletedContacts = 0, whole = 0, objects = 0, rightObjects = 0;
};

Score Measure(const std::string& db) {
  const Truth truth = ReadTruth(db);
  const cdv::deep::DeepScanResult result = cdv::deep::RunDeepScan(db);
  EXPECT_EQ(result.status, cdv::deep::DeepScanStatus::kOk);
  std::map<int64_t, const cdv::deep::RebuiltContact*> byId;
  Score s;
  for (const auto& c : result.contacts) {
    if (c.kind != cdv::deep::RebuiltKind::kDeleted) continue;
    ++s.objects;
    if (c.rawContactId) byId[*c.rawContactId] = &c;
    // Right: every value on the object is one of that contact's own; an
    // object whose raw_contact_id is unknown, of some deleted contact's. A
    // number in the normalized form phone_lookup holds is its own when it
    // ends in the digits of one of its numbers (the provider's min_match).
    auto holdsAll = [&](const std::map<std::string, std::set<std::string>>& kinds) {
      std::set<std::string> own, ownMinMatch;
      for (const auto& [mime, values] : kinds) own.insert(values.begin(), values.end());
      if (const auto phones = kinds.find("phone_v2"); phones != kinds.end())
        for (const std::string& number : phones->second) ownMinMatch.insert(cdv::deep::MinMatch(number));
      bool right = c.name.empty() || own.count(c.name);
      for (const auto& p : c.phones)
        right = right && (own.count(p.number) || ownMinMatch.count(cdv::deep::MinMatch(p.number)));
      for (const auto& e : c.emails) right = right && own.count(e.address);
      return right;
    };
    bool right = false;
    if (c.rawContactId) {
      const auto it = truth.deleted.find(*c.rawContactId);
      right = holdsAll(it != truth.deleted.end() ? it->second : std::map<std::string, std::set<std::string>>{});
    } else {
      for (const auto& [id, kinds] : truth.deleted) right = right || (!truth.live.count(id) && holdsAll(kinds));
    }
    s.rightObjects += right;
  }
  for (const auto& [id, kinds] : truth.deleted) {
    if (truth.live.count(id)) continue;
    ++s.deletedContacts;
    const auto found = byId.find(id);
    const cdv::deep::RebuiltContact* c = found == byId.end() ? nullptr : found->second;
    const auto names = kinds.find("name"), phones = kinds.find("phone_v2"), emails = kinds.find("email_v2");
    std::set<std::string> gotPhones, gotEmails;
    if (c) {
      for (const auto& p : c->phones) gotPhones.insert(p.number);
      for (const auto& e : c->emails) gotEmails.insert(e.address);
    }
    if (names != kinds.end() && phones != kinds.end()) {
      ++s.withNameAndPhone;
      bool phoneBack = false;
      for (const auto& p : gotPhones) phoneBack = phoneBack || phones->second.count(p);
      s.nameAndPhoneBack += c && names->second.count(c->name) && phoneBack;
    }
    bool whole = c != nullptr;
    if (phones != kinds.end())
      for (const auto& p : phones->second) whole = whole && gotPhones.count(p);
    if (emails != kinds.end())
      for (const auto& e : emails->second) whole = whole && gotEmails.count(e);
    s.whole += whole;
  }
  return s;
}

double Share(int part, int whole) { return whole == 0 ? 1.0 : static_cast<double>(part) / whole; }

struct Layout {
  const char* folder;
  double nameAndPhone, whole;  // floors; every layout must have 99 % of its objects right
};

class GeneratedPhones : public ::testing::TestWithParam<Layout> {};

TEST_P(GeneratedPhones, ScoreAboveFloors) {
  const Layout& layout = GetParam();
  const Score s = Measure(std::string(CARDIVANE_GENERATED_DIR) + "/" + layout.folder + "/contacts2.db");
  const double nameAndPhone = Share(s.nameAndPhoneBack, s.withNameAndPhone);
  const double whole = Share(s.whole, s.deletedContacts);
  const double right = Share(s.rightObjects, s.objects);
  std::cout << layout.folder << ": name and number " << s.nameAndPhoneBack << "/" << s.withNameAndPhone << ", whole "
            << s.whole << "/" << s.deletedContacts << ", right " << s.rightObjects << "/" << s.objects << "\n";
  EXPECT_GE(nameAndPhone, layout.nameAndPhone);
  EXPECT_GE(whole, layout.whole);
  EXPECT_GE(right, 0.99);
  EXPECT_GT(s.objects, 0);
}

// all-deleted: auto_vacuum cut off every emptied page; what is left is the
// emptied root pages' gaps, so its floors are counts of what those hold.
INSTANTIATE_TEST_SUITE_P(Deep, GeneratedPhones,
                         ::testing::Values(Layout{"modern", 0.95, 0.90}, Layout{"kitkat", 0.95, 0.90},
                                           Layout{"upgraded", 0.95, 0.90}, Layout{"modern-64k", 0.95, 0.90},
                                           Layout{"all-deleted", 0.015, 0.015}),
                         [](const auto& param) {
                           std::string name = param.param.folder;
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

}  // namespace
