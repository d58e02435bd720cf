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
// Every module of the AI back to its start: the plan, the candidates, the scoring and the
// estimate.
void reset_ai_state();

// The foe flag of figure f: 1 (it looks for sides 0 and 2) when its sprite kind's control kind
// is 1 (an enemy's kind), else 0 (it looks for side 1); with `confusion`, inverted while the
// figure is confused.
int foe_flag(uint16_t f, bool confusion);

// The whole decision for figure f with reach `reach` (move_range): leaves ai_action, the
// destination, ai_target, ai_choice and, for area and beam actions, target_list and
// targeting_mode. A figure with nowhere to go keeps its own cell as the destination.
void plan_ai_move(int reach, uint16_t f);
// Retreat when badly hurt and pressed, else the best scored action; plan_ai_move's first step.
void decide_ai_action(int reach, uint16_t f);
// Entry 1 of f's action table is present; 0 for a clone. A file that does not open shows its
// message, waits for F1 and gives 0.
uint16_t can_attack_normally(uint16_t f);
// The attack after the walk: the foe within weapon reach whose AP is closest to f's, struck
// plainly (ai_action 0x4001, targeting_mode 3, target_list that foe); ai_action 0 when no foe
// is in reach. A summon keeps its action.
void pick_melee_target(uint16_t f);
// Cuts f's planned path to the part inside movable_map and searches a path to its last cell
// again, inside the square of move_range.
void step_back_and_replan(uint16_t f);
// The cell of ring `ring` around f farthest from f (by |dx| + |dy|) on which no figure stands,
// not blocked, with no foe of flag b within 2 rings; 0 and (x, y) unchanged when none. The
// camera first travels to f.
int find_retreat_cell(int ring, uint16_t f, int16_t* x, int16_t* y, int b);
// The figure nearest f by |dx| + |dy| (the later one of equals), not out of action: c = 0 of
// sides 0 and 2, c = 1 of side 1; 0 when none.
uint16_t nearest_foe(uint16_t f, int c);
// The party's item that best fills f's want of HP or MP, its bag position into
// selected_list_index; 0 when the bag has none of the kind wanted.
int choose_healing_item(uint16_t f);
// Foes (b = 1: sides 0 and 2; b = 0: side 1) seen on rings 1..20 around the cell: the count,
// and the figures into target_list.
int count_visible_foes(int x, int y, int b);
void collect_visible_foes(int x, int y, int b);
// The reach in cells of a party-side figure, by its character row and class rank.
int party_move_range(uint16_t f);
