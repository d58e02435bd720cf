#pragma once
// The choreographies whose figures stand on map cells or travel along a line between cells,
// drawn among the units on the live map: projectiles (kinds 1, 16, 21), square rings (2), rays
// and beams (3, 7, 28, 34, 36), eight rays (6) and bursts around the caster (9). The ray and
// pattern kinds also decide who is hit (target_list).

#include <cstdint>

#include "battle/effects/effect_frame.h"

void play_projectile(const EffectCall& call);       // 1
void play_square_rings(const EffectCall& call);     // 2
void play_ray(const EffectCall& call);              // 3
void play_eight_rays(const EffectCall& call);       // 6
void play_three_lane_beam(const EffectCall& call);  // 7
void play_caster_bursts(const EffectCall& call);    // 9
void play_slow_bolt(const EffectCall& call);        // 16
void play_two_projectiles(const EffectCall& call);  // 21
void play_action_ray(const EffectCall& call);       // 28
void play_action_axes(const EffectCall& call);      // 34
void play_action_beam(const EffectCall& call);      // 36

// For a figure covering 2 x 2 cells: moves its anchor cell (not its pixels) to the footprint
// cell next to the target. When none is, shows "Attacking failure !!!!", waits for F1 and
// leaves the anchor one row down.
void align_attacker_to_target(uint16_t attacker, uint16_t target);

// Frames the sweeping kinds hold their figures before hiding them.
inline constexpr int SWEEP_HOLD_FRAMES = 50;
// The battle sound the kinds that play the caster's own action along cells start with.
inline constexpr uint16_t ACTION_RAY_SOUND = 17;
// The frames kind 9 starts bursts for.
inline constexpr int CASTER_BURST_FRAMES = 230;
