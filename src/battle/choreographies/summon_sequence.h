#pragma once
// The full-screen summon sequence: the view greys, the summoned creature's picture plays over it
// in the effect palette while the summoner is hidden, and the colours come back.

#include <cstdint>

// Frames after which the summon picture leaves its loop phase.
inline constexpr int SUMMON_LOOP_FRAMES = 200;

// kind: the summon picture's sprite kind. Returns when the colours are back; the caster is
// hidden while the picture plays. Lists the visible party-side figures in target_list.
void play_summon_sequence(uint16_t caster, uint16_t kind);
