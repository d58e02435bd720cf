/*
 * Pins down how an action's worth against one figure is estimated, in thousandths of the target's
 * maximum HP. set_action_power() turns an action code into a class, a power and a cost held in
 * globals, and estimate_damage_ratio() works from them, so a test sets the code first. Figure 1
 * attacks with character row 0; figure 2 is an enemy whose maximum comes from level row 9, its
 * current HP and defences from its own record.
 */
#include "battle/ai/action_estimate.h"

#include <gtest/gtest.h>

#include <cstring>

#include "battle/battle_state.h"
#include "battle/enemy_stats.h"
#include "data/character_table.h"
#include "engine/actor.h"
#include "engine/random.h"

namespace {

class ActionEstimateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The summon test writes a condition into row 0, so the table is put back here.
    character_table = initial_character_table;
    for (BattleStatus& s : battle_status_table) s = {};
    for (EnemyStats& e : enemy_stats_table) e = {};
    std::memset(actor_table, 0, sizeof(actor_table));
    reset_action_estimate_state();
    // Figure 1: hero row 0, the actor. Figure 2: an enemy of level row 9.
    battle_status_table[1].side = SIDE_PARTY;
    battle_status_table[1].ref = 0;
    battle_status_table[2].side = SIDE_ENEMY;
    battle_status_table[2].ref = 2;
    actor_table[2].param = 9;
    enemy_stats_table[2] = {};
    enemy_stats_table[2].hp = 80;
    enemy_stats_table[2].dp = 30;
    enemy_stats_table[2].md = 50;
  }
};

// The codes stand at the borders of the classes: 4 is still class 0, 5 to 30 are class 1, 31 to 59
// class 2, and 60 or -1 falls back to class 0 with zeros.
TEST_F(ActionEstimateTest, ActionPowerByCodeClass) {
  const struct {
    int code, cls, power, cost;
  } cases[] = {{0, 0, 0, 0},     {4, 0, 0, 0},    {5, 1, 25, 10}, {30, 1, 280, 250}, {31, 2, 20, 10},
               {50, 2, 100, 60}, {59, 2, 390, 0}, {60, 0, 0, 0},  {-1, 0, 0, 0}};
  for (const auto& c : cases) {
    set_action_power(c.code);
    EXPECT_EQ(eval_action_class, c.cls) << c.code;
    EXPECT_EQ(eval_power, c.power) << c.code;
    EXPECT_EQ(eval_cost, c.cost) << c.code;
  }
}

TEST_F(ActionEstimateTest, FigureValuesFromEnemyRecordOrCharacterRow) {
  EXPECT_EQ(current_hp(2), 80);
  EXPECT_EQ(max_hp(2), int16_t{enemy_level_table[9].hp});
  EXPECT_EQ(defence_stat(2, 1), 30);
  EXPECT_EQ(defence_stat(2, 2), 50);
  EXPECT_EQ(max_hp(1), character_table[0].max_hp);
  EXPECT_EQ(attack_stat(1, 0), character_table[0].ap);
  EXPECT_EQ(attack_stat(1, 2), character_table[0].ma);
  battle_status_table[3].ref = CHARACTER_ROWS;  // no row
  EXPECT_EQ(max_hp(3), 0);
  actor_table[2].param = ENEMY_LEVELS;  // no level row
  EXPECT_EQ(max_hp(2), 0);
}

TEST_F(ActionEstimateTest, RatioOnBothSidesOfTheDefence) {
  set_action_power(31 + 9);  // Thunder Bolt: power 30, MP 20
  const int max = int16_t{enemy_level_table[9].hp};
  ASSERT_GT(max, 0);
  enemy_stats_table[2].hp = 32767;  // no blow takes it all
  // x = a + 30 - 50: 0 just at the break, a share of the power below it.
  EXPECT_EQ(estimate_damage_ratio(20, 2, 1), 0 * 1000 / max - 20 * 1000 / max);
  EXPECT_EQ(estimate_damage_ratio(45, 2, 1), 25 * 1000 / max - 20 * 1000 / max);
  seed_random(77);
  const int r = game_rand();
  // Seeding again makes the estimate draw the very number r holds. At 19 + 30 - 50 = -1 the blow
  // is below the break and counts as 1 to 16 HP by chance.
  seed_random(77);
  EXPECT_EQ(estimate_damage_ratio(19, 2, 1), (r % 16 + 1) * 1000 / max);  // cost not taken
  // A blow that takes all the HP is worth 1000 less the cost.
  enemy_stats_table[2].hp = 25;
  // 45 + 30 - 50 = 25 equals the HP left and counts as a kill; 44 gives 24, one short, and earns
  // only its share of the maximum.
  EXPECT_EQ(estimate_damage_ratio(45, 2, 1), 1000 - 20 * 1000 / max);
  EXPECT_EQ(estimate_damage_ratio(44, 2, 1), 24 * 1000 / max - 20 * 1000 / max);
}

TEST_F(ActionEstimateTest, SummonsPayNoCostShare) {
  set_action_power(31 + 9);
  character_table[0].condition = CONDITION_SUMMON;
  enemy_stats_table[2].hp = 25;
  EXPECT_EQ(estimate_damage_ratio(45, 2, 1), 1000);
}

TEST_F(ActionEstimateTest, NoMaximumDividesByOneAndStaysInRange) {
  actor_table[2].param = ENEMY_LEVELS;  // maximum 0
  enemy_stats_table[2].hp = 32767;
  set_action_power(31 + 25);                               // Dark Striker: power 300, no cost
  EXPECT_EQ(estimate_damage_ratio(100, 2, 1), INT16_MAX);  // 350 * 1000, held
  set_action_power(5 + 24);                                // Hermes Energy: power 280, cost 250
  // Power 280 less DP 30 is 250, enough for the 1 HP left, so the gain is the full 1000 before the
  // cost comes off.
  enemy_stats_table[2].hp = 1;
  EXPECT_EQ(estimate_damage_ratio(0, 2, 1), INT16_MIN);  // 1000 - 250000, held
  seed_random(3);
  set_action_power(0);
  EXPECT_EQ(estimate_damage_ratio(0, 2, 1), 1000);  // below the defence: (r mod 1 + 1) * 1000
}

TEST_F(ActionEstimateTest, ScoresAddWithoutWrapping) {
  EXPECT_EQ(add_score(1000, 2000), 3000);
  EXPECT_EQ(add_score(32000, 1000), INT16_MAX);
  EXPECT_EQ(add_score(-32000, -1000), INT16_MIN);
}

}  // namespace
