// The move phase and the targeting: the ring searches and the attack position on a free map,
// the target shapes of every command, and on the sample stage a hero walked, jumped, sent to a
// chest and to the exit by scripted clicks, a right click taking the phase back.

#include "battle/move_phase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/ai/ai_plan.h"
#include "battle/battle_menu.h"
#include "battle/enemy_stats.h"
#include "battle/map_view/map_view_fixture.h"
#include "data/bags.h"
#include "data/options.h"
#include "platform/display.h"

// The action's effect kind (commands/command_rules.h, whose header cannot sit beside the map
// view's in one file yet).
extern uint16_t action_effect_kind;

namespace {

using namespace map_view_test;

// ---- The ring searches, on a free map ----

class RingSearch : public MapViewTest {
 protected:
  // The setup rings figure 1 at (50,50) with one figure for each rule of the search. Figures 7 and
  // 8 must stay out of the expected lists below: the first is inert, the second stands on a
  // blocked cell.
  void SetUp() override {
    MapViewTest::SetUp();
    reset_sprite_kinds_state();
    put_figure(1, 50, 50, SIDE_PARTY);
    put_figure(2, 51, 49, SIDE_ENEMY);       // ring 1, first of its walk
    put_figure(3, 49, 50, SIDE_ENEMY);       // ring 1
    put_figure(4, 52, 49, SIDE_ENEMY);       // ring 2, last of its walk, off the rays
    put_figure(5, 53, 47, SIDE_ENEMY);       // ring 3, on a ray
    // Both cells of figure 5 lie on ring 3, so a search that crosses the ring meets it twice. The
    // expected lists name it once, which checks that a figure is not listed again for its second
    // cell.
    occupancy_grid[cell_index(53, 48)] = 5;  // and a second cell of it
    put_figure(6, 50, 52, SIDE_COMPUTER);
    put_figure(7, 48, 48, SIDE_INERT);
    put_figure(8, 47, 50, SIDE_ENEMY);  // ring 3, on a blocked cell
    cell_attributes[cell_index(47, 50)].blocked = 1;
    // Figure 1 alone has kind 0, so a test can change the searcher's weapon through
    // sprite_kind_table[0] without touching the other figures.
    for (int i = 1; i <= 8; ++i) actor_table[i].kind = static_cast<int16_t>(i == 1 ? 0 : 1);
  }
  void TearDown() override {
    reset_sprite_kinds_state();
    MapViewTest::TearDown();
  }
  // Copies the first target_count entries, so whatever an earlier search left behind the end of
  // the list does not count.
  std::vector<int> listed() const { return {target_list, target_list + target_count}; }
};

// The outermost ring is max and the innermost is min + 1, so min itself is left out. Rings 1 to 3
// list figures 5 and 4 but neither neighbour, and 3 to 3 searches nothing. The return value is the
// last figure listed, which is one of the nearest, or 0 when the list is empty.
TEST_F(RingSearch, RingsAreWalkedFromTheOutsideInAndTheNearestFoundIsReturned) {
  struct Case {
    uint16_t weapon, mask;
    int min, max;
    std::vector<int> list;
    int last;
  };
  // Seen from (50,50), figure 4 is two columns and one row off, so it lies on no ray and weapon 1
  // misses it. Figure 5 is three by three off, on a diagonal, and is found. RINGS_WHOLE drops the
  // ray limit, and RINGS_FRIENDS lists the computer's figure 6 instead of the foes, without the
  // searcher.
  const Case cases[] = {
      {0, 0, 0, 3, {5, 4, 2, 3}, 3},
      {0, 0, 1, 3, {5, 4}, 4},
      {0, 0, 3, 3, {}, 0},
      {0, RINGS_FRIENDS, 0, 3, {6}, 6},
      {1, 0, 0, 3, {5, 2, 3}, 3},  // an archer looks along the eight rays
      {1, RINGS_WHOLE, 0, 3, {5, 4, 2, 3}, 3},
      {1, RINGS_WHOLE | RINGS_FRIENDS, 0, 14, {6}, 6},
      {2, 0, 0, 1, {2, 3}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "weapon " << c.weapon << " mask " << c.mask << " rings " << c.min
                                    << ".." << c.max);
    sprite_kind_table[0].weapon_kind = c.weapon;
    EXPECT_EQ(find_targets_in_rings(1, c.mask, c.min, c.max), c.last);
    EXPECT_EQ(listed(), c.list);
  }
}

// The cell is looked for on the ring around the target whose radius is the attacker's reach.
// Coming from x 50 towards x 60, a reach of 1 gives x 59, a reach of 2 gives 58, and the archer's
// 5 or 6 give 55 or 54.
TEST_F(RingSearch, TheAttackPositionIsTheFreeCellNearestTheAttacker) {
  // The target stands ten cells off along x.
  put_figure(9, 60, 50, SIDE_ENEMY);
  struct Case {
    uint16_t weapon;
    uint16_t side;
    int rank_or_move;
    int x, y;
  };
  // An archer's extra cell depends on a different number for each side: a party rank of 4 already
  // reaches six cells, while an enemy move value of 36 still reaches five and 90 reaches six.
  const Case cases[] = {
      {0, SIDE_PARTY, 0, 59, 50},  {2, SIDE_PARTY, 0, 59, 50}, {3, SIDE_PARTY, 0, 58, 50},
      {1, SIDE_PARTY, 0, 55, 50},  {1, SIDE_PARTY, 4, 54, 50}, {1, SIDE_ENEMY, 36, 55, 50},
      {1, SIDE_ENEMY, 90, 54, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "weapon " << c.weapon << " side " << c.side << " " << c.rank_or_move);
    sprite_kind_table[0].weapon_kind = c.weapon;
    battle_status_table[1].side = c.side;
    // With ref 0 the party figure's character is row 0, which is where the rank is written below.
    // The enemy row has the actor's own number, 1.
    battle_status_table[1].ref = 0;
    character_table[0].class_rank = static_cast<uint16_t>(c.rank_or_move);
    enemy_stats_table[1].move_value = static_cast<int16_t>(c.rank_or_move);
    // The outputs start at -1, which is no cell, so a call that failed to write them would show.
    int16_t x = -1, y = -1;
    EXPECT_TRUE(find_attack_position(1, 9, &x, &y));
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
  // Taken cells are passed over; of two equally near, the first of the walk stays.
  sprite_kind_table[0].weapon_kind = 0;
  battle_status_table[1].side = SIDE_PARTY;
  // With (59,50) taken, (59,49) and (59,51) are both nine columns and one row from the attacker.
  // The expected y of 49 fixes which of the two the walk meets first.
  occupancy_grid[cell_index(59, 50)] = 3;
  int16_t x = -1, y = -1;
  EXPECT_TRUE(find_attack_position(1, 9, &x, &y));
  EXPECT_EQ(x, 59);
  EXPECT_EQ(y, 49);
  // No free cell: the outputs keep their values.
  walk_ring(60, 50, 1, [](int cx, int cy) { cell_attributes[cell_index(cx, cy)].blocked = 1; });
  x = y = 7;
  EXPECT_FALSE(find_attack_position(1, 9, &x, &y));
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 7);
  // The rank was written into the shared character table, and this fixture's own teardown code
  // resets just the sprite kinds. The checks above are EXPECTs, which do not return, so this line
  // is reached even when one fails.
  character_table = initial_character_table;
}

// ---- The shapes of the target choice, whole ----

TEST(TargetShapes, EveryCommandAndEffectKindHasItsShape) {
  using K = TargetShapeKind;
  using C = TargetChoice;
  using P = ShapeColour;
  // One row holds the input of target_shape_for (command, effect, archer) and the fields wanted
  // from the shape it returns.
  struct Case {
    int command, effect;
    bool archer;
    int mode;
    K shape;
    int size;
    P colour;
    int first, flag;
    C choice;
  };
  // In these rows the mode follows the choice: 3 when a figure is picked (foe, friend or downed),
  // 2 when the whole area is confirmed, 1 for a direction or an empty cell, 0 for the actor
  // itself. Being an archer turns the plain attack from a ring of 1 into rays of 6, and lengthens
  // the beams from 6 to 7.
  const Case cases[] = {
      {0, 9, false, 3, K::RINGS, 1, P::RED, 1, 0, C::FOE},
      {0, 9, true, 3, K::RAYS, 6, P::RED, 4, 0, C::FOE},
      {1, 0, false, 3, K::RAYS, 6, P::BLUE, 4, 0, C::FOE},
      {1, 7, false, 2, K::RINGS, 4, P::BLUE, 1, 0, C::CONFIRM},
      {1, 21, true, 2, K::RAYS, 5, P::BLUE, 1, 0, C::CONFIRM},
      {1, 25, false, 2, K::AXIS_LINES, 5, P::BLUE, 0, 0, C::CONFIRM},
      {1, 255, false, 1, K::BEAM, 6, P::BLUE, 0, 0, C::DIRECTION},
      {1, 255, true, 1, K::BEAM, 7, P::BLUE, 4, 0, C::DIRECTION},
      {1, 18, false, 1, K::BEAM, 6, P::BLUE, 0, 1, C::DIRECTION},
      {1, 19, true, 1, K::BEAM, 7, P::BLUE, 4, 1, C::DIRECTION},
      {2, 0, false, 3, K::RAYS, 6, P::GREEN, 4, 0, C::FOE},
      {2, 1, false, 3, K::RINGS, 5, P::GREEN, 0, 1, C::FRIEND},
      {2, 2, false, 3, K::RINGS, 5, P::GREEN, 0, 1, C::FRIEND},
      {2, 5, true, 3, K::RINGS, 5, P::GREEN, 0, 1, C::FRIEND},
      {2, 8, false, 3, K::RINGS, 5, P::GREEN, 0, 1, C::FRIEND},
      {2, 4, false, 3, K::RINGS, 5, P::GREEN, 1, 1, C::FOE},
      {2, 14, false, 3, K::RINGS, 5, P::GREEN, 1, 1, C::FOE},
      {2, 7, false, 2, K::RINGS, 3, P::GREEN, 1, 0, C::CONFIRM},
      {2, 12, false, 2, K::RINGS, 4, P::GREEN, 0, 1, C::CONFIRM},
      {2, 23, false, 2, K::RINGS, 4, P::GREEN, 1, 0, C::CONFIRM},
      {2, 15, false, 1, K::RINGS, 5, P::GREEN, 1, 1, C::EMPTY_CELL},
      {2, 16, false, 1, K::RINGS, 5, P::GREEN, 1, 1, C::EMPTY_CELL},
      {2, 17, true, 1, K::RINGS, 5, P::GREEN, 1, 1, C::EMPTY_CELL},
      {3, 2, false, 0, K::NONE, 0, P::GREEN, 0, 0, C::SELF},
      {4, 3, false, 3, K::RINGS, 4, P::GREEN, 0, 1, C::DOWNED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "command " << c.command << " effect " << c.effect << " archer "
                                    << c.archer);
    const TargetShape* s = target_shape_for(c.command, c.effect, c.archer);
    // A null shape has to stop the test here, because the checks below read through the pointer.
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->targeting_mode, c.mode);
    EXPECT_EQ(s->shape, c.shape);
    EXPECT_EQ(s->size, c.size);
    EXPECT_EQ(s->colour, c.colour);
    EXPECT_EQ(s->first, c.first);
    EXPECT_EQ(s->side_flag, c.flag);
    EXPECT_EQ(s->choice, c.choice);
  }
  // The area kinds the driver sets up itself, and kinds without a row, ask nothing.
  for (const auto& [command, effect] :
       std::vector<std::pair<int, int>>{{1, 6}, {2, 11}, {2, 13}, {1, 3}, {5, 0}})
    EXPECT_EQ(target_shape_for(command, effect, false), nullptr) << command << " " << effect;
}

// ---- On the sample stage ----

class MovePhase : public SampleBattleTest {
 protected:
  void SetUp() override {
    SampleBattleTest::SetUp();
    reset_bags_state();
    reset_ai_plan_state();
    unit_walk_animation = 1;
    ASSERT_EQ(battle_status_table[1].side, SIDE_PARTY);
    for (int i = 1; i < actor_count; ++i)
      if (battle_status_table[i].side == SIDE_INERT) chest_ = i;
  }
  void TearDown() override {
    reset_bags_state();
    reset_battle_state();
    reset_ai_plan_state();
    resumed_from_save = 0;
    party_auto_control = 0;
    unit_walk_animation = 1;
    SampleBattleTest::TearDown();
  }
  // A figure moved to another cell, as if it had walked there.
  static void relocate(int actor, int x, int y) {
    ActorRecord& a = actor_table[actor];
    occupancy_grid[cell_index(a.cell_x, a.cell_y)] = 0;
    a.cell_x = a.prev_cell_x = static_cast<int16_t>(x);
    a.cell_y = a.prev_cell_y = static_cast<int16_t>(y);
    a.x = cell_positions[cell_index(x, y)].x;
    a.y = cell_positions[cell_index(x, y)].y;
    occupancy_grid[cell_index(x, y)] = static_cast<uint16_t>(actor);
  }
  // The screen point in the middle of a cell.
  static std::string at(int x, int y) {
    const CellPosition p = cell_positions[cell_index(x, y)];
    return std::to_string(p.x - camera_x + 24) + " " + std::to_string(p.y - camera_y + 12);
  }
  // The hero's turn as the driver starts it: the camera on it and its reach computed.
  void start_turn() {
    center_camera_on_actor(1, 0);
    move_range = static_cast<int16_t>(party_move_range(1));
    compute_movable_map(move_range, 1, 0);
    show_movable_map(colour_white);
    moved_this_turn = 0;
    status_bar_actor = 1;
    current_actor = 1;
  }
  int chest_ = 0;
};

// Two rows down is a plain reachable move. Afterwards the grid must hold the hero's number 1 at
// the new cell, and the phase must end with its marks cleared and without the cancelled substate.
TEST_F(MovePhase, AClickOnAReachableCellWalksTheHeroThere) {
  start_turn();
  const int x0 = actor_table[1].cell_x, y0 = actor_table[1].cell_y;
  test::run_script("80 click " + at(x0, y0 + 2) + "\n");
  run_move_phase(1);
  EXPECT_EQ(actor_table[1].cell_x, x0);
  EXPECT_EQ(actor_table[1].cell_y, y0 + 2);
  EXPECT_EQ(occupancy_grid[cell_index(x0, y0 + 2)], 1);
  EXPECT_EQ(moved_this_turn, 1);
  EXPECT_EQ(actor_table[1].state, 1);
  EXPECT_NE(battle_substate, SUBSTATE_CANCELLED);
  EXPECT_EQ(cell_marks_shown, 0);
  EXPECT_EQ(battle_won, 0);
}

TEST_F(MovePhase, ARightClickTakesThePhaseBackAndACellOutOfReachIsIgnored) {
  start_turn();
  const int x0 = actor_table[1].cell_x, y0 = actor_table[1].cell_y;
  // One cell past the reach: the click does nothing, the right click cancels.
  const int off = move_range + 1;
  // The cell is first checked to be out of reach and then marked reachable by hand. With a range
  // of 5 it lies 6 columns off, so the map would allow the click and just the distance along the
  // axis can turn it down.
  ASSERT_EQ(movable_map[cell_index(x0 + off, y0)], 0);
  movable_map[cell_index(x0 + off, y0)] = 1;  // reachable, yet too far on one axis
  // If the first click were accepted, the hero would move and the phase would end there. Ending
  // cancelled on the old cell shows that the click was passed over and the phase went on waiting.
  test::run_script("80 click " + at(x0 + off, y0) + "\n100 rclick " + at(x0, y0 + 1) + "\n");
  run_move_phase(1);
  EXPECT_EQ(actor_table[1].cell_x, x0);
  EXPECT_EQ(actor_table[1].cell_y, y0);
  EXPECT_EQ(moved_this_turn, 0);
  EXPECT_EQ(battle_substate, SUBSTATE_CANCELLED);
  EXPECT_EQ(actor_table[1].state, 1);
}

TEST_F(MovePhase, WithWalkedMovesOffTheHeroFadesOutAndAppearsAtItsCell) {
  // This has to come after SetUp, which turns walked moves on. The checks below want the fade
  // finished: normal motion, a blend of 120, and the old cell given free.
  unit_walk_animation = 0;
  start_turn();
  const int x0 = actor_table[1].cell_x, y0 = actor_table[1].cell_y;
  test::run_script("80 click " + at(x0 + 2, y0) + "\n");
  run_move_phase(1);
  EXPECT_EQ(actor_table[1].cell_x, x0 + 2);
  EXPECT_EQ(actor_table[1].cell_y, y0);
  EXPECT_EQ(actor_table[1].motion, MOTION_NORMAL);
  EXPECT_EQ(actor_blend[1], 120);
  EXPECT_EQ(occupancy_grid[cell_index(x0, y0)], 0);
}

TEST_F(MovePhase, StoppingOnABattleExitWinsAndForgetsTheSave) {
  start_turn();
  const int x0 = actor_table[1].cell_x, y0 = actor_table[1].cell_y;
  cell_attributes[cell_index(x0 + 1, y0 + 1)].exit_code = EXIT_BATTLE;
  // Set to 1 beforehand so that the win visibly clears it.
  resumed_from_save = 1;
  test::run_script("80 click " + at(x0 + 1, y0 + 1) + "\n");
  run_move_phase(1);
  EXPECT_EQ(battle_won, 1);
  EXPECT_EQ(resumed_from_save, 0);
}

// The data set's figures loop their walk while they move (the walk lasts as long as its
// animation): a walk of three cells takes the frames of three cells, shows the walking images on
// the way and ends on the destination's anchor, standing.
TEST_F(MovePhase, AHeroWalksItsWholePathWithItsWalkLoopAndStandsAtItsEnd) {
  const int loop_images = sprite_kind_table[actor_table[1].kind].animation[30];
  ASSERT_EQ(loop_images, 4) << "the walk loop";
  const int x0 = actor_table[1].cell_x, y0 = actor_table[1].cell_y;
  ASSERT_EQ(find_path(x0, y0, x0, y0 + 3, 1, 12), 0);
  int walking_frames = 0;
  bool left_standing_image = false;
  const uint64_t before = platform::display_present_count();
  resume_base_animation(1);
  for (int frame = 0; frame < 400 && actor_sprite_table[1].anim_state == 1; ++frame) {
    run_frames(RUN_FIXED, 1, 1, CURSOR_HOVER);
    ++walking_frames;
    const SpriteKindRecord& live = actor_sprite_table[1];
    const int image = live.animation[31 + live.anim_position % 29];
    if (live.anim_phase == 1 && image != 0) left_standing_image = true;
  }
  // At least 12 frames a cell; one present each (before the loop, the walk ended after its
  // first image, six frames).
  EXPECT_GE(walking_frames, 3 * 12);
  EXPECT_EQ(platform::display_present_count() - before, static_cast<uint64_t>(walking_frames));
  EXPECT_TRUE(left_standing_image);
  EXPECT_EQ(actor_table[1].cell_x, x0);
  EXPECT_EQ(actor_table[1].cell_y, y0 + 3);
  EXPECT_EQ(actor_table[1].x, cell_positions[cell_index(x0, y0 + 3)].x);
  EXPECT_EQ(actor_table[1].y, cell_positions[cell_index(x0, y0 + 3)].y);
  const int anim_state = actor_sprite_table[1].anim_state;
  EXPECT_NE(anim_state, 1) << "the walk's animation ended with the walk";
}

TEST_F(MovePhase, AnEnemyOnAnExitDoesNotWin) {
  const int goblin = 2;
  ASSERT_EQ(battle_status_table[goblin].side, SIDE_ENEMY);
  const int x0 = actor_table[goblin].cell_x, y0 = actor_table[goblin].cell_y;
  cell_attributes[cell_index(x0, y0 + 1)].exit_code = EXIT_BATTLE;
  // find_path leaves its path in shared state, and walk_battle_path, which is given just the
  // actor, follows it. A result of 0 means that a path was found, so it is asserted before the
  // walk.
  ASSERT_EQ(find_path(x0, y0, x0, y0 + 1, goblin, 12), 0);
  walk_battle_path(static_cast<uint16_t>(goblin));
  EXPECT_EQ(actor_table[goblin].cell_y, y0 + 1);
  EXPECT_EQ(battle_won, 0);
  EXPECT_EQ(ai_action, AI_REST);
}

TEST_F(MovePhase, AClickOnAChestWalksToItsFrontAndOpensIt) {
  ASSERT_NE(chest_, 0);
  const ActorRecord& chest = actor_table[chest_];
  // The word packs the chest's contents: the high byte 3 is the count, and the low byte 5 is the
  // item number plus one, so item 4 is expected. It is written through the table because the
  // reference above is const.
  actor_table[chest_].param = 0x0305;
  // The chest faces direction 1: its front cell is one row up.
  ASSERT_EQ(chest.facing, 1);
  // Starting four rows above the chest leaves a walk of three rows to its front cell.
  relocate(1, chest.cell_x, chest.cell_y - 4);
  start_turn();
  test::run_script("80 click " + at(chest.cell_x, chest.cell_y) + "\n");
  run_move_phase(1);
  EXPECT_EQ(chest_targeted, 1);
  EXPECT_EQ(actor_table[1].cell_x, chest.cell_x);
  EXPECT_EQ(actor_table[1].cell_y, chest.cell_y - 1);
  EXPECT_EQ(chest.progress_x, 1);
  // The bag holds two entries before the chest is opened, so the find becomes the third, at index
  // 2.
  EXPECT_EQ(item_bag[2].id, 4);
  EXPECT_EQ(item_bag[2].count, 3);
}

TEST_F(MovePhase, AChestWhoseFrontCellIsHeldCannotBeOpenedThisTurn) {
  ASSERT_NE(chest_, 0);
  const ActorRecord& chest = actor_table[chest_];
  actor_table[chest_].param = 0x0305;
  relocate(1, chest.cell_x, chest.cell_y - 4);
  // A goblin now stands on the front cell, so the click on the chest starts nothing and the later
  // right click has to end the phase. The chest stays shut and the bag keeps its two entries.
  relocate(2, chest.cell_x, chest.cell_y - 1);
  start_turn();
  const int x0 = actor_table[1].cell_x, y0 = actor_table[1].cell_y;
  test::run_script("80 click " + at(chest.cell_x, chest.cell_y) + "\n100 rclick " + at(x0, y0) + "\n");
  run_move_phase(1);
  EXPECT_EQ(chest_targeted, 0);
  EXPECT_EQ(chest.progress_x, 0);
  EXPECT_EQ(actor_table[1].cell_y, y0);
  EXPECT_EQ(battle_substate, SUBSTATE_CANCELLED);
  EXPECT_EQ(item_bag_count, 2);
}

// The key switches on automatic control, sets the control kind of the hero's sprite kind to 2, and
// lets the computer plan this same turn, so the phase ends without a click.
TEST_F(MovePhase, F6HandsTheHeroToTheComputer) {
  start_turn();
  test::run_script("80 key F6 down\n+3 key F6 up\n");
  run_move_phase(1);
  EXPECT_EQ(party_auto_control, 1);
  const int control = sprite_kind_table[actor_table[1].kind].control_kind;
  EXPECT_EQ(control, 2);
  // The computer planned the figure's turn.
  EXPECT_NE(ai_action, AI_NOTHING);
  EXPECT_EQ(actor_table[1].state, 1);
}

TEST_F(MovePhase, TheAttackTakesTheFoeClickedNextToTheHero) {
  const int x0 = actor_table[1].cell_x, y0 = actor_table[1].cell_y;
  relocate(2, x0 + 1, y0);
  // start_turn() is not used because choosing a target needs no reach. The camera and the acting
  // figure are still required, the camera for at() as well.
  center_camera_on_actor(1, 0);
  current_actor = 1;
  test::run_script("5 click " + at(x0 + 1, y0) + "\n");
  select_target(0);
  EXPECT_EQ(current_target, 2);
  EXPECT_EQ(target_count, 1);
  EXPECT_EQ(target_list[0], 2);
  EXPECT_EQ(targeting_mode, 3);
  EXPECT_EQ(battle_substate, SUBSTATE_NONE);
  EXPECT_EQ(movement_frozen, 0);
  EXPECT_EQ(cell_marks_shown, 0);
}

TEST_F(MovePhase, AClickOffTheRingIsNotTakenAndARightClickCancels) {
  const int x0 = actor_table[1].cell_x, y0 = actor_table[1].cell_y;
  // The plain attack reaches one cell, so a foe two cells away is outside the ring. The target is
  // set to 0 below so that a wrongly accepted click would show.
  relocate(2, x0 + 2, y0);
  center_camera_on_actor(1, 0);
  current_actor = 1;
  current_target = 0;
  test::run_script("5 click " + at(x0 + 2, y0) + "\n20 rclick 300 300\n");
  select_target(0);
  EXPECT_EQ(current_target, 0);
  EXPECT_EQ(battle_substate, SUBSTATE_CANCELLED);
}

TEST_F(MovePhase, ABeamNeedsTwoClicksOnTheSameNeighbour) {
  const int x0 = actor_table[1].cell_x, y0 = actor_table[1].cell_y;
  relocate(2, x0 + 2, y0);
  center_camera_on_actor(1, 0);
  current_actor = 1;
  // Effect 255 with command 1 is a beam in the shape table above, whose choice is a direction and
  // not a figure.
  action_effect_kind = 255;
  // The first click picks the neighbouring cell as the direction and the second, on the same cell,
  // confirms it. The target is then the point actor on that cell, while the goblin one cell
  // further along the beam is what enters the target list.
  test::run_script("5 click " + at(x0 + 1, y0) + "\n15 click " + at(x0 + 1, y0) + "\n");
  select_target(1);
  EXPECT_EQ(battle_substate, SUBSTATE_NONE);
  EXPECT_EQ(targeting_mode, 1);
  EXPECT_EQ(current_target, POINT_ACTOR);
  EXPECT_EQ(actor_table[POINT_ACTOR].cell_x, x0 + 1);
  EXPECT_EQ(actor_table[POINT_ACTOR].cell_y, y0);
  ASSERT_GE(target_count, 1);
  EXPECT_EQ(target_list[0], 2);
  // TearDown does not reset this value, so the test puts it back itself.
  action_effect_kind = 0;
}

}  // namespace
