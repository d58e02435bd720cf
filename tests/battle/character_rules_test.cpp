/*
 * Checks the battle rules that turn character and enemy records into blows, damage, deaths,
 * experience and stat points. The fixture resets the shared global tables, then helpers tie a
 * figure number to a row of character_table or to its own record in enemy_stats_table, and the
 * rule under test finds its data through that link. Random rules are pinned by seeding the
 * generator and comparing its final state with an independent run of the same sequence. Rules that
 * act for the figure whose turn it is read current_actor, so tests of experience set it before the
 * kill or the blow. The remaining tests fix table values, the byte layout of saved records and the
 * spreading of stat points.
 */
#include "battle/character_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "battle/battle_state.h"
#include "battle/enemy_stats.h"
#include "battle/sprite_kinds.h"
#include "data/bags.h"
#include "data/character_table.h"
#include "data/game_flow.h"
#include "data/johab.h"
#include "edition.h"
#include "engine/actor.h"
#include "engine/image_slots.h"
#include "engine/random.h"

namespace {

// The generator's sequence worked out independently, to tell how many numbers a rule drew.
uint32_t seed_after(uint32_t seed, int draws) {
  // Unsigned 32-bit wraparound is the generator's modulus, so the type must stay uint32_t. A drawn
  // number is bits 16 to 30 of the new state: seed 1 becomes 2745024, which gives 41.
  for (int i = 0; i < draws; ++i) seed = seed * 214013u + 2531011u;
  return seed;
}

// The sprite kinds the figures of these tests are of: who plays them and whether plain attacks
// hurt them.
enum TestKind : int16_t { KIND_PLAYER = 0, KIND_ENEMY, KIND_COMPUTER, KIND_GHOST, KIND_LENT };

// Holds the global tables in a known state for one test. Members and enemies are placed by figure
// number; placing sets side, row and sprite kind but no grid cell, so tests that look at the
// occupancy grid must also call stand_on.
class CharacterRulesTest : public ::testing::Test {
 protected:
  // Several tests call this again inside their loops to start each case from fresh tables, so it
  // must give the same state however often it runs.
  void SetUp() override {
    reset_image_slots_state();
    reset_sprite_kinds_state();
    const struct {
      TestKind kind;
      uint16_t control, hittable;
    } kinds[] = {{KIND_PLAYER, 0, 1},
                 {KIND_ENEMY, 1, 1},
                 {KIND_COMPUTER, 2, 1},
                 {KIND_GHOST, 1, 0},
                 // A computer-side figure whose kind F6 handed back to the player.
                 {KIND_LENT, 0, 1}};
    for (const auto& k : kinds) {
      sprite_kind_table[k.kind].control_kind = k.control;
      sprite_kind_table[k.kind].hit_by_physical = k.hittable;
    }
    // Must match the number of rows in kinds above, as the tables were just emptied by the reset.
    sprite_kind_count = 5;
    reset_character_table_state();
    reset_battle_state();
    reset_enemy_stats_state();
    reset_actor_state();
    equipment_bonus_table = {};  // no worn pieces: the stats are the rows' own
    // Starts at 1 so that the win test can see whether the last kill clears it.
    resumed_from_save = 1;
  }

  void TearDown() override {
    reset_image_slots_state();
    reset_sprite_kinds_state();
  }

  // For a party or computer figure, ref is a row of character_table, which is independent of the
  // figure number: figure 1 may stand for row 20. The kind follows the side, so that the control
  // and hittable settings made in SetUp agree with it.
  static void place_member(uint16_t figure, uint16_t row, uint16_t side = SIDE_PARTY) {
    battle_status_table[figure].side = side;
    battle_status_table[figure].ref = row;
    actor_table[figure].kind = side == SIDE_COMPUTER ? KIND_COMPUTER : KIND_PLAYER;
  }
  // An enemy's ref is its own figure number, because enemy_stats_table is indexed by figure.
  // Levels count from 1, so level 10 copies row 9; tests may then change the copy without touching
  // the level table.
  static void place_enemy(uint16_t figure, int level, TestKind kind = KIND_ENEMY) {
    battle_status_table[figure].side = SIDE_ENEMY;
    battle_status_table[figure].ref = figure;
    actor_table[figure].kind = kind;
    enemy_stats_table[figure] = enemy_level_table[level - 1];
  }
  // The grid is stored row by row, 150 cells wide: cell (10, 20) is word 20 * 150 + 10 = 3010. The
  // word holds the figure's number, and 0 means an empty cell.
  static void stand_on(uint16_t figure, int x, int y) {
    actor_table[figure].cell_x = static_cast<int16_t>(x);
    actor_table[figure].cell_y = static_cast<int16_t>(y);
    occupancy_grid[y * 150 + x] = figure;
  }
  static int stat_sum(const CharacterRecord& c) { return c.it + c.sp + c.pw + c.sw; }
};

TEST(EnemyStats, TellingRowsOfTheLevelTable) {
  struct Row {
    int level, hp, mp, ap, dp, ma, md, move;
  };
  // The values do not rise steadily with the level: AP drops from 1000 at level 49 to 640 at level
  // 50, and MA from 1120 to 570. Such steps are expected data, not something to smooth out.
  const Row rows[] = {
      {1, 40, 30, 25, 20, 10, 20, 10},
      {2, 50, 35, 35, 25, 15, 25, 13},
      {10, 175, 100, 170, 135, 60, 150, 38},
      {20, 305, 200, 325, 485, 125, 340, 68},
      {30, 500, 300, 458, 740, 270, 440, 98},
      {49, 2600, 490, 1000, 1220, 1120, 860, 123},
      {50, 2800, 500, 640, 1260, 570, 880, 123},
      {70, 6300, 810, 5000, 3400, 915, 3000, 183},
      {99, 14000, 2400, 9300, 14500, 4950, 15000, 255},
  };
  for (const Row& r : rows) {
    const EnemyStats& e = enemy_level_table[r.level - 1];
    SCOPED_TRACE(r.level);
    EXPECT_EQ(e.level, r.level);
    EXPECT_EQ(e.hp, r.hp);
    EXPECT_EQ(e.mp, r.mp);
    EXPECT_EQ(e.ap, r.ap);
    EXPECT_EQ(e.dp, r.dp);
    EXPECT_EQ(e.ma, r.ma);
    EXPECT_EQ(e.md, r.md);
    EXPECT_EQ(e.move_value, r.move);
  }
  // Code that looks up a level uses index level - 1, so the level stored in a row has to agree
  // with its position.
  for (int n = 0; n < ENEMY_LEVELS; ++n) EXPECT_EQ(enemy_level_table[n].level, n + 1);
}

TEST(CharacterTables, ExperienceRewardsByLevelBand) {
  // One reward per band, lowest levels first. Comparing whole vectors also fails when REWARD_BANDS
  // is not ten.
  const uint16_t expected[] = {124, 161, 219, 270, 332, 398, 443, 511, 572, 626};
  EXPECT_EQ(std::vector<uint16_t>(experience_rewards, experience_rewards + REWARD_BANDS),
            std::vector<uint16_t>(std::begin(expected), std::end(expected)));
}

TEST(CharacterTables, PromotionLevelsOfTheEightHeroes) {
  constexpr int N = 0xFFFF;  // never by level
  const uint16_t expected[8][5] = {
      {10, 20, 30, N, N}, {10, 23, N, N, N}, {10, 23, N, N, N},  {10, 23, N, N, N},
      {10, 23, N, N, N},  {12, 26, N, N, N}, {10, 20, 30, N, N}, {10, 23, N, N, N},
  };
  // Stops the test here on another row count, since the loops below index eight rows.
  ASSERT_EQ(PROMOTION_ROWS, 8);
  for (int row = 0; row < 8; ++row)
    for (int rank = 0; rank < 5; ++rank)
      EXPECT_EQ(promotion_levels[row][rank], expected[row][rank]) << "row " << row << ", rank " << rank;
}

TEST(EnemyStats, MoveRangeIsMoveValueOver18PlusThreeAtMost13) {
  // The division drops the remainder, so 17 still gives 3 while 18 gives 1 + 3 = 4. The cap is
  // reached at 180, where 10 + 3 = 13; 255 would give 14 + 3 = 17 without it.
  const struct {
    int16_t move_value;
    int range;
  } cases[] = {{0, 3}, {10, 3}, {17, 3}, {18, 4}, {38, 5}, {180, 13}, {197, 13}, {255, 13}};
  for (const auto& c : cases) {
    EnemyStats e{};
    e.move_value = c.move_value;
    EXPECT_EQ(enemy_move_range(e), c.range) << c.move_value;
  }
}

// The record has to be packed and little-endian: level takes one byte, so hp starts at the odd
// offset 1, and move_value fills bytes 13 and 14, where -2 is stored as FE FF. Padding or a
// reordered field would shift what a save file holds.
TEST(EnemyStats, RecordsLieAsTheSavesHoldThem) {
  EnemyStats e{};
  e.level = 7;
  e.hp = 0x1234;
  e.move_value = -2;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&e);
  EXPECT_EQ(bytes[0], 7);
  EXPECT_EQ(bytes[1], 0x34);
  EXPECT_EQ(bytes[2], 0x12);
  EXPECT_EQ(bytes[13], 0xFE);
  EXPECT_EQ(bytes[14], 0xFF);
}

TEST_F(CharacterRulesTest, DerivedValuesOfTheFirstHeroWithoutEquipment) {
  CharacterRecord& c = character_table[0];
  // The expected values work out as MA = 1 + 2 * 0, MD = 1 + 2 * 25 = 51, maximum HP = 25 + 2 * 25
  // = 75, maximum MP = 2 * 0, AP = 25 + 25 / 2 = 37 and DP = 14 + 25 / 2 = 26, with halves rounded
  // down.
  c.lv = 1, c.it = 0, c.sp = 14, c.pw = 25, c.sw = 25;
  c.hp = 3, c.mp = 9;
  derive_character_stats(0, 0);
  EXPECT_EQ(c.ma, 1);
  EXPECT_EQ(c.md, 51);
  EXPECT_EQ(c.max_hp, 75);
  EXPECT_EQ(c.max_mp, 0);
  EXPECT_EQ(c.ap, 37);
  EXPECT_EQ(c.dp, 26);
  EXPECT_EQ(c.hp, 3) << "a partial recompute leaves HP alone";
  EXPECT_EQ(c.mp, 9) << "even above a lower maximum";
  // A second argument of 1 also sets HP and MP to the new maxima, which raises HP from 3 and
  // lowers MP from 9.
  derive_character_stats(0, 1);
  EXPECT_EQ(c.hp, 75);
  EXPECT_EQ(c.mp, 0);
}

TEST_F(CharacterRulesTest, EquipmentBonusesAddToAttackDefenceAndMagic) {
  CharacterRecord& c = character_table[3];
  c.lv = 9, c.it = 9, c.sp = 50, c.pw = 75, c.sw = 51;
  // The bonuses stand in the order AP, DP, MA, MD, indexed by the same row as the character. SW is
  // 51 here, so its half in AP and DP is 25.
  equipment_bonus_table[3] = {10, 20, 30, 40};
  derive_character_stats(3, 1);
  EXPECT_EQ(c.ap, 75 + 25 + 10);
  EXPECT_EQ(c.dp, 50 + 25 + 20);
  EXPECT_EQ(c.ma, 9 + 18 + 30);
  EXPECT_EQ(c.md, 9 + 102 + 40);
  EXPECT_EQ(c.max_hp, 75 + 102) << "the maxima take no bonus";
  EXPECT_EQ(c.max_mp, 18);
}

// Seed 1 draws 41, 18467, 6334, 26500; seed 7 draws 61, 17422 (a multiple of 62), 15215, 7040.
TEST(RollDamage, TheDrawsDecideTheDamageInTheirOrder) {
  // The blow lists kind, power, attack, defence, attacker level, whether the attacker is an enemy,
  // and whether the target's kind can be hit by plain attacks. The second draw is the miss roll:
  // 17422 = 62 * 281, so it misses at level 29, where 2L + 4 is 62, but leaves 4 when divided by 6
  // at level 1 and hits.
  struct Case {
    const char* name;
    uint32_t seed;
    BlowValues blow;
    int16_t damage;
    int draws;
  };
  const Case cases[] = {
      {"normal hit", 1, {BLOW_NORMAL, 0, 50, 20, 1, false, true}, 30, 3},
      {"first value exactly 0: the next draw decides", 1, {BLOW_NORMAL, 0, 24, 20, 1, false, true}, 5, 3},
      {"far below the defence, normal", 1, {BLOW_NORMAL, 0, 10, 500, 1, false, true}, 5, 4},
      {"far below the defence, special", 1, {BLOW_SPECIAL, 60, 10, 500, 1, false, true}, 10, 4},
      {"far below the defence, magic", 1, {BLOW_MAGIC, 60, 10, 500, 1, false, true}, 10, 4},
      {"a hero's special adds its power", 1, {BLOW_SPECIAL, 100, 50, 20, 1, false, true}, 130, 3},
      {"an enemy's special does not", 1, {BLOW_SPECIAL, 100, 50, 20, 1, true, true}, 30, 3},
      {"a hero's magic adds its power", 1, {BLOW_MAGIC, 7, 50, 20, 1, false, true}, 37, 3},
      {"unhittable kind: nothing drawn", 1, {BLOW_NORMAL, 0, 50, 20, 1, false, false}, 0, 0},
      {"unhittable kind still takes specials", 1, {BLOW_SPECIAL, 0, 50, 20, 1, false, false}, 30, 3},
      {"miss roll a multiple of 2L + 4", 7, {BLOW_NORMAL, 0, 50, 20, 29, false, true}, 0, 3},
      {"the same roll at another level hits", 7, {BLOW_NORMAL, 0, 50, 20, 1, false, true}, 26, 3},
      {"specials never miss", 7, {BLOW_SPECIAL, 0, 50, 20, 29, false, true}, 26, 3},
  };
  for (const Case& c : cases) {
    seed_random(c.seed);
    EXPECT_EQ(roll_damage(c.blow), c.damage) << c.name;
    // The number of draws is part of the rule: one more or one fewer would change the later random
    // results of a battle even if this damage came out the same.
    EXPECT_EQ(random_seed, seed_after(c.seed, c.draws)) << c.name;
  }
}

TEST(RollDamage, FarBelowTheDefenceStaysInItsRangeUnlessItMisses) {
  for (uint32_t seed = 0; seed < 2000; ++seed) {
    seed_random(seed);
    const int16_t normal = roll_damage({BLOW_NORMAL, 0, 10, 3000, 5, false, true});
    EXPECT_TRUE(normal == 0 || (normal >= 1 && normal <= 6)) << seed << ": " << normal;
    // Seeding again gives the special the same draws as the normal blow. Its expected range fits
    // 45 / 6 = 7 plus 0 to 9, so a special this weak still does damage, whereas the normal blow
    // may miss and give 0.
    seed_random(seed);
    const int16_t special = roll_damage({BLOW_SPECIAL, 45, 10, 3000, 5, false, true});
    EXPECT_TRUE(special >= 7 && special <= 16) << seed << ": " << special;
  }
}

TEST_F(CharacterRulesTest, ComputeDamageLowersTheTargetAndTellsAKill) {
  struct Case {
    const char* name;
    int16_t target_hp;
    int16_t result;
    int16_t hp_after;
  };
  // With 30 damage, 31 HP leaves 1 and the target survives, while 30 HP leaves 0, which already
  // counts as a kill. HP is not clamped: 5 - 30 is stored as -25.
  const Case cases[] = {
      {"survives", 31, 4, 1},
      {"left at exactly 0", 30, TARGET_KILLED, 0},
      {"below 0", 5, TARGET_KILLED, -25},
  };
  for (const Case& c : cases) {
    place_member(1, 0);
    character_table[0].ap = 50;
    character_table[0].lv = 1;
    place_enemy(2, 3);
    enemy_stats_table[2].dp = 20;
    enemy_stats_table[2].hp = c.target_hp;
    seed_random(1);
    EXPECT_EQ(compute_damage(1, 2, 0, BLOW_NORMAL), c.result) << c.name;
    EXPECT_EQ(last_damage, 30) << c.name;
    EXPECT_EQ(enemy_stats_table[2].hp, c.hp_after) << c.name;
  }
}

TEST_F(CharacterRulesTest, PlainAttacksCannotHurtAKindThatIsNotHitByThem) {
  struct Case {
    const char* name;
    TestKind kind;
    int blow;
    int16_t result;
    int16_t damage;
    int draws;
  };
  const Case cases[] = {
      {"normal attack on a ghost", KIND_GHOST, BLOW_NORMAL, 0, 0, 0},
      {"special on a ghost", KIND_GHOST, BLOW_SPECIAL, 4, 30, 3},
      {"magic on a ghost", KIND_GHOST, BLOW_MAGIC, 4, 30, 3},
      {"normal attack on a plain enemy", KIND_ENEMY, BLOW_NORMAL, 4, 30, 3},
  };
  for (const Case& c : cases) {
    place_member(1, 0);
    // AP equals MA, and DP equals MD below, so plain, special and magic blows come to the same 30
    // damage and the cases differ just in whether the blow can land.
    character_table[0].ap = character_table[0].ma = 50;
    character_table[0].lv = 1;
    place_enemy(2, 3, c.kind);
    enemy_stats_table[2].dp = enemy_stats_table[2].md = 20;
    enemy_stats_table[2].hp = 100;
    // A leftover value that no case expects, so a blow that does nothing must be seen to write 0
    // here.
    last_damage = 77;
    seed_random(1);
    EXPECT_EQ(compute_damage(1, 2, 0, c.blow), c.result) << c.name;
    EXPECT_EQ(last_damage, c.damage) << c.name;
    EXPECT_EQ(enemy_stats_table[2].hp, 100 - c.damage) << c.name;
    EXPECT_EQ(random_seed, seed_after(1, c.draws)) << c.name;
  }
}

// Covers the first row past the end and the largest 16-bit value. Damage, HP lookup, knock-out and
// level-up must all check ref before indexing, and must leave the generator and the counters as
// they were.
TEST_F(CharacterRulesTest, RowsOutsideTheCharacterTableAreLeftAlone) {
  // A damaged battle save can name any row; none of these may reach past the table.
  for (uint16_t row : {uint16_t(CHARACTER_ROWS), uint16_t(0xFFFF)}) {
    SetUp();
    place_member(1, row);
    place_enemy(2, 10);
    current_actor = 1;
    seed_random(1);
    EXPECT_EQ(compute_damage(2, 1, 0, BLOW_NORMAL), 0) << row;
    EXPECT_EQ(last_damage, 0) << row;
    EXPECT_EQ(random_seed, 1u) << row;
    EXPECT_EQ(figure_hp(1), 0) << row;
    const BlowValues blow = blow_values(1, 2, 0, BLOW_NORMAL);
    EXPECT_EQ(blow.attack, 0) << row;
    party_left = 3;
    knock_out_member(1);
    EXPECT_EQ(party_left, 3) << row;
    EXPECT_EQ(battle_status_table[1].status, STATUS_NORMAL) << row;
    level_up();
    run_stat_point_window(9);
    // Comparing the whole table with its initial contents catches a stray write in any row, not
    // just the ones near the limit.
    EXPECT_EQ(0, std::memcmp(&character_table, &initial_character_table, sizeof(CharacterTable))) << row;
  }
}

// Shows where each number of a blow comes from: attack and level from the attacker, defence from
// the target, and power passed through unchanged.
TEST_F(CharacterRulesTest, BlowValuesComeFromEnemyRecordsAndCharacterRowsWithBuffs) {
  place_member(1, 4);
  character_table[4].ap = 60, character_table[4].dp = 30, character_table[4].ma = 70;
  character_table[4].md = 40, character_table[4].lv = 12;
  place_enemy(5, 10);
  struct Case {
    const char* name;
    uint16_t attacker, target;
    int kind;
    uint8_t turns, amount, buff_kind;  // of both figures
    int16_t attack, defence, level;
    bool enemy;
  };
  const Case cases[] = {
      {"hero hits enemy", 1, 5, BLOW_NORMAL, 0, 0, 0, 60, 135, 12, false},
      {"enemy hits hero", 5, 1, BLOW_SPECIAL, 0, 0, 0, 170, 30, 10, true},
      {"magic uses MA and MD", 1, 5, BLOW_MAGIC, 0, 0, 0, 70, 150, 12, false},
      {"attack buff on the attacker", 1, 5, BLOW_NORMAL, 2, 9, BUFF_ATTACK, 69, 135, 12, false},
      {"defence buff on the target", 5, 1, BLOW_NORMAL, 2, 9, BUFF_DEFENCE, 170, 39, 10, true},
      {"a buff whose turns ran out", 1, 5, BLOW_NORMAL, 0, 9, BUFF_ATTACK, 60, 135, 12, false},
      {"magic takes no buff", 1, 5, BLOW_MAGIC, 2, 9, BUFF_ATTACK, 70, 150, 12, false},
  };
  for (const Case& c : cases) {
    // Both figures get the same buff, so a case also proves which side reads it. An attack buff of
    // 9 makes 60 into 69 but leaves the defence at 135, although the target carries it too.
    for (uint16_t f : {uint16_t(1), uint16_t(5)}) {
      battle_status_table[f].turns_left = c.turns;
      battle_status_table[f].buff_amount = c.amount;
      battle_status_table[f].buff_kind = c.buff_kind;
    }
    const BlowValues blow = blow_values(c.attacker, c.target, 25, c.kind);
    EXPECT_EQ(blow.attack, c.attack) << c.name;
    EXPECT_EQ(blow.defence, c.defence) << c.name;
    EXPECT_EQ(blow.attacker_level, c.level) << c.name;
    EXPECT_EQ(blow.attacker_is_enemy, c.enemy) << c.name;
    EXPECT_EQ(blow.power, 25) << c.name;
  }
}

TEST_F(CharacterRulesTest, KillEnemyCountsDownAndWinsOnTheLast) {
  // With two enemies left the battle goes on; with one left the count reaches 0 and battle_won is
  // set.
  for (int left : {2, 1}) {
    SetUp();
    place_enemy(3, 1);
    place_member(1, 0);
    current_actor = 1;
    enemies_left = static_cast<int16_t>(left);
    kill_enemy(3);
    EXPECT_EQ(enemies_left, left - 1);
    EXPECT_EQ(battle_won, left == 1 ? 1 : 0);
    // The flag is cleared by the winning kill outside the Korean edition; there it keeps its 1.
    const int16_t resumed = (left == 1 && !kKoreanEdition) ? 0 : 1;
    EXPECT_EQ(resumed_from_save, resumed);
    EXPECT_EQ(battle_status_table[3].status, STATUS_OUT);
    EXPECT_EQ(actor_table[3].hidden, 1);
  }
}

// A large figure covers a block of 2 by 2 cells: its own, the one to the left, and the two below
// those. An ordinary figure clears its own cell alone, even though the other three hold its number
// here.
TEST_F(CharacterRulesTest, KillEnemyClearsItsCellsAndALargeFiguresBlock) {
  for (uint8_t large : {uint8_t(0), uint8_t(1)}) {
    SetUp();
    place_enemy(3, 1);
    actor_large[3] = large;
    stand_on(3, 10, 20);
    for (auto [x, y] : {std::pair{9, 20}, {10, 21}, {9, 21}}) occupancy_grid[y * 150 + x] = 3;
    occupancy_grid[20 * 150 + 11] = 4;
    enemies_left = 5;
    kill_enemy(3);
    EXPECT_EQ(occupancy_grid[20 * 150 + 10], 0);
    const uint16_t rest = large ? 0 : 3;
    EXPECT_EQ(occupancy_grid[20 * 150 + 9], rest);
    EXPECT_EQ(occupancy_grid[21 * 150 + 10], rest);
    EXPECT_EQ(occupancy_grid[21 * 150 + 9], rest);
    EXPECT_EQ(occupancy_grid[20 * 150 + 11], 4) << "a neighbour stays";
  }
}

TEST_F(CharacterRulesTest, ALargeFigureOnTheGridsEdgeClearsOnlyCellsOnTheGrid) {
  place_enemy(3, 1);
  actor_large[3] = 1;
  // At x = 0 the left neighbour would be word 149 * 150 - 1 = 22349, which is really cell (149,
  // 148) of the row above, and the row below lies past the grid. Both coordinates must be checked
  // before the index is formed.
  stand_on(3, 0, 149);
  occupancy_grid[148 * 150 + 149] = 7;  // the word before the figure's cell
  enemies_left = 2;
  kill_enemy(3);
  EXPECT_EQ(occupancy_grid[149 * 150 + 0], 0);
  EXPECT_EQ(occupancy_grid[148 * 150 + 149], 7);
}

TEST_F(CharacterRulesTest, TheKillersExperienceByEnemyLevel) {
  struct Case {
    const char* name;
    uint16_t killer_row;
    uint16_t killer_side;
    int enemy_level;
    int credited_row;
    uint32_t gained;
  };
  // The rewards fit bands of ten levels for heroes and five for clones and summons, so level 7
  // earns a hero 124 but a clone 161. What a clone or summon earns goes to row 1, and a band past
  // the end is held at the last one, 626.
  const Case cases[] = {
      {"hero, level 1", 3, SIDE_PARTY, 1, 3, 124},
      {"hero, level 7", 3, SIDE_PARTY, 7, 3, 124},
      {"hero, level 11", 2, SIDE_PARTY, 11, 2, 161},
      {"hero, level 99", 0, SIDE_PARTY, 99, 0, 626},
      {"clone, level 7", 20, SIDE_COMPUTER, 7, 1, 161},
      {"summon, level 50", 29, SIDE_COMPUTER, 50, 1, 626},
      {"summon above level 50 earns the last band", 25, SIDE_COMPUTER, 80, 1, 626},
  };
  for (const Case& c : cases) {
    SetUp();
    place_member(1, c.killer_row, c.killer_side);
    current_actor = 1;
    place_enemy(6, c.enemy_level);
    enemies_left = 3;
    // Starting from 100 shows that the reward is added to the experience already held.
    character_table[c.credited_row].ex = 100;
    kill_enemy(6);
    EXPECT_EQ(uint32_t(character_table[c.credited_row].ex), 100 + c.gained) << c.name;
  }
}

TEST_F(CharacterRulesTest, AnEnemysKillOfAnotherEnemyEarnsNobody) {
  place_enemy(3, 20);
  place_enemy(4, 20);
  current_actor = 3;
  enemies_left = 3;
  for (int row = 0; row < CHARACTER_ROWS; ++row) character_table[row].ex = 0;
  kill_enemy(4);
  for (int row = 0; row < CHARACTER_ROWS; ++row) EXPECT_EQ(uint32_t(character_table[row].ex), 0u) << row;
  // -1 means there is no row to credit, so callers must test for it before indexing
  // character_table.
  EXPECT_EQ(credited_character(3), -1);
}

// A hero stays in the tables, hidden and out, with HP raised from -3 to 0 and party_left lowered.
// A clone or summon is removed instead, which renumbers the figures behind it and leaves
// party_left alone.
TEST_F(CharacterRulesTest, KnockOutMemberTakesAHeroOffAndAFallenCloneOutOfPlay) {
  place_member(2, 5);
  stand_on(2, 40, 41);
  character_table[5].hp = -3;
  party_left = 4;
  knock_out_member(2);
  EXPECT_EQ(battle_status_table[2].status, STATUS_OUT);
  EXPECT_EQ(party_left, 3);
  EXPECT_EQ(actor_table[2].hidden, 1);
  EXPECT_EQ(occupancy_grid[41 * 150 + 40], 0);
  EXPECT_EQ(character_table[5].hp, 0);
  EXPECT_EQ(character_table[5].condition, CONDITION_DOWN);

  // A clone or summon leaves the figure tables: the figure after it takes its place.
  for (uint8_t condition : {CONDITION_CLONE, CONDITION_SUMMON}) {
    actor_count = 9;
    place_member(7, 21, SIDE_COMPUTER);
    character_table[21].condition = condition;
    stand_on(7, 3, 4);
    place_member(8, 6);
    stand_on(8, 9, 9);
    knock_out_member(7);
    EXPECT_EQ(party_left, 3);
    EXPECT_EQ(actor_count, 8);
    // Figure 8, of row 6 at cell (9, 9), has moved down to number 7. Figure numbers kept from
    // before the knock-out may therefore name another figure afterwards.
    EXPECT_EQ(battle_status_table[7].ref, 6);
    EXPECT_EQ(actor_table[7].cell_x, 9);
    EXPECT_EQ(occupancy_grid[4 * 150 + 3], 0);
    EXPECT_STREQ(character_table[21].name, "empty");
    EXPECT_EQ(character_table[21].condition, CONDITION_NORMAL);
  }
  actor_count = 0;
}

// The side of the figure decides which counter falls, so one kill on either side lowers
// enemies_left and party_left by one each. The buff fields are cleared in both cases.
TEST_F(CharacterRulesTest, KillActorClearsTurnsAndBuffOnEitherSide) {
  place_member(1, 0);
  place_enemy(2, 4);
  enemies_left = 2;
  party_left = 2;
  for (uint16_t f : {uint16_t(1), uint16_t(2)}) {
    battle_status_table[f].turns_left = 3;
    battle_status_table[f].buff_amount = 12;
    battle_status_table[f].buff_kind = BUFF_DEFENCE;
    kill_actor(f);
    EXPECT_EQ(battle_status_table[f].turns_left, 0);
    EXPECT_EQ(battle_status_table[f].buff_amount, 0);
    EXPECT_EQ(battle_status_table[f].buff_kind, BUFF_NONE);
    EXPECT_EQ(battle_status_table[f].status, STATUS_OUT);
  }
  EXPECT_EQ(enemies_left, 1);
  EXPECT_EQ(party_left, 1);
}

TEST_F(CharacterRulesTest, PlayDeathLeavesTheFigureStillAndHidden) {
  // Begins in the middle of a fade to show that the motion and state are put back, not just the
  // figure hidden.
  actor_table[4].motion = MOTION_FADING;
  actor_table[4].state = 255;
  play_death(4);
  EXPECT_EQ(actor_table[4].motion, MOTION_NORMAL);
  EXPECT_EQ(actor_table[4].state, 1);
  EXPECT_EQ(actor_table[4].hidden, 1);
}

TEST_F(CharacterRulesTest, BlowExperienceByKindAndWhoIsCredited) {
  struct Case {
    int kind;
    uint16_t row;
    int credited;
    uint32_t low;
  };
  const Case cases[] = {
      {BLOW_NORMAL, 2, 2, 20}, {BLOW_SPECIAL, 2, 2, 60}, {BLOW_MAGIC, 2, 2, 60}, {BLOW_MAGIC, 22, 1, 60}};
  for (const Case& c : cases) {
    SetUp();
    place_member(1, c.row, c.row >= FIRST_SUMMON_ROW ? SIDE_COMPUTER : SIDE_PARTY);
    current_actor = 1;
    character_table[c.credited].ex = 0;
    seed_random(1);  // draws 41: 41 mod 10 is 1
    // The gain is a base plus the draw modulo 10: 20 + 1 for a normal blow, 60 + 1 for a special
    // or magic. The function returns the same amount that it adds to the credited row.
    EXPECT_EQ(award_blow_experience(c.kind), c.low + 1);
    EXPECT_EQ(uint32_t(character_table[c.credited].ex), c.low + 1);
  }
}

TEST(DownMessage, NamesTheFigureInTheEditionsWords) {
  const std::string expected =
      kKoreanEdition ? std::string("LIDIA") + johab::to_johab(" 전투 불능") : std::string("LIDIA is down.");
  EXPECT_EQ(down_message("LIDIA"), expected);
}

TEST(StatPoints, PlusButtonsStopAtTheLastPointAndAt255) {
  CharacterRecord c{};
  c.it = 253, c.sp = 10, c.pw = 10, c.sw = 10;
  StatPointSpread spread = start_stat_points(4);
  // The third press is refused at 253 + 2 = 255 and costs nothing, so 4 - 2 = 2 points remain. Of
  // the five presses on SW below, two land and the rest find no points.
  for (int i = 0; i < 3; ++i) add_stat_point(spread, c, 0);
  EXPECT_EQ(spread.added[0], 2) << "IT stops at 255";
  EXPECT_EQ(spread.points_left, 2);
  for (int i = 0; i < 5; ++i) add_stat_point(spread, c, 3);
  EXPECT_EQ(spread.added[3], 2);
  EXPECT_EQ(spread.points_left, 0);
  EXPECT_TRUE(confirm_stat_points(spread, c));
  EXPECT_EQ(c.it, 255);
  EXPECT_EQ(c.sw, 12);
}

TEST(StatPoints, OkNeedsAPlacedPointAndLosesTheRest) {
  CharacterRecord c{};
  c.sp = 40;
  StatPointSpread spread = start_stat_points(9);
  EXPECT_FALSE(confirm_stat_points(spread, c));
  // One of nine points is placed; confirming then writes 40 + 1 and drops the other eight.
  add_stat_point(spread, c, 1);
  EXPECT_TRUE(confirm_stat_points(spread, c));
  EXPECT_EQ(c.sp, 41);
  EXPECT_EQ(c.it + c.pw + c.sw, 0);
}

TEST(StatPoints, RandomSplitGivesEachAQuarterAndOneStatTheRest) {
  const struct {
    int points;
    int share, rest;
  } cases[] = {{9, 2, 1}, {10, 2, 2}, {8, 2, 0}, {3, 0, 3}};
  for (const auto& c : cases) {
    for (uint32_t seed = 0; seed < 8; ++seed) {
      seed_random(seed);
      // The shift binds before the mask, so this is the single number the split draws. Seed 1
      // draws 41 and 41 % 4 = 1, so nine points become 2, 3, 2, 2 with the odd one on SP.
      const int lucky = seed_after(seed, 1) >> 16 & 0x7FFF;
      StatPointSpread spread = start_stat_points(c.points);
      split_stat_points(spread);
      EXPECT_EQ(spread.points_left, 0);
      for (int stat = 0; stat < 4; ++stat) {
        EXPECT_EQ(spread.added[stat], c.share + (stat == lucky % 4 ? c.rest : 0)) << c.points << " " << seed;
      }
    }
  }
}

TEST(StatPoints, RandomSplitOnlyBeforeAnyPointIsPlaced) {
  CharacterRecord c{};
  StatPointSpread spread = start_stat_points(9);
  add_stat_point(spread, c, 2);
  // Once a point has been placed by hand the split leaves the spread untouched, so the eight
  // remaining points stay available.
  split_stat_points(spread);
  EXPECT_EQ(spread.points_left, 8);
  EXPECT_EQ(spread.added[2], 1);
  EXPECT_EQ(spread.added[0] + spread.added[1] + spread.added[3], 0);
}

TEST(StatPoints, RandomSplitNeverPushesAStatPast255) {
  CharacterRecord c{};
  c.it = 255, c.sp = 255, c.pw = 254, c.sw = 254;
  StatPointSpread spread = start_stat_points(9);
  // The split is not given the character, so it cannot see the limit; confirming is what holds the
  // sums at 255, as with PW at 254 + 2.
  split_stat_points(spread);
  EXPECT_TRUE(confirm_stat_points(spread, c));
  EXPECT_EQ(c.it, 255);
  EXPECT_EQ(c.sp, 255);
  EXPECT_EQ(c.pw, 255);
  EXPECT_EQ(c.sw, 255);
}

TEST(StatPoints, ButtonsUnderTheMouse) {
  // Both edges of a button belong to it: IT covers x 291 to 300 and y 266 to 275, so 301 and 276
  // are outside. OK covers 301 to 338 by 248 to 263.
  const struct {
    int x, y, button;
  } cases[] = {
      {291, 266, STAT_BUTTON_IT},     {300, 275, STAT_BUTTON_IT},   {301, 266, STAT_BUTTON_NONE},
      {291, 276, STAT_BUTTON_NONE},   {331, 270, STAT_BUTTON_SP},   {375, 266, STAT_BUTTON_PW},
      {420, 275, STAT_BUTTON_SW},     {421, 275, STAT_BUTTON_NONE}, {301, 248, STAT_BUTTON_OK},
      {338, 263, STAT_BUTTON_OK},     {339, 263, STAT_BUTTON_NONE}, {382, 248, STAT_BUTTON_RANDOM},
      {419, 263, STAT_BUTTON_RANDOM}, {382, 264, STAT_BUTTON_NONE}, {0, 0, STAT_BUTTON_NONE},
  };
  for (const auto& c : cases) EXPECT_EQ(stat_point_button_at(c.x, c.y), c.button) << c.x << "," << c.y;
}

// A press returns true just for an accepted OK, which is the signal to close the window. Until
// then the points live in the spread and the character is unchanged.
TEST(StatPoints, ButtonsDriveTheSpreadUntilOk) {
  CharacterRecord c{};
  c.pw = 30;
  StatPointSpread spread = start_stat_points(9);
  EXPECT_FALSE(press_stat_point_button(spread, c, STAT_BUTTON_OK)) << "nothing placed yet";
  EXPECT_FALSE(press_stat_point_button(spread, c, STAT_BUTTON_PW));
  EXPECT_FALSE(press_stat_point_button(spread, c, STAT_BUTTON_RANDOM)) << "too late for a split";
  EXPECT_EQ(spread.points_left, 8);
  EXPECT_FALSE(press_stat_point_button(spread, c, STAT_BUTTON_NONE));
  EXPECT_EQ(c.pw, 30) << "points go to the stats only on OK";
  EXPECT_TRUE(press_stat_point_button(spread, c, STAT_BUTTON_OK));
  EXPECT_EQ(c.pw, 31);
}

TEST(StatPoints, TheComputersShareForItsFigures) {
  CharacterRecord c{};
  c.it = 10, c.sp = 254, c.pw = 253, c.sw = 255;
  // Adds 2 to each of the four stats without using a spread, stopping at 255: 10 becomes 12, while
  // 254 gains just 1.
  grant_computer_stat_points(c);
  EXPECT_EQ(c.it, 12);
  EXPECT_EQ(c.sp, 255);
  EXPECT_EQ(c.pw, 255);
  EXPECT_EQ(c.sw, 255);
}

// Level-ups play on the battle map: tests/battle/map_view/character_scenes_test.cpp.

TEST_F(CharacterRulesTest, ClonesAndSummonsNeverLevelUp) {
  for (uint8_t condition : {CONDITION_CLONE, CONDITION_SUMMON}) {
    place_member(1, 20, SIDE_COMPUTER);
    current_actor = 1;
    CharacterRecord& row = character_table[20];
    row.condition = condition;
    row.lv = 5;
    // 7500 experience against a level_mark of 0, and still neither the level nor the mark may
    // move, because the row's condition rules the level-up out.
    row.ex = 1500 * 5;
    row.level_mark = 0;
    level_up();
    EXPECT_EQ(row.lv, 5);
    EXPECT_EQ(uint32_t(row.level_mark), 0u);
  }
}

// Another packed, little-endian record: acted takes one byte, so ref starts at the odd offset 1
// and 0x0203 lies there as 3, 2. Side follows at byte 3 and buff_kind at byte 11.
TEST(BattleStatus, RecordsLieAsTheSavesHoldThem) {
  BattleStatus s{};
  s.acted = 1;
  s.ref = 0x0203;
  s.side = 2;
  s.buff_kind = 1;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&s);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[1], 3);
  EXPECT_EQ(bytes[2], 2);
  EXPECT_EQ(bytes[3], 2);
  EXPECT_EQ(bytes[11], 1);
}

}  // namespace
