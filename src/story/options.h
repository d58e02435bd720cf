#pragma once
// The option globals (written to and read from "talvorn.opt").

#include <cstdint>

extern uint8_t music_off;             // 1: no music
extern uint8_t effects_off;           // 1: no sound effects
extern int16_t brightness;            // -50 .. 50 in steps of 5
extern int16_t walked_battle_moves;   // 1: battle moves are walked (on at first)
