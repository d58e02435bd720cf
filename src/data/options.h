#pragma once
// The option globals (written to and read from "talvorn.opt", see save_files.h).

#include <cstdint>

extern uint8_t music_off;            // 1: no CD music
extern uint8_t effects_off;          // 1: no sound effects
extern int16_t brightness;           // -50 .. 50 in steps of 5, added to the palette
extern int16_t unit_walk_animation;  // 1: battle moves are walked (on at first)
