// Screenshot coding of a noisy and a flat screen, against a plain copy of one frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/screenshot.h"

namespace {

struct Frame {
  Frame() : pixels(640 * 480, 0) { view = PixelView{pixels.data(), 640, 640, 480}; }
  std::vector<uint8_t> pixels;
  PixelView view;
};

uint8_t palette[256][3];

void BM_MemcpyFrame(benchmark::State& state) {
  Frame from, to;
  for (auto _ : state) {
    std::memcpy(to.pixels.data(), from.pixels.data(), from.pixels.size());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyFrame);

void BM_ScreenshotNoisy(benchmark::State& state) {
  Frame frame;
  uint32_t seed = 7;
  for (uint8_t& p : frame.pixels) p = static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
  const PcxHeader header = screenshot_header();
  for (auto _ : state) benchmark::DoNotOptimize(encode_screenshot(frame.view, header, palette));
}
BENCHMARK(BM_ScreenshotNoisy);

void BM_ScreenshotFlat(benchmark::State& state) {
  Frame frame;
  std::memset(frame.pixels.data(), 17, frame.pixels.size());
  const PcxHeader header = screenshot_header();
  for (auto _ : state) benchmark::DoNotOptimize(encode_screenshot(frame.view, header, palette));
}
BENCHMARK(BM_ScreenshotFlat);

}  // namespace
