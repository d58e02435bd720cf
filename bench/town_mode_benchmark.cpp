// One town frame on the headless display, without its present: every town figure moved and
// queued (the view copied from the map picture as the leader's move does), the doors and the
// people drawn behind the masks while the mouse is tested against them, the ring menu and the
// cursor. In the busiest town of the data set (the most doors and people), against a memcpy of
// one 640 x 480 frame; the frame should stay within 2 % of a 60 Hz frame.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "battle/map_view/map_view.h"
#include "battle/map_view/view_state.h"
#include "data/town_table.h"
#include "devices/application.h"
#include "devices/window_messages.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "engine/screen_buffer.h"
#include "frame_baseline.h"
#include "platform/platform.h"
#include "story/town/ring_menu.h"
#include "story/town/town_files.h"
#include "story/town/town_mode.h"
#include "story/town/town_view.h"

namespace {

// The record with the most doors and people.
int busiest_town() {
  int best = 0;
  for (int t = 1; t < TOWN_COUNT; ++t)
    if (town_table[t].doors + town_table[t].walkers > town_table[best].doors + town_table[best].walkers)
      best = t;
  return best;
}

void open_town() {
  static bool opened = false;
  if (opened) return;
  platform::Settings s = platform::settings();
  s.backend = platform::Backend::headless;
  platform::configure(s);
  app = new GameApplication();
  app->create_display(1, handle_window_message);
  allocate_screen_buffer();
  std::filesystem::current_path(TALV_DATA_DIR_EN);
  create_map_surface_and_masks();
  reset_map_view_modules();
  reset_town_file_state();
  reset_town_view_state();
  reset_town_mode_state();
  set_clip_rect(0, 0, 639, 479);
  current_town = static_cast<uint16_t>(busiest_town());
  load_town();
  // The mouse on the middle of the square, where people pass under it.
  mouse_x = 320;
  mouse_y = 250;
  opened = true;
}

void BM_town_frame(benchmark::State& state) {
  open_town();
  bench::run_against_memcpy(state, [] {
    ++town_frame_counter;
    update_town_walkers();
    benchmark::DoNotOptimize(draw_town_and_hit_test());
    draw_ring_menu();
    blit_image_clipped(mouse_x, mouse_y, TOWN_CURSOR_SLOT);
  });
}

}  // namespace

BENCHMARK(bench::BM_memcpy_frame);
BENCHMARK(BM_town_frame);
