/*
 * Advances one shared 32-bit linear congruential state and returns its bits 16 to 30.
 */
#include "engine/random.h"

uint32_t random_seed = 1;

void seed_random(uint32_t seed) { random_seed = seed; }

int16_t game_rand() {
  random_seed = random_seed * 214013u + 2531011u;
  return static_cast<int16_t>((random_seed >> 16) & 0x7FFF);
}

void reset_random_state() { random_seed = 1; }
