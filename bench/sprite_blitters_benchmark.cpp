// The blitters against a memcpy of one 640 x 480 frame: each benchmark reports its time per
// iteration as a multiple of that copy (counter "x_memcpy"), measured in the same run.
// Target: 100 masked figures of 64 x 96 in at most 60 frame copies.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/byte_cursor.h"
#include "engine/sprite_blitters.h"
#include "frame_baseline.h"

namespace {

// Runs the sprite blitters over whole 640 x 480 frames and over a crowd of small figures. The
// full-screen stream is read from the data set, while the figure, the map mask and the colour
// tables are computed from fixed formulas. Each benchmark builds its inputs first and hands
// run_against_memcpy a lambda holding just the drawing, so that setup stays out of that work.
constexpr int W = 640, H = 480;

using bench::run_against_memcpy;

// The first frame of the built data set's full-screen sprite file.
std::vector<uint8_t> full_screen_stream() {
  std::ifstream in(std::string(TALV_DATA_DIR_EN) + "/samples/screen.spr", std::ios::binary);
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ByteCursor cursor(file);
  uint16_t count, width, height;
  uint32_t size;
  std::span<const uint8_t> stream;
  // The || chain fixes the read order: count, size, width, height, then size bytes of stream, so
  // size leaves out the width and height. A file that can't be opened gives an empty vector, and
  // the first read already fails.
  if (!cursor.read_u16(&count) || !cursor.read_u32(&size) || !cursor.read_u16(&width) ||
      !cursor.read_u16(&height) || !cursor.read_bytes(size, &stream)) {
    throw std::runtime_error("samples/screen.spr missing from the data set");
  }
  // The span points into the local file buffer, so the bytes are copied out before that buffer
  // goes away.
  return std::vector<uint8_t>(stream.begin(), stream.end());
}

// A figure of 64 x 96: a shadow ellipse (code 2), an outline (code 3) and a body of colours.
std::vector<uint8_t> figure_stream() {
  std::vector<uint8_t> s;
  for (int y = 0; y < 96; ++y) {
    // The figure widens downwards: half runs from 10 in row 0 to 31 in row 95. Row 0 thus skips 22
    // pixels and draws 20, and row 95 skips 1 and draws 62.
    const int half = 10 + (y * 22) / 96;
    const int left = 32 - half;
    if (left > 0) {
      s.push_back(0);
      s.push_back(static_cast<uint8_t>(left));
    }
    for (int x = 0; x < 2 * half; ++x) {
      const bool edge = x == 0 || x == 2 * half - 1;
      // Rows 89 to 95 are all shadow. Body colours stay within 100 to 115, clear of the codes 0,
      // 2, 3, 253 and 254 that this stream uses.
      s.push_back(y > 88 ? 2 : edge ? 3 : static_cast<uint8_t>(100 + (x + y) % 16));
    }
    s.push_back(254);
  }
  s.push_back(253);
  return s;
}

struct Screen {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(W * H, 50);
  PixelView view{pixels.data(), W, W, H};
};

// Entry i holds 255 - i, so 100 becomes 155 and no value maps to itself: every lookup gives a
// different colour.
std::vector<uint8_t> identity_table() {
  std::vector<uint8_t> t(256);
  for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(255 - i);
  return t;
}

BENCHMARK(bench::BM_memcpy_frame);

void BM_draw_rle_full_screen(benchmark::State& state) {
  Screen screen;
  const std::vector<uint8_t> stream = full_screen_stream();
  run_against_memcpy(state, [&] { draw_rle(screen.view, stream, 0); });
}
BENCHMARK(BM_draw_rle_full_screen);

// A map's occlusion mask as the builder lays them out: clear ground, with the solid shapes of
// towers (32 x 90) and tree crowns (64 x 48) scattered over it, about a sixth of the pixels.
std::vector<uint8_t> realistic_mask() {
  std::vector<uint8_t> mask(300 * 1800);
  // Sets one bit per covered pixel, the highest bit being the leftmost: x = 10 sets 0x20 in byte 1
  // of its row. Shapes that cross the right or bottom edge of the map are cut off there.
  auto cover = [&](int px, int py, int w, int h) {
    for (int y = py; y < py + h && y < 1800; ++y)
      for (int x = px; x < px + w && x < 2400; ++x)
        mask[static_cast<size_t>(y) * 300 + x / 8] |= 0x80 >> (x % 8);
  };
  uint32_t seed = 5;
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % n);
  };
  for (int i = 0; i < 400; ++i) {
    if (i % 2 == 0) {
      cover(next(2400), next(1800), 32, 90);
    } else {
      cover(next(2400), next(1800), 64, 48);
    }
  }
  return mask;
}

// 100 figures over a realistic map mask.
void BM_masked_figures(benchmark::State& state) {
  Screen screen;
  const std::vector<uint8_t> stream = figure_stream();
  const std::vector<uint8_t> mask = realistic_mask();
  const std::vector<uint8_t> shade = identity_table();
  const std::vector<uint8_t> remap = identity_table();
  const int kind = static_cast<int>(state.range(0));
  run_against_memcpy(state, [&] {
    for (int f = 0; f < 100; ++f) {
      // A grid of ten by ten overlapping figures. The last starts at (513, 342) and ends before
      // column 577 and row 438, so all stay inside the frame.
      const int x = (f % 10) * 57, y = (f / 10) * 38;
      // The screen's corner lies at map pixel (400, 300). Figure 1 at x = 57 falls on column 457,
      // which is byte 57, bit 1 of row 300, so its byte index is 90057.
      const MaskCursor cursor{mask, static_cast<size_t>((y + 300) * 300 + (x + 400) / 8), 300, (x + 400) & 7};
      const int64_t offset = x + static_cast<int64_t>(y) * W;
      switch (kind) {
        case 0:
          draw_rle_masked_shadow(screen.view, stream, offset, cursor, shade.data());
          break;
        case 1:
          draw_rle_masked_remap(screen.view, stream, offset, cursor, remap.data());
          break;
        case 2:
          draw_rle_masked_outline(screen.view, stream, offset, cursor, shade.data(), 7);
          break;
        default:
          draw_rle_masked_outline_remap(screen.view, stream, offset, cursor, 7, remap.data());
          break;
      }
    }
  });
}
BENCHMARK(BM_masked_figures)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->ArgNames({"shadow_remap_outline_outlineremap"});

struct Colours {
  Colours() : cube(64 * 64 * 64), blend(65536) {
    for (int i = 0; i < 256; ++i) {
      red[i] = static_cast<uint16_t>(i % 64);
      green[i] = static_cast<uint16_t>((i / 4) % 64);
      blue[i] = static_cast<uint16_t>((i * 7) % 64);
    }
    for (size_t i = 0; i < cube.size(); ++i) cube[i] = static_cast<uint8_t>(i * 31);
    // The index is a pair of bytes and the entry their exclusive or: 0x1234 gives 0x12 ^ 0x34 =
    // 0x26.
    for (size_t i = 0; i < blend.size(); ++i) blend[i] = static_cast<uint8_t>(i ^ (i >> 8));
  }
  // The cube goes in as a bare pointer, so the Colours object has to outlive the draw that uses
  // this.
  ColourSpace space() const { return {red, green, blue, cube.data()}; }
  uint16_t red[256], green[256], blue[256];
  std::vector<uint8_t> cube, blend;
};

void BM_translucent_full_screen(benchmark::State& state) {
  Screen screen;
  Colours colours;
  const std::vector<uint8_t> stream = full_screen_stream();
  const std::vector<uint8_t> under(W * H, 77);
  run_against_memcpy(state, [&] {
    draw_rle_blend(screen.view, stream, 0, under,
                   std::span<const uint8_t, 65536>(colours.blend.data(), 65536));
  });
}
BENCHMARK(BM_translucent_full_screen);

void BM_tinted_full_screen(benchmark::State& state) {
  Screen screen;
  Colours colours;
  const std::vector<uint8_t> stream = full_screen_stream();
  // Each byte has four clear bits and then four set ones, so the mask changes every four pixels
  // along a row.
  std::vector<uint8_t> mask(300 * 1800, 0x0F);
  TintParameters tint;
  tint.alpha = 64;
  tint.red_delta = 5;
  tint.mask = mask;
  // Counted in pixels, not in bytes as for MaskCursor: row 100, column 80 is 240080. The frame
  // then ends before row 580 and column 720, well within the mask.
  tint.mask_index = 100 * 2400 + 80;
  tint.mask_row_bits = 2400;
  run_against_memcpy(state, [&] { draw_rle_tinted(screen.view, stream, 0, tint, colours.space()); });
}
BENCHMARK(BM_tinted_full_screen);

void BM_shadow_full_screen(benchmark::State& state) {
  Screen screen;
  Colours colours;
  const std::vector<uint8_t> stream = full_screen_stream();
  // Kept apart from the screen and const, so these pixels are the same in every iteration,
  // whatever the last draw left behind.
  const std::vector<uint8_t> under(W * H, 77);
  run_against_memcpy(state, [&] { draw_rle_shadow_from(screen.view, stream, 0, under, colours.space()); });
}
BENCHMARK(BM_shadow_full_screen);

}  // namespace
