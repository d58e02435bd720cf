#pragma once
// The character records: the ten heroes, the empty rows and the slots of clones and summons.
// The table travels byte for byte in the setup, save and backup files.

#include <array>
#include <cstddef>
#include <cstdint>

#include "data/unaligned.h"

inline constexpr int CHARACTER_ROWS = 30;
inline constexpr int HERO_ROWS = 10;         // rows 0..9: the named heroes
inline constexpr int FIRST_SUMMON_ROW = 20;  // rows 20..29: clones and summons ("empty" when free)
inline constexpr int CLASS_RANKS = 5;

// The seven equipment slots, in the order of CharacterRecord::equipment.
enum EquipmentSlot : int {
  SLOT_HEAD,
  SLOT_WEAPON,
  SLOT_BODY,
  SLOT_SHIELD,
  SLOT_RING,
  SLOT_NECKLACE,
  SLOT_BANGLE
};
inline constexpr uint8_t NO_EQUIPMENT = 0xFF;  // an empty equipment slot
inline constexpr uint8_t NO_ABILITY = 0xFF;    // an unused entry of magic_ids or special_ids

enum Condition : uint8_t {
  CONDITION_NORMAL = 0,
  CONDITION_POISONED = 1,
  CONDITION_DOWN = 2,
  CONDITION_CLONE = 3,
  CONDITION_SUMMON = 4,
};

// Laid out as the files hold it; every field lies at an offset its type allows.
struct CharacterRecord {
  char name[30];  // zero-terminated (Johab in the Korean edition)
  char class_titles[CLASS_RANKS][30];
  uint16_t class_rank;                  // 0..4
  uint16_t magic_count[CLASS_RANKS];    // spells usable at each rank: the first n of magic_ids
  uint16_t special_count[CLASS_RANKS];  // special attacks usable at each rank
  uint8_t lv, it, sp, pw, sw;
  uint8_t equipment[7];  // by EquipmentSlot; NO_EQUIPMENT when empty
  int16_t ap, dp, max_hp, hp, mp, max_mp, ma, md;
  u32_le ex;
  u32_le level_mark;  // ex / 1500 at the last level-up
  uint8_t magic_ids[20];
  uint8_t special_ids[5];
  uint8_t condition;  // a Condition
};

static_assert(sizeof(CharacterRecord) == 264);
static_assert(offsetof(CharacterRecord, class_rank) == 180);
static_assert(offsetof(CharacterRecord, magic_count) == 182);
static_assert(offsetof(CharacterRecord, special_count) == 192);
static_assert(offsetof(CharacterRecord, lv) == 202);
static_assert(offsetof(CharacterRecord, equipment) == 207);
static_assert(offsetof(CharacterRecord, ap) == 214);
static_assert(offsetof(CharacterRecord, max_hp) == 218);
static_assert(offsetof(CharacterRecord, mp) == 222);
static_assert(offsetof(CharacterRecord, md) == 228);
static_assert(offsetof(CharacterRecord, ex) == 230);
static_assert(offsetof(CharacterRecord, level_mark) == 234);
static_assert(offsetof(CharacterRecord, magic_ids) == 238);
static_assert(offsetof(CharacterRecord, special_ids) == 258);
static_assert(offsetof(CharacterRecord, condition) == 263);

using CharacterTable = std::array<CharacterRecord, CHARACTER_ROWS>;

// The table as the program starts: the heroes' names, titles, levels, stats, gear and abilities;
// rows 10..19 zero, rows 20..29 free slots named "empty". New Game replaces it from the setup file.
extern const CharacterTable initial_character_table;

// The live table; the party is its first party_size rows.
extern CharacterTable character_table;

// The character rows as at program start (initial_character_table).
void reset_character_table_state();
