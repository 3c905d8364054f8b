/*
 * Tests the manifest functions without any network. CompareVersions orders dotted version strings,
 * LatestVersionIn picks a product's line out of manifest text, and ManifestOffersUpdate combines
 * the two.
 */
#include <gtest/gtest.h>

#include "platform/qzutility/update_manifest.h"

namespace cdv {

namespace {

struct VersionCase {
  const char* a;
  const char* b;
  int order;  // 2: not comparable
};

TEST(UpdateManifest, VersionsCompareAsDottedNumbers) {
  // The cases expect missing fields to count as zero and leading zeros to be ignored. Empty
  // fields, signs, letters, spaces, a ten-digit field or more than eight fields make the pair not
  // comparable.
  const VersionCase cases[] = {
      {"1.0.0.10", "1.0.0.9", 1},
      {"1.0.0.9", "1.0.0.10", -1},
      {"1.0.0.1", "1.0.0.1", 0},
      {"1.2", "1.2.0.0", 0},
      {"2", "1.99.99.99", 1},
      {"1.0.1", "1.0.0.99", 1},
      {"01.0.0.2", "1.0.0.2", 0},
      {"1.0.0.1", "", 2},
      {"1..0", "1.0", 2},
      {"1.0.", "1.0", 2},
      {".1", "1", 2},
      {"1.0a", "1.0", 2},
      {"-1", "1", 2},
      {"1 .0", "1.0", 2},
      {"1234567890", "1", 2},
      {"1.2.3.4.5.6.7.8", "1", 1},
      {"1.2.3.4.5.6.7.8.9", "1", 2},
      {"999999999", "1000", 1},
  };
  for (const auto& c : cases) {
    const auto order = qz::CompareVersions(c.a, c.b);
    if (c.order == 2) {
      EXPECT_FALSE(order.has_value()) << c.a << " vs " << c.b;
    } else {
      ASSERT_TRUE(order.has_value()) << c.a << " vs " << c.b;
      // Only the sign of the result is checked, so any negative or positive value passes.
      EXPECT_EQ(*order < 0 ? -1 : (*order > 0 ? 1 : 0), c.order) << c.a << " vs " << c.b;
    }
  }
}

TEST(UpdateManifest, FindsTheProductLine) {
  const char* manifest =
      "\xEF\xBB\xBF# Marlowen products\r\n"
      "; older entries below\r\n"
      "\r\n"
      "Other = 9.9\r\n"
      "  cardivane =\t1.0.0.12  \r\n"
      "Cardivane=0.1\r\n";
  // The key matches regardless of case and of surrounding spaces or tabs. Comment and blank lines
  // are skipped, and the first matching line wins over the later one giving 0.1.
  EXPECT_EQ(qz::LatestVersionIn(manifest, "Cardivane"), "1.0.0.12");
  EXPECT_EQ(qz::LatestVersionIn(manifest, "Other"), "9.9");
  EXPECT_FALSE(qz::LatestVersionIn(manifest, "Absent"));
  // No line end after the last line.
  EXPECT_EQ(qz::LatestVersionIn("Cardivane=2.0", "Cardivane"), "2.0");
}

TEST(UpdateManifest, MalformedManifestsOfferNothing) {
  const char* malformed[] = {
      "",
      "<html><body>Not found</body></html>",
      "Cardivane",
      "Cardivane=",
      "Cardivane=latest",
      "Cardivane 1.0.0.2",
      "#Cardivane=9.0",
      "Cardivane=1.0.0.2 beta",
  };
  for (const char* text : malformed) {
    EXPECT_FALSE(qz::ManifestOffersUpdate(text, "Cardivane", "1.0.0.1")) << text;
  }
  // Exactly kMaxManifestBytes of filler come before a valid line, so the text is over the limit
  // and even 9.0 must not count as an update.
  std::string huge(qz::kMaxManifestBytes, '#');
  huge += "\nCardivane=9.0\n";
  EXPECT_FALSE(qz::ManifestOffersUpdate(huge, "Cardivane", "1.0.0.1"));
}

TEST(UpdateManifest, OnlyANewerVersionIsAnUpdate) {
  EXPECT_TRUE(qz::ManifestOffersUpdate("Cardivane=1.0.0.10\n", "Cardivane", "1.0.0.9"));
  EXPECT_FALSE(qz::ManifestOffersUpdate("Cardivane=1.0.0.9\n", "Cardivane", "1.0.0.10"));
  EXPECT_FALSE(qz::ManifestOffersUpdate("Cardivane=1.0.0.1\n", "Cardivane", "1.0.0.1"));
  // An unknown installed version cannot be older than anything.
  EXPECT_FALSE(qz::ManifestOffersUpdate("Cardivane=1.0.0.2\n", "Cardivane", ""));
}

}  // namespace

}  // namespace cdv
