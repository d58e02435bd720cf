#pragma once
// Shared by the picture fuzz targets: after a decoder has taken an input, every loaded slot is
// drawn, hit-tested and freed, so that a stream the decoder let through is walked for real. At
// most MAX_EXERCISED slots are drawn, so that a file of thousands of tiny frames stays a quick
// run; every slot is freed and its size cleared, so that no run sees the last one's slots.

#include <cstdint>
#include <vector>

#include "engine/image_slots.h"
#include "engine/sprite_blitters.h"

namespace fuzz {

inline constexpr int MAX_EXERCISED = 16;

inline void exercise_and_free_slots(int first, int count) {
  static std::vector<uint8_t> screen(640 * 480);
  PixelView view{screen.data(), 640, 640, 480};
  set_clip_rect(0, 0, 639, 480);
  for (int slot = first; slot < first + count && slot < IMAGE_SLOT_COUNT; ++slot) {
    if (slot < 0) continue;
    if (slot >= first + MAX_EXERCISED) {
      free_image_block(slot);
      image_width[slot] = image_height[slot] = 0;
      continue;
    }
    const int w = image_width[slot], h = image_height[slot];
    for (int position : {-7, 3, 600}) {
      blit_image_clipped(view, position, position - 5, slot);
      draw_raw_image_clipped(view, position, position + 2, slot);
    }
    draw_rle(view, image_data(slot), 640 * 10 + 10);
    hit_test_image(w / 2, h / 2, slot);
    hit_test_image(w - 1, h - 1, slot);
    free_image_block(slot);
    image_width[slot] = image_height[slot] = 0;
  }
}

}  // namespace fuzz
