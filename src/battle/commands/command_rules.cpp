/*
 * Works out what a command costs, what it changes and which way a figure turns, without drawing or
 * waiting for frames. weigh_action_cost only calculates; check_action_cost runs it for
 * current_actor and, when the choice is affordable, records it in the action globals that the
 * player commands read while the action plays. deduct_action_cost, apply_buff, try_confuse and the
 * item functions write straight into the character, enemy, status and bag records.
 * direction_towards, turn_step and step_facing form a chain: the goal, the way round to it, and
 * the next facing on that way.
 */
#include "battle/commands/command_rules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "battle/battle_state.h"
#include "battle/character_rules.h"
#include "battle/commands/action_tables.h"
#include "battle/enemy_stats.h"
#include "battle/sprite_kinds.h"
#include "data/bags.h"
#include "data/johab.h"
#include "edition.h"
#include "engine/actor.h"
#include "engine/random.h"

uint16_t action_effect_kind = EFFECT_BEAM_NARROW;
int16_t action_power = 0;
int16_t action_cost = 0;
uint16_t selected_list_index = NO_LIST_ROW;

namespace {

// Callers add or subtract in 32 bits and clamp afterwards, so 32760 + 20 stops at 32767 instead of
// wrapping to a negative value.
int16_t clamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

bool fights_close_or_casts(uint16_t figure) {
  const SpriteKindRecord* kind = kind_of(figure);
  return kind != nullptr && (kind->weapon_kind == 0 || kind->weapon_kind == 2);
}

// A damaged save can hold a class rank past the last one; such a hero uses the last rank's lists.
int rank_of(const CharacterRecord& c) { return std::min<int>(c.class_rank, CLASS_RANKS - 1); }

}  // namespace

void reset_command_state() {
  action_effect_kind = EFFECT_BEAM_NARROW;
  action_power = 0;
  action_cost = 0;
  selected_list_index = NO_LIST_ROW;
}

int usable_special_count(const CharacterRecord& c) {
  return std::min<int>(c.special_count[rank_of(c)], static_cast<int>(sizeof c.special_ids));
}

int usable_magic_count(const CharacterRecord& c) {
  return std::min<int>(c.magic_count[rank_of(c)], static_cast<int>(sizeof c.magic_ids));
}

ActionCostCheck weigh_action_cost(const CharacterRecord& c, int command, int id) {
  // The zeroed result already means not affordable, so an id outside its table can return at once.
  ActionCostCheck check{};
  if (command == COMMAND_SPECIAL) {
    if (id < 0 || id >= SPECIAL_ATTACK_COUNT) return check;
    const SpecialAttackRecord& s = special_attack_table[id];
    check.cost = static_cast<int16_t>(s.cost);
    check.power = static_cast<int16_t>(s.power);
    check.remaining = int32_t{c.hp} - s.cost;
    // With 20 HP a special costing 20 leaves 0 and is refused, while a spell costing 20 out of 20
    // MP passes the test below.
    check.affordable = check.remaining > 0;
  } else if (command == COMMAND_MAGIC) {
    if (id < 0 || id >= MAGIC_COUNT) return check;
    const MagicRecord& m = magic_table[id];
    check.cost = static_cast<int16_t>(m.base_mp_cost);
    check.power = static_cast<int16_t>(m.base_power);
    check.remaining = int32_t{c.mp} - m.base_mp_cost;
    check.affordable = check.remaining >= 0;
  } else {
    check.remaining = 1;
    check.affordable = true;
  }
  return check;
}

bool check_action_cost(int command, int id) {
  const CharacterRecord* row = character_of(current_actor);
  if (row == nullptr) return false;
  const ActionCostCheck check = weigh_action_cost(*row, command, id);
  if (!check.affordable) return false;
  if (command == COMMAND_SPECIAL) {
    // The id can index the table here because weigh_action_cost has refused any id out of range. A
    // refusal returns before this point and leaves the globals as they were.
    action_effect_kind = special_attack_table[id].effect_kind;
  } else if (command == COMMAND_MAGIC) {
    action_effect_kind = magic_table[id].effect_kind;
  }
  if (command == COMMAND_SPECIAL || command == COMMAND_MAGIC) {
    action_cost = check.cost;
    action_power = check.power;
  }
  return true;
}

void deduct_action_cost(uint16_t figure, int command, int16_t cost) {
  if (figure >= ACTOR_COUNT_MAX || (command != COMMAND_SPECIAL && command != COMMAND_MAGIC)) return;
  const bool from_hp = command == COMMAND_SPECIAL;
  if (battle_status_table[figure].side == SIDE_ENEMY) {
    EnemyStats& e = enemy_stats_table[figure];
    if (from_hp) {
      e.hp = clamp16(int32_t{e.hp} - cost);
    } else {
      e.mp = clamp16(int32_t{e.mp} - cost);
    }
    return;
  }
  CharacterRecord* row = character_of(figure);
  if (row == nullptr) return;
  int16_t& value = from_hp ? row->hp : row->mp;
  value = clamp16(int32_t{value} - cost);
}

bool apply_buff(uint16_t figure, uint16_t effect_kind, int16_t power) {
  if (figure >= ACTOR_COUNT_MAX) return false;
  uint8_t kind = BUFF_NONE;
  if (effect_kind == EFFECT_DEFENCE_UP) kind = BUFF_DEFENCE;
  if (effect_kind == EFFECT_ATTACK_UP) kind = BUFF_ATTACK;
  if (kind == BUFF_NONE) return false;
  BattleStatus& status = battle_status_table[figure];
  // try_confuse writes the same turns_left, so whichever of the two comes later sets the count.
  status.turns_left = BUFF_TURNS;
  // A power of 300 is stored as 44.
  status.buff_amount = static_cast<uint8_t>(power & 0xFF);
  status.buff_kind = kind;
  return true;
}

bool try_confuse(uint16_t figure) {
  // The draw comes before the index check, so the random sequence does not depend on whether the
  // figure was valid.
  const bool hit = game_rand() % 3 == 1;
  if (!hit || figure >= ACTOR_COUNT_MAX) return false;
  BattleStatus& status = battle_status_table[figure];
  status.status = STATUS_CONFUSED;
  status.turns_left = CONFUSION_TURNS;
  return true;
}

bool turn_undead_destroys(uint16_t figure) {
  const SpriteKindRecord* kind = kind_of(figure);
  return kind != nullptr && kind->hit_by_physical == 0;
}

bool counterattack_follows(uint16_t attacker, uint16_t target, int16_t result, bool target_can_attack) {
  // last_damage is a global that the next blow overwrites, so this must be asked before another
  // one is computed.
  return last_damage == 0 && result != TARGET_KILLED && fights_close_or_casts(attacker) &&
         target_can_attack && fights_close_or_casts(target);
}

int direction_towards(int dx, int dy) {
  // By (sign dx + 1) * 3 + (sign dy + 1).
  static constexpr int kDirections[9] = {2, 3, 4, 1, 0, 5, 8, 7, 6};
  // Only the signs count, so distance does not matter: dx 3, dy -2 becomes 1 and -1, index 6,
  // direction 8.
  const int sx = (dx > 0) - (dx < 0);
  const int sy = (dy > 0) - (dy < 0);
  return kDirections[(sx + 1) * 3 + (sy + 1)];
}

int turn_step(int facing, int goal) {
  const int d = facing - goal;
  if (d == 0) return 0;
  // From 1 to 7, d is -6 and the step is -1, giving 1, 8, 7. From 7 to 1, d is 6 and the step is
  // +1. For exact opposites both ways are equally long: d of 4 takes +1 and d of -4 takes -1.
  if ((d >= 1 && d <= 3) || d <= -4) return -1;
  return +1;
}

int step_facing(int facing, int step) {
  int f = facing + step;
  if (f < 1) f = 8;
  if (f > 8) f = 1;
  return f;
}

ItemGain apply_battle_item(CharacterRecord& c, const ItemRecord& item) {
  auto raise = [](int16_t& value, int16_t by, int16_t cap) -> int16_t {
    const int32_t before = value;
    // With 95 HP, a maximum of 100 and a value of 20, HP becomes 100 and the returned gain is 5.
    value = clamp16(std::min<int32_t>(before + by, cap));
    return clamp16(int32_t{value} - before);
  };
  ItemGain gain{};
  switch (item.kind) {
    case ITEM_HEAL_HP:
      gain.hp = raise(c.hp, item.value1, c.max_hp);
      break;
    case ITEM_HEAL_HP_MP:
      gain.hp = raise(c.hp, item.value1, c.max_hp);
      gain.mp = raise(c.mp, item.value2, c.max_mp);
      break;
    case ITEM_HEAL_MP:
      // An item that heals only MP keeps its amount in value1; value2 holds the MP amount only for
      // the kind that heals both.
      gain.mp = raise(c.mp, item.value1, c.max_mp);
      break;
    default:
      break;
  }
  return gain;
}

void use_up_bag_entry(int index) {
  if (index < 0 || index >= BAG_ENTRIES || index >= item_bag_count) return;
  if (item_bag[index].count > 1) {
    --item_bag[index].count;
    return;
  }
  // Copying upward from the removed entry overwrites each slot only after it has been moved. The
  // last slot would otherwise remain as a duplicate, so it is emptied below.
  for (int i = index; i + 1 < BAG_ENTRIES; ++i) item_bag[i] = item_bag[i + 1];
  item_bag[BAG_ENTRIES - 1] = EMPTY_BAG_ENTRY;
  --item_bag_count;
}

std::string floating_number_text(int16_t value) {
  if (value == 0) return "MISS";
  char text[12];
  std::snprintf(text, sizeof text, "%d", -int32_t{value});
  return text;
}

int floating_number_half_width(int16_t value) {
  if (value == 0) return 16;
  char text[12];
  return 4 * std::snprintf(text, sizeof text, "%d", int32_t{value});
}

// The first twelve steps add up to -28 and the last twelve to +28, with two zeros between, so
// applying them all in turn ends at the starting height.
const int8_t floating_number_bounce[FLOATING_NUMBER_FRAMES] = {
    -4, -4, -3, -3, -3, -2, -2, -2, -2, -1, -1, -1, 0, 0, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 4};

std::string item_use_message(const char* item_name) {
  if constexpr (kKoreanEdition) return std::string(item_name) + johab::to_johab("사용");
  return std::string("Use ") + item_name;
}
