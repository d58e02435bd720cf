/*
 * Shows an endless moving test picture in 8-bit palette indices. The palette is filled once, then
 * each pass of the loop draws into the locked back buffer and presents it, with a fade in and out
 * every 240 frames. Drawing and palette must agree on the indices: 1 to 8 bars, 15 square, 16 to
 * 255 greys.
 */
#include "devices/test_pattern.h"

#include <cstring>

#include "devices/application.h"
#include "devices/window_messages.h"
#include "engine/back_buffer.h"
#include "engine/palette.h"
#include "engine/screen_buffer.h"

namespace {

// Colour bars across the top, a grey ramp below and a square that moves one step a frame.
void draw_pattern(uint8_t* pixels, int pitch, int frame) {
  for (int y = 0; y < 480; ++y) {
    uint8_t* row = pixels + y * pitch;
    for (int x = 0; x < 640; ++x) {
      // The ramp runs from 16 at x = 0 to 255 at x = 639, where 639 * 240 / 640 is cut to 239.
      row[x] = y < 240 ? static_cast<uint8_t>(1 + x / 80) : static_cast<uint8_t>(16 + x * 240 / 640);
    }
  }
  // Wraps at 576 so the 64-pixel square stays inside the row: frame 143 gives 572, frame 144 gives
  // 0.
  int left = (frame * 4) % (640 - 64);
  for (int y = 300; y < 364; ++y) std::memset(pixels + y * pitch + left, 15, 64);
}

void set_pattern_palette() {
  static const uint8_t bars[8][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                     {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {32, 32, 32}};
  std::memset(base_palette, 0, sizeof base_palette);
  for (int i = 0; i < 8; ++i) std::memcpy(base_palette[1 + i], bars[i], 3);
  base_palette[15][0] = base_palette[15][1] = base_palette[15][2] = 255;
  for (int i = 16; i < 256; ++i) {
    uint8_t v = static_cast<uint8_t>((i - 16) * 255 / 239);
    base_palette[i][0] = base_palette[i][1] = base_palette[i][2] = v;
  }
  for (int i = 0; i < 256; ++i) {
    app->display->display_entries[i] = {base_palette[i][0], base_palette[i][1], base_palette[i][2], 0};
  }
}

void draw_frame(int frame) {
  uint8_t* pixels = lock_back_buffer();
  if (pixels != nullptr) draw_pattern(pixels, surface_pitch, frame);
  unlock_back_buffer();
}

}  // namespace

void run_test_pattern() {
  app = new GameApplication();
  app->create_display(1, handle_window_message);
  app->start();
  app->set_option(0);
  allocate_screen_buffer();
  clear_screen();
  query_surface_pitch();
  set_pattern_palette();
  for (int frame = 0;; ++frame) {
    // The fades show the palette steps over a still picture.
    if (frame % 240 == 0) {
      // Presented before fade_in, so the fade already has this cycle's picture on screen.
      draw_frame(frame);
      present_frame();
      app->display->fade_in();
      apply_brightness();
    }
    poll_click();
    draw_frame(frame);
    present_frame();
    if (frame % 240 == 239) app->display->fade_out();
  }
}
