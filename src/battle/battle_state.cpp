#include "battle/battle_state.h"

BattleStatus battle_status_table[ACTOR_COUNT_MAX];
uint8_t battle_won = 0;
int16_t enemies_left = 0;
int16_t party_left = 0;
uint16_t current_actor = 0;
uint16_t current_target = 0;
uint16_t battle_number = 1;

void reset_battle_state() {
  for (BattleStatus& status : battle_status_table) status = BattleStatus{};
  battle_won = 0;
  enemies_left = party_left = 0;
  current_actor = current_target = 0;
  battle_number = 1;
}
