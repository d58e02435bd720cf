/*
 * Weighs one action against one figure for the AI's scorers. set_action_power loads the class,
 * power and cost of an action into three shared values, and estimate_damage_ratio reads them, so
 * it must be called first for each action weighed. The figure readers hide where a value lives: an
 * enemy's comes from the enemy tables, anyone else's from a character row, and a missing row reads
 * as 0. Results are held within 16 bits instead of wrapping.
 */
#include "battle/ai/action_estimate.h"

#include <algorithm>

#include "battle/battle_state.h"
#include "battle/character_rules.h"
#include "battle/commands/action_tables.h"
#include "battle/enemy_stats.h"
#include "data/character_table.h"
#include "engine/actor.h"
#include "engine/random.h"

uint16_t eval_action_class = 0;
int16_t eval_power = 0;
int16_t eval_cost = 0;

namespace {

int16_t clamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

bool is_enemy(uint16_t figure) {
  // The bound is tested before the table is indexed; a figure past the end counts as no enemy and
  // goes on to the character lookup.
  return figure < ACTOR_COUNT_MAX && battle_status_table[figure].side == SIDE_ENEMY;
}

// The level row an enemy's maxima come from; nullptr for a row outside the table.
const EnemyStats* level_row_of(uint16_t figure) {
  const int16_t row = actor_table[figure].param;
  return row >= 0 && row < ENEMY_LEVELS ? &enemy_level_table[row] : nullptr;
}

bool is_summon(uint16_t figure) {
  if (is_enemy(figure)) return false;
  const CharacterRecord* c = character_of(figure);
  return c != nullptr && c->condition == CONDITION_SUMMON;
}

}  // namespace

void reset_action_estimate_state() {
  eval_action_class = 0;
  eval_power = 0;
  eval_cost = 0;
}

void set_action_power(int code) {
  // Cleared first, so that a basic action or a code outside both ranges never keeps the values of
  // the action weighed before it.
  eval_action_class = 0;
  eval_power = 0;
  eval_cost = 0;
  if (code >= FIRST_SPECIAL_ACTION && code < FIRST_MAGIC_ACTION) {
    const SpecialAttackRecord& s = special_attack_table[code - FIRST_SPECIAL_ACTION];
    eval_action_class = 1;
    eval_power = static_cast<int16_t>(s.power);
    eval_cost = static_cast<int16_t>(s.cost);
  } else if (code >= FIRST_MAGIC_ACTION && code <= LAST_MAGIC_ACTION) {
    const MagicRecord& m = magic_table[code - FIRST_MAGIC_ACTION];
    eval_action_class = 2;
    eval_power = static_cast<int16_t>(m.power);
    eval_cost = static_cast<int16_t>(m.mp_cost);
  }
}

int16_t current_hp(uint16_t figure) {
  if (is_enemy(figure)) return enemy_stats_table[figure].hp;
  const CharacterRecord* c = character_of(figure);
  return c != nullptr ? c->hp : int16_t{0};
}

int16_t current_mp(uint16_t figure) {
  if (is_enemy(figure)) return enemy_stats_table[figure].mp;
  const CharacterRecord* c = character_of(figure);
  return c != nullptr ? c->mp : int16_t{0};
}

int16_t max_hp(uint16_t figure) {
  if (is_enemy(figure)) {
    // Maxima are read from the level row, since the figure's own record is where current_hp finds
    // the present value.
    const EnemyStats* row = level_row_of(figure);
    return row != nullptr ? int16_t{row->hp} : int16_t{0};
  }
  const CharacterRecord* c = character_of(figure);
  return c != nullptr ? c->max_hp : int16_t{0};
}

int16_t max_mp(uint16_t figure) {
  if (is_enemy(figure)) {
    const EnemyStats* row = level_row_of(figure);
    return row != nullptr ? int16_t{row->mp} : int16_t{0};
  }
  const CharacterRecord* c = character_of(figure);
  return c != nullptr ? c->max_mp : int16_t{0};
}

int16_t attack_stat(uint16_t figure, int action_class_of_blow) {
  if (is_enemy(figure)) {
    const EnemyStats& e = enemy_stats_table[figure];
    return action_class_of_blow == 2 ? int16_t{e.ma} : int16_t{e.ap};
  }
  const CharacterRecord* c = character_of(figure);
  if (c == nullptr) return 0;
  return action_class_of_blow == 2 ? c->ma : c->ap;
}

int16_t defence_stat(uint16_t figure, int action_class_of_blow) {
  if (is_enemy(figure)) {
    const EnemyStats& e = enemy_stats_table[figure];
    return action_class_of_blow == 2 ? int16_t{e.md} : int16_t{e.dp};
  }
  const CharacterRecord* c = character_of(figure);
  if (c == nullptr) return 0;
  return action_class_of_blow == 2 ? c->md : c->dp;
}

int16_t estimate_damage_ratio(int16_t attack, uint16_t target, uint16_t actor) {
  const int32_t hp = current_hp(target);
  const int32_t def = defence_stat(target, eval_action_class);
  // A row with no maximum would divide by zero; weighed as 1 its every point counts in full.
  const int32_t max = std::max<int32_t>(max_hp(target), 1);
  // With attack 60, power 40 and defence 50, x is 50. Against 80 HP of a maximum of 200 that is
  // worth 250, and a cost of 10 takes off 50, leaving 200.
  const int32_t x = static_cast<int16_t>(int32_t{attack} + eval_power - def);
  if (x < 0) {
    const int32_t r = game_rand();
    // A power of 40 gives a spread of 21, so a non-negative draw is worth 1 to 21 points of
    // damage. The lower bound of 1 keeps the remainder from dividing by zero or less. No cost is
    // taken off on this path.
    const int32_t spread = std::max<int32_t>(eval_power / 2 + 1, 1);
    return clamp16((int64_t{r % spread} + 1) * 1000 / max);
  }
  const int64_t d = x >= hp ? 1000 : int64_t{x} * 1000 / max;
  const int64_t c = is_summon(actor) ? 0 : int64_t{eval_cost} * 1000 / max;
  return clamp16(d - c);
}

// The sum is formed in 64 bits and then held: 32000 + 1000 gives 32767, where a wrapped sum would
// turn the best score negative.
int16_t add_score(int16_t sum, int16_t ratio) { return clamp16(int64_t{sum} + ratio); }
