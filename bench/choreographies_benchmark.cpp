// The costliest frames of the full-screen, grey-out and summon choreographies on the headless
// display, without their present, against a memcpy of one 640 x 480 frame: a full-screen picture
// over the frozen backdrop (kinds 8, 22, 32 and the summon's picture), one grey-out step over
// the whole view with the sample stage's figures drawn in colour over it, and the summon's step
// back to the colours (the grey view, the figures, the step from the real view's pixels).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "battle/choreographies/grey_outs.h"
#include "battle/effects/effect_steps.h"
#include "battle/map_view/actor_motion.h"
#include "battle/map_view/map_view.h"
#include "battle/sprite_kinds.h"
#include "battle/stage_files.h"
#include "devices/application.h"
#include "devices/window_messages.h"
#include "engine/camera.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "engine/palette.h"
#include "engine/screen_buffer.h"
#include "frame_baseline.h"
#include "platform/platform.h"

namespace {

constexpr int PICTURE_SLOT = 2990;

void open_battle() {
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
  reset_stage_state(0);
  set_clip_rect(0, 0, 639, 479);
  load_stage_file("bat1.pos", STAGE_LOAD_NEW);
  set_camera_position(actor_table[1].x - 320, actor_table[1].y - 240);
  snapshot_screen();
  // A picture as large as the screen, every pixel a colour (the worst a picture can cost).
  std::vector<uint8_t> stream;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) stream.push_back(static_cast<uint8_t>(4 + (x + y) % 240));
    stream.push_back(254);
  }
  stream.push_back(253);
  alloc_image_slot(PICTURE_SLOT, static_cast<uint32_t>(stream.size()));
  std::copy(stream.begin(), stream.end(), image_pixels[PICTURE_SLOT]);
  image_width[PICTURE_SLOT] = 640;
  image_height[PICTURE_SLOT] = 480;
  opened = true;
}

// The grey-out's state as its first step finds it, without the frames of the greying.
void start_grey_view() {
  copy_map_window_to_buffer({screen_buffer, 640 * 480}, map_surface, camera_x, camera_y, 640, 480);
  for (int i = 0; i < 256; ++i) {
    fade_red[i] = static_cast<int16_t>(palette_red[i] >> 2);
    fade_green[i] = static_cast<int16_t>(palette_green[i] >> 2);
    fade_blue[i] = static_cast<int16_t>(palette_blue[i] >> 2);
    fade_grey[i] = static_cast<int16_t>((fade_red[i] + fade_green[i] + fade_blue[i]) / 3);
  }
  reset_grey_outs_state();
  grey_out_surface = create_offscreen_surface(640, 480);
  copy_buffer_to_surface({screen_buffer, 640 * 480}, grey_out_surface, 0, 0, 640, 480, 640);
}

void BM_full_screen_figure_frame(benchmark::State& state) {
  open_battle();
  bench::run_against_memcpy(state, [] {
    restore_backdrop();
    blit_image_clipped(0, 0, PICTURE_SLOT);
  });
}

void BM_grey_out_step(benchmark::State& state) {
  open_battle();
  start_grey_view();
  bench::run_against_memcpy(state, [] {
    show_grey_view();
    benchmark::DoNotOptimize(fade_to_grey_step(grey_out_surface, GREY_OUT_PIXELS));
  });
  reset_grey_outs_state();
}

void BM_summon_colour_return_step(benchmark::State& state) {
  open_battle();
  start_grey_view();
  bench::run_against_memcpy(state, [] {
    show_grey_view();
    benchmark::DoNotOptimize(fade_from_grey_step(grey_out_surface, GREY_OUT_PIXELS));
  });
  reset_grey_outs_state();
}

}  // namespace

BENCHMARK(bench::BM_memcpy_frame);
BENCHMARK(BM_full_screen_figure_frame);
BENCHMARK(BM_grey_out_step);
BENCHMARK(BM_summon_colour_return_step);
