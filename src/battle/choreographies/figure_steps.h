#pragma once
// The small steps the figure, full-screen, screen-movement and grey-out choreographies are made
// of: the caster's side flag and hold, the turn toward the listed targets, figures placed in
// pixels, the frozen backdrop, the end of a frame and the common ending of a kind.

#include <cstdint>

#include "battle/effects/effect_frame.h"

namespace choreo {

// The sound slots of an action's effect.
inline constexpr int FIRST_EFFECT_SOUND_SLOT = 3;
// A sound word of a kind that names no sound.
inline constexpr uint16_t NO_SOUND = 0xFFFF;

// 1 when the caster's foes are the party side (an enemy caster), 0 when they are the enemies;
// inverted while the caster is confused.
int caster_side_flag(uint16_t caster);
// The caster freezes on its action frame (anim_state 2) unless the effect code keeps it running.
void hold_caster(const EffectCall& call);
// The caster turns toward every figure of target_list, the turns played at once.
void turn_caster_to_targets(uint16_t caster);

// Creates an effect figure of `kind` in slot actor_count at map pixel (x, y): hidden, still, its
// animation holding its last image, facing 1 for a one-direction kind else the caster's, fixed in
// place, at `speed` frames per image. Returns the slot, or -1 when the actor table is full (no
// figure past slot 199 is ever made).
int create_pixel_figure(uint16_t caster, int kind, int x, int y, int speed);
// The figure is shown and set playing.
void reveal_figure(int figure);
// True once the figure's animation has played its last phase.
bool animation_ended(int figure);
// advance_actor_animation for a figure that the kind holds in its loop phase (state 2) and never
// releases itself: once the loop has played through, it is released, so a set whose loop phase
// is not empty still ends. Returns the image slot.
int advance_held_figure(int figure, int direction);
// The figure's image at its map place less the camera, plus its kind's draw offsets, clipped.
void draw_figure(int figure, int image);
// The figure's anim_counter runs on by `step` while it is playing.
void count_playing(int figure, int step = 1);

// Loads the sound of the kind's last animation word into the slot (a kind without a sound
// leaves the slot empty).
void load_kind_sound(int slot, int kind);
// The frozen backdrop (screen_buffer) back into the back buffer, whole.
void restore_backdrop();
// The backdrop drawn `rows` rows lower, its top rows kept as the back buffer had them.
void restore_backdrop_lowered(int rows);
// The end of every choreography frame: the function keys, then the present.
void end_frame();
// One map-view frame (the live map, the camera fixed).
void run_map_view_frame();

// The common ending: the caster resumes, the target (unless it is the caster) stops on its
// standing image, the kind's figures go (actor_count back to first), one map-view frame.
void finish_kind(const EffectCall& call, uint16_t first);

}  // namespace choreo
