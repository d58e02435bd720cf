#pragma once
// STAND-INS for the step runners that do not exist yet: the town loop and the battle driver.
// Each ends its step at once (a town is left, a battle is won), so the
// story can be walked from New Game to the ending. They go when the real screens come.

#include <cstdint>

// Stand-in town visit, which the story driver runs in place of the town loop
// (story/town/town_mode.h) while a whole story cannot yet be walked through real towns by a
// fixed input: the party leaves at once (game_state 1); it clears resumed_from_save after
// taking its argument, as the town does.
void run_town_stand_in(int town, bool resumed);
// Stand-in battle driver: the battle is won at once (game_state 0).
void run_battle(int battle, bool resumed);

// Test hooks, called with the step's index at the start of each stand-in (null: none).
extern void (*stand_in_town_hook)(int town, bool resumed);
extern void (*stand_in_battle_hook)(int battle, bool resumed);

// No stand-in hooks.
void reset_step_stand_ins_state();
