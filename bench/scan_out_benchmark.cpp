// What a player sees, against a memcpy of one 640 x 480 frame in the same run (counter
// "x_memcpy") and a plain reference beside each: the SDL scan-out of a frame (the dummy video
// driver, no window shown), the movie's stretch onto the screen and a PNG capture.
// Targets: scan-out at most 0.5 ms a frame; the movie stretch at most 0.5 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "devices/movie_players.h"
#include "frame_baseline.h"
#include "platform/display.h"
#include "platform/internal.h"
#include "platform/platform.h"

namespace {

using bench::run_against_memcpy;

// A frame of every index and a palette of distinct colours: nothing for a coder to shortcut.
platform::CapturedFrame noisy_frame() {
  platform::CapturedFrame f;
  f.bits_per_pixel = 8;
  f.pixels.resize(640 * 480);
  uint32_t seed = 1;
  for (uint8_t& p : f.pixels) {
    seed = seed * 1103515245u + 12345u;
    p = static_cast<uint8_t>(seed >> 16);
  }
  for (int i = 0; i < 256; ++i)
    f.palette.push_back(
        {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7), 0});
  return f;
}

BENCHMARK(bench::BM_memcpy_frame);

// The scan-out through the SDL backend: the dummy driver's software renderer takes the texture.
void BM_sdl_scan_out(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  platform::Settings s;
  s.backend = platform::Backend::sdl;
  s.windowed = true;
  s.scale = 1;
  platform::configure(s);
  if (!platform::internal::sdl_open_window("scan-out")) {
    state.SkipWithError("no SDL dummy video driver");
    return;
  }
  const platform::CapturedFrame frame = noisy_frame();
  run_against_memcpy(state, [&] { platform::internal::sdl_scan_out(frame); });
  platform::internal::sdl_shutdown();
}
BENCHMARK(BM_sdl_scan_out)->Unit(benchmark::kMicrosecond);

// The reference: the frame through its palette into RGB triples, as a capture reads it.
void BM_frame_to_rgb_reference(benchmark::State& state) {
  const platform::CapturedFrame frame = noisy_frame();
  std::vector<uint8_t> rgb(640 * 480 * 3);
  run_against_memcpy(state, [&] {
    platform::internal::frame_to_rgb(frame, rgb.data());
    benchmark::DoNotOptimize(rgb.data());
  });
}
BENCHMARK(BM_frame_to_rgb_reference)->Unit(benchmark::kMicrosecond);

// The movie's frames (320 x 120 doubled, and 640 x 240 as it is) onto the 640 x 480 16-bit
// screen's top 240 rows.
void BM_movie_stretch(benchmark::State& state) {
  const int src_w = static_cast<int>(state.range(0)), src_h = src_w * 3 / 8;
  std::vector<uint8_t> src(static_cast<size_t>(src_w) * src_h * 2, 0x5A), dst(640 * 480 * 2);
  run_against_memcpy(state, [&] {
    stretch_blit_rgb565(src.data(), src_w * 2, src_w, src_h, dst.data(), 1280, 640, 480, 640, 240);
    benchmark::DoNotOptimize(dst.data());
  });
}
BENCHMARK(BM_movie_stretch)->ArgName("source_width")->Arg(320)->Arg(640)->Unit(benchmark::kMicrosecond);

// The reference: the nearest source pixel worked out with a division per pixel.
void BM_movie_stretch_dividing_reference(benchmark::State& state) {
  const int src_w = static_cast<int>(state.range(0)), src_h = src_w * 3 / 8;
  std::vector<uint8_t> src(static_cast<size_t>(src_w) * src_h * 2, 0x5A), dst(640 * 480 * 2);
  run_against_memcpy(state, [&] {
    for (int y = 0; y < 240; ++y) {
      const uint8_t* src_row =
          src.data() + static_cast<ptrdiff_t>(static_cast<int64_t>(y) * src_h / 240) * src_w * 2;
      uint8_t* dst_row = dst.data() + static_cast<ptrdiff_t>(y) * 1280;
      for (int x = 0; x < 640; ++x) {
        const int sx = static_cast<int>(static_cast<int64_t>(x) * src_w / 640);
        dst_row[2 * x] = src_row[2 * sx];
        dst_row[2 * x + 1] = src_row[2 * sx + 1];
      }
    }
    benchmark::DoNotOptimize(dst.data());
  });
}
BENCHMARK(BM_movie_stretch_dividing_reference)
    ->ArgName("source_width")
    ->Arg(320)
    ->Arg(640)
    ->Unit(benchmark::kMicrosecond);

// A capture of a new frame each time, and of a frame equal to the one before (most of a run).
void BM_png_capture(benchmark::State& state) {
  const bool repeated = state.range(0) == 1;
  platform::CapturedFrame frame = noisy_frame();
  const std::string path = "/tmp/talv-bench-capture-" + std::to_string(getpid()) + ".png";
  run_against_memcpy(state, [&] {
    if (!repeated) frame.pixels[0] = static_cast<uint8_t>(frame.pixels[0] + 1);
    benchmark::DoNotOptimize(platform::write_frame_png(frame, path.c_str()));
  });
  std::remove(path.c_str());
}
BENCHMARK(BM_png_capture)->ArgName("repeated")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
