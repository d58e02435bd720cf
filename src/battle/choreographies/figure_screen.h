#pragma once
// The choreographies that show one or a few effect figures at fixed places (a picture over the
// view, a figure on the caster or the target, pictures at fixed screen points, repeated figures
// on the targets), that move pictures across the screen, or that shake the view. Each takes the
// arguments of play_action_effect and returns with its figures gone (actor_count as on entry).

#include <cstdint>

#include "battle/effects/effect_frame.h"

// The one-step offsets in map pixels of directions 1 .. 8 (index 0 unused).
inline constexpr int16_t step_offset_x[9] = {0, -24, 0, 24, 48, 24, 0, -24, -48};
inline constexpr int16_t step_offset_y[9] = {0, -12, -24, -12, 0, 12, 24, 12, 0};
// Where kind 13 puts its five pictures, from the view's top-left corner.
inline constexpr int16_t five_points[5][2] = {{-50, -150}, {350, -150}, {150, 10}, {-50, 150}, {350, 150}};
// The four pictures of kind 35, from the caster's place on the screen.
inline constexpr int16_t pounder_corners[4][2] = {{-170, -150}, {30, -150}, {30, -50}, {-170, -50}};
// Frames after which the figures of kinds 14, 25, 26 and 27 leave their loop phase.
inline constexpr int FIGURE_LOOP_FRAMES = 150;
// Frames between the releases of kind 18's figures and of the waves of kinds 19 and 20.
inline constexpr int WAVE_FRAMES = 13;
// The sound of the screen shake.
inline constexpr int SHAKE_SOUND = 77;

// 8 and 10: a picture over the view from its top-left corner, 10 drawn half-way translucent.
void play_view_picture(const EffectCall& call);
// 11: a figure on the caster drawn under the units.
void play_caster_underlay(const EffectCall& call);
// 13: five pictures at fixed screen points, their loop phase played four times.
void play_five_pictures(const EffectCall& call);
// 14 on the target, 25 one cell in front of the caster.
void play_single_figure(const EffectCall& call);
// 15: the picture flies across the screen and back, with red flashes.
void play_flying_picture(const EffectCall& call);
// 18: ten figures on the target, one more every 13 frames.
void play_ten_on_target(const EffectCall& call);
// 19 and 20: ten waves of figures on every listed target.
void play_ten_waves(const EffectCall& call);
// 26: three figures fanned one cell in front of the caster.
void play_fanned_figures(const EffectCall& call);
// 27: eight figures around the caster, one per direction.
void play_eight_around(const EffectCall& call);
// 32: a full-screen picture played twice.
void play_screen_picture_twice(const EffectCall& call);
// 35: four pictures drop around the caster, pound and fly apart.
void play_four_pounders(const EffectCall& call);
// 37: the view shakes left and right five times.
void play_screen_shake(const EffectCall& call);
