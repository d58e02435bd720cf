// The palette's per-screen work against a memcpy of one 640 x 480 frame: each benchmark reports
// its time per iteration as a multiple of that copy (counter "x_memcpy"), measured in the run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "engine/palette.h"

namespace {

constexpr int W = 640, H = 480;

// Nanoseconds of one memcpy of a frame: what BM_memcpy_frame measured, which runs first (a
// copy timed outside the benchmark loop runs at a different speed than one inside it).
double memcpy_frame_ns = 0;

double frame_copy_ns() {
  if (memcpy_frame_ns == 0) {
    std::vector<uint8_t> a(W * H, 1), b(W * H);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 2000; ++i) {
      std::memcpy(b.data(), a.data(), a.size());
      benchmark::DoNotOptimize(b.data());
      benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    memcpy_frame_ns = took.count() / 2000;
  }
  return memcpy_frame_ns;
}

template <class Body>
double time_loop(benchmark::State& state, Body body) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    body();
    benchmark::ClobberMemory();
  }
  const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
  return took.count() / static_cast<double>(state.iterations());
}

template <class Body>
void run_against_memcpy(benchmark::State& state, Body body) {
  state.counters["x_memcpy"] = time_loop(state, body) / frame_copy_ns();
}

// A palette of varied colours with a cube that answers something plausible.
void load_test_palette() {
  std::vector<uint8_t> file(PALETTE_FILE_BYTES);
  for (int i = 0; i < 768; ++i) file[i] = static_cast<uint8_t>((i * 37) % 64);
  for (size_t i = 768; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 13);
  decode_palette_file(file);
}

void BM_memcpy_frame(benchmark::State& state) {
  std::vector<uint8_t> a(W * H, 1), b(W * H);
  memcpy_frame_ns = time_loop(state, [&] {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
  });
  state.counters["x_memcpy"] = 1.0;
}
BENCHMARK(BM_memcpy_frame);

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
