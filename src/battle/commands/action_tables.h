#pragma once
// The actions a hero can choose beyond a plain attack: the spells and the special attacks, each
// with its power, its cost and the effect kind that decides its targets and its handling.

#include <cstdint>

inline constexpr int MAGIC_COUNT = 29;
inline constexpr int SPECIAL_ATTACK_COUNT = 26;

// Entries of a figure's action table: 0..4 basic actions, then the specials, then the spells.
inline constexpr int FIRST_SPECIAL_ACTION = 5;
inline constexpr int FIRST_MAGIC_ACTION = 31;
inline constexpr int LAST_MAGIC_ACTION = FIRST_MAGIC_ACTION + MAGIC_COUNT - 1;  // 59

enum EffectKind : uint16_t {
  EFFECT_DAMAGE_ONE = 0,
  EFFECT_CLONE = 1,
  EFFECT_HEAL_ONE = 2,
  EFFECT_TURN_UNDEAD = 4,
  EFFECT_DEFENCE_UP = 5,
  EFFECT_DAMAGE_VISIBLE = 6,  // every foe in view, no target choice
  EFFECT_DAMAGE_RING = 7,
  EFFECT_ATTACK_UP = 8,
  EFFECT_CONFUSE_VISIBLE = 11,  // every foe in view, no target choice
  EFFECT_HEAL_RING = 12,
  EFFECT_HEAL_PARTY = 13,  // the whole party in view, no target choice
  EFFECT_CONFUSE_ONE = 14,
  EFFECT_SUMMON_EFFREIT = 15,
  EFFECT_SUMMON_LAMU = 16,
  EFFECT_SUMMON_DAO = 17,
  EFFECT_BEAM_WIDE = 18,      // three cells wide
  EFFECT_BEAM_WIDE_FAR = 19,  // three wide, starting farther out
  EFFECT_EIGHT_RAYS = 21,
  EFFECT_DAMAGE_RING_WIDE = 23,
  EFFECT_AXIS_LINES = 25,
  EFFECT_BASIC_ATTACK = 254,  // how the AI names a plain attack while it scores
  EFFECT_BEAM_NARROW = 255,   // one cell wide; also "no action" once a command is over
};

// Both pairs hold the same values in every row: the list window and the AI read power and
// mp_cost, the command itself base_power and base_mp_cost.
struct MagicRecord {
  char name[20];
  uint16_t power;
  uint16_t mp_cost;
  uint16_t base_power;
  uint16_t base_mp_cost;
  uint8_t effect_kind;  // an EffectKind
};

struct SpecialAttackRecord {
  char name[20];
  uint16_t power;
  uint16_t cost;  // paid from HP
  uint16_t effect_kind;
};

// Indexed by magic id and special id; never changed while the game runs. The names are the same
// in both editions.
extern const MagicRecord magic_table[MAGIC_COUNT];
extern const SpecialAttackRecord special_attack_table[SPECIAL_ATTACK_COUNT];

constexpr int magic_action_code(int magic_id) { return FIRST_MAGIC_ACTION + magic_id; }
constexpr int special_action_code(int special_id) { return FIRST_SPECIAL_ACTION + special_id; }

// What a special's or spell's effect kind does once its animation has played.
enum EffectHandling : uint8_t {
  HANDLING_NONE,  // the animation alone
  HANDLING_DAMAGE,
  HANDLING_CLONE,
  HANDLING_HEAL,
  HANDLING_TURN_UNDEAD,
  HANDLING_BUFF,
  HANDLING_CONFUSE,
  HANDLING_SUMMON,
};
EffectHandling effect_handling(uint16_t effect_kind);

// The kinds that act on every figure in view, chosen without a target.
bool effect_needs_no_target(uint16_t effect_kind);
