#pragma once
// A party figure's command carried out on the battle map: attack, special, magic, item, rest.

#include <cstdint>

// Carries out command 0..5 of current_actor; battle_substate then tells the driver what follows
// (2 the command menu again, 3 the battle is over, otherwise the turn is done).
void run_player_command(int command);
// Takes action_cost from the actor's HP (command 1, special) or MP (2, magic) and shows it.
void pay_action_cost(uint16_t actor, int command);
// Applies the item of selected_list_index for current_actor.
void use_item();
// Queues the turning of the turner toward the target's cell; run_turns plays every queued turn.
void face_actor_towards(uint16_t target, uint16_t turner);
void run_turns();
// Frees the image slots an action loaded (1200 up to next_effect_image_slot - 1).
void release_effect_images();
