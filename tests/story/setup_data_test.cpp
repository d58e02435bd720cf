// The setup file of the built data set.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "edition.h"
#include "story/party_block.h"

namespace {

// The edition decides which folder is read. A missing file gives an empty vector, which the size
// check in the test below turns into a failure.
std::vector<uint8_t> built_setup_file() {
  const std::string root = kKoreanEdition ? TALV_DATA_DIR_KO : TALV_DATA_DIR_EN;
  std::ifstream in(root + "/talvorn.set", std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SetupData, HoldsTheCompiledInPartyAtFullStrength) {
  const std::vector<uint8_t> bytes = built_setup_file();
  ASSERT_EQ(bytes.size(), PARTY_BLOCK_SIZE);
  const PartyBlock block = *decode_party_block(bytes);
  for (int row = 0; row < HERO_ROWS; ++row) {
    SCOPED_TRACE(row);
    const CharacterRecord& hero = block.characters[row];
    const CharacterRecord& initial = initial_character_table[row];
    // The whole fixed-width field is compared, including bytes after the end of the name.
    EXPECT_EQ(0, std::memcmp(hero.name, initial.name, sizeof hero.name));
    EXPECT_EQ(0, std::memcmp(hero.equipment, initial.equipment, sizeof hero.equipment));
    // The maxima follow from the hero's own attributes: pw 20 and sw 15 would give 20 + 2 * 15 =
    // 50 HP. Current HP and MP must equal them.
    EXPECT_EQ(hero.max_hp, hero.pw + 2 * hero.sw);
    EXPECT_EQ(hero.hp, hero.max_hp);
    EXPECT_EQ(hero.mp, hero.max_mp);
    EXPECT_EQ(hero.max_mp, 2 * hero.it);
  }
  // DREUS with his short sword: AP 10 + 25 + 12, DP 14 + 12, MA 1, MD 51.
  EXPECT_EQ(block.characters[0].ap, 47);
  EXPECT_EQ(block.characters[0].dp, 26);
  EXPECT_EQ(block.characters[0].ma, 1);
  EXPECT_EQ(block.characters[0].md, 51);
  // This covers the whole character table, summon rows included, not just the heroes.
  for (const CharacterRecord& row : block.characters)
    for (uint8_t id : row.equipment) EXPECT_TRUE(id == NO_EQUIPMENT || id <= 126);
  for (int row = FIRST_SUMMON_ROW; row < CHARACTER_ROWS; ++row)
    EXPECT_STREQ(block.characters[row].name, "empty");
  // Entries past the count must be cleared too, both id and count.
  for (int i = block.item_bag_count; i < BAG_ENTRIES; ++i) {
    EXPECT_EQ(block.item_bag[i].id, EMPTY_BAG_ID);
    EXPECT_EQ(block.item_bag[i].count, 0);
  }
  // The tables are compared byte for byte, so a difference in a single field is enough to fail.
  EXPECT_EQ(0, std::memcmp(&block.towns, &initial_town_state, sizeof(TownStateTable)));
  EXPECT_EQ(0, std::memcmp(&block.bonuses, &initial_equipment_bonus_table, sizeof(EquipmentBonusTable)));
}

}  // namespace
