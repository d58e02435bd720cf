/*
 * Checks what a computer-played figure decides: how far it may go, whom it counts as a foe, when
 * it retreats, where it walks and what it strikes. plan_ai_move() weighs the figures and the
 * reachable cells in movable_map and leaves its answer in ai_action, ai_target, ai_dest_x and
 * ai_dest_y. pick_melee_target() comes after the walk and settles the blow when the plan held only
 * a walk. The tests place figures first and overwrite their records afterwards, because placing a
 * hero refills its HP and MP.
 */
#include "battle/ai/ai_plan.h"

#include <gtest/gtest.h>

#include "battle/ai/ai_fixture.h"
#include "battle/map_view/actor_motion.h"
#include "battle/map_view/view_state.h"
#include "data/bags.h"
#include "data/items.h"
#include "engine/path_search.h"

namespace {

using ai_test::AiBattleTest;

// Rows 8, 9, 20 and 29 give one range at all five ranks, while the others grow with the rank up to
// a limit: row 0 goes 5, 7, 9 and stays at 12.
TEST_F(AiBattleTest, PartyMoveRangeByCharacterRowAndClassRank) {
  const struct {
    int row;
    int reach[5];  // class ranks 0..4
  } rows[] = {
      {0, {5, 7, 9, 12, 12}},    {1, {4, 8, 11, 11, 11}}, {2, {4, 8, 12, 12, 12}}, {3, {4, 8, 11, 11, 11}},
      {4, {4, 8, 11, 11, 11}},   {5, {4, 8, 12, 12, 12}}, {6, {5, 7, 9, 12, 12}},  {7, {4, 8, 11, 11, 11}},
      {8, {10, 10, 10, 10, 10}}, {9, {4, 4, 4, 4, 4}},    {20, {5, 5, 5, 5, 5}},   {29, {5, 5, 5, 5, 5}},
  };
  const uint16_t f = hero(60, 60, 0);
  for (const auto& r : rows) {
    battle_status_table[f].ref = static_cast<uint16_t>(r.row);
    for (int rank = 0; rank < 5; ++rank) {
      character_table[static_cast<size_t>(r.row)].class_rank = static_cast<uint16_t>(rank);
      EXPECT_EQ(party_move_range(f), r.reach[rank]) << "row " << r.row << " rank " << rank;
    }
  }
  // CHARACTER_ROWS is one past the last row, so the lookup has to fall back to 5 instead of
  // indexing the table.
  battle_status_table[f].ref = CHARACTER_ROWS;  // a damaged save's row
  EXPECT_EQ(party_move_range(f), 5);
}

TEST_F(AiBattleTest, TheFoeFlagFollowsTheKindAndConfusionInvertsIt) {
  const uint16_t e = enemy(60, 60);
  const uint16_t h = hero(62, 60, 1);
  EXPECT_EQ(foe_flag(e, true), 1);
  EXPECT_EQ(foe_flag(h, true), 0);
  battle_status_table[e].status = STATUS_CONFUSED;
  battle_status_table[h].status = STATUS_CONFUSED;
  EXPECT_EQ(foe_flag(e, true), 0);
  EXPECT_EQ(foe_flag(h, true), 1);
  EXPECT_EQ(foe_flag(e, false), 1);  // the retreat test does not invert it
  EXPECT_EQ(foe_flag(h, false), 0);
}

TEST_F(AiBattleTest, TheNearestFoeIsTheLaterOfEqualDistances) {
  const uint16_t h = hero(60, 60, 0);
  enemy(64, 60);                       // 4
  const uint16_t a = enemy(60, 63);    // 3
  const uint16_t b = enemy(62, 59);    // 3, later: wins
  const uint16_t out = enemy(61, 60);  // nearer but out of action
  battle_status_table[out].status = STATUS_OUT;
  const uint16_t down = place(60, 61, ai_test::KIND_HERO, SIDE_INERT, 2);
  // Distance is counted in steps along both axes: b is 2 + 1 = 3 away, a is 0 + 3 = 3. Flag 1
  // seeks enemies here and 0 the party, the reverse of find_targets_in_rings() and
  // count_visible_foes().
  EXPECT_EQ(nearest_foe(h, 1), b);
  battle_status_table[b].side = SIDE_INERT;
  EXPECT_EQ(nearest_foe(h, 1), a);
  EXPECT_EQ(nearest_foe(a, 0), h);  // side 3 never counts
  EXPECT_NE(nearest_foe(a, 0), down);
  clear_figures();
  const uint16_t alone = hero(60, 60, 0);
  EXPECT_EQ(nearest_foe(alone, 1), 0);
}

// A ring is walked from its upper right corner to the left, down, along the bottom and up again,
// so on ring 1 (61, 59) comes first and (61, 61) seventh. The third argument is the ring the
// search stops short of, the fourth the one it starts from. The value returned is the last figure
// listed, here one on the innermost ring.
TEST_F(AiBattleTest, TheRingSearchTakesRingsFromTheOutsideInWalkOrderOnce) {
  const uint16_t f = enemy(60, 60);
  const uint16_t far = hero(62, 58, 0);    // ring 2, first cell of its walk
  const uint16_t near1 = hero(61, 61, 1);  // ring 1, 7th of its walk
  const uint16_t near0 = hero(60, 59, 2);  // ring 1, 2nd
  const uint16_t side = hero(63, 61, 3);   // ring 3, not on a ray
  // A 2 x 2 figure on four cells of ring 1 and 2 is taken once.
  const uint16_t big = hero(59, 61, 4);
  // place() marks a single cell, so more of the figure is marked by hand. Ring 2 is walked before
  // ring 1, so big is listed there, after far, and its cell on ring 1 adds nothing.
  occupancy_grid[cell_index(58, 61)] = big;
  occupancy_grid[cell_index(58, 62)] = big;
  EXPECT_EQ(find_targets_in_rings(f, 1, 0, 3), near1);
  EXPECT_EQ(targets(), (std::vector<int>{side, far, big, near0, near1}));
  // A ranged figure looks along the rays only, unless the flag says whole rings.
  sprite_kind_table[ai_test::KIND_GOBLIN].weapon_kind = 1;
  find_targets_in_rings(f, 1, 0, 3);
  EXPECT_EQ(targets(), (std::vector<int>{far, big, near0, near1}));
  find_targets_in_rings(f, 0x8001, 0, 3);
  EXPECT_EQ(targets().size(), 5u);
  find_targets_in_rings(f, 1, 1, 3);  // ring 1 left out
  EXPECT_EQ(targets(), (std::vector<int>{far, big}));
  // A word naming no figure slot is nobody.
  occupancy_grid[cell_index(61, 59)] = 0x0FFF;
  find_targets_in_rings(f, 0x8001, 0, 1);
  EXPECT_EQ(targets(), (std::vector<int>{near0, big, near1}));
}

// A goblin on (60, 60) with the whole square of its range open. The tests lower its HP or MP and
// place the foes that make it retreat or stay.
class RetreatTest : public AiBattleTest {
 protected:
  void SetUp() override {
    AiBattleTest::SetUp();
    e_ = enemy(60, 60);
    // The division drops the remainder: a move value of 18 to 35 gives 1 + 3 = 4.
    reach_ = enemy_stats_table[e_].move_value / 18 + 3;
    max_ = enemy_level_table[4].hp;
    open_square(60, 60, reach_);
  }
  uint16_t e_ = 0;
  int reach_ = 0;
  int max_ = 0;
};

// With a reach of 4 the ring's walk begins at (64, 56), one cell from the foe on (64, 57), and
// runs left to the corner (56, 56), which is the cell expected.
TEST_F(RetreatTest, ABadlyHurtFigureWithTwoFoesNearWalksToTheFarthestQuietCellAndRests) {
  ASSERT_EQ(reach_, 4);
  hero(62, 60, 0);
  hero(60, 63, 1);
  // A third foe near the first corner of the ring: the next corner, met next, wins.
  hero(64, 57, 2);
  // One below the quarter, while the next test sets the quarter itself: with a maximum of 97 that
  // is 23 against 24.
  enemy_stats_table[e_].hp = static_cast<int16_t>(max_ / 4 - 1);
  plan_ai_move(reach_, e_);
  EXPECT_EQ(ai_action, AI_WALK_FIRST | AI_REST);
  EXPECT_EQ(ai_dest_x, 56);
  EXPECT_EQ(ai_dest_y, 56);
}

TEST_F(RetreatTest, AQuarterOfTheMaximumOrASingleFoeIsNoCauseToRetreat) {
  hero(62, 60, 0);
  hero(60, 63, 1);
  enemy_stats_table[e_].hp = static_cast<int16_t>(max_ / 4);
  plan_ai_move(reach_, e_);
  EXPECT_NE(ai_action, AI_WALK_FIRST | AI_REST);
  // Clearing the figures drops e_ as well, so it is placed again; movable_map is left alone and
  // its square stays open.
  clear_figures();
  e_ = enemy(60, 60);
  hero(62, 60, 0);
  enemy_stats_table[e_].hp = 1;
  plan_ai_move(reach_, e_);
  EXPECT_NE(ai_action, AI_WALK_FIRST | AI_REST);
}

TEST_F(RetreatTest, ACasterShortOfMagicRetreatsOthersIgnoreTheirMagic) {
  hero(62, 60, 0);
  hero(60, 63, 1);
  enemy_stats_table[e_].mp = static_cast<int16_t>(enemy_level_table[4].mp / 4 - 1);
  plan_ai_move(reach_, e_);
  EXPECT_NE(ai_action, AI_WALK_FIRST | AI_REST);
  sprite_kind_table[ai_test::KIND_GOBLIN].weapon_kind = 2;
  plan_ai_move(reach_, e_);
  EXPECT_EQ(ai_action, AI_WALK_FIRST | AI_REST);
}

// The retreat test takes the foe flag without the inversion. An inverted flag would look for other
// goblins, find none and miss both heroes.
TEST_F(RetreatTest, AConfusedFigureStillCountsItsOldFoesWhenItRetreats) {
  hero(62, 60, 0);
  hero(60, 63, 1);
  battle_status_table[e_].status = STATUS_CONFUSED;
  enemy_stats_table[e_].hp = 1;
  plan_ai_move(reach_, e_);
  EXPECT_EQ(ai_action, AI_WALK_FIRST | AI_REST);
}

TEST_F(RetreatTest, WithNoQuietCellTheFigureRestsWhereItStands) {
  hero(62, 60, 0);
  hero(60, 63, 1);
  // The ring at full reach is blocked while the cells inside it stay open and reachable, and still
  // no retreat cell is found.
  walk_ring(60, 60, reach_, [](int x, int y) { block(x, y); });
  int16_t x = 7, y = 9;
  EXPECT_EQ(find_retreat_cell(reach_, e_, &x, &y, 1), 0);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 9);
  enemy_stats_table[e_].hp = 1;
  plan_ai_move(reach_, e_);
  EXPECT_EQ(ai_action, AI_WALK_FIRST | AI_REST);
  EXPECT_EQ(ai_dest_x, 60);  // its own cell: no walk to the map's corner
  EXPECT_EQ(ai_dest_y, 60);
}

TEST_F(RetreatTest, ACloneOrSummonNeverRetreats) {
  const uint16_t c = hero(50, 50, 20);
  character_table[20].condition = CONDITION_CLONE;
  // Set after hero(), which fills HP to the maximum. The 1 HP and the two enemies close by are
  // there to tempt it into a retreat.
  character_table[20].hp = 1;
  hero(52, 50, 0);
  enemy(52, 52);
  enemy(50, 53);
  open_square(50, 50, 5);
  plan_ai_move(5, c);
  EXPECT_NE(ai_action, AI_WALK_FIRST | AI_REST);
}

TEST_F(AiBattleTest, WithNoFoeInReachTheFigureWalksBesideTheNearestFoe) {
  const uint16_t h = hero(60, 60, 0);
  enemy(70, 60);                     // 10
  const uint16_t b = enemy(60, 70);  // 10, later
  open_square(60, 60, 4);
  // Both enemies are 10 away and the later one wins. The cell beside it is 9 away, outside the
  // opened square of 4, so the destination of a bare walk need not be reachable this turn.
  plan_ai_move(4, h);
  EXPECT_EQ(ai_action, AI_WALK_FIRST);
  EXPECT_EQ(ai_target, b);
  EXPECT_EQ(ai_dest_x, 60);  // the free cell of ring 1 round it nearest the walker
  EXPECT_EQ(ai_dest_y, 69);
}

TEST_F(AiBattleTest, APartySideFigureGoesForTheLeastHurtEnemyInReach) {
  const uint16_t h = hero(60, 60, 0);
  const uint16_t hurt = enemy(63, 60);
  const uint16_t whole = enemy(60, 64);
  enemy_stats_table[hurt].hp = 10;
  // Nothing reachable to strike from: the decision leaves the walk to the plan.
  plan_ai_move(5, h);
  EXPECT_EQ(ai_action, AI_WALK_FIRST);
  EXPECT_EQ(ai_target, whole);
  EXPECT_EQ(ai_dest_x, 60);
  EXPECT_EQ(ai_dest_y, 63);
}

TEST_F(AiBattleTest, AnEnemyGoesForTheFoeMostLikeItself) {
  const uint16_t e = enemy(60, 60);
  const uint16_t strong = hero(63, 60, 0);
  const uint16_t like = hero(60, 64, 1);
  const int own = enemy_stats_table[e].ap + enemy_stats_table[e].hp;
  character_table[0].ap = 1, character_table[0].hp = 1;
  // Halves are cut to whole numbers: a sum of 183 gives 91 + 91 = 182, only 1 off, while the other
  // hero's 1 + 1 is 181 off. That hero is the nearer one, so distance alone would choose wrongly.
  character_table[1].ap = static_cast<int16_t>(own / 2),
  character_table[1].hp = static_cast<int16_t>(own / 2);
  plan_ai_move(4, e);
  EXPECT_EQ(ai_target, like);
  EXPECT_NE(ai_target, strong);
}

TEST_F(AiBattleTest, NobodyToGoForLeavesTheFigureOnItsCell) {
  const uint16_t h = hero(60, 60, 0);
  plan_ai_move(4, h);
  EXPECT_EQ(ai_action, AI_WALK_FIRST);  // the walk makes it a rest
  EXPECT_EQ(ai_target, 0);
  EXPECT_EQ(ai_dest_x, 60);
  EXPECT_EQ(ai_dest_y, 60);
}

TEST_F(AiBattleTest, AfterTheWalkAFigureStrikesTheFoeInReachWhoseAttackIsClosest) {
  const uint16_t h = hero(60, 60, 0);
  character_table[0].ap = 100;
  const uint16_t weak = enemy(61, 60, 0);   // AP 25
  const uint16_t close = enemy(60, 61, 4);  // AP 86
  const uint16_t ghost = enemy(59, 59, 5);  // AP 102, not hurt by plain blows
  // Immunity to plain blows belongs to the kind, so the ghost gets a copy of the goblin's kind;
  // changing the goblin's own would spare the other enemies too. By AP alone the ghost would win,
  // 2 away from 100, ahead of close with 14 and weak with 75.
  actor_table[ghost].kind = ai_test::KIND_CUSTOM;
  sprite_kind_table[ai_test::KIND_CUSTOM] = sprite_kind_table[ai_test::KIND_GOBLIN];
  sprite_kind_table[ai_test::KIND_CUSTOM].hit_by_physical = 0;
  enemy(62, 60, 6);  // ring 2: out of reach
  ai_action = AI_WALK_FIRST;
  pick_melee_target(h);
  EXPECT_EQ(ai_action, AI_AFTER_WALK | AI_ATTACK);
  EXPECT_EQ(ai_target, close);
  EXPECT_EQ(targeting_mode, 3);
  EXPECT_EQ(targets(), std::vector<int>{close});
  EXPECT_NE(ai_target, weak);
  // Nobody in reach: no action.
  move_to(h, 80, 80);
  ai_action = AI_WALK_FIRST;
  pick_melee_target(h);
  EXPECT_EQ(ai_action, AI_NOTHING);
}

// Range is counted in rings, the larger of the two offsets: (55, 55) is on ring 5 and a diagonal
// and is struck, (64, 61) is on ring 4 but on no ray.
TEST_F(AiBattleTest, AnArcherStrikesOnlyAlongTheRaysAtFourOrFive) {
  const uint16_t h = hero(60, 60, 0);
  sprite_kind_table[ai_test::KIND_HERO].weapon_kind = 1;
  const struct {
    int x, y;
    bool struck;
  } cases[] = {{64, 60, true},  {55, 55, true},  {63, 60, false},
               {66, 60, false}, {64, 61, false}, {60, 56, true}};
  for (const auto& c : cases) {
    const uint16_t e = enemy(c.x, c.y);
    ai_action = AI_WALK_FIRST;
    pick_melee_target(h);
    EXPECT_EQ(ai_action == (AI_AFTER_WALK | AI_ATTACK) && ai_target == e, c.struck) << c.x << "," << c.y;
    // Taken off the grid and made inert, this enemy cannot be picked in the next case, which
    // places its own.
    occupancy_grid[cell_index(c.x, c.y)] = 0;
    battle_status_table[e].side = SIDE_INERT;
  }
}

TEST_F(AiBattleTest, ASummonKeepsItsActionAfterTheWalk) {
  const uint16_t s = hero(60, 60, 21);
  character_table[21].condition = CONDITION_SUMMON;
  enemy(61, 60);
  ai_action = AI_WALK_FIRST | AI_MAGIC;
  pick_melee_target(s);
  EXPECT_EQ(ai_action, AI_WALK_FIRST | AI_MAGIC);
}

// A confused enemy strikes another enemy: both are weighed by their enemy records, never by the
// character rows their figure numbers would name.
TEST_F(AiBattleTest, AConfusedEnemyWeighsOtherEnemiesByTheirOwnRecords) {
  const uint16_t e = enemy(60, 60);   // figure 1
  const uint16_t e2 = enemy(61, 60);  // figure 2
  const uint16_t e3 = enemy(59, 60);  // figure 3
  hero(60, 61, 0);
  // Confusion turns the foes round, so the hero on (60, 61) drops out. Of the two enemies, e2 is
  // 40 away from the AP of 50 and e3 only 5.
  battle_status_table[e].status = STATUS_CONFUSED;
  enemy_stats_table[e].ap = 50;
  enemy_stats_table[e2].ap = 90;
  enemy_stats_table[e3].ap = 55;
  character_table[2].ap = 50;  // rows 2 and 3 would pick figure 2
  character_table[3].ap = 200;
  ai_action = AI_WALK_FIRST;
  pick_melee_target(e);
  EXPECT_EQ(ai_action, AI_AFTER_WALK | AI_ATTACK);
  EXPECT_EQ(ai_target, e3);
}

TEST_F(AiBattleTest, VisibleFoesAreThoseOnCellsInTheView) {
  const uint16_t h = hero(60, 60, 0);
  const uint16_t seen = enemy(62, 61);
  enemy(60 + 20, 60);  // ring 20, off the view
  const uint16_t far_in = enemy(55, 55);
  (void)h;
  // What counts as seen depends on the camera, which SetUp() puts over (60, 60): ring 5 is inside
  // the view, ring 20 is not.
  EXPECT_EQ(count_visible_foes(60, 60, 0), 2);
  collect_visible_foes(60, 60, 0);
  EXPECT_EQ(targets(), (std::vector<int>{seen, far_in}));
  EXPECT_EQ(count_visible_foes(60, 60, 1), 0);  // the hero itself stands on ring 0
}

TEST_F(AiBattleTest, TheHealingItemFillsTheWantBest) {
  const uint16_t h = hero(60, 60, 2);
  CharacterRecord& c = character_table[2];
  sprite_kind_table[ai_test::KIND_HERO].weapon_kind = 2;
  c.max_hp = 100, c.hp = 60, c.max_mp = 250, c.mp = 10;
  item_bag = {};
  for (BagEntry& b : item_bag) b.id = EMPTY_BAG_ID;
  // The MP items carry their MP in their first value; the one nearest 240 missing wins.
  int n = 0;
  for (int id = 0; id < DEFINED_ITEMS; ++id)
    if (item_table[static_cast<size_t>(id)].kind == ITEM_HEAL_MP)
      item_bag[static_cast<size_t>(n++)] = {static_cast<uint8_t>(id), 1};
  item_bag_count = static_cast<uint8_t>(n);
  ASSERT_GE(n, 2);
  int best = -1, best_miss = 1 << 30;
  for (int i = 0; i < n; ++i) {
    // The expected place is worked out apart from the code under test: 240 MP are missing, so an
    // item worth 200 would miss by 40. The strict < keeps the earlier of two equal items.
    const int miss = std::abs(250 - item_table[item_bag[static_cast<size_t>(i)].id].value1 - 10);
    if (miss < best_miss) best_miss = miss, best = i;
  }
  ASSERT_GT(best, 0) << "the best lemon is not the first, so the value read matters";
  selected_list_index = 255;
  EXPECT_EQ(choose_healing_item(h), 1);
  EXPECT_EQ(selected_list_index, best);
  // Not hurt enough: nothing is wanted.
  c.mp = 200;
  EXPECT_EQ(choose_healing_item(h), 0);
}

TEST_F(AiBattleTest, SteppingBackCutsThePathToTheReachableCells) {
  const uint16_t h = hero(60, 60, 0);
  move_range = 3;
  open_square(60, 60, 3);
  const struct {
    int to_x, to_y, end_x, end_y;
  } cases[] = {{66, 60, 63, 60}, {62, 60, 62, 60}, {60, 66, 60, 63}};
  for (const auto& c : cases) {
    units_block_paths = 0;
    ASSERT_EQ(find_path(60, 60, c.to_x, c.to_y, h, 12), 0);
    units_block_paths = OCCUPANCY_MARK;
    // The figure stays on (60, 60) and only its route changes. Bound for (66, 60) it ends on (63,
    // 60), the last cell opened, while (62, 60) is inside the square and is kept.
    step_back_and_replan(h);
    EXPECT_EQ(actor_table[h].cell_x, 60);
    EXPECT_EQ(actor_table[h].cell_y, 60);
    EXPECT_EQ(occupancy_grid[cell_index(60, 60)] & 0x0FFF, h);
    // State 255 marks the end of the walk. The frame limit turns a route that never ends into a
    // failed check instead of a hang.
    for (int frame = 0; frame < 2000 && actor_table[h].state != 255; ++frame) {
      next_move_direction(h);
      step_actor(current_direction, h);
    }
    EXPECT_EQ(actor_table[h].cell_x, c.end_x) << c.to_x << "," << c.to_y;
    EXPECT_EQ(actor_table[h].cell_y, c.end_y) << c.to_x << "," << c.to_y;
    move_to(h, 60, 60);
    // The finished walk left state 255, with which the next case's loop would not run at all.
    actor_table[h].state = 1;
  }
}

// The data set's sample stage as it is placed: every computer-played figure gets an action of
// its tables and a cell it can reach.
class SampleStageAiTest : public map_view_test::SampleBattleTest {};

TEST_F(SampleStageAiTest, EveryFigureOfTheSampleStageGetsASaneActionAndCell) {
  reset_ai_state();
  for (uint16_t f = 1; f < actor_count; ++f) {
    const uint16_t side = battle_status_table[f].side;
    if (side == SIDE_INERT) continue;
    sprite_kind_table[actor_table[f].kind].control_kind = side == SIDE_ENEMY ? 1 : 2;
    const int reach = side == SIDE_ENEMY ? enemy_move_range(enemy_stats_table[f]) : party_move_range(f);
    move_range = static_cast<int16_t>(reach);
    // movable_map holds the cells of one figure, so it is worked out again before each plan.
    compute_movable_map(reach, f, 0);
    plan_ai_move(reach, f);
    const int action = ai_action & AI_ACTION_MASK;
    const bool known = action == AI_NOTHING || action == AI_ATTACK || action == AI_REST ||
                       action == AI_MAGIC || action == AI_SPECIAL || action == AI_EXTRA_ATTACK ||
                       action == AI_HEAL_ONE || action == AI_HEAL_ALL || action == AI_CONFUSE_ONE ||
                       action == AI_CONFUSE_ALL;
    EXPECT_TRUE(known) << "figure " << f << " action " << ai_action;
    EXPECT_NE(ai_action & AI_WALK_FIRST, 0) << f;
    ASSERT_TRUE(is_on_grid(ai_dest_x, ai_dest_y)) << f;
    const bool own = ai_dest_x == actor_table[f].cell_x && ai_dest_y == actor_table[f].cell_y;
    EXPECT_EQ(cell_attributes[cell_index(ai_dest_x, ai_dest_y)].blocked, 0) << f;
    // The figure's own cell is exempt. A bare walk is judged further down by its nearness to the
    // foe, since its cell may lie out of reach.
    if (action != AI_NOTHING && !own) {
      EXPECT_EQ(movable_map[cell_index(ai_dest_x, ai_dest_y)], 1) << f;
    }
    if (action == AI_NOTHING && !own) {
      // Walking towards a foe: the cell lies beside the foe it goes for.
      ASSERT_LT(ai_target, actor_count) << f;
      EXPECT_LE(std::abs(ai_dest_x - actor_table[ai_target].cell_x), 1) << f;
      EXPECT_LE(std::abs(ai_dest_y - actor_table[ai_target].cell_y), 1) << f;
    }
  }
}

}  // namespace
