// The deleted section of contacts.txt after a deep scan: each rebuilt
// contact's values with the labels the live lines use.
#include <gtest/gtest.h>

#include "export/deep_txt.h"

namespace cdv {
namespace {

TEST(DeepContactsTxt, EachValueWithTheLiveLinesLabel) {
  deep::RebuiltContact whole;
  whole.name = "Zoë Ωmega 😀";
  whole.phones = {{"+1 206-555-0102", 2, "Mobile"},
                  {"555", 12, ""},            // a code without a label
                  {"556", std::nullopt, ""},  // the type did not survive
                  {"557", 0, "Boat"},         // custom: the live lines show "()" too
                  {"558", 20, "MMS"}};
  whole.emails = {{"z@x.example", 2, "Work Email"}, {"y@x.example", 7, ""}};
  whole.company = "Umbrella SA";
  whole.title = "Boss";  // the live lines carry no title either
  deep::RebuiltContact unnamed;
  unnamed.title = "Only a title";
  deep::RebuiltContact earlier;
  earlier.kind = deep::RebuiltKind::kEarlier;
  earlier.name = "Ann Lee";
  earlier.phones = {{"555-0999", 2, "Mobile"}};

  const std::vector<ExportedContact> section = DeletedSectionOf({whole, unnamed, earlier});
  ASSERT_EQ(section.size(), 3u);
  EXPECT_EQ(section[0].name, u"Zoë Ωmega 😀");
  const std::vector<std::pair<std::u16string, std::u16string>> expected = {{u"Mobile", u"+1 206-555-0102"},
                                                                           {u"", u"555"},
                                                                           {u"", u"556"},
                                                                           {u"", u"557"},
                                                                           {u"MMS", u"558"},
                                                                           {u"Work Email", u"z@x.example"},
                                                                           {u"", u"y@x.example"},
                                                                           {u"Company", u"Umbrella SA"}};
  ASSERT_EQ(section[0].lines.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(section[0].lines[i].label, expected[i].first) << i;
    EXPECT_EQ(section[0].lines[i].value, expected[i].second) << i;
  }
  EXPECT_EQ(section[1].name, u"");  // numbered by the export
  EXPECT_TRUE(section[1].lines.empty());
  EXPECT_EQ(section[2].name, u"Ann Lee");
  ASSERT_EQ(section[2].lines.size(), 1u);
  EXPECT_EQ(section[2].lines[0].value, u"555-0999");
}

}  // namespace
}  // namespace cdv
