// The tinted blit of a slot's picture behind the map's occlusion mask. Kept apart because it
// reads the map view's camera.
#include <cstdint>

#include "engine/back_buffer.h"
#include "engine/camera.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "engine/palette.h"
#include "engine/sprite_blitters.h"

void blit_image_tinted(int x, int y, int slot, int alpha, int mask_layer, int8_t red_delta,
                       int8_t green_delta, int8_t blue_delta, int mask_flag) {
  BackBufferLock lock;
  if (!lock.ok()) return;
  TintParameters tint;
  tint.alpha = alpha;
  tint.red_delta = red_delta;
  tint.green_delta = green_delta;
  tint.blue_delta = blue_delta;
  tint.ignore_mask = mask_flag == -1;
  const uint8_t* mask = mask_layer >= 0 && mask_layer < 2 ? occlusion_masks[mask_layer] : nullptr;
  // Both masks are allocated once at 300 x 1800 bytes.
  if (mask != nullptr) tint.mask = std::span<const uint8_t>(mask, 300 * 1800);
  tint.mask_index = (x + camera_x) + static_cast<int64_t>(y + camera_y) * map_width;
  tint.mask_row_bits = map_width;
  draw_rle_tinted(lock.view(), image_data(slot), x + static_cast<int64_t>(y) * lock.view().pitch, tint,
                  current_colour_space());
}
