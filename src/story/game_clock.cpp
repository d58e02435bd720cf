#include "story/game_clock.h"

#include "platform/clock.h"

namespace {
std::tm clock_fields{};
}  // namespace

std::tm* clock_tm = nullptr;

std::tm* update_clock() {
  // Waiting screens call this on every poll; the fields change once a second.
  static int64_t broken_down = 0;
  const int64_t now = platform::calendar_seconds();
  if (clock_tm == nullptr || now != broken_down) {
    clock_fields = game_time_at(now);
    broken_down = now;
  }
  clock_tm = &clock_fields;
  return clock_tm;
}
