// The image-level blits of a slot's picture over the saved screen.
#include "engine/back_buffer.h"
#include "engine/image_slots.h"
#include "engine/palette.h"
#include "engine/screen_buffer.h"
#include "engine/sprite_blitters.h"

namespace {
// The saved screen pairs with the back buffer at the same offsets (a pitch of 640).
std::span<const uint8_t> saved_screen() {
  if (screen_buffer == nullptr) return {};
  return std::span<const uint8_t>(screen_buffer, 640 * 480);
}
}  // namespace

void blit_image_translucent(int x, int y, int slot) {
  BackBufferLock lock;
  if (!lock.ok()) return;
  draw_rle_blend(lock.view(), image_data(slot), x + static_cast<int64_t>(y) * lock.view().pitch,
                 saved_screen(), std::span<const uint8_t, 65536>(half_blend_table, 65536));
}

void blit_image_shadow(int x, int y, int slot) {
  BackBufferLock lock;
  if (!lock.ok()) return;
  draw_rle_shadow_from(lock.view(), image_data(slot), x + static_cast<int64_t>(y) * lock.view().pitch,
                       saved_screen(), current_colour_space());
}
