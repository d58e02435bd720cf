#pragma once
// The choreographies that fill the view with many figures coming and going at random places,
// drawn over a frozen backdrop (the last presented picture): rain (kind 4), bolts with lightning
// (5), bursts on random cells (12 and 33) and drifting shadows (31). Each lists every visible foe
// of the caster as the action's targets.

#include <cstdint>

#include "battle/effects/effect_frame.h"

void play_rain(const EffectCall& call);             // 4
void play_lightning(const EffectCall& call);        // 5
void play_cell_bursts(const EffectCall& call);      // 12
void play_shadows(const EffectCall& call);          // 31
void play_sounding_bursts(const EffectCall& call);  // 33

// Kind 5's four screen columns.
inline constexpr int16_t BOLT_COLUMNS[4] = {80, 240, 300, 460};
// How long the burst kinds run, in frames.
inline constexpr int CELL_BURST_FRAMES = 430;
inline constexpr int SHADOW_FRAMES = 230;
