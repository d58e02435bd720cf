#pragma once
// A party figure's command carried out on the battle map: attack, special, magic, item, rest;
// and the one way an action is shown, which the enemy phase follows too.

#include <cstdint>

// One action on the battle map, shown in one order by every caller: the kind count noted, the
// action's sets loaded (and the hit reaction of a hurt target), the caster's animation started,
// the choreography played; the caller then applies the results with their floating numbers and
// ends the action, which stops the animations with the noted count (dropping the action's
// kinds) and frees the action's image slots from 1200 up.
struct BattleAction {
  uint16_t caster;
  uint16_t target;
  uint16_t command;    // what the choreography is told: 0 plain attack, 1 special, 2 magic
  uint16_t base_kind;  // sprite_kind_count before the action loaded its sets
};
// Notes the kind count for an action of the caster on the target.
BattleAction begin_battle_action(uint16_t caster, uint16_t target, uint16_t command);
// Loads the caster's sets of a command (0 attack, 1 special, 2 magic; list_index the row of its
// list) into action_set_count and action_effect_code.
void load_battle_action(const BattleAction& action, int list_index);
// The same for the entry of the acting enemy's table that its AI chose (current_target acts).
void load_enemy_battle_action(int entry);
// Loads the figure's hit reaction as a new kind into reaction_set_count, reaction_effect_code.
void load_hit_reaction(uint16_t figure);
// The caster's animation and the choreography: the summon sequence for choreography 30,
// otherwise the caster's animation and play_action_effect, once, when the action loaded sets.
void play_battle_action(const BattleAction& action);
// Frees the action's image slots and stops both figures' animations with the noted kind count.
void end_battle_action(const BattleAction& action);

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

// A queued turn: the turner steps its facing by `step` every 6 frames until it reaches `goal`.
struct TurnRecord {
  uint16_t target;
  uint16_t turner;
  uint16_t facing;  // the turner's facing now, 1..8
  uint16_t goal;
  int16_t step;  // +1 or -1, 0 when already facing the goal
};
inline constexpr int TURN_RECORD_CAPACITY = 52;
extern TurnRecord turn_records[TURN_RECORD_CAPACITY];
extern uint16_t turn_count;

// The damage loop's bookkeeping when figure `removed` left the figure tables (a clone or summon
// that fell): entries of target_list from index `from` on that named it go, and those after it
// follow their figures one place down.
void forget_removed_target(uint16_t removed, int from);

// Applies one blow of the current special or spell to every figure of target_list in order,
// with its reaction, its floating number and its death (kind 1 a special, 2 magic).
void hit_every_target(int blow_kind);

// No queued turns.
void reset_player_commands_state();
