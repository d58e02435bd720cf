#include "battle/commands/player_commands.h"

// PLACEHOLDERS until the commands are written: a command does nothing and ends the turn.
void run_player_command(int) {}
void pay_action_cost(uint16_t, int) {}
void use_item() {}
void face_actor_towards(uint16_t, uint16_t) {}
void run_turns() {}
void release_effect_images() {}
