/*
 * Defines the option globals; their initializers and reset_options_state must agree.
 */
#include "data/options.h"

uint8_t music_off = 0;
uint8_t effects_off = 0;
int16_t brightness = 0;
int16_t unit_walk_animation = 1;

void reset_options_state() {
  music_off = 0;
  effects_off = 0;
  brightness = 0;
  unit_walk_animation = 1;
}
