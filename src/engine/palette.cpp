#include "engine/palette.h"

#include <algorithm>

#include "devices/application.h"
#include "story/options.h"

uint8_t base_palette[256][3];
uint8_t work_palette[256][3];

void set_palette_rgb(const uint8_t* rgb) {
  if (app == nullptr || app->display == nullptr) return;
  PaletteEntry entries[256];
  for (int i = 0; i < 256; ++i) {
    entries[i] = {rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2], 0};
    app->display->display_entries[i] = entries[i];
  }
  app->display->set_palette_entries(0, 256, entries);
}

void apply_brightness() {
  if (brightness >= 255) brightness = 255;
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) {
      work_palette[i][c] = static_cast<uint8_t>(std::clamp(base_palette[i][c] + brightness, 0, 255));
    }
  }
  set_palette_rgb(&work_palette[0][0]);
}
