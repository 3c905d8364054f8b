#pragma once
// Calendar time in the computer's own time zone.
#include <ctime>
#include <optional>

namespace cdv {

std::tm LocalTimeNow();

// A time stamp in milliseconds since 1970-01-01 UTC (as Android stores them)
// in local time; nothing for a stamp before 1970 or after the year 3000.
std::optional<std::tm> LocalTimeOfUnixMs(long long ms);

// The latest stamp LocalTimeOfUnixMs converts: 3000-01-01 00:00:00 UTC.
constexpr long long kLatestUnixMs = 32503680000000LL;

}  // namespace cdv
