#pragma once
// The game's clock: the calendar time of UTC+9, whatever the machine's time zone. Timed screens
// count the changes of its seconds; saves are stamped with it.

#include <cstdint>
#include <ctime>

inline constexpr int64_t GAME_CLOCK_OFFSET_SECONDS = 9 * 3600;

// The broken-down time last computed by update_clock (null before the first call).
extern std::tm* clock_tm;

// The game time of a calendar time (seconds since 1970 UTC): UTC plus nine hours, broken down.
inline std::tm game_time_at(int64_t utc_seconds) {
  const time_t shifted = static_cast<time_t>(utc_seconds + GAME_CLOCK_OFFSET_SECONDS);
  std::tm fields{};
  gmtime_r(&shifted, &fields);
  return fields;
}
// Reads the calendar clock, stores its game time in clock_tm and returns clock_tm.
std::tm* update_clock();
