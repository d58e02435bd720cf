#pragma once
// The game's one pseudo-random generator, shared by battles and towns. Battles seed it from the
// process clock, towns with 623, so a town's walkers always take the same first steps.

#include <cstdint>

extern uint32_t random_seed;

// Restarts the sequence from seed.
void seed_random(uint32_t seed);
// The next number of the sequence, 0..32767.
int16_t game_rand();

// The seed as at program start (1).
void reset_random_state();
