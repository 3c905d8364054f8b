// Android's millisecond stamps in local time: the instant, the zone's offset
// and the range the conversion accepts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "base/local_time.h"

namespace cdv {
namespace {

// 2024-11-26 06:42:20.123 UTC.
constexpr long long kStamp = 1732603340123LL;

#ifndef _WIN32
std::string Shown(const std::tm& t) {
  char text[32];
  std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &t);
  return text;
}

class ZoneScope {
 public:
  explicit ZoneScope(const char* zone) {
    const char* old = std::getenv("TZ");
    m_had = old != nullptr;
    if (m_had) m_old = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ZoneScope() {
    if (m_had) {
      ::setenv("TZ", m_old.c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  bool m_had = false;
  std::string m_old;
};

TEST(LocalTime, AStampIsShownInTheZonesOwnTime) {
  const struct {
    const char* zone;
    const char* expected;
  } cases[] = {
      {"UTC0", "2024-11-26 06:42:20"},
      {"IST-5:30", "2024-11-26 12:12:20"},  // five and a half hours east
      {"PST8", "2024-11-25 22:42:20"},      // eight hours west, the day before
  };
  for (const auto& c : cases) {
    const ZoneScope zone(c.zone);
    const std::optional<std::tm> local = LocalTimeOfUnixMs(kStamp);
    ASSERT_TRUE(local.has_value()) << c.zone;
    EXPECT_EQ(Shown(*local), c.expected) << c.zone;
  }
}
#endif

TEST(LocalTime, StampsOutsideTheCalendarGiveNothing) {
  EXPECT_FALSE(LocalTimeOfUnixMs(-1).has_value());
  EXPECT_FALSE(LocalTimeOfUnixMs(kLatestUnixMs + 1).has_value());
  EXPECT_FALSE(LocalTimeOfUnixMs(9223372036854775807LL).has_value());
  ASSERT_TRUE(LocalTimeOfUnixMs(kStamp).has_value());
  // Whatever the zone, the local date is within a day of the UTC one.
  const std::tm local = *LocalTimeOfUnixMs(kStamp);
  EXPECT_EQ(local.tm_year, 124);
  EXPECT_EQ(local.tm_mon, 10);
  EXPECT_NEAR(local.tm_mday, 26, 1);
  EXPECT_EQ(local.tm_sec, 20);
}

}  // namespace
}  // namespace cdv
