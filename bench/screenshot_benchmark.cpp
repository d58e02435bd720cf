// Screenshot coding of a noisy and a flat screen, against a plain copy of one frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "devices/application.h"
#include "devices/window_messages.h"
#include "engine/screenshot.h"
#include "platform/platform.h"
#include "platform/script.h"

namespace {

// Times the coding of two opposite 640 x 480 pictures, pseudo-random bytes and one repeated value,
// first through encode_screenshot on a private Frame and then through save_screenshot on the back
// buffer of a GameApplication. The second route works through global state, so app, the painted
// back buffer and the current folder must be ready before its timed loop starts.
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
    // Nothing reads the target frame, so without this the compiler could drop the copy.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyFrame);

void BM_ScreenshotNoisy(benchmark::State& state) {
  Frame frame;
  uint32_t seed = 7;
  // The product wraps at 32 bits, and the top byte is taken because the low bits of such a
  // generator repeat quickly. From seed 7 the state becomes 1025555898, so the first pixel is 61
  // in every run.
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

// save_screenshot itself on the headless display, in a folder of its own: coding, the 32 KB
// writes and the file. Each shot is removed again outside the timing, so every run writes
// talv0.pcx.
void save_screenshots(benchmark::State& state, void (*paint)(uint8_t* pixels)) {
  platform::Settings settings;
  settings.backend = platform::Backend::headless;
  platform::configure(settings);
  platform::reset_for_tests();
  platform::set_input_script({});
  app = new GameApplication();
  app->create_display(1, handle_window_message);
  paint(app->display->back_buffer->bytes().data());
  std::string folder = (std::filesystem::temp_directory_path() / "talv-bench-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  for (auto _ : state) {
    screenshot_counter = 0;
    if (!save_screenshot()) state.SkipWithError("save_screenshot failed");
    state.PauseTiming();
    std::remove("talv0.pcx");
    state.ResumeTiming();
  }
  // Leave the folder before deleting it, or the process would stand in a missing directory and
  // later relative names would fail.
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
  delete app;
  app = nullptr;
  platform::reset_for_tests();
}

void BM_SaveScreenshotNoisy(benchmark::State& state) {
  // The seed and generator of BM_ScreenshotNoisy, so both code the same picture. The seed lives
  // inside because only a lambda without captures converts to a function pointer.
  save_screenshots(state, [](uint8_t* pixels) {
    uint32_t seed = 7;
    for (size_t i = 0; i < 640 * 480; ++i)
      pixels[i] = static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
  });
}
BENCHMARK(BM_SaveScreenshotNoisy);

void BM_SaveScreenshotFlat(benchmark::State& state) {
  save_screenshots(state, [](uint8_t* pixels) { std::memset(pixels, 17, 640 * 480); });
}
BENCHMARK(BM_SaveScreenshotFlat);

}  // namespace
