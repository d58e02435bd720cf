#pragma once
// The computer's decision for the figures it plays: where to walk and what to do.

#include <cstdint>

// ai_action: bits 0..11 the action, bit 15 walk to (ai_dest_x, ai_dest_y) first, bit 14 set
// only by the attack after the walk.
enum AiAction : uint16_t {
  AI_NOTHING = 0,
  AI_ATTACK = 1,
  AI_REST = 3,
  AI_MAGIC = 4,
  AI_SPECIAL = 5,
  AI_EXTRA_ATTACK = 7,
  AI_CONFUSE_ONE = 8,
  AI_CONFUSE_ALL = 9,
  AI_HEAL_ONE = 10,
  AI_HEAL_ALL = 11,
  AI_ITEM = 12,
};
inline constexpr uint16_t AI_ACTION_MASK = 0x0FFF;
inline constexpr uint16_t AI_WALK_FIRST = 0x8000;
inline constexpr uint16_t AI_AFTER_WALK = 0x4000;

extern uint16_t ai_action;
// Enemy: the chosen action code; party side: the position in the usable list; 0 none.
extern uint16_t ai_choice;
// The figure aimed at; 255 for area actions and before a choice.
extern uint16_t ai_target;
extern int16_t ai_dest_x;
extern int16_t ai_dest_y;

void reset_ai_plan_state();

// The whole decision for figure f with reach `reach`.
void plan_ai_move(int reach, uint16_t f);
// Entry 1 of f's action table is present; 0 for a clone.
uint16_t can_attack_normally(uint16_t f);
// The attack after the walk.
void pick_melee_target(uint16_t f);
// Cuts f's planned path to its reach.
void step_back_and_replan(uint16_t f);
// Foes (b = 1: sides 0 and 2; b = 0: side 1) seen around the cell.
int count_visible_foes(int x, int y, int b);
void collect_visible_foes(int x, int y, int b);
// The reach in cells of a party-side figure.
int party_move_range(uint16_t f);
