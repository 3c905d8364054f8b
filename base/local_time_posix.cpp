/*
 * Converts the current time, or a millisecond stamp, to local calendar time with the thread-safe
 * localtime_r.
 */
#include "base/local_time.h"

namespace cdv {

std::tm LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

std::optional<std::tm> LocalTimeOfUnixMs(long long ms) {
  if (ms < 0 || ms > kLatestUnixMs) return std::nullopt;
  // Milliseconds are dropped: a stamp of 1500 gives second 1.
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return std::nullopt;
  return local;
}

}  // namespace cdv
