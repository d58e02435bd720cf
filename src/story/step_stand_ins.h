#pragma once
// STAND-INS for the step runners that do not exist yet: the event player, the town loop and the
// battle driver.
// Each ends its step at once (an event plays nothing, a town is left, a battle is won), so the
// story can be walked from New Game to the ending. They go when the real screens come.

#include <cstdint>

// Stand-in event player: plays nothing. The hook (tests) runs in its place first, for example
// to press Esc in an opening scene by setting opening_skipped.
void run_event_step(int event);
// Stand-in town loop: the party leaves at once (game_state 1); it clears resumed_from_save
// after taking its argument, as the town does.
void run_town_step(int town, bool resumed);
// Stand-in battle driver: the battle is won at once (game_state 0). The real one is run_battle
// (battle/battle_driver.h), which cannot be won until the commands and the AI play.
void run_battle_stand_in(int battle, bool resumed);

// Test hooks, called with the step's index at the start of each stand-in (null: none).
extern void (*stand_in_event_hook)(int event);
extern void (*stand_in_town_hook)(int town, bool resumed);
extern void (*stand_in_battle_hook)(int battle, bool resumed);

// No stand-in hooks.
void reset_step_stand_ins_state();
