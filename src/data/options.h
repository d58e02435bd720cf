#pragma once
// The option globals (written to and read from "talvorn.opt", see engine/options_file.h).

#include <cstdint>

extern uint8_t music_off;            // 1: no CD music
extern uint8_t effects_off;          // 1: no sound effects
extern int16_t brightness;           // -50 .. 50 in steps of 5, added to the palette
extern int16_t unit_walk_animation;  // 1: battle moves are walked (on at first)

// The values at program start: music and effects on, brightness 0, walked battle moves.
void reset_options_state();
