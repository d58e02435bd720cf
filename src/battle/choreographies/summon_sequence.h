#pragma once
// The full-screen summon sequence.

#include <cstdint>

// kind: the summon picture's sprite kind. Returns when the colours are back; the caster is
// hidden while the picture plays. Lists the visible party-side figures in target_list.
void play_summon_sequence(uint16_t caster, uint16_t kind);
