// The palette's per-screen work against a memcpy of one 640 x 480 frame: each benchmark reports
// its time per iteration as a multiple of that copy (counter "x_memcpy"), measured in the run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "engine/palette.h"
#include "frame_baseline.h"

namespace {

constexpr int W = 640, H = 480;

using bench::run_against_memcpy;

// A palette of varied colours with a cube that answers something plausible.
void load_test_palette() {
  std::vector<uint8_t> file(PALETTE_FILE_BYTES);
  for (int i = 0; i < 768; ++i) file[i] = static_cast<uint8_t>((i * 37) % 64);
  for (size_t i = 768; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 13);
  decode_palette_file(file);
}

BENCHMARK(bench::BM_memcpy_frame);

void BM_fade_to_grey_step(benchmark::State& state) {
  load_test_palette();
  std::vector<uint8_t> pixels(W * H);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);
  run_against_memcpy(state, [&] {
    for (int j = 0; j < 256; ++j) {
      fade_red[j] = static_cast<int16_t>(palette_red[j] >> 2);
      fade_green[j] = static_cast<int16_t>(palette_green[j] >> 2);
      fade_blue[j] = static_cast<int16_t>(palette_blue[j] >> 2);
      fade_grey[j] = static_cast<int16_t>((fade_red[j] + fade_green[j] + fade_blue[j]) / 3);
    }
    benchmark::DoNotOptimize(fade_to_grey_pixels(pixels, pixels, colour_cube));
  });
}
BENCHMARK(BM_fade_to_grey_step);

void BM_build_half_blend_table(benchmark::State& state) {
  load_test_palette();
  run_against_memcpy(state, [] {
    build_half_blend_table();
    benchmark::DoNotOptimize(half_blend_table);
  });
}
BENCHMARK(BM_build_half_blend_table);

}  // namespace
