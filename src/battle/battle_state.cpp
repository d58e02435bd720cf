#include "battle/battle_state.h"

BattleStatus battle_status_table[ACTOR_COUNT_MAX];
uint8_t battle_won = 0;
int16_t enemies_left = 0;
int16_t party_left = 0;
uint16_t current_actor = 0;
uint16_t current_target = 0;
uint16_t battle_number = 1;
