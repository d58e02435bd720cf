// Arbitrary bytes as text: drawn with draw_text at a position taken from the first bytes, and
// revealed by the typewriter until it finishes; nothing may be read past a terminator or
// written outside the frame.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/bitmap_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::vector<uint8_t> frame(640 * 480);
  const PixelView view{frame.data(), 640, 640, 480};
  if (size < 4) return 0;
  const int x = static_cast<int8_t>(data[0]) * 8;
  const int y = static_cast<int8_t>(data[1]) * 4;
  const uint8_t colour = data[2];
  // The text exactly as long as the input, its terminator right after, so that any read past
  // the terminator is caught.
  std::vector<char> text(data + 3, data + size);
  text.push_back('\0');
  draw_text(view, x, y, colour, text.data());

  typewriter_busy = 0;
  start_typewriter_text("%s", text.data());
  for (int frame_number = 0; frame_number < 400 && typewriter_busy == 1; ++frame_number) {
    draw_typewriter_text(view, x, y, colour);
  }
  if (typewriter_busy == 1) __builtin_trap();  // every line finishes
  return 0;
}
