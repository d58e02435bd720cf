// The costliest frame of the cell-pattern choreographies: the bursts around a caster (kind 9)
// fill the four rings around it with 80 figures, all playing among 20 units, so one effect frame
// copies the map window, queues and sorts a full draw list and draws every figure behind the
// masks. Against a memcpy of one 640 x 480 frame; the present is not timed.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "battle/battle_state.h"
#include "battle/effect_library.h"
#include "battle/effects/effect_frame.h"
#include "battle/effects/effect_steps.h"
#include "battle/map_view/actor_motion.h"
#include "battle/map_view/draw_list.h"
#include "battle/map_view/map_view.h"
#include "battle/map_view/range_shapes.h"
#include "battle/sprite_kinds.h"
#include "battle/stage_files.h"
#include "devices/application.h"
#include "devices/window_messages.h"
#include "engine/actor.h"
#include "engine/camera.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "engine/screen_buffer.h"
#include "frame_baseline.h"
#include "platform/platform.h"

namespace {

constexpr int CASTER = 1;

void open_battle_with_bursts() {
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
  set_camera_position(cell_positions[cell_index(75, 63)].x, cell_positions[cell_index(75, 63)].y);
  actor_count = 1;
  for (int i = 0; i < 20; ++i)
    add_battle_actor(74 + i % 5, 58 + i / 5 * 3, i % 2, i % 2 == 0 ? SIDE_PARTY : SIDE_ENEMY,
                     i % 2 == 0 ? 0 : 5, 1 + i % 8, 2);
  const uint16_t base = sprite_kind_count;
  load_lfs_set32("magics.lfs", &next_effect_image_slot, 9);
  const EffectCall call{0, 9, 2, base, CASTER, CASTER};
  const int cx = actor_table[CASTER].cell_x;
  const int cy = actor_table[CASTER].cell_y;
  for (int r = 4; r >= 1; --r)
    walk_ring(cx, cy, r, [&](int x, int y) {
      // Frozen on a frame of their own: drawn every frame, none ever ending.
      const int n = add_figure_on_cell(call, base, x, y, 2, 0, 2);
      if (n >= 0) actor_table[n].anim_counter = static_cast<int16_t>(n % 8);
    });
  mouse_x = 320;
  mouse_y = 240;
}

void BM_caster_bursts_frame(benchmark::State& state) {
  open_battle_with_bursts();
  bench::run_against_memcpy(state, [] {
    queue_effect_frame();
    draw_queued_effect_frame();
  });
  queue_effect_frame();
  state.counters["queued"] = draw_list_count;
  draw_queued_effect_frame();
}

}  // namespace

BENCHMARK(bench::BM_memcpy_frame);
BENCHMARK(BM_caster_bursts_frame);
