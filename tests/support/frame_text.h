#pragma once
// Reading text back from a shown frame: the text is drawn with the game's own kernel into a
// scratch screen, and every ink pixel of it must show the colour in the frame. Needs the fonts
// loaded (load_fonts), else no text has ink and the check proves nothing.

#include <cstdint>
#include <vector>

#include "engine/bitmap_text.h"
#include "engine/sprite_blitters.h"

namespace test {

// The ink pixels (offsets into a 640 x 480 screen) of the text drawn at (x, y).
inline std::vector<size_t> text_ink(int x, int y, const char* text) {
  std::vector<uint8_t> scratch(640 * 480, 0);
  const PixelView view{scratch.data(), 640, 640, 480};
  draw_text(view, x, y, 1, text);
  std::vector<size_t> ink;
  for (size_t i = 0; i < scratch.size(); ++i)
    if (scratch[i] == 1) ink.push_back(i);
  return ink;
}

// True when the frame (640 x 480 bytes) shows the text at (x, y) in the colour; false also for
// a text without ink.
inline bool frame_shows_text(const std::vector<uint8_t>& frame, int x, int y, uint8_t colour,
                             const char* text) {
  const std::vector<size_t> ink = text_ink(x, y, text);
  if (ink.empty() || frame.size() < 640 * 480) return false;
  for (size_t i : ink)
    if (frame[i] != colour) return false;
  return true;
}

}  // namespace test
