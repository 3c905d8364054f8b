/*
 * Gives local calendar time on Windows by turning SYSTEMTIME values into std::tm, and converts
 * stamps through FILETIME and the current time zone.
 */
#include <windows.h>

#include "base/local_time.h"

namespace cdv {
namespace {

// FILETIME counts 100-ns steps from 1601-01-01.
constexpr unsigned long long kUnixEpochIn100ns = 116444736000000000ULL;

// Fills only the fields SYSTEMTIME carries, so tm_yday and tm_isdst stay zero.
std::tm TmOf(const SYSTEMTIME& st) {
  std::tm local{};
  local.tm_year = st.wYear - 1900;
  local.tm_mon = st.wMonth - 1;
  local.tm_mday = st.wDay;
  local.tm_hour = st.wHour;
  local.tm_min = st.wMinute;
  local.tm_sec = st.wSecond;
  local.tm_wday = st.wDayOfWeek;
  return local;
}

}  // namespace

std::tm LocalTimeNow() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return TmOf(st);
}

std::optional<std::tm> LocalTimeOfUnixMs(long long ms) {
  if (ms < 0 || ms > kLatestUnixMs) return std::nullopt;
  // Milliseconds times 10000 are 100-ns ticks, and the range check above keeps this sum far below
  // 2^64.
  const unsigned long long ticks = static_cast<unsigned long long>(ms) * 10000ULL + kUnixEpochIn100ns;
  const FILETIME utc{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME utcTime{};
  SYSTEMTIME localTime{};
  if (!::FileTimeToSystemTime(&utc, &utcTime) || !::SystemTimeToTzSpecificLocalTime(nullptr, &utcTime, &localTime)) {
    return std::nullopt;
  }
  return TmOf(localTime);
}

}  // namespace cdv
