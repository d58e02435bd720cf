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

// Every figure's status, the result and the counts of the battle, the current actor and target
// back to 0.
void reset_battle_state();
