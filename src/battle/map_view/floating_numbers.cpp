/*
 * Shows numbers, or MISS, bouncing over the figures. Numbers are queued first, each borrowing an
 * actor record past actor_count with its value in facing; show_floating_numbers then animates them
 * together and releases the slots, so actor_count must stay the same in between. It returns only
 * when the animation has ended, and draws over a snapshot of the screen, which also wipes the
 * numbers' previous positions.
 */
#include "battle/map_view/floating_numbers.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "battle/map_view/function_keys.h"
#include "battle/map_view/map_view.h"
#include "battle/map_view/view_state.h"
#include "battle/sprite_kinds.h"
#include "data/options.h"
#include "devices/window_messages.h"
#include "engine/actor.h"
#include "engine/bitmap_text.h"
#include "engine/camera.h"
#include "engine/image_slots.h"
#include "engine/palette.h"
#include "engine/screen_buffer.h"
#include "engine/sprite_blitters.h"

uint16_t floating_number_count = 0;

void reset_floating_number_state() { floating_number_count = 0; }

// A fixed slot is a limit only when it lies at or above actor_count: with 40 actors and the lowest
// fixed slot at 50, slots 40 to 49 can be used.
int next_floating_number_slot() {
  const int slot = actor_count + floating_number_count;
  for (int fixed : {POINT_ACTOR, PROBE_ACTOR})
    if (actor_count <= fixed && slot >= fixed) return -1;
  return slot < ACTOR_COUNT_MAX ? slot : -1;
}

void queue_floating_number(int value, int actor) {
  const int slot = next_floating_number_slot();
  if (slot < 0 || actor < 0 || actor >= ACTOR_COUNT_MAX) return;
  const ActorRecord& a = actor_table[actor];
  char digits[16];
  // Zero is shown as MISS, hence four characters.
  const int characters = value == 0 ? 16 / 4 : std::snprintf(digits, sizeof digits, "%d", value);
  const int first = static_cast<uint16_t>(a.first_slot) % IMAGE_SLOT_COUNT;
  const int offset_x = sprite_kind_table[static_cast<uint16_t>(a.kind) % SPRITE_KIND_MAX].draw_offset_x;
  ActorRecord& n = actor_table[slot];
  n.facing = static_cast<int16_t>(value);
  // Centred on the actor's first image, then moved left 4 pixels per character: a.x 300, width 48,
  // no offset and value 25 give 316.
  n.x = static_cast<int16_t>(a.x + image_width[first] / 2 + offset_x - 4 * characters);
  n.y = static_cast<int16_t>(a.y - 80);
  ++floating_number_count;
}

void show_floating_numbers(uint8_t colour) {
  // The steps sum to zero: 28 pixels up, a short rest, 28 down.
  static constexpr int8_t bounce[FLOATING_NUMBER_FRAMES] = {
      -4, -4, -3, -3, -3, -2, -2, -2, -2, -1, -1, -1, 0, 0, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 4};
  run_frames(RUN_FIXED, 0, 2, CURSOR_HOVER);
  snapshot_screen();
  const auto shadow_part = [&](int c) {
    // Darkens a channel and scales it for the colour cube: with brightness 0, 200 gives 32 and 40
    // gives 0.
    return std::clamp(base_palette[colour][c] + brightness - 70, 0, 255) / 4;
  };
  const uint8_t shadow = lookup_colour_cube(shadow_part(0), shadow_part(1), shadow_part(2));
  const auto show_snapshot = [] {
    if (screen_buffer != nullptr)
      copy_buffer_to_back_buffer(std::span<const uint8_t>(screen_buffer, 640 * 480), 0, 640, 480, 640);
  };
  for (int k = 0; k < FLOATING_NUMBER_FRAMES; ++k) {
    pump_messages();
    show_snapshot();
    handle_function_keys();
    hovered_actor = NO_ACTOR;
    for (int i = 0; i < floating_number_count; ++i) {
      const int slot = actor_count + i;
      if (slot >= ACTOR_COUNT_MAX) break;
      ActorRecord& n = actor_table[slot];
      char text[16];
      // The sign is turned round for display: a stored 25 reads -25, a stored -30 reads 30.
      if (n.facing == 0)
        std::snprintf(text, sizeof text, "MISS");
      else
        std::snprintf(text, sizeof text, "%d", -n.facing);
      const int x = n.x - camera_x;
      const int y = n.y - camera_y;
      // Text is not clipped: a number near the screen's edge is left out.
      if (x >= 1 && x + 80 < 640 && y >= 0 && y + 17 < 480) {
        // The two shadow copies go first so that the coloured text lies on top; the one at x - 1
        // is why x must be at least 1.
        print_text(x + 1, y + 1, shadow, "%s", text);
        print_text(x - 1, y + 1, shadow, "%s", text);
        print_text(x, y, colour, "%s", text);
      }
      n.y = static_cast<int16_t>(n.y + bounce[k]);
    }
    present_frame();
  }
  show_snapshot();
  present_frame();
  show_snapshot();
  present_frame();
  floating_number_count = 0;
}
