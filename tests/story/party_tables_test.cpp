/*
 * Pins the compiled-in starting data of a new game: characters, bags, equipment bonuses and town
 * rules, along with the byte-stored integers. Most tests read the initial tables directly and
 * compare them with values written out here, so a changed table entry shows up as a failure. One
 * test also compares the live character table with its initial copy, which holds only while
 * nothing in the process has changed it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/bags.h"
#include "data/character_table.h"
#include "data/johab.h"
#include "data/town_state.h"
#include "edition.h"

namespace {

// Stops at the first zero or at the field's size, so a field filled to its last byte is still read
// within bounds.
std::string field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// One expected row of the character table. titles needs CLASS_RANKS entries because the test
// indexes it by rank; a hero with four titles has an empty fifth.
struct HeroCase {
  int row;
  const char* name;
  const char* korean_name;
  std::vector<std::string> titles;
  int rank, lv, it, sp, pw, sw;
  std::vector<int> equipment;  // head, weapon, body, shield, ring, necklace, bangle; -1 empty
};

TEST(CharacterTable, TheHeroesStartWithTheirNamesTitlesStatsAndGear) {
  const HeroCase cases[] = {
      {0,
       "DREUS",
       "드레우스 ",
       {"Knight", "St.Knight", "Palladin", "Crusader", "Talvorn"},
       0,
       1,
       0,
       14,
       25,
       25,
       {-1, 0, -1, -1, -1, -1, -1}},
      {1,
       "HELENA",
       "헬레나 ",
       {"Mage", "Magician", "Wizard", "Talvorn", ""},
       0,
       3,
       20,
       12,
       14,
       30,
       {-1, 21, -1, -1, -1, -1, -1}},
      {5,
       "HEREMES",
       "헤르메스 ",
       {"Warrior", "Berserker", "Genosider", "Talvorn", ""},
       1,
       14,
       24,
       75,
       120,
       75,
       {59, 44, 73, 87, -1, -1, -1}},
      {6,
       "RAISHA",
       "레이샤 ",
       {"Knight", "St.Knight", "Palladin", "Crusader", "Talvorn"},
       2,
       20,
       12,
       84,
       140,
       84,
       {60, 11, 75, 90, -1, -1, -1}},
      {8,
       "RECARDO",
       "레카르도",
       {"Archer", "Eagle", "Sniper", "Talvorn", ""},
       0,
       45,
       188,
       100,
       138,
       250,
       {-1, 2, -1, -1, -1, -1, -1}},
      {9,
       "GUWEN",
       "구웬",
       {"Archer", "Eagle", "Sniper", "Talvorn", ""},
       0,
       12,
       26,
       55,
       32,
       50,
       {-1, 2, -1, -1, -1, -1, -1}},
  };
  for (const HeroCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CharacterRecord& r = initial_character_table[c.row];
    // The Korean name is converted before the comparison, and its trailing space counts: four
    // syllables and a space make nine bytes.
    EXPECT_EQ(field(r.name, 30), kKoreanEdition ? johab::to_johab(c.korean_name) : std::string(c.name));
    for (int rank = 0; rank < CLASS_RANKS; ++rank) EXPECT_EQ(field(r.class_titles[rank], 30), c.titles[rank]);
    EXPECT_EQ(r.class_rank, c.rank);
    EXPECT_EQ(std::vector<int>({r.lv, r.it, r.sp, r.pw, r.sw}),
              std::vector<int>({c.lv, c.it, c.sp, c.pw, c.sw}));
    // The -1 used in the cases is translated to NO_EQUIPMENT here, so 0 remains a real item, as in
    // row 0's weapon slot.
    for (int slot = 0; slot < 7; ++slot)
      EXPECT_EQ(r.equipment[slot], c.equipment[slot] < 0 ? NO_EQUIPMENT : c.equipment[slot])
          << "slot " << slot;
    EXPECT_EQ(r.condition, CONDITION_NORMAL);
    EXPECT_EQ(r.ex, 0u);
    EXPECT_EQ(r.level_mark, 0u);
  }
}

TEST(CharacterTable, MagicAndSpecialsAreListedWithTheirCountsByRank) {
  const CharacterRecord& helena = initial_character_table[1];
  // The order matters, because a count selects ids from the front of the list: 4 at rank 0 covers
  // 0, 7, 1 and 9.
  const uint8_t helena_magic[] = {0, 7, 1, 9, 8, 10, 2, 4, 3, 11, 12, 5, 13, 15, 6};
  EXPECT_EQ(0, std::memcmp(helena.magic_ids, helena_magic, sizeof helena_magic));
  EXPECT_EQ(helena.magic_ids[15], NO_ABILITY);
  const uint16_t helena_counts[] = {4, 8, 12, 15, 19};
  EXPECT_EQ(0, std::memcmp(helena.magic_count, helena_counts, sizeof helena_counts));
  for (uint16_t c : helena.special_count) EXPECT_EQ(c, 0);

  const CharacterRecord& lidia = initial_character_table[4];
  const uint16_t lidia_counts[] = {3, 5, 8, 9, 0};
  EXPECT_EQ(0, std::memcmp(lidia.magic_count, lidia_counts, sizeof lidia_counts));
  // The ninth id, the last one reached by the count of 9 at rank 3.
  EXPECT_EQ(lidia.magic_ids[8], 24);

  const CharacterRecord& argon = initial_character_table[2];
  const uint8_t argon_specials[] = {14, 15, 16, 17, 4};
  EXPECT_EQ(0, std::memcmp(argon.special_ids, argon_specials, 5));
  // The counts are running totals, so each rank adds one special to those before it.
  const uint16_t special_counts[] = {1, 2, 3, 4, 5};
  EXPECT_EQ(0, std::memcmp(argon.special_count, special_counts, sizeof special_counts));
  for (uint16_t c : argon.magic_count) EXPECT_EQ(c, 0);
}

TEST(CharacterTable, RowsTenToNineteenAreEmptyAndTheSummonSlotsFree) {
  // Unused hero rows have a name that starts with a zero byte, while free summon rows carry the
  // literal text "empty". Code looking for a free row must not mix up the two.
  for (int row = HERO_ROWS; row < FIRST_SUMMON_ROW; ++row) {
    EXPECT_EQ(initial_character_table[row].name[0], 0) << row;
    EXPECT_EQ(initial_character_table[row].lv, 0) << row;
  }
  for (int row = FIRST_SUMMON_ROW; row < CHARACTER_ROWS; ++row)
    EXPECT_EQ(field(initial_character_table[row].name, 30), "empty") << row;
}

TEST(CharacterTable, TheLiveTableStartsAsTheCompiledInOne) {
  // Compares raw bytes, so a single changed field anywhere in the table fails the test.
  EXPECT_EQ(0, std::memcmp(&character_table, &initial_character_table, sizeof(CharacterTable)));
}

TEST(Unaligned, HoldsItsNumberAsLittleEndianBytes) {
  u32_le ex = 1499;
  ex += 1502;
  EXPECT_EQ(uint32_t(ex), 3001u);
  // 1499 + 1502 = 3001, which is 0x0BB9, so the low byte B9 comes first.
  EXPECT_EQ(std::vector<int>(ex.bytes, ex.bytes + 4), std::vector<int>({0xB9, 0x0B, 0, 0}));
  i32_le month = -1;
  EXPECT_EQ(int32_t(month), -1);
  // The highest byte carries the sign: -1 is stored as four FF bytes and must read back as
  // negative.
  EXPECT_EQ(month.bytes[3], 0xFF);
  month -= 1;
  EXPECT_EQ(int32_t(month), -2);
}

TEST(Bags, TheCompiledInBagsHoldPowderAndLemonsAndNoEquipment) {
  EXPECT_EQ(initial_item_bag_count, 2);
  EXPECT_EQ(initial_item_bag[0].id, ITEM_POWDER);
  EXPECT_EQ(initial_item_bag[0].count, 5);
  EXPECT_EQ(initial_item_bag[1].id, ITEM_LEMON);
  EXPECT_EQ(initial_item_bag[1].count, 3);
  // Entries past the count are marked by EMPTY_BAG_ID, so both the count and the marker have to
  // agree.
  for (int i = 2; i < BAG_ENTRIES; ++i) EXPECT_EQ(initial_item_bag[i].id, EMPTY_BAG_ID) << i;
  EXPECT_EQ(initial_equipment_bag_count, 0);
  for (const BagEntry& e : initial_equipment_bag) {
    EXPECT_EQ(e.id, EMPTY_BAG_ID);
    EXPECT_EQ(e.count, 0);
  }
}

TEST(Bags, TheCompiledInBonusesAreThoseOfTheStartingGear) {
  const EquipmentBonus expected[8] = {{10, 0, 0, 0},    {10, 0, 10, 0},    {40, 100, 0, 0},
                                      {50, 220, 0, 50}, {80, 220, 0, 50},  {200, 500, 0, 0},
                                      {400, 850, 0, 0}, {300, 500, 0, 150}};
  for (int row = 0; row < 30; ++row) {
    const EquipmentBonus& b = initial_equipment_bonus_table[row];
    // Only the first eight rows have bonuses; rows 8 to 29 are expected to be all zero.
    const EquipmentBonus want = row < 8 ? expected[row] : EquipmentBonus{};
    EXPECT_EQ(std::vector<int>({b.ap, b.dp, b.ma, b.md}),
              std::vector<int>({want.ap, want.dp, want.ma, want.md}))
        << row;
  }
}

TEST(TownState, TheCompiledInRulesAreThoseOfTheNineteenVisits) {
  // Each pair is the rule and the flag of one visit. The flag is 1 only at indexes 3 and 9, both
  // with rule 2.
  const int rules[19][2] = {{3, 0}, {1, 0}, {3, 0}, {2, 1}, {1, 0}, {1, 0}, {4, 0}, {4, 0}, {3, 0}, {2, 1},
                            {1, 0}, {5, 0}, {1, 0}, {4, 0}, {1, 0}, {1, 0}, {4, 0}, {1, 0}, {6, 0}};
  for (int t = 0; t < 19; ++t) {
    EXPECT_EQ(initial_town_state[t].rule, rules[t][0]) << t;
    EXPECT_EQ(initial_town_state[t].flag, rules[t][1]) << t;
  }
  // The entry after the nineteen visits exists in the table but has no rule.
  EXPECT_EQ(initial_town_state[19].rule, 0);
}

}  // namespace
