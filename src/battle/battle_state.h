#pragma once
// The battle's shared state: each figure's side, status and buff, who acts and who is aimed at,
// and the counts that decide the end of a battle.

#include <cstddef>
#include <cstdint>

#include "data/unaligned.h"
#include "engine/actor.h"

enum BattleSide : uint16_t {
  SIDE_PARTY = 0,     // a party figure under the player
  SIDE_ENEMY = 1,     // an enemy
  SIDE_COMPUTER = 2,  // party side under computer control: clones, summons, confused members, allies
  SIDE_INERT = 3,     // a down figure or an object; never acts
};

enum FigureStatus : uint16_t {
  STATUS_NORMAL = 0,
  STATUS_OUT = 1,  // dead or down
  STATUS_CONFUSED = 2,
};

enum BuffKind : uint8_t {
  BUFF_NONE = 0,
  BUFF_DEFENCE = 1,  // added to DP
  BUFF_ATTACK = 2,   // added to AP
};

// One per figure slot, indexed like actor_table; saved byte for byte in the battle block.
struct BattleStatus {
  uint8_t acted;  // 1 once the figure has had its turn in this round (party side only)
  u16_le ref;     // party side: character_table row; enemy: its own figure number
  u16_le side;    // a BattleSide
  u16_le status;  // a FigureStatus
  u16_le unused;
  uint8_t turns_left;  // of a clone, summon, confusion or buff
  uint8_t buff_amount;
  uint8_t buff_kind;  // a BuffKind, in force while turns_left is not 0
};
static_assert(sizeof(BattleStatus) == 12, "battle status records are saved byte for byte");
static_assert(offsetof(BattleStatus, ref) == 1);
static_assert(offsetof(BattleStatus, side) == 3);
static_assert(offsetof(BattleStatus, status) == 5);
static_assert(offsetof(BattleStatus, turns_left) == 9);
static_assert(offsetof(BattleStatus, buff_kind) == 11);

extern BattleStatus battle_status_table[ACTOR_COUNT_MAX];

// 1 when the last enemy died or a party-side figure reached a battle exit.
extern uint8_t battle_won;
extern int16_t enemies_left;
extern int16_t party_left;
// Party phase: the acting figure and its target. Enemy phase: current_target is the acting enemy
// and current_actor the figure it aims at, so a counterattack's kill credits the attacked figure.
extern uint16_t current_actor;
extern uint16_t current_target;
// The battle being fought, 1 .. 28 (its stage file and its row of cd_track_table).
extern uint16_t battle_number;

// What the battle driver does after a command or a menu (battle_substate).
enum BattleSubstate : int16_t {
  SUBSTATE_NONE = 0,
  SUBSTATE_CANCELLED = 1,   // the command was cancelled: the turn starts again
  SUBSTATE_MENU_AGAIN = 2,  // show the command menu again
  SUBSTATE_OVER = 3,        // the battle is over
  SUBSTATE_SKIP = 4,        // skip the command
  SUBSTATE_CHOOSING = 255,
};
extern int16_t battle_substate;
// Set by the battle menu after it loaded a save; it ends the phase that is running.
extern uint8_t battle_reloaded;
// Set by the move phase: the figure walked; the player sent it to a chest (the turn then ends
// after the walk).
extern uint16_t moved_this_turn;
extern uint16_t chest_targeted;
// What load_action_script reported for the acting figure and for a hurt target.
extern uint16_t action_set_count;
extern uint16_t action_effect_code;
extern uint16_t reaction_set_count;
extern uint16_t reaction_effect_code;
// The action under way: 0 basic, 1 special, 2 magic; how its targets were chosen (1 a direction,
// 2 an area, 3 one figure).
extern uint16_t action_class;
extern uint16_t targeting_mode;
// The reach in cells of the figure whose move phase runs (at most 13).
extern int16_t move_range;

// Every figure's status, the result and the counts of the battle, the current actor and target
// back to 0.
void reset_battle_state();
