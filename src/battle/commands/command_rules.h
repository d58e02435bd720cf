#pragma once
// The rules of a party figure's command that need no screen: what a hero may choose and afford,
// paying for it, the boosts and confusion a spell leaves, turning toward a target, the effects of
// items used in battle and when a missed blow draws a counterattack.

#include <cstdint>
#include <string>

#include "battle/map_view/floating_numbers.h"
#include "data/character_table.h"
#include "data/items.h"

enum PlayerCommand : int {
  COMMAND_ATTACK = 0,
  COMMAND_SPECIAL = 1,
  COMMAND_MAGIC = 2,
  COMMAND_ITEM = 3,
  COMMAND_STATUS = 4,
  COMMAND_REST = 5,
};

inline constexpr uint16_t NO_LIST_ROW = 255;
inline constexpr uint8_t BUFF_TURNS = 3;
inline constexpr uint8_t CONFUSION_TURNS = 3;

// The action under way: its effect kind (0 a plain attack, 255 none once the command is over),
// its power and its cost (HP of a special, MP of a spell).
extern uint16_t action_effect_kind;
extern int16_t action_power;
extern int16_t action_cost;
// The chosen row of a list window; NO_LIST_ROW for none.
extern uint16_t selected_list_index;

void reset_command_state();

// How many of a hero's specials and spells it may use at its class rank: the first n entries of
// special_ids and magic_ids, never more than the lists hold.
int usable_special_count(const CharacterRecord& c);
int usable_magic_count(const CharacterRecord& c);

// A special or spell weighed against a hero's HP or MP.
struct ActionCostCheck {
  int32_t remaining;  // HP or MP after paying
  int16_t cost;
  int16_t power;
  bool affordable;
};
// A special needs HP left above 0 (a cost equal to the HP is refused); a spell needs MP left
// of 0 or more; an item is always taken. An id outside its table is never affordable.
ActionCostCheck weigh_action_cost(const CharacterRecord& c, int command, int id);
// weigh_action_cost for current_actor's character; an affordable choice also sets action_cost
// and action_power (and action_effect_kind for a special or spell). No row: refused.
bool check_action_cost(int command, int id);

// Takes `cost` from the figure's HP (special) or MP (magic): an enemy's from its enemy record,
// any other figure's from its character row. Values stop at the edge of their 16-bit range.
void deduct_action_cost(uint16_t figure, int command, int16_t cost);

// Defence up (kind 5) or attack up (kind 8): buff amount = the low byte of power for 3 turns.
// Returns 0 for other kinds, which leave the figure as it is.
bool apply_buff(uint16_t figure, uint16_t effect_kind, int16_t power);

// One chance in three (the next number mod 3 is 1): the figure is confused for 3 turns.
// Returns 0 for a miss. Always draws one number.
bool try_confuse(uint16_t figure);

// Turn undead destroys exactly the figures whose kind plain attacks cannot hurt.
bool turn_undead_destroys(uint16_t figure);

// After the player's attack: a miss that did not kill, by a close fighter or caster, on a foe
// that fights close or casts and can attack at all (`target_can_attack`), draws a counterattack.
bool counterattack_follows(uint16_t attacker, uint16_t target, int16_t result, bool target_can_attack);

// The direction 1..8 of a step (sign dx, sign dy); 0 for no step.
int direction_towards(int dx, int dy);
// The step (+1 or -1) that turns `facing` the shorter way toward `goal`; 0 when already there.
int turn_step(int facing, int goal);
// The facing one step on, wrapping 0 to 8 and 9 to 1.
int step_facing(int facing, int step);

// What an item used in battle gave, as it is floated (a gain, shown positive).
struct ItemGain {
  int16_t hp;
  int16_t mp;
};
// Applies a healing item to a character: each value added, at most up to its maximum; the gain
// is what the value really rose by. Kinds without a battle effect give nothing; a revive is
// applied by its own target choice.
ItemGain apply_battle_item(CharacterRecord& c, const ItemRecord& item);
// One of bag entry `index` used up: at 0 the entry goes and the later ones move down.
void use_up_bag_entry(int index);

// The floating number of a value: "MISS" for 0, else the negated value ("-12" for damage 12).
std::string floating_number_text(int16_t value);
// The pixels its text is moved left by to be centred: 4 per character, 16 for "MISS".
int floating_number_half_width(int16_t value);
extern const int8_t floating_number_bounce[FLOATING_NUMBER_FRAMES];

// The message of an item chosen by a computer-played figure, in the edition's words.
std::string item_use_message(const char* item_name);
