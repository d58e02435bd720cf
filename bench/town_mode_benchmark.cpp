// One town frame on the headless display, without its present: every town figure moved and
// queued (the view copied from the map picture as the leader's move does), the doors and the
// people drawn behind the masks while the mouse is tested against them, the ring menu and the
// cursor. In the busiest town of the data set (the most doors and people), with the leader on
// its square so that the people stand in the view, against a memcpy of one 640 x 480 frame
// (x_memcpy) and as a share of a 60 Hz frame (pct_of_60hz); the frame should stay within 2 % of
// a 60 Hz frame. "figures" and "lit" (the share of pixels that are not black) show that the
// frame draws the town's people over its picture.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "battle/map_view/actor_motion.h"
#include "battle/map_view/draw_list.h"
#include "battle/map_view/map_view.h"
#include "battle/map_view/view_state.h"
#include "data/town_table.h"
#include "devices/application.h"
#include "devices/window_messages.h"
#include "engine/actor.h"
#include "engine/back_buffer.h"
#include "engine/camera.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "engine/map_geometry.h"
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

// The leader walks from its start to the square before the frames that cost most: the people
// and the doors in the view. The leader then stands on the cell nearest the middle of the
// people and the doors, with the camera held on it as the leader's walk leaves it.
void show_the_square() {
  int left = INT16_MAX, top = INT16_MAX, right = INT16_MIN, bottom = INT16_MIN;
  const auto take = [&](int x, int y) {
    left = std::min(left, x), top = std::min(top, y), right = std::max(right, x),
    bottom = std::max(bottom, y);
  };
  for (int n = 1; n < actor_count; ++n) take(actor_table[n].x, actor_table[n].y);
  for (int i = 0; i < door_count; ++i) take(door_table[i].x, door_table[i].y);
  const int mid_x = (left + right) / 2, mid_y = (top + bottom) / 2;
  int best = INT32_MAX, cell_x = 0, cell_y = 0;
  for (int y = 0; y < MAP_CELLS; ++y)
    for (int x = 0; x < MAP_CELLS; ++x) {
      const CellPosition p = cell_positions[cell_index(x, y)];
      const int d = std::abs(p.x - mid_x) + std::abs(p.y - mid_y);
      if (d < best) best = d, cell_x = x, cell_y = y;
    }
  init_walker(cell_x, cell_y, 0);
  ActorRecord& leader = actor_table[0];
  leader.state = 1;
  camera_x = static_cast<int16_t>(leader.x - follow_offset_x);
  camera_y = static_cast<int16_t>(leader.y - follow_offset_y);
  clamp_camera();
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
  show_the_square();
  // The mouse on the middle of the square, where people pass under it.
  mouse_x = 320;
  mouse_y = 250;
  opened = true;
}

// The figures one frame queues and the share of the frame's pixels that are not black, read
// after the timed frames from a frame of their own.
void count_what_a_frame_shows(benchmark::State& state) {
  ++town_frame_counter;
  update_town_walkers();
  state.counters["figures"] = draw_list_count;
  draw_town_and_hit_test();
  const uint8_t* pixels = lock_back_buffer();
  int lit = 0;
  if (pixels != nullptr)
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) lit += pixels[x + y * surface_pitch] != 0 ? 1 : 0;
  unlock_back_buffer();
  state.counters["lit"] = lit / (640.0 * 480.0);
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
  // The target in its own terms: the share of a 60 Hz frame, in per cent.
  state.counters["pct_of_60hz"] = state.counters["x_memcpy"] * bench::frame_copy_ns() / (1e9 / 60) * 100;
  count_what_a_frame_shows(state);
}

}  // namespace

BENCHMARK(bench::BM_memcpy_frame);
BENCHMARK(BM_town_frame);
