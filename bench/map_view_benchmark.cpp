// One whole battle frame on the headless display, without its present: the map window copied
// from the map picture, every figure queued, sorted and drawn behind the masks, a range painted
// into the map, the status bar and the cursor. Against a memcpy of one 640 x 480 frame, with 30
// and with 100 figures (the draw list's capacity) standing in the view.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "battle/battle_state.h"
#include "battle/map_view/actor_motion.h"
#include "battle/map_view/draw_list.h"
#include "battle/map_view/map_view.h"
#include "battle/map_view/range_shapes.h"
#include "battle/map_view/view_state.h"
#include "battle/sprite_kinds.h"
#include "battle/stage_files.h"
#include "devices/application.h"
#include "devices/window_messages.h"
#include "engine/actor.h"
#include "engine/camera.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "engine/palette.h"
#include "engine/screen_buffer.h"
#include "frame_baseline.h"
#include "platform/platform.h"

namespace {

void open_battle(int figures) {
  static bool opened = false;
  if (!opened) {
    platform::Settings s = platform::settings();
    s.backend = platform::Backend::headless;
    platform::configure(s);
    app = new GameApplication();
    app->create_display(1, handle_window_message);
    allocate_screen_buffer();
    std::filesystem::current_path(TALV_DATA_DIR_EN);
    create_map_surface_and_masks();
    opened = true;
  }
  reset_map_view_modules();
  reset_stage_state(0);
  set_clip_rect(0, 0, 639, 479);
  load_stage_file("bat1.pos", STAGE_LOAD_NEW);
  load_map_view_images();
  units_block_paths = OCCUPANCY_MARK;
  set_camera_position(cell_positions[cell_index(75, 63)].x, cell_positions[cell_index(75, 63)].y);
  ActorRecord& camera = actor_table[0];
  camera.motion = MOTION_CAMERA_FAST;
  camera.state = 1;
  // Figures of the stage's hero and goblin kinds on a block of cells in the view.
  actor_count = 1;
  for (int i = 0; i < figures; ++i) {
    const int x = 70 + i % 10;
    const int y = 70 + i / 10;
    add_battle_actor(x + 1, y + 1, i % 2, i % 2 == 0 ? SIDE_PARTY : SIDE_ENEMY, i % 2 == 0 ? 0 : 5, 1 + i % 8,
                     2);
  }
  center_camera_on_actor(1 + figures / 2, 0);
  mark_ring_range(6, 1 + figures / 2, colour_white, 0, 0, 0);
  status_bar_shown = 1;
  status_bar_actor = 1;
  mouse_x = 320;
  mouse_y = 240;
}

void BM_battle_frame(benchmark::State& state) {
  open_battle(static_cast<int>(state.range(0)));
  bench::run_against_memcpy(state, [] {
    hovered_actor = NO_ACTOR;
    update_actors(0);
    benchmark::DoNotOptimize(draw_sprite_list());
    draw_status_bar();
    blit_image_clipped(mouse_x, mouse_y, CURSOR_SLOT);
  });
}

}  // namespace

BENCHMARK(bench::BM_memcpy_frame);
BENCHMARK(BM_battle_frame)->Arg(30)->Arg(100);
