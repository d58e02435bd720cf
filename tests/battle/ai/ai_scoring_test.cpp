#include "battle/ai/ai_scoring.h"

#include <gtest/gtest.h>

#include "battle/ai/ai_fixture.h"
#include "battle/commands/action_tables.h"

namespace {

using ai_test::AiBattleTest;

class ScoringTest : public AiBattleTest {
 protected:
  void SetUp() override {
    AiBattleTest::SetUp();
    f_ = hero(60, 60, 0);
    stand_probe(60, 60);
  }
  // The context of action `code` by figure f with foe flag b, its values set as the scoring
  // sets them.
  static ScoringContext context(uint16_t f, int b, int code) {
    set_action_power(code);
    return ScoringContext{f, b, code, attack_stat(f, eval_action_class)};
  }
  // An enemy of level row 4 (max HP 97) that no blow kills outright, with the defence given.
  static uint16_t tough(int x, int y, int16_t dp, int16_t md = 72) {
    const uint16_t e = enemy(x, y);
    enemy_stats_table[e].hp = 30000;
    enemy_stats_table[e].dp = dp;
    enemy_stats_table[e].md = md;
    return e;
  }
  // An enemy that any blow of these tests kills.
  static uint16_t frail(int x, int y) {
    const uint16_t e = enemy(x, y);
    enemy_stats_table[e].hp = 1;
    return e;
  }
  static int share(int cost) { return cost * 1000 / 97; }
  uint16_t f_ = 0;
};

TEST_F(ScoringTest, ABasicAttackWeighsTheBestBlowOnRingOneAmongFiguresPlainBlowsHurt) {
  character_table[0].ap = 100;
  const uint16_t a = tough(61, 60, 40);  // the ring walk meets it last
  const uint16_t b = tough(59, 60, 40);
  const Scorer basic = scorer_for_shape(EFFECT_BASIC_ATTACK);
  ASSERT_NE(basic, nullptr);
  ASSERT_TRUE(basic(context(f_, 0, 1)));
  EXPECT_EQ(eval_basic_attack, 1);
  EXPECT_EQ(ai_target, b) << "of equal blows the first met stays";
  EXPECT_EQ(eval_score, 60 * 1000 / 97);
  EXPECT_EQ(ai_dest_x, 60);
  EXPECT_EQ(ai_dest_y, 60);
  enemy_stats_table[a].dp = 30;
  ASSERT_TRUE(basic(context(f_, 0, 1)));
  EXPECT_EQ(ai_target, a);
  // A figure plain blows cannot hurt is left to the spells.
  actor_table[a].kind = ai_test::KIND_CUSTOM;
  sprite_kind_table[ai_test::KIND_CUSTOM] = sprite_kind_table[ai_test::KIND_GOBLIN];
  sprite_kind_table[ai_test::KIND_CUSTOM].hit_by_physical = 0;
  ASSERT_TRUE(basic(context(f_, 0, 1)));
  EXPECT_EQ(ai_target, b);
  // A confused foe is not weighed at all; with nobody left there is no score.
  battle_status_table[b].status = STATUS_CONFUSED;
  eval_basic_attack = 1;
  EXPECT_FALSE(score_best_single(context(f_, 0, 1), 0, 1));
  eval_basic_attack = 0;
  ASSERT_TRUE(score_best_single(context(f_, 0, 1), 0, 1));
  EXPECT_EQ(ai_target, a);
}

TEST_F(ScoringTest, RaysWeighFiguresAtStepsFourAndFiveUntilABlockedCell) {
  character_table[0].ma = 100;
  tough(60, 56, 0, 72);                        // step 4
  const uint16_t best = tough(65, 65, 0, 50);  // step 5, weaker magic defence
  tough(63, 60, 0, 0);                         // step 3: too near
  tough(55, 60, 0, 0);                         // step 5 behind a blocked cell
  block(57, 60);
  tough(64, 61, 0, 0);                                                                     // off the rays
  ASSERT_TRUE(scorer_for_shape(EFFECT_DAMAGE_ONE)(context(f_, 0, magic_action_code(0))));  // Fire Ball
  EXPECT_EQ(ai_target, best);
  EXPECT_EQ(eval_score, (100 + 20 - 50) * 1000 / 97 - share(10));
}

TEST_F(ScoringTest, ALineSumsItsDirectionAndAimsAtTheFarthest) {
  character_table[0].ap = 100;
  frail(60, 58);
  const uint16_t far = frail(60, 55);
  const uint16_t side = frail(62, 60);
  const Scorer line = scorer_for_shape(EFFECT_BEAM_NARROW);
  ASSERT_TRUE(line(context(f_, 0, special_action_code(0))));  // Power Wave: cost 10
  EXPECT_EQ(ai_target, far);
  EXPECT_EQ(eval_score, 2 * (1000 - share(10)));
  // An archer's line starts at step 4: one figure each on the first and the last direction.
  sprite_kind_table[ai_test::KIND_HERO].weapon_kind = 1;
  move_to(side, 65, 60);
  ASSERT_TRUE(line(context(f_, 0, special_action_code(0))));
  EXPECT_EQ(ai_target, far) << "the first of equal sums stays";
  EXPECT_EQ(eval_score, 1000 - share(10));
}

TEST_F(ScoringTest, AWideBeamCountsItsSideLinesAndNamesTheDirection) {
  character_table[0].ap = 100;
  frail(61, 57);  // direction 0, side line
  frail(59, 58);
  frail(57, 60);  // direction 1
  frail(63, 59);  // direction 3: three
  frail(63, 61);
  frail(64, 60);
  const int one = 1000 - share(80);  // Flame Wave: power 100, cost 80
  const Scorer beam = scorer_for_shape(EFFECT_BEAM_WIDE);
  ASSERT_TRUE(beam(context(f_, 0, special_action_code(2))));
  EXPECT_EQ(ai_target, 3);
  EXPECT_EQ(eval_score, 3 * one);
  // A blocked cell closes its line for good: the first of the equal sums stays.
  block(62, 59);
  ASSERT_TRUE(beam(context(f_, 0, special_action_code(2))));
  EXPECT_EQ(ai_target, 0);
  EXPECT_EQ(eval_score, 2 * one);
}

TEST_F(ScoringTest, AreaSumsAreHeldAtTheTopOfTheRangeNeverWrapped) {
  character_table[0].ma = 200;
  int placed = 0;
  for (int r = 1; r <= 4 && placed < 60; ++r)
    walk_ring(60, 60, r, [&](int x, int y) {
      if (placed < 60) frail(x, y), ++placed;
    });
  ASSERT_EQ(placed, 60);
  const int one = 1000 - share(40);  // Mega Thunder: cost 40
  ASSERT_GT(60 * one, INT16_MAX);
  ASSERT_TRUE(scorer_for_shape(EFFECT_DAMAGE_RING_WIDE)(context(f_, 0, magic_action_code(10))));
  EXPECT_EQ(eval_score, INT16_MAX);
  EXPECT_EQ(ai_target, 255);
  // Rings 1..3 of the smaller ring area hold 48 of them, still within the range.
  ASSERT_TRUE(scorer_for_shape(EFFECT_DAMAGE_RING)(context(f_, 0, magic_action_code(10))));
  EXPECT_EQ(eval_score, 48 * one);
  ASSERT_TRUE(score_ring_area(context(f_, 0, magic_action_code(10)), 0, 1));
  EXPECT_EQ(eval_score, 8 * one);
}

TEST_F(ScoringTest, EightRaysTakeTheDiagonalsTheAxisLinesDoNot) {
  character_table[0].ap = 200;
  frail(62, 62);
  frail(60, 57);
  frail(60, 54);  // step 6: beyond the rays
  const int one = 1000 - share(30);
  ASSERT_TRUE(scorer_for_shape(EFFECT_EIGHT_RAYS)(context(f_, 0, special_action_code(1))));  // Mega Wave
  EXPECT_EQ(eval_score, 2 * one);
  ASSERT_TRUE(scorer_for_shape(EFFECT_AXIS_LINES)(context(f_, 0, special_action_code(15))));  // Iron Cross
  EXPECT_EQ(eval_score, one);
  EXPECT_EQ(ai_target, 255);
  clear_figures();
  f_ = hero(60, 60, 0);
  EXPECT_FALSE(score_eight_rays(context(f_, 0, special_action_code(1)), 5));
}

TEST_F(ScoringTest, TheViewAreaTakesTheFiguresInItsCentralWindow) {
  character_table[0].ma = 200;
  frail(62, 61);  // on screen at (272, 264)
  frail(70, 60);  // (56, 348): left of the window
  const uint16_t hidden = frail(61, 61);
  actor_table[hidden].hidden = 1;
  ASSERT_TRUE(scorer_for_shape(EFFECT_DAMAGE_VISIBLE)(context(f_, 0, magic_action_code(2))));  // Fire Bomb
  EXPECT_EQ(eval_score, 1000 - share(60));
  EXPECT_EQ(ai_target, 255);
}

TEST_F(ScoringTest, HealsScoreTheFriendsBelowATenthOfTheirMaximum) {
  const uint16_t friend_a = hero(62, 60, 1);
  const uint16_t friend_b = hero(58, 58, 2);
  for (int row : {0, 1, 2}) {
    character_table[static_cast<size_t>(row)].max_hp = 100;
    character_table[static_cast<size_t>(row)].hp = 100;
  }
  const ScoringContext heal = context(f_, 0, magic_action_code(16));
  EXPECT_FALSE(score_heal_one(heal, 0, 4));
  ASSERT_TRUE(score_heal_near(heal, 0, 4));  // friends met, nobody hurt: 0, never chosen
  EXPECT_EQ(eval_score, 0);
  character_table[1].hp = 10;  // a tenth is not below it
  EXPECT_FALSE(score_heal_one(heal, 0, 4));
  character_table[1].hp = 9;
  character_table[2].hp = 0;
  ASSERT_TRUE(scorer_for_shape(EFFECT_HEAL_ONE)(heal));
  EXPECT_EQ(eval_score, 32000);
  EXPECT_EQ(ai_target, friend_b) << "the first met in the ring walk, outer rings first";
  ASSERT_TRUE(scorer_for_shape(EFFECT_HEAL_RING)(heal));
  EXPECT_EQ(eval_score, 400);
  battle_status_table[friend_b].status = STATUS_CONFUSED;
  ASSERT_TRUE(score_heal_one(heal, 0, 4));
  EXPECT_EQ(ai_target, friend_a);
  // The view's heal counts the healer too, but not a confused friend.
  character_table[0].hp = 1;
  ASSERT_TRUE(scorer_for_shape(EFFECT_HEAL_PARTY)(heal));
  EXPECT_EQ(eval_score, 2 * 255);
}

TEST_F(ScoringTest, TurningTheUndeadFindsAFoePlainBlowsCannotHurt) {
  clear_figures();
  const uint16_t e = enemy(60, 60);
  hero(61, 60, 0);
  const uint16_t undead = hero(63, 62, 1);
  actor_table[undead].kind = ai_test::KIND_CUSTOM;
  sprite_kind_table[ai_test::KIND_CUSTOM] = sprite_kind_table[ai_test::KIND_HERO];
  sprite_kind_table[ai_test::KIND_CUSTOM].hit_by_physical = 0;
  battle_status_table[undead].status = STATUS_CONFUSED;  // still counted
  const Scorer turn = scorer_for_shape(EFFECT_TURN_UNDEAD);
  ASSERT_TRUE(turn(context(e, 1, magic_action_code(23))));
  EXPECT_EQ(eval_score, 32766);
  EXPECT_EQ(ai_target, undead);
  move_to(undead, 66, 60);  // beyond 4 rings
  EXPECT_FALSE(turn(context(e, 1, magic_action_code(23))));
}

TEST_F(ScoringTest, ConfusionAimsAtTheFirstVisibleFoeThatIsNoCloneSummonOrConfused) {
  clear_figures();
  const uint16_t e = enemy(60, 60);
  hero(62, 60, 20);  // a clone, ring 2
  character_table[20].condition = CONDITION_CLONE;
  const uint16_t dazed = hero(57, 60, 1);  // ring 3, confused
  battle_status_table[dazed].status = STATUS_CONFUSED;
  const uint16_t aim = hero(65, 60, 2);  // ring 5
  const Scorer confuse = scorer_for_shape(EFFECT_CONFUSE_ONE);
  ASSERT_TRUE(confuse(context(e, 1, magic_action_code(22))));
  EXPECT_EQ(eval_score, 400);
  EXPECT_EQ(ai_target, aim);
  // A confused figure never confuses.
  battle_status_table[e].status = STATUS_CONFUSED;
  EXPECT_FALSE(confuse(context(e, 1, magic_action_code(22))));
  EXPECT_FALSE(scorer_for_shape(EFFECT_CONFUSE_VISIBLE)(context(e, 1, magic_action_code(14))));
  battle_status_table[e].status = STATUS_NORMAL;
  // Nobody within four rings: nothing to confuse, however many are in view.
  clear_figures();
  const uint16_t lone = enemy(60, 60);
  hero(65, 60, 2);
  EXPECT_FALSE(confuse(context(lone, 1, magic_action_code(22))));
}

// Figure slots high in the table (a crowded stage, the clone and summon rows) have their marks
// too: a 2 x 2 figure there counts once.
TEST_F(ScoringTest, AFigureHighInTheTableCountsOnceOverItsFourCells) {
  character_table[0].ma = 200;
  actor_count = 150;
  const uint16_t big = frail(62, 60);
  ASSERT_EQ(big, 150);
  for (const CellStep& s : {CellStep{-1, 0}, CellStep{-1, 1}, CellStep{0, 1}})
    occupancy_grid[cell_index(62 + s.dx, 60 + s.dy)] = big;
  ASSERT_TRUE(score_ring_area(context(f_, 0, magic_action_code(10)), 0, 3));
  EXPECT_EQ(eval_score, 1000 - share(40));
  collect_ring_targets(f_, 0, 0, 3);
  EXPECT_EQ(targets(), std::vector<int>{big});
}

TEST_F(ScoringTest, ShapesWithoutAScorerAreNeverChosen) {
  for (int shape : {1, 3, 5, 8, 15, 16, 17, 20, 24, 100, 253})
    EXPECT_EQ(scorer_for_shape(shape), nullptr) << shape;
  for (int shape : {0, 2, 4, 6, 7, 11, 12, 13, 14, 18, 19, 21, 22, 23, 25, 254, 255})
    EXPECT_NE(scorer_for_shape(shape), nullptr) << shape;
  EXPECT_EQ(scorer_for_shape(-1), nullptr);
  EXPECT_EQ(scorer_for_shape(256), nullptr);
}

TEST_F(ScoringTest, OfEqualCellsTheFirstOfTheRingWalkWinsAndTheCameraStays) {
  character_table[0].ap = 100;
  tough(63, 60, 40);
  open_square(60, 60, 3);
  ai_candidates[0] = AiCandidate{1, 0, 0, 0, 0, 0};
  const int16_t cam_x = camera_x, cam_y = camera_y;
  ASSERT_EQ(evaluate_action_from_cells(3, f_, 0, EFFECT_BASIC_ATTACK, 1, 0), 1);
  EXPECT_EQ(ai_candidates[0].cell_x, 62);
  EXPECT_EQ(ai_candidates[0].cell_y, 61);
  EXPECT_EQ(ai_candidates[0].score, 60 * 1000 / 97);
  EXPECT_EQ(camera_x, cam_x);
  EXPECT_EQ(camera_y, cam_y);
  // A cell it cannot reach, or one another figure holds, is not tried.
  movable_map[cell_index(62, 61)] = 0;
  hero(62, 60, 1);
  ASSERT_EQ(evaluate_action_from_cells(3, f_, 0, EFFECT_BASIC_ATTACK, 1, 0), 1);
  EXPECT_EQ(ai_candidates[0].cell_x, 62);
  EXPECT_EQ(ai_candidates[0].cell_y, 59);
  // The view's scorers see the view from the cell tried, and the camera comes back.
  evaluate_action_from_cells(3, f_, 0, EFFECT_DAMAGE_VISIBLE, magic_action_code(2), 0);
  EXPECT_EQ(camera_x, cam_x);
  EXPECT_EQ(camera_y, cam_y);
}

TEST_F(ScoringTest, AConfusingActionSurvivesOnlyOneDrawInSix) {
  clear_figures();
  const uint16_t e = enemy(60, 60);
  hero(62, 60, 2);
  open_square(60, 60, 2);
  int kept = 0;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    seed_random(seed);
    const bool expected = game_rand() % 6 == 1;
    seed_random(seed);
    const uint16_t found = evaluate_action_from_cells(2, e, 1, EFFECT_CONFUSE_ONE, magic_action_code(22), 0);
    EXPECT_EQ(found == 1, expected) << seed;
    kept += found;
  }
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, 30);
}

}  // namespace
