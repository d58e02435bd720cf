#include "story/game_clock.h"

#include "platform/clock.h"

namespace {
std::tm clock_fields{};
}  // namespace

std::tm* clock_tm = nullptr;

std::tm* update_clock() {
  clock_fields = game_time_at(platform::calendar_seconds());
  clock_tm = &clock_fields;
  return clock_tm;
}
