// Text drawing: a full dialogue page (four lines) formatted and drawn into a 640 x 480 frame,
// against a plain copy of one frame in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "devices/application.h"
#include "devices/window_messages.h"
#include "engine/bitmap_text.h"
#include "platform/platform.h"
#include "platform/script.h"

namespace {

struct Frame {
  Frame() : pixels(640 * 480, 0) { view = PixelView{pixels.data(), 640, 640, 480}; }
  std::vector<uint8_t> pixels;
  PixelView view;
};

void fill_fonts() {
  uint32_t state = 1;
  auto fill = [&](void* table, size_t size) {
    auto* bytes = static_cast<uint8_t*>(table);
    for (size_t i = 0; i < size; ++i)
      bytes[i] = static_cast<uint8_t>((state = state * 1103515245u + 12345u) >> 24);
  };
  fill(font_ascii, sizeof font_ascii);
  fill(font_initials, sizeof font_initials);
  fill(font_medials, sizeof font_medials);
  fill(font_finals, sizeof font_finals);
}

void BM_MemcpyFrame(benchmark::State& state) {
  Frame from, to;
  for (auto _ : state) {
    std::memcpy(to.pixels.data(), from.pixels.data(), from.pixels.size());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyFrame);

// Four lines as print_text draws them: formatted into print_buffer, then drawn.
void draw_page(benchmark::State& state, const char* const (&lines)[4]) {
  fill_fonts();
  Frame frame;
  for (auto _ : state) {
    for (int row = 0; row < 4; ++row) {
      std::snprintf(print_buffer, sizeof print_buffer, "%s", lines[row]);
      draw_text(frame.view, 150, 340 + 20 * row, 15, print_buffer);
    }
    benchmark::ClobberMemory();
  }
}

void BM_DialoguePageEnglish(benchmark::State& state) {
  static const char* const lines[4] = {
      "The road to the northern pass is closed by snow, and the",
      "guards at the gate will let no one through until spring.",
      "If you must cross, speak with the old ferryman at the lake;",
      "he knows a way along the cliffs that few remember now.",
  };
  draw_page(state, lines);
}
BENCHMARK(BM_DialoguePageEnglish);

void BM_DialoguePageHangul(benchmark::State& state) {
  // Twenty Johab syllables a line, the width of the dialogue box.
  static char line[41];
  for (int i = 0; i < 40; i += 2) {
    line[i] = static_cast<char>(0x88 + (i % 8));
    line[i + 1] = static_cast<char>(0x61 + (i % 5));
  }
  static const char* const lines[4] = {line, line, line, line};
  draw_page(state, lines);
}
BENCHMARK(BM_DialoguePageHangul);

// The same English page through print_text on the headless display's back buffer: the
// formatting, the one lock per line and the drawing.
void BM_PrintTextPage(benchmark::State& state) {
  fill_fonts();
  platform::Settings settings;
  settings.backend = platform::Backend::headless;
  platform::configure(settings);
  platform::reset_for_tests();
  platform::set_input_script({});
  app = new GameApplication();
  app->create_display(1, handle_window_message);
  static const char* const lines[4] = {
      "The road to the northern pass is closed by snow, and the",
      "guards at the gate will let no one through until spring.",
      "If you must cross, speak with the old ferryman at the lake;",
      "he knows a way along the cliffs that few remember now.",
  };
  for (auto _ : state) {
    for (int row = 0; row < 4; ++row) print_text(150, 340 + 20 * row, 15, "%s", lines[row]);
    benchmark::ClobberMemory();
  }
  delete app;
  app = nullptr;
  platform::reset_for_tests();
}
BENCHMARK(BM_PrintTextPage);

}  // namespace
