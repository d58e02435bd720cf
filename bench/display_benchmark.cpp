// The headless display's cost per frame: a whole game runs through thousands of these.

#include <benchmark/benchmark.h>

#include "devices/application.h"
#include "devices/window_messages.h"
#include "platform/platform.h"
#include "platform/script.h"

namespace {

void open_display() {
  platform::Settings s;
  s.backend = platform::Backend::headless;
  // The script set below is empty and the library picks the iteration count, so the idle limit is
  // put at about 1.07 billion frames.
  s.max_idle_frames = 1 << 30;
  platform::configure(s);
  platform::reset_for_tests();
  platform::set_input_script({});
  app = new GameApplication();
  app->create_display(1, handle_window_message);
}

// Pairs with each open_display, which overwrites app without deleting the previous one.
void close_display() {
  delete app;
  app = nullptr;
  platform::reset_for_tests();
}

void BM_PollAndPresent(benchmark::State& state) {
  open_display();
  for (auto _ : state) {
    poll_click();
    present_frame();
  }
  close_display();
}
BENCHMARK(BM_PollAndPresent);

// Nothing restores the picture between iterations, so from the second on each fade starts from
// what the last one left.
void BM_FadeOut(benchmark::State& state) {
  open_display();
  for (auto _ : state) app->display->fade_out();
  close_display();
}
BENCHMARK(BM_FadeOut);

}  // namespace
