/*
 * Defines the globals the battle code shares and puts them back to the values they are defined
 * with. Battle numbers count from 1, so battle_number goes back to 1 and not to 0.
 */
#include "battle/battle_state.h"

BattleStatus battle_status_table[ACTOR_COUNT_MAX];
uint8_t battle_won = 0;
int16_t enemies_left = 0;
int16_t party_left = 0;
uint16_t current_actor = 0;
uint16_t current_target = 0;
uint16_t battle_number = 1;
int16_t battle_substate = SUBSTATE_NONE;
uint8_t battle_reloaded = 0;
uint16_t moved_this_turn = 0;
uint16_t chest_targeted = 0;
uint16_t action_set_count = 0;
uint16_t action_effect_code = 0;
uint16_t reaction_set_count = 0;
uint16_t reaction_effect_code = 0;
uint16_t action_class = 0;
uint16_t targeting_mode = 0;
int16_t move_range = 0;

void reset_battle_state() {
  // A cleared record reads as SIDE_PARTY with STATUS_NORMAL, so it does not mark its slot as
  // empty.
  for (BattleStatus& status : battle_status_table) status = BattleStatus{};
  battle_won = 0;
  enemies_left = party_left = 0;
  current_actor = current_target = 0;
  battle_number = 1;
  battle_substate = SUBSTATE_NONE;
  battle_reloaded = 0;
  moved_this_turn = chest_targeted = 0;
  action_set_count = action_effect_code = reaction_set_count = reaction_effect_code = 0;
  action_class = targeting_mode = 0;
  move_range = 0;
}
