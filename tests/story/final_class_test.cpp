/*
 * Fills ten character rows with awkward starting values, runs the promotion once, and compares the
 * eight hero rows with a table of expected rank, gear and bonus. The two rows after the heroes
 * serve as controls that the promotion must leave alone. The character and bonus tables are shared
 * globals, so they are reset before the rows are filled and again at the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/bags.h"
#include "data/character_table.h"
#include "story/party_block.h"
#include "story/story_driver.h"

namespace {

TEST(FinalClass, AfterEvent47TheEightHeroesHaveTheirLastTitleFullStrengthAndFinalGear) {
  reset_party_tables();
  for (int row = 0; row < 10; ++row) {
    CharacterRecord& r = character_table[row];
    r.max_hp = static_cast<int16_t>(300 + row);
    r.hp = 1;
    r.max_mp = static_cast<int16_t>(100 + row);
    r.mp = 0;
    r.condition = CONDITION_DOWN;
    // The shield id depends on the row, so a kept shield can be traced: HELENA in row 1 must still
    // hold 84 + 1 = 85.
    r.equipment[SLOT_SHIELD] = static_cast<uint8_t>(84 + row);
  }
  // Copied after the loop, so the control row must keep HP 1 and its downed condition too.
  const CharacterRecord guwen_before = character_table[9];
  promote_heroes_to_final_class();

  struct Case {
    int rank;
    int weapon, body, shield;
    EquipmentBonus bonus;
  };
  const Case cases[8] = {
      {4, 20, 83, 97, {2200, 2500, 1000, 700}},   // DREUS: sword
      {3, 32, 82, 85, {1300, 1500, 1500, 1000}},  // HELENA: staff, keeps her shield
      {3, 20, 83, 97, {2200, 2500, 1000, 700}},   // ARGON: sword (group 4)
      {3, 43, 82, 87, {1800, 1200, 1000, 800}},   // PARES: bow
      {3, 32, 82, 88, {1300, 1500, 1500, 1000}},  // LIDIA: staff
      {3, 54, 83, 97, {2000, 2500, 1000, 700}},   // HEREMES: axe
      {4, 20, 83, 97, {2200, 2500, 1000, 700}},   // RAISHA: sword
      {3, 43, 82, 91, {1800, 1200, 1000, 800}},   // SEREYANNE: bow
  };
  for (int row = 0; row < 8; ++row) {
    SCOPED_TRACE(row);
    const CharacterRecord& r = character_table[row];
    const Case& c = cases[row];
    EXPECT_EQ(r.class_rank, c.rank);
    EXPECT_EQ(r.hp, r.max_hp);
    EXPECT_EQ(r.mp, r.max_mp);
    EXPECT_EQ(r.condition, CONDITION_NORMAL);
    EXPECT_EQ(std::vector<int>(r.equipment, r.equipment + 7),
              std::vector<int>({65, c.weapon, c.body, c.shield, 110, 126, 118}));
    const EquipmentBonus& b = equipment_bonus_table[row];
    EXPECT_EQ(std::vector<int>({b.ap, b.dp, b.ma, b.md}),
              std::vector<int>({c.bonus.ap, c.bonus.dp, c.bonus.ma, c.bonus.md}));
  }
  EXPECT_EQ(0, std::memcmp(&character_table[9], &guwen_before, sizeof(CharacterRecord)));
  EXPECT_EQ(equipment_bonus_table[8].ap, 0);
  reset_party_tables();
}

}  // namespace
