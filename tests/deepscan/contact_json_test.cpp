/*
 * ContactJson turns a RebuiltContact into one JSON object with a fixed key order, and these tests
 * compare its whole output string. Unset optional fields become null, empty lists become [], and
 * strings are escaped.
 */
#include <gtest/gtest.h>

#include "deepscan/contact_json.h"

namespace {

using namespace cdv::deep;

// Quote and backslash are backslash-escaped, a tab becomes \t, and non-ASCII UTF-8 passes through
// unescaped. A phone with no type writes "type":null. Kind and confidence left at their defaults
// print "deleted" and "high". With only company set, organization is an object whose title is
// null.
TEST(ContactJson, FieldsInOrderWithEscapes) {
  RebuiltContact c;
  c.rawContactId = 123;
  c.name = "Íñigo \"Iggy\" O'Brien\\";
  c.given = "Íñigo";
  c.phones = {{"+1 206-555-0102", 2, "Mobile"}, {"12\t3", std::nullopt, ""}};
  c.company = "Umbrella SA";
  c.deletedAtMs = 1733900000000;
  c.sources = {"data:freeblock", "phone_lookup:wal"};
  EXPECT_EQ(ContactJson(c),
            "{\"kind\":\"deleted\",\"raw_contact_id\":123,\"name\":\"Íñigo \\\"Iggy\\\" O'Brien\\\\\","
            "\"given\":\"Íñigo\",\"family\":null,\"phones\":[{\"number\":\"+1 206-555-0102\",\"type\":2,"
            "\"label\":\"Mobile\"},{\"number\":\"12\\t3\",\"type\":null,\"label\":\"\"}],\"emails\":[],"
            "\"organization\":{\"company\":\"Umbrella SA\",\"title\":null},\"deleted_at\":1733900000000,"
            "\"sources\":[\"data:freeblock\",\"phone_lookup:wal\"],\"confidence\":\"high\"}");
}

TEST(ContactJson, UnknownsAreNullAndControlCharactersEscaped) {
  RebuiltContact c;
  c.kind = RebuiltKind::kEarlier;
  c.confidence = Confidence::kLow;
  c.emails = {{std::string("a\x01\x1f\x7f") + "b", 1, "Home Email"}};
  EXPECT_EQ(ContactJson(c),
            "{\"kind\":\"earlier\",\"raw_contact_id\":null,\"name\":null,\"given\":null,\"family\":null,"
            "\"phones\":[],\"emails\":[{\"address\":\"a\\u0001\\u001f\\u007fb\",\"type\":1,\"label\":\"Home "
            "Email\"}],\"organization\":null,\"deleted_at\":null,\"sources\":[],\"confidence\":\"low\"}");
}

}  // namespace
