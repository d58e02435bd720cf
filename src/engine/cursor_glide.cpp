/*
 * Moves the game's cursor one shrinking step per call; the caller repeats the call until the flag
 * is cleared.
 */
#include "engine/cursor_glide.h"

#include <cstdlib>

#include "devices/window_messages.h"
#include "engine/image_slots.h"
#include "platform/window.h"

int16_t cursor_glide_active = 0;

int16_t glide_step(int16_t from, int16_t target) {
  const int distance = target - from;
  if (distance == 0) return from;
  // From 0 toward 100 the step is 11, toward 5 it is 1: the added 1 keeps short distances from
  // stalling.
  const int step = std::abs(distance) / 10 + 1;
  if (step >= std::abs(distance)) return target;
  return static_cast<int16_t>(distance > 0 ? from + step : from - step);
}

void glide_cursor_to(int x, int y, int cursor_slot) {
  if (mouse_x == x && mouse_y == y) {
    cursor_glide_active = 0;
    platform::warp_pointer(x, y);
  } else {
    mouse_x = glide_step(mouse_x, static_cast<int16_t>(x));
    mouse_y = glide_step(mouse_y, static_cast<int16_t>(y));
  }
  blit_image_clipped(mouse_x, mouse_y, cursor_slot);
}

void reset_cursor_glide_state() { cursor_glide_active = 0; }
