/*
 * Builds the starting character table at compile time from the compact kHeroes rows and keeps it
 * twice: as a constant and as the live character_table, which reset_character_table_state
 * overwrites from the constant. make_initial_table marks the equipment slots of every row empty,
 * then replaces the hero rows through make_hero and the summon rows through make_free_summon_slot.
 * The 0xFF marks are written explicitly because zero is itself a valid equipment or ability id.
 */
#include "data/character_table.h"

#include <string_view>

#include "data/johab.h"
#include "edition.h"

namespace {

// A short list of ids, written out as ids(a, b, ...).
struct IdList {
  uint8_t values[20] = {};
  // Tells a listed id 0 from the zeros that fill the rest of values.
  int count = 0;
};
template <typename... T>
constexpr IdList ids(T... values) {
  // The casts are required, since narrowing an int parameter inside braces does not compile; nor
  // does a list of more than 20 ids.
  return IdList{{static_cast<uint8_t>(values)...}, static_cast<int>(sizeof...(T))};
}

struct Gear {
  EquipmentSlot slot;
  uint8_t id;
};

struct HeroStart {
  const char* name;
  const char* korean_name;
  // A hero with four titles, such as HELENA, leaves the fifth pointer null.
  const char* titles[CLASS_RANKS];  // ranks 0 up; the last one given is the final class
  uint16_t rank;
  uint8_t lv, it, sp, pw, sw;
  Gear gear[4];
  // Needed because an unfilled Gear reads as SLOT_HEAD with id 0, which would put a SHORT SWORD on
  // the head.
  int gear_count;
  // The order decides what each rank unlocks: LIDIA starts at rank 1 with a count of 5, so she has
  // 16, 19, 22, 17 and 20.
  IdList magic;
  uint16_t magic_counts[CLASS_RANKS];  // by rank
  IdList specials;
};

#define KNIGHT_TITLES \
  { "Knight", "St.Knight", "Palladin", "Crusader", "Talvorn" }
#define ARCHER_TITLES \
  { "Archer", "Eagle", "Sniper", "Talvorn" }

// Every hero who has special attacks can use one more at each rank.
constexpr uint16_t SPECIAL_COUNTS[CLASS_RANKS] = {1, 2, 3, 4, 5};

// clang-format off
constexpr HeroStart kHeroes[HERO_ROWS] = {
  // name, Korean name, titles, rank, LV IT SP PW SW, gear, gear count, magic ids, magic counts by rank, specials
  {"DREUS", "드레우스 ", KNIGHT_TITLES, 0, 1, 0, 14, 25, 25,
   {{SLOT_WEAPON, 0}}, 1, {}, {}, ids(0, 1, 2, 3, 4)},
  {"HELENA", "헬레나 ", {"Mage", "Magician", "Wizard", "Talvorn"}, 0, 3, 20, 12, 14, 30,
   {{SLOT_WEAPON, 21}}, 1, ids(0, 7, 1, 9, 8, 10, 2, 4, 3, 11, 12, 5, 13, 15, 6), {4, 8, 12, 15, 19}, {}},
  {"ARGON", "아르곤 ", {"Fighter", "Combatant", "Gladiator", "Talvorn"}, 0, 5, 12, 30, 42, 50,
   {{SLOT_HEAD, 57}, {SLOT_WEAPON, 3}}, 2, {}, {}, ids(14, 15, 16, 17, 4)},
  {"PARES", "파레스 ", ARCHER_TITLES, 0, 9, 9, 50, 75, 50,
   {{SLOT_HEAD, 55}, {SLOT_WEAPON, 33}, {SLOT_BODY, 72}}, 3, {}, {}, ids(9, 10, 11, 12, 4)},
  {"LIDIA", "리디아 ", {"Monk", "Priest", "Bishop", "Talvorn"}, 1, 12, 34, 60, 80, 65,
   {{SLOT_HEAD, 55}, {SLOT_WEAPON, 25}, {SLOT_BODY, 72}}, 3, ids(16, 19, 22, 17, 20, 18, 21, 23, 24), {3, 5, 8, 9, 0}, {}},
  {"HEREMES", "헤르메스 ", {"Warrior", "Berserker", "Genosider", "Talvorn"}, 1, 14, 24, 75, 120, 75,
   {{SLOT_HEAD, 59}, {SLOT_WEAPON, 44}, {SLOT_BODY, 73}, {SLOT_SHIELD, 87}}, 4, {}, {}, ids(21, 22, 23, 24, 4)},
  {"RAISHA", "레이샤 ", KNIGHT_TITLES, 2, 20, 12, 84, 140, 84,
   {{SLOT_HEAD, 60}, {SLOT_WEAPON, 11}, {SLOT_BODY, 75}, {SLOT_SHIELD, 90}}, 4, {}, {}, ids(0, 1, 2, 3, 5)},
  {"SEREYANNE", "세레얀느 ", ARCHER_TITLES, 2, 25, 30, 90, 124, 82,
   {{SLOT_HEAD, 59}, {SLOT_WEAPON, 39}, {SLOT_BODY, 77}}, 3, {}, {}, ids(9, 10, 11, 13, 4)},
  {"RECARDO", "레카르도", ARCHER_TITLES, 0, 45, 188, 100, 138, 250,
   {{SLOT_WEAPON, 2}}, 1, ids(2, 3, 10, 11), {4, 4, 4, 4, 4}, {}},
  {"GUWEN", "구웬", ARCHER_TITLES, 0, 12, 26, 55, 32, 50,
   {{SLOT_WEAPON, 2}}, 1, ids(1, 2), {2, 2, 2, 2, 2}, {}},
};
// clang-format on

#undef KNIGHT_TITLES
#undef ARCHER_TITLES

constexpr CharacterRecord make_hero(const HeroStart& hero) {
  CharacterRecord r{};
  copy_game_text(r.name, kKoreanEdition ? hero.korean_name : hero.name);
  for (int rank = 0; rank < CLASS_RANKS; ++rank) {
    // A missing title is skipped and stays all zeros from r{}.
    if (hero.titles[rank] != nullptr) copy_game_text(r.class_titles[rank], hero.titles[rank]);
    r.magic_count[rank] = hero.magic_counts[rank];
    // A hero without specials gets 0 at every rank, so the count never reaches into the NO_ABILITY
    // entries.
    r.special_count[rank] = hero.specials.count != 0 ? SPECIAL_COUNTS[rank] : 0;
  }
  r.class_rank = hero.rank;
  r.lv = hero.lv;
  r.it = hero.it;
  r.sp = hero.sp;
  r.pw = hero.pw;
  r.sw = hero.sw;
  for (uint8_t& slot : r.equipment) slot = NO_EQUIPMENT;
  // Gear is stored by slot, not by its place in the list; two pieces for one slot would leave just
  // the later one.
  for (int i = 0; i < hero.gear_count; ++i) r.equipment[hero.gear[i].slot] = hero.gear[i].id;
  for (int i = 0; i < 20; ++i) r.magic_ids[i] = i < hero.magic.count ? hero.magic.values[i] : NO_ABILITY;
  for (int i = 0; i < 5; ++i)
    r.special_ids[i] = i < hero.specials.count ? hero.specials.values[i] : NO_ABILITY;
  return r;
}

constexpr CharacterRecord make_free_summon_slot() {
  CharacterRecord r{};
  copy_game_text(r.name, "empty");
  for (uint8_t& slot : r.equipment) slot = NO_EQUIPMENT;
  return r;
}

constexpr CharacterTable make_initial_table() {
  CharacterTable table{};
  // For rows 10..19 this is the only step: their slots read as empty and all else is zero. The
  // loops below assign whole records, so they must come after it.
  for (CharacterRecord& row : table)
    for (uint8_t& slot : row.equipment) slot = NO_EQUIPMENT;
  for (int row = 0; row < HERO_ROWS; ++row) table[row] = make_hero(kHeroes[row]);
  for (int row = FIRST_SUMMON_ROW; row < CHARACTER_ROWS; ++row) table[row] = make_free_summon_slot();
  return table;
}

}  // namespace

// Being constexpr, this forces the build to happen in the compiler, so both tables below are ready
// before any start-up code runs.
constexpr CharacterTable kInitialCharacterTable = make_initial_table();
const CharacterTable initial_character_table = kInitialCharacterTable;
CharacterTable character_table = kInitialCharacterTable;

void reset_character_table_state() { character_table = initial_character_table; }
