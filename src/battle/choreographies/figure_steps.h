#pragma once
// The steps of the figure, full-screen, screen-movement and grey-out choreographies beyond the
// effect frame's shared ones (effects/effect_steps.h): figures placed in pixels and fixed in
// place, figures held in their loop that the kind never releases, drawing an image already
// advanced, the jolted backdrop.

#include <cstdint>

#include "battle/effects/effect_frame.h"

namespace choreo {

// An effect figure of `kind` in slot actor_count at map pixel (x, y), its cell (10, 10) unless
// given: hidden, still, holding its last image, the facing rule, fixed in place, `speed` frames
// an image. Returns the slot, or -1 when nothing was made (table full, kind unusable).
int create_pixel_figure(const EffectCall& call, int kind, int x, int y, int speed);
// advance_actor_animation for a figure the kind holds in its loop phase and never releases: let
// go after one pass of the loop, so a set whose loop phase is not empty still ends. The image.
int advance_held_figure(int figure, int direction);
// The image at the figure's map place less the camera, plus its draw offsets, clipped.
void draw_figure(int figure, int image);
// The figure's anim_counter runs on by `step` while it is playing.
void count_playing(int figure, int step = 1);
// The kind's sound (its last animation word) into slots 3 .. 3 + count - 1; a kind without one
// leaves them empty.
void load_set_sound(int kind, int count);
// The frozen backdrop drawn `rows` rows lower, the top rows left as the back buffer had them.
void restore_backdrop_lowered(int rows);

}  // namespace choreo
