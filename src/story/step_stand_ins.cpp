/*
 * Ends a town or battle step at once, after telling a test hook of it, and leaves the outcome in
 * game_state for the caller.
 */
#include "story/step_stand_ins.h"

#include "data/game_flow.h"

void (*stand_in_town_hook)(int town, bool resumed) = nullptr;
void (*stand_in_battle_hook)(int battle, bool resumed) = nullptr;

void run_town_stand_in(int town, bool resumed) {
  game_state = STATE_RUNNING;
  resumed_from_save = 0;
  if (stand_in_town_hook != nullptr) stand_in_town_hook(town, resumed);
  // A state the hook set itself, such as STATE_TITLE, is kept.
  if (game_state == STATE_RUNNING) game_state = STATE_NEXT_STEP;
}

void run_battle(int battle, bool resumed) {
  game_state = STATE_RUNNING;  // as every stage load does
  if (stand_in_battle_hook != nullptr) stand_in_battle_hook(battle, resumed);
}

void reset_step_stand_ins_state() {
  stand_in_town_hook = nullptr;
  stand_in_battle_hook = nullptr;
}
