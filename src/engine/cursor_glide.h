#pragma once
// The cursor glide: the game's own cursor moves smoothly to a point, a step a frame, and the
// system pointer is put there on arrival so that the real mouse agrees with it.

#include <cstdint>

extern int16_t cursor_glide_active;  // 1 while a glide is under way; the arrival clears it

// The coordinate one frame's step nearer the target: |target - from| / 10 + 1 pixels, never
// past the target; the target itself once there.
int16_t glide_step(int16_t from, int16_t target);
// One frame of the glide to (x, y): on arrival cursor_glide_active = 0 and the system pointer
// is moved there; otherwise mouse_x and mouse_y take a step each. Then the cursor picture of
// the slot is drawn at (mouse_x, mouse_y), clipped.
void glide_cursor_to(int x, int y, int cursor_slot);

// No glide under way.
void reset_cursor_glide_state();
