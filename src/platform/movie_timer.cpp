// The movie timer. Under SDL every timer has a thread of its own that sleeps to absolute
// deadlines; headless, timers are entries that advance_movie_timers runs as virtual time passes.
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/movie.h"
#include "platform/platform.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// How far a thread may fall behind its deadlines before it stops catching up and starts
// counting from now (a debugger stop, a suspended machine).
constexpr auto CATCH_UP_LIMIT = std::chrono::seconds(1);

struct ThreadTimer {
  uint32_t id = 0;
  std::chrono::milliseconds period{0};
  MovieTimerProc proc = nullptr;
  uintptr_t user = 0;
  std::mutex mutex;
  std::condition_variable wake;
  bool killed = false;
  bool finished = false;  // the thread has left its loop (it may be joined at once)
  std::thread thread;
};

struct VirtualTimer {
  uint32_t period = 0;
  MovieTimerProc proc = nullptr;
  uintptr_t user = 0;
  uint32_t due = 0;
};

struct Timers {
  std::mutex mutex;
  uint32_t next_id = 1;
  // Thread timers by id, including those that killed themselves from their own procedure:
  // they stay here until another kill joins them or a later start reaps them.
  std::map<uint32_t, std::shared_ptr<ThreadTimer>> threads;
  std::map<uint32_t, VirtualTimer> virtuals;
  uint32_t virtual_now = 0;     // what movie_timer_clock_ms reports: a running call's due time
  uint32_t virtual_target = 0;  // the newest time given to advance_movie_timers
  int advancing = 0;            // nesting of advance_movie_timers on the main thread
};

// Never destroyed: a thread still running at exit must not meet a destroyed table.
Timers& timers() {
  static Timers* table = new Timers;
  return *table;
}

// The timer whose procedure is running on this thread (0 for none).
thread_local uint32_t running_timer = 0;

void run_thread(std::shared_ptr<ThreadTimer> timer) {
  Clock::time_point next = Clock::now() + timer->period;
  for (;;) {
    {
      std::unique_lock lock(timer->mutex);
      if (timer->wake.wait_until(lock, next, [&] { return timer->killed; })) break;
    }
    running_timer = timer->id;
    timer->proc(timer->id, 0, timer->user, 0, 0);
    running_timer = 0;
    {
      std::lock_guard lock(timer->mutex);
      if (timer->killed) break;
    }
    next += timer->period;
    if (Clock::now() - next > CATCH_UP_LIMIT) next = Clock::now() + timer->period;
  }
  std::lock_guard lock(timer->mutex);
  timer->finished = true;
}

uint32_t new_id(Timers& t) {
  uint32_t id = t.next_id++;
  if (t.next_id == 0) t.next_id = 1;
  return id;
}

// Joins the threads of timers that killed themselves and have since ended.
void reap_finished(Timers& t) {
  for (auto it = t.threads.begin(); it != t.threads.end();) {
    bool done;
    {
      std::lock_guard lock(it->second->mutex);
      done = it->second->killed && it->second->finished;
    }
    if (done) {
      it->second->thread.join();
      it = t.threads.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace

uint32_t movie_timer_start(uint32_t period_ms, uint32_t /*resolution_ms*/, MovieTimerProc proc,
                           uintptr_t user) {
  if (period_ms == 0 || proc == nullptr) return 0;
  Timers& t = timers();
  if (headless()) {
    std::lock_guard lock(t.mutex);
    uint32_t id = new_id(t);
    t.virtuals[id] = VirtualTimer{period_ms, proc, user, t.virtual_now + period_ms};
    return id;
  }
  auto timer = std::make_shared<ThreadTimer>();
  timer->period = std::chrono::milliseconds(period_ms);
  timer->proc = proc;
  timer->user = user;
  std::lock_guard lock(t.mutex);
  reap_finished(t);
  timer->id = new_id(t);
  try {
    timer->thread = std::thread(run_thread, timer);
  } catch (const std::system_error&) {
    log("movie timer: no thread could be started");
    return 0;
  }
  t.threads[timer->id] = timer;
  return timer->id;
}

void movie_timer_kill(uint32_t timer_id) {
  Timers& t = timers();
  std::shared_ptr<ThreadTimer> timer;
  {
    std::lock_guard lock(t.mutex);
    if (t.virtuals.erase(timer_id) > 0) return;
    auto it = t.threads.find(timer_id);
    if (it == t.threads.end()) return;
    timer = it->second;
    if (running_timer == timer_id) {
      // From its own procedure: no more calls; whoever kills it later waits for this one.
      std::lock_guard timer_lock(timer->mutex);
      timer->killed = true;
      return;
    }
    t.threads.erase(it);
  }
  {
    std::lock_guard lock(timer->mutex);
    timer->killed = true;
  }
  timer->wake.notify_all();
  timer->thread.join();
}

void advance_movie_timers(uint32_t now_ms) {
  Timers& t = timers();
  std::unique_lock lock(t.mutex);
  t.virtual_target = now_ms;
  // A procedure that sleeps moves virtual time on from inside: the outer call runs what
  // comes due meanwhile.
  if (t.advancing > 0) return;
  ++t.advancing;
  for (;;) {
    uint32_t best = 0;
    for (const auto& [id, timer] : t.virtuals) {
      if (static_cast<int32_t>(t.virtual_target - timer.due) < 0) continue;
      if (best == 0 || static_cast<int32_t>(t.virtuals[best].due - timer.due) > 0) best = id;
    }
    if (best == 0) break;
    VirtualTimer& due = t.virtuals[best];
    MovieTimerProc proc = due.proc;
    uintptr_t user = due.user;
    // The call happens at its due time, as far as the procedure (and a timer it starts) can tell.
    t.virtual_now = due.due;
    due.due += due.period;
    lock.unlock();
    running_timer = best;
    proc(best, 0, user, 0, 0);
    running_timer = 0;
    lock.lock();
  }
  t.virtual_now = t.virtual_target;
  --t.advancing;
}

uint32_t movie_timer_clock_ms() {
  Timers& t = timers();
  std::lock_guard lock(t.mutex);
  return t.virtual_now;
}

}  // namespace platform
