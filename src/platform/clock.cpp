#include "platform/clock.h"

#include <chrono>
#include <thread>

#include "platform/cd_audio.h"
#include "platform/internal.h"
#include "platform/movie.h"
#include "platform/platform.h"

namespace platform {
namespace {

using SteadyClock = std::chrono::steady_clock;

// The last stretch before a tick that the pacer spins instead of sleeping.
constexpr uint64_t kSpinNs = 200000;

uint64_t virtual_ns = 0;
const SteadyClock::time_point program_start = SteadyClock::now();

uint64_t steady_ns() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - program_start).count());
}

// Headless: what waits on virtual time looks at the clock each time it moves forward: movie
// timers run on the main thread as their due time passes, and the CD's tracks end.
void virtual_time_moved() {
  const uint32_t now_ms = static_cast<uint32_t>(virtual_ns / 1000000ull);
  advance_movie_timers(now_ms);
  cd_advance_virtual_time(now_ms);
}

}  // namespace

namespace internal {

uint64_t now_ns() { return headless() ? virtual_ns : steady_ns(); }

void advance_virtual_ns(uint64_t ns) {
  virtual_ns += ns;
  virtual_time_moved();
}

void advance_virtual_to_tick(uint64_t tick) {
  uint64_t start = tick_start_ns(tick);
  if (start > virtual_ns) virtual_ns = start;
  virtual_time_moved();
}

uint64_t wait_next_tick() {
  uint64_t next = tick_of_ns(now_ns()) + 1;
  if (headless()) {
    virtual_ns = tick_start_ns(next);
    virtual_time_moved();
    return next;
  }
  // Sleep to just before the tick, then spin the last fraction of a millisecond: a sleep's
  // wake-up comes some tens of microseconds late, a spin of a whole millisecond costs a tenth
  // of a core at 60 Hz.
  const uint64_t deadline = tick_start_ns(next);
  const uint64_t now = steady_ns();
  if (deadline > now + kSpinNs) {
    std::this_thread::sleep_until(program_start + std::chrono::nanoseconds(deadline - kSpinNs));
  }
  while (steady_ns() < deadline) std::this_thread::yield();
  return next;
}

void reset_clock() {
  virtual_ns = 0;
  virtual_time_moved();
}

}  // namespace internal

int64_t calendar_seconds() {
  if (headless()) return settings().epoch_seconds + static_cast<int64_t>(virtual_ns / 1000000000ull);
  // Waiting screens ask for the seconds on every poll: the calendar is read again only once the
  // steady clock says its second is over.
  thread_local int64_t seconds = 0;
  thread_local uint64_t next_read_ns = 0;
  thread_local bool read_once = false;
  const uint64_t now = steady_ns();
  if (!read_once || now >= next_read_ns) {
    const int64_t wall_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
    seconds = wall_ns / 1000000000;
    const int64_t into = wall_ns - seconds * 1000000000;
    next_read_ns = now + static_cast<uint64_t>(1000000000 - into);
    read_once = true;
  }
  return seconds;
}

uint32_t ticks_ms() { return static_cast<uint32_t>(internal::now_ns() / 1000000ull); }

void sleep_ms(uint32_t ms) {
  if (headless()) {
    virtual_ns += static_cast<uint64_t>(ms) * 1000000ull;
    virtual_time_moved();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace platform
