/*
 * Holds the fixed numbers behind the spells and special attacks and sorts effect kinds into the
 * handling they need. A row's position is its id, so magic id i is action entry 31 + i and special
 * id i is entry 5 + i. A command reads the effect kind from its row; effect_handling then names
 * the branch to run, and effect_needs_no_target tells whether a target must be picked first. The
 * tables are constant and both functions depend on their argument alone, so they can be called in
 * any order.
 */
#include "battle/commands/action_tables.h"

#include <cstddef>

namespace {

// Writes one power and one cost into both pairs, so the list and the command cannot disagree:
// spell("Fire Ball", 20, 10, 0) gives power and base_power 20, mp_cost and base_mp_cost 10.
template <size_t N>
constexpr MagicRecord spell(const char (&name)[N], uint16_t power, uint16_t mp_cost, uint8_t effect_kind) {
  // N counts the closing zero, so a name may have at most 19 characters; a longer one stops the
  // build.
  static_assert(N <= sizeof(MagicRecord::name), "a spell's name fits its field with its end");
  MagicRecord r{};
  for (size_t i = 0; i < N; ++i) r.name[i] = name[i];
  r.power = r.base_power = power;
  r.mp_cost = r.base_mp_cost = mp_cost;
  r.effect_kind = effect_kind;
  return r;
}

}  // namespace

// Inserting or reordering rows changes the ids that characters' spell lists refer to. Clone is row
// 21, so its action entry is 52. A missing row would still compile and leave a zeroed record at
// the end, which reads as a nameless free spell of kind 0.
const MagicRecord magic_table[MAGIC_COUNT] = {
    spell("Fire Ball", 20, 10, 0),        spell("Fire Wall", 40, 20, 7),
    spell("Fire Bomb", 80, 60, 6),        spell("Fire Phoenix", 120, 120, 6),
    spell("Effreit", 255, 100, 15),       spell("Lamu", 255, 150, 16),
    spell("Dao", 255, 200, 17),           spell("Lightning Bolt", 25, 15, 0),
    spell("Double Lightning", 50, 25, 0), spell("Thunder Bolt", 30, 20, 0),
    spell("Mega Thunder", 80, 40, 23),    spell("Giga Thunder", 150, 130, 6),
    spell("Hell Fire", 200, 150, 6),      spell("Dark Stone", 250, 200, 6),
    spell("Dark Confusion", 255, 30, 11), spell("Amarggedon", 300, 250, 6),
    spell("Healing", 15, 20, 2),          spell("Recovery", 40, 40, 12),
    spell("Bless", 70, 150, 13),          spell("Protection", 100, 60, 5),
    spell("Blade", 150, 70, 8),           spell("Clone", 255, 150, 1),
    spell("Confusion", 255, 20, 14),      spell("Turn Undead", 255, 300, 4),
    spell("Armekia Lance", 300, 250, 6),  spell("Dark Striker", 300, 0, 6),
    spell("Big Confusion", 330, 0, 11),   spell("Dark Thunder", 360, 0, 6),
    spell("Light Of Dark", 390, 0, 6),
};

// Kind 255 in these rows means the narrow beam, not "no action".
const SpecialAttackRecord special_attack_table[SPECIAL_ATTACK_COUNT] = {
    {"Power Wave", 25, 10, 255},    {"Mega Wave", 50, 30, 21},          {"Flame Wave", 100, 80, 18},
    {"Ultra Wave", 150, 120, 7},    {"Dreus Wave", 300, 200, 6},        {"Raisha Wave", 300, 200, 6},
    {"Idos Wave", 300, 200, 6},     {"Gruyas Wave", 300, 200, 6},       {"Porntes Wave", 300, 200, 6},
    {"Hunting Eyes", 30, 15, 0},    {"Sniper Missile", 60, 30, 255},    {"Eagle Arrow", 120, 80, 19},
    {"Pares Revenge", 240, 150, 6}, {"Sereyanne Revenge", 240, 150, 6}, {"Flare Power", 35, 15, 255},
    {"Iron Cross", 70, 30, 25},     {"Metal Clash", 140, 110, 18},      {"Argon Quake", 280, 220, 6},
    {"Cshare Power", 280, 220, 6},  {"Erikan Attack", 280, 220, 6},     {"Murekan Rider", 280, 220, 6},
    {"Flare Beam", 35, 25, 255},    {"Mega Blaster", 70, 50, 21},       {"Clash Energy", 140, 100, 18},
    {"Hermes Energy", 280, 250, 6}, {"Guile Wave", 280, 250, 6},
};

// Kinds without a case, such as 3 or 254, give HANDLING_NONE. 255 comes out as damage, so a caller
// that uses it for "no action" must test for that before asking.
EffectHandling effect_handling(uint16_t effect_kind) {
  switch (effect_kind) {
    case EFFECT_DAMAGE_ONE:
    case EFFECT_DAMAGE_VISIBLE:
    case EFFECT_DAMAGE_RING:
    case EFFECT_BEAM_WIDE:
    case EFFECT_BEAM_WIDE_FAR:
    case EFFECT_EIGHT_RAYS:
    case EFFECT_DAMAGE_RING_WIDE:
    case EFFECT_AXIS_LINES:
    case EFFECT_BEAM_NARROW:
      return HANDLING_DAMAGE;
    case EFFECT_CLONE:
      return HANDLING_CLONE;
    case EFFECT_HEAL_ONE:
    case EFFECT_HEAL_RING:
    case EFFECT_HEAL_PARTY:
      return HANDLING_HEAL;
    case EFFECT_TURN_UNDEAD:
      return HANDLING_TURN_UNDEAD;
    case EFFECT_DEFENCE_UP:
    case EFFECT_ATTACK_UP:
      return HANDLING_BUFF;
    case EFFECT_CONFUSE_VISIBLE:
    case EFFECT_CONFUSE_ONE:
      return HANDLING_CONFUSE;
    case EFFECT_SUMMON_EFFREIT:
    case EFFECT_SUMMON_LAMU:
    case EFFECT_SUMMON_DAO:
      return HANDLING_SUMMON;
    default:
      return HANDLING_NONE;
  }
}

// Ring kinds are not among these: they hit several figures but still need a centre to be chosen.
bool effect_needs_no_target(uint16_t effect_kind) {
  return effect_kind == EFFECT_DAMAGE_VISIBLE || effect_kind == EFFECT_CONFUSE_VISIBLE ||
         effect_kind == EFFECT_HEAL_PARTY;
}
