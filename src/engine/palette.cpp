/*
 * Loads 6-bit palettes into global tables, derives index-to-index lookup tables from them and
 * controls which colours the display shows. A full load has to come first, because it alone fills
 * the colour cube and the 6-bit components that the table builders rely on; the built tables stay
 * as they were after a later load until their builders run again. Loading only records the
 * display's entries, and apply_brightness is what sends colours out. The fades redraw pixels
 * through the cube, one small step per call, with their progress kept in globals.
 */
#include "engine/palette.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/options.h"
#include "devices/application.h"
#include "engine/byte_cursor.h"
#include "engine/file_layer.h"
#include "engine/map_files.h"
#include "engine/screen_buffer.h"
#include "platform/display.h"
#include "platform/platform.h"

// take_colours stores multiples of 4 here, so the brightest component is 252, not 255, and
// dividing by 4 gives back the exact 6-bit value.
uint8_t base_palette[256][3];
uint8_t work_palette[256][3];
uint8_t palette_red[256];
uint8_t palette_green[256];
uint8_t palette_blue[256];
// A colours-only load leaves these alone, so after one they can describe a different palette from
// base_palette. The remaps and half blends follow these, the shade tables follow base_palette.
uint16_t palette6_red[256];
uint16_t palette6_green[256];
uint16_t palette6_blue[256];
uint8_t colour_cube[COLOUR_CUBE_BYTES];

uint8_t shade_tables[10][256];
const uint8_t tint_factors[10][3] = {
    {9, 4, 4},  {7, 7, 8}, {4, 4, 9}, {6, 6, 6}, {6, 5, 5},
    {10, 6, 4}, {5, 3, 2}, {9, 4, 9}, {4, 9, 9}, {9, 9, 4},
};
uint8_t colour_remaps[4][256];
uint8_t half_blend_table[256 * 256];

uint8_t colour_white;
uint8_t colour_yellow;
uint8_t colour_blue;
uint8_t colour_red;
uint8_t colour_green;

uint8_t ui_text_colour;
uint8_t ui_red;
uint8_t ui_dark;
uint8_t ui_yellow;

// The fade kernels move red, green and blue in place, so the progress of an effect lives here
// between calls. They read fade_grey as the target and do not change it.
int16_t fade_red[256];
int16_t fade_green[256];
int16_t fade_blue[256];
int16_t fade_grey[256];

namespace {

void set_display_entry(int index, uint8_t red, uint8_t green, uint8_t blue) {
  // Without a display the colours still reach the tables, so palette bytes can be decoded before a
  // display exists.
  if (app == nullptr || app->display == nullptr) return;
  app->display->display_entries[index] = PaletteEntry{red, green, blue, 0};
}

// A palette file's component byte as a 6-bit value: one above 63 is the brightest, 63, as the
// colour cube takes it.
uint16_t component6(uint8_t byte) { return std::min<uint16_t>(byte, 63); }

// The 8-bit colours of a palette file's 768 bytes into base_palette and the display's entries.
void take_colours(std::span<const uint8_t> rgb6) {
  for (int i = 0; i < 256; ++i) {
    // The limit is applied before the multiplication, which keeps the result within a byte: 40
    // becomes 160, while 70 is first cut to 63 and becomes 252.
    for (int c = 0; c < 3; ++c) base_palette[i][c] = static_cast<uint8_t>(component6(rgb6[i * 3 + c]) * 4);
    set_display_entry(i, base_palette[i][0], base_palette[i][1], base_palette[i][2]);
  }
}

// These are palette indices, not colours, found through the cube. They therefore hold only for the
// palette whose cube is loaded at the time of the call.
void compute_standard_colours() {
  colour_white = lookup_colour_cube(63, 63, 63);
  colour_yellow = lookup_colour_cube(53, 53, 23);
  colour_blue = lookup_colour_cube(23, 23, 60);
  colour_red = lookup_colour_cube(60, 25, 20);
  colour_green = lookup_colour_cube(24, 60, 15);
}

// Reads the file in full; a missing or unreadable one ends the program.
std::vector<uint8_t> read_palette_file(const char* name) {
  std::vector<uint8_t> bytes;
  if (!read_whole_file(name, &bytes)) fail_data_file(name, "missing or unreadable");
  return bytes;
}

// Moves the component by 1 toward its target; 1 when it had to move.
int step_toward(int16_t* value, int target) {
  if (*value == target) return 0;
  *value = static_cast<int16_t>(*value < target ? *value + 1 : *value - 1);
  return 1;
}

}  // namespace

bool decode_palette_file(std::span<const uint8_t> bytes) {
  if (bytes.size() < PALETTE_FILE_BYTES) return false;
  // This must precede the loop below, which copies the 8-bit components out of base_palette.
  take_colours(bytes.first(PALETTE_COLOUR_BYTES));
  for (int i = 0; i < 256; ++i) {
    palette6_red[i] = component6(bytes[i * 3]);
    palette6_green[i] = component6(bytes[i * 3 + 1]);
    palette6_blue[i] = component6(bytes[i * 3 + 2]);
    palette_red[i] = base_palette[i][0];
    palette_green[i] = base_palette[i][1];
    palette_blue[i] = base_palette[i][2];
  }
  std::memcpy(colour_cube, bytes.data() + PALETTE_COLOUR_BYTES, COLOUR_CUBE_BYTES);
  // Has to follow the copy of the cube, or the standard colours would be looked up in the previous
  // palette's cube.
  compute_standard_colours();
  return true;
}

bool decode_palette_colours(std::span<const uint8_t> bytes) {
  if (bytes.size() < PALETTE_COLOUR_BYTES) return false;
  take_colours(bytes.first(PALETTE_COLOUR_BYTES));
  return true;
}

void load_palette(const char* name) {
  std::vector<uint8_t> bytes = read_palette_file(name);
  if (!decode_palette_file(bytes)) fail_data_file(name, "shorter than its colours and colour cube");
}

void load_palette_colours(const char* name) {
  std::vector<uint8_t> bytes = read_palette_file(name);
  if (!decode_palette_colours(bytes)) fail_data_file(name, "shorter than its 256 colours");
}

void set_palette_rgb(const uint8_t* rgb) {
  // With no display nothing is applied, yet apply_brightness has already filled work_palette by
  // then.
  if (app == nullptr || app->display == nullptr) return;
  PaletteEntry entries[256];
  for (int i = 0; i < 256; ++i) {
    entries[i] = {rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2], 0};
    app->display->display_entries[i] = entries[i];
  }
  app->display->set_palette_entries(0, 256, entries);
}

void apply_brightness() {
  // The cap is written back to the option itself, so a later write_options stores the capped
  // value. Negative values are not limited here, only their effect on each component.
  if (brightness >= 255) brightness = 255;
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) {
      // The sum always starts from base_palette, so repeated calls do not add up. With brightness
      // 10 a component of 252 gives 262 and is shown as 255; with -50 a component of 20 is shown
      // as 0.
      work_palette[i][c] = static_cast<uint8_t>(std::clamp(base_palette[i][c] + brightness, 0, 255));
    }
  }
  set_palette_rgb(&work_palette[0][0]);
}

uint8_t lookup_colour_cube(int red, int green, int blue) {
  // The cube ends at 63: a brighter component is the brightest there is, not black.
  return colour_cube[std::clamp(red, 0, 63) * 4096 + std::clamp(green, 0, 63) * 64 + std::clamp(blue, 0, 63)];
}

// Compares with the components of the last full palette load. Since those reach at most 252, a
// request for (255, 255, 255) matches exactly nowhere; an entry of (252, 252, 252) is 9 away and
// wins as the closest possible.
uint8_t nearest_palette_index(int red, int green, int blue) {
  int best = 0;
  int best_distance = 1 << 30;
  for (int i = 0; i < 256; ++i) {
    const int distance = std::abs(palette_red[i] - red) + std::abs(palette_green[i] - green) +
                         std::abs(palette_blue[i] - blue);
    if (distance == 0) return static_cast<uint8_t>(i);
    if (distance < best_distance) {
      best_distance = distance;
      best = i;
    }
  }
  return static_cast<uint8_t>(best);
}

void build_shade_tables() {
  for (int k = 0; k < 10; ++k) {
    for (int i = 0; i < 256; ++i) {
      // Multiplying before dividing by 10 keeps the precision that whole-number tenths would lose.
      // For a base colour of (200, 100, 40), table 0 with factors 9, 4, 4 first gets (50, 25, 10)
      // and then looks up (45, 10, 4).
      const int r = base_palette[i][0] / 4 * tint_factors[k][0] / 10;
      const int g = base_palette[i][1] / 4 * tint_factors[k][1] / 10;
      const int b = base_palette[i][2] / 4 * tint_factors[k][2] / 10;
      shade_tables[k][i] = lookup_colour_cube(r, g, b);
    }
  }
}

void build_colour_remaps() {
  static constexpr int additions[3][3] = {{7, 13, 15}, {20, 20, 2}, {25, 2, 2}};
  for (int i = 0; i < 256; ++i) {
    for (int k = 0; k < 3; ++k) {
      // Remaps 0 to 2 brighten by a fixed amount per component, stopping at 63: with the second
      // row of additions a red of 50 becomes 63 instead of 70.
      colour_remaps[k][i] = lookup_colour_cube(std::min(palette6_red[i] + additions[k][0], 63),
                                               std::min(palette6_green[i] + additions[k][1], 63),
                                               std::min(palette6_blue[i] + additions[k][2], 63));
    }
    // Remap 3 drops the hue by giving all three components their average, rounded down: (63, 30,
    // 0) becomes grey level 31.
    const int m = (palette6_red[i] + palette6_green[i] + palette6_blue[i]) / 3;
    colour_remaps[3][i] = lookup_colour_cube(m, m, m);
  }
}

void build_half_blend_table() {
  // Shifting the signed difference rounds downward, so the order of the two colours does not
  // matter: 5 with 10 gives 5 + 2 = 7, and 10 with 5 gives 10 - 3 = 7.
  auto half = [](int a, int b) { return std::clamp(a + ((b - a) >> 1), 0, 63); };
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      half_blend_table[a * 256 + b] = lookup_colour_cube(half(palette6_red[a], palette6_red[b]),
                                                         half(palette6_green[a], palette6_green[b]),
                                                         half(palette6_blue[a], palette6_blue[b]));
    }
  }
}

ColourSpace current_colour_space() { return {palette6_red, palette6_green, palette6_blue, colour_cube}; }

platform::Surface* create_offscreen_surface(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  auto* surface = new platform::Surface(width, height, 8);
  surface->set_colour_key(0);
  return surface;
}

// A null surface is accepted, so the result of a refused create_offscreen_surface can be passed
// here unchecked.
void release_offscreen_surface(platform::Surface* surface) { delete surface; }

void copy_buffer_to_surface(std::span<const uint8_t> source, platform::Surface* surface, int x, int y,
                            int width, int height, int stride) {
  if (surface == nullptr || width <= 0 || height <= 0 || x < 0 || y < 0 || stride < 0) return;
  uint8_t* pixels = surface->lock();
  if (pixels == nullptr) return;
  const size_t surface_bytes = surface->bytes().size();
  for (int row = y; row < y + height; ++row) {
    // Source and surface offsets differ because the rows are spaced differently: at x 0 and row 2,
    // with stride 800 and width 640, bytes move from 1600 to 1280. Widening before multiplying
    // keeps large offsets from overflowing an int.
    const size_t from = static_cast<size_t>(row) * static_cast<size_t>(stride) + static_cast<size_t>(x);
    const size_t to = static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(x);
    const size_t count = static_cast<size_t>(width);
    // Offsets do not shrink from row to row, so once a row does not fit, no later one will. Rows
    // already copied stay, and leaving only the loop ensures the surface is still unlocked.
    if (from + count > source.size() || to + count > surface_bytes) break;
    std::memcpy(pixels + to, source.data() + from, count);
  }
  surface->unlock();
}

void copy_map_window_to_buffer(std::span<uint8_t> destination, platform::Surface* surface, int x, int y,
                               int width, int height) {
  if (surface == nullptr || width <= 0 || height <= 0 || x < 0 || y < 0) return;
  uint8_t* pixels = surface->lock();
  if (pixels == nullptr) return;
  const size_t surface_bytes = surface->bytes().size();
  for (int row = 0; row < height; ++row) {
    // The window's corner applies to the surface alone; the destination is filled from its first
    // byte. With map_width 2400 and the corner at (100, 50), row 0 goes from 120100 to 0 and row 1
    // from 122500 to 640.
    const size_t from = static_cast<size_t>(y + row) * map_width + static_cast<size_t>(x);
    const size_t to = static_cast<size_t>(row) * 640;
    const size_t count = static_cast<size_t>(width);
    if (from + count > surface_bytes || to + count > destination.size()) break;
    std::memcpy(destination.data() + to, pixels + from, count);
  }
  surface->unlock();
}

namespace {

void fade_pixels(std::span<uint8_t> pixels, std::span<const uint8_t> source, const uint8_t* cube) {
  const size_t count = std::min(pixels.size(), source.size());
  for (size_t p = 0; p < count; ++p) {
    // The index is read before the pixel is written, which is what lets both spans be the same
    // memory.
    const uint8_t i = source[p];
    pixels[p] = cube[std::clamp<int>(fade_red[i], 0, 63) * 4096 + std::clamp<int>(fade_green[i], 0, 63) * 64 +
                     std::clamp<int>(fade_blue[i], 0, 63)];
  }
}

}  // namespace

// Draws first and moves the components afterwards, so 1 is returned only by a call that drew the
// final colours. A component at 40 with grey 37 moves in three calls, and the fourth returns 1 if
// nothing else moves.
int fade_to_grey_pixels(std::span<uint8_t> pixels, std::span<const uint8_t> source, const uint8_t* cube) {
  fade_pixels(pixels, source, cube);
  int moving = 0;
  for (int j = 0; j < 256; ++j) {
    // The or-assignment evaluates step_toward every time, so all three components advance even
    // when an earlier one has already reported movement.
    moving |= step_toward(&fade_red[j], fade_grey[j]);
    moving |= step_toward(&fade_green[j], fade_grey[j]);
    moving |= step_toward(&fade_blue[j], fade_grey[j]);
  }
  return moving == 0 ? 1 : 0;
}

int fade_from_grey_pixels(std::span<uint8_t> pixels, std::span<const uint8_t> source, const uint8_t* cube) {
  fade_pixels(pixels, source, cube);
  int moving = 0;
  for (int j = 0; j < 256; ++j) {
    // The shift turns the 8-bit component back into its 6-bit value, 252 into 63, matching the
    // scale of the working components.
    moving |= step_toward(&fade_red[j], palette_red[j] >> 2);
    moving |= step_toward(&fade_green[j], palette_green[j] >> 2);
    moving |= step_toward(&fade_blue[j], palette_blue[j] >> 2);
  }
  return moving == 0 ? 1 : 0;
}

int fade_to_grey_step(platform::Surface* surface, int pixel_count) {
  // Bad arguments report completion, so a caller repeating until 1 stops. A failed lock below
  // returns 0 without moving the components, so the same step can be tried again.
  if (surface == nullptr || pixel_count < 0) return 1;
  uint8_t* pixels = surface->lock();
  if (pixels == nullptr) return 0;
  std::span<uint8_t> shown(pixels, std::min(static_cast<size_t>(pixel_count), surface->bytes().size()));
  // The surface is its own source, so each call takes the indices left by the call before, and the
  // original picture is gone from the surface after the first step.
  const int done = fade_to_grey_pixels(shown, shown, colour_cube);
  surface->unlock();
  return done;
}

int fade_from_grey_step(platform::Surface* surface, int pixel_count) {
  if (surface == nullptr || pixel_count < 0) return 1;
  uint8_t* pixels = surface->lock();
  if (pixels == nullptr) return 0;
  size_t count = std::min(static_cast<size_t>(pixel_count), surface->bytes().size());
  // With no screen buffer nothing is drawn, but the components still move, so the fade reaches its
  // end after the usual number of calls.
  if (screen_buffer == nullptr) count = 0;
  // Limits the reading of screen_buffer to 640 x 480 = 307200 bytes, even when the surface is
  // larger.
  count = std::min<size_t>(count, 640 * 480);
  std::span<uint8_t> shown(pixels, count);
  const int done = fade_from_grey_pixels(shown, std::span<const uint8_t>(screen_buffer, count), colour_cube);
  surface->unlock();
  return done;
}
