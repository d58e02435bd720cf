/*
 * Checks how clones and summons are made, aged and removed, working directly on the battle's
 * global tables. The fixture refills those tables before a test with small invented kinds; the
 * final test loads a real stage instead. A successful creation takes a character row from 20
 * upwards and the next figure number, and a clone also appends a sprite kind. Removal gives these
 * back and closes the gap in the figure numbers. Cell searches read the occupancy grid, so the
 * grid is marked again between creations that have to see one another.
 */
#include "battle/clones_and_summons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "battle/battle_state.h"
#include "battle/character_rules.h"
#include "battle/enemy_stats.h"
#include "battle/sprite_kinds.h"
#include "battle/stage_files.h"
#include "data/bags.h"
#include "data/character_table.h"
#include "engine/actor.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "support/data_set.h"

namespace {

// Kinds of these tests: a hero's, an enemy's, the three summons' (2..4); clones append from 5.
constexpr int KIND_HERO = 0;
constexpr int KIND_ENEMY = 1;
constexpr int SUMMON_BASE = 2;
constexpr int FIRST_CLONE_KIND = 5;

// Googletest builds a new fixture object for each test, but the tables are globals that outlive
// it, so leftovers of one test would reach the next without this reset. A further global that
// these tests come to depend on needs its reset in SetUp too.
class ClonesAndSummonsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_image_slots_state();
    reset_sprite_kinds_state();
    // The initial table names row 20 and its followers "empty", which the tests use to tell that a
    // row was not taken or has been given back.
    character_table = initial_character_table;
    equipment_bonus_table = {};
    reset_clones_and_summons_state();
    std::memset(actor_table, 0, sizeof actor_table);
    for (BattleStatus& s : battle_status_table) s = {};
    std::memset(actor_sprite_table, 0, sizeof actor_sprite_table);
    std::memset(actor_speed, 0, sizeof actor_speed);
    std::memset(actor_large, 0, sizeof actor_large);
    std::memset(occupancy_grid, 0, sizeof occupancy_grid);
    std::memset(cell_attributes, 0, sizeof cell_attributes);
    for (EnemyStats& e : enemy_stats_table) e = {};
    // The kinds get values that differ from one another, so a record copied from the wrong kind
    // shows up. Kind 3, for example, has 4 frames per direction, first slot 70 + 8 * 3 = 94 and
    // speed 6.
    for (int k = 0; k < FIRST_CLONE_KIND; ++k) {
      sprite_kind_table[k].frames_per_direction = static_cast<uint8_t>(k + 1);
      sprite_kind_table[k].control_kind = k == KIND_ENEMY ? 1 : 0;
      sprite_kind_table[k].weapon_kind = 1;
      first_sprite_slot[k] = static_cast<uint16_t>(70 + 8 * k);
      kind_speed[k] = static_cast<uint8_t>(3 + k);
      std::snprintf(kind_file_names[k], sizeof kind_file_names[k], "kind%d.nfs", k);
    }
    sprite_kind_count = FIRST_CLONE_KIND;
    // Effect kinds 15 to 17 count up from this base, so effect 16 calls kind 2 + 1 = 3.
    summon_kind_base = SUMMON_BASE;
    actor_count = 1;  // the camera's slot
    current_actor = current_target = 0;
  }
  void TearDown() override {
    actor_count = 0;
    reset_clones_and_summons_state();
  }

  // A figure on cell (x, y), counted from 0, marked in the occupancy grid as the map view does.
  static uint16_t place(int x, int y, int kind, int side, int n) {
    // The number must be read before the actor is added, because adding raises actor_count. Slot 0
    // is the camera's, so the first figure placed in a test is 1.
    const uint16_t f = actor_count;
    // The call takes cells counted from 1 while actor_table and the grid count from 0, hence the +
    // 1 here and none in the index below.
    add_battle_actor(x + 1, y + 1, kind, side, n, 3, 2);
    occupancy_grid[y * 150 + x] = f;
    return f;
  }
  // Rebuilds the grid from the figures' present cells. Clearing comes first because a removal
  // renumbers figures and old marks would name the wrong ones.
  static void mark_all() {
    std::memset(occupancy_grid, 0, sizeof occupancy_grid);
    for (uint16_t f = 1; f < actor_count; ++f)
      occupancy_grid[actor_table[f].cell_y * 150 + actor_table[f].cell_x] = f;
  }
};

TEST_F(ClonesAndSummonsTest, ACloneTakesTheStatsOfAClone) {
  CharacterRecord& hero = character_table[2];
  hero.lv = 12, hero.it = 9, hero.sp = 7, hero.pw = 15, hero.sw = 11;
  // A rank other than 0 on the hero proves that the clone's rank of 0 is set and not copied.
  hero.class_rank = 3;
  equipment_bonus_table[2].ap = 40;
  const uint16_t t = place(40, 40, KIND_HERO, SIDE_PARTY, 2);
  // Differs from the hero kind's speed of 3, so the 4 expected below can come only from the target
  // figure itself.
  actor_speed[t] = 4;

  const CloneResult made = create_clone(t);
  // An assertion that stops the test, since the lines below use made.figure as a table index.
  ASSERT_EQ(made.refusal, CLONE_MADE);
  EXPECT_EQ(made.figure, 2);
  EXPECT_EQ(actor_count, 3);

  const CharacterRecord& c = character_table[20];
  EXPECT_EQ(std::string(c.name), std::string(hero.name) + "CLONE");
  // One row per stat, so that a failure names the stat. MP is expected to be 0 against a maximum
  // of 18: a clone starts with nothing to cast with.
  struct {
    const char* what;
    int got, expected;
  } const stats[] = {
      {"class rank", c.class_rank, 0},
      {"HP", c.hp, 37},
      {"max HP", c.max_hp, 37},
      {"MP", c.mp, 0},
      {"max MP", c.max_mp, 18},
      {"AP", c.ap, 20},
      {"DP", c.dp, 12},
      {"MA", c.ma, 30},
      {"MD", c.md, 17},
      {"LV", c.lv, 12},
      {"condition", c.condition, CONDITION_CLONE},
  };
  for (const auto& s : stats) EXPECT_EQ(s.got, s.expected) << s.what;
  EXPECT_EQ(equipment_bonus_table[20].ap, 40);

  const BattleStatus& status = battle_status_table[made.figure];
  // The unary plus promotes a small integer to int, so that a failure prints a number and not a
  // character.
  EXPECT_EQ(+status.side, SIDE_COMPUTER);
  EXPECT_EQ(+status.ref, 20);
  EXPECT_EQ(+status.turns_left, 3);
  const ActorRecord& a = actor_table[made.figure];
  // The first choice of the cell search, offset (1, -1) from the target: 40 + 1 = 41 and 40 - 1 =
  // 39.
  EXPECT_EQ(a.cell_x, 41);
  EXPECT_EQ(a.cell_y, 39);
  EXPECT_EQ(a.facing, 3);
  EXPECT_EQ(a.kind, FIRST_CLONE_KIND);
  EXPECT_EQ(a.first_slot, 70);
  EXPECT_EQ(actor_speed[made.figure], 4);

  // Its own kind: the target's, played by the computer as a close fighter, sharing the frames.
  EXPECT_EQ(sprite_kind_count, FIRST_CLONE_KIND + 1);
  const SpriteKindRecord& k = sprite_kind_table[FIRST_CLONE_KIND];
  EXPECT_EQ(+k.control_kind, 2);
  EXPECT_EQ(+k.weapon_kind, 0);
  EXPECT_EQ(+k.frames_per_direction, 1);
  EXPECT_EQ(first_sprite_slot[FIRST_CLONE_KIND], 70);
  EXPECT_EQ(+kind_speed[FIRST_CLONE_KIND], 3);
  EXPECT_STREQ(kind_file_names[FIRST_CLONE_KIND], "kind0.nfs");
  EXPECT_EQ(+actor_sprite_table[made.figure].control_kind, 2);
}

TEST_F(ClonesAndSummonsTest, TheCloneTakesTheFirstFreeCellOfTheRings) {
  struct Case {
    const char* what;
    int tx, ty;
    std::vector<std::pair<int, int>> taken;  // offsets from the target held by figures
    std::vector<std::pair<int, int>> blocked;
    int dx, dy;  // expected offset of the clone
  };
  // The first ring in search order: it begins at (1, -1), runs along dy -1 to (-1, -1), then
  // through dx -1, dy 1 and dx 1, and ends at (1, 0). Cases below cut this list short, so its
  // order matters.
  const std::vector<std::pair<int, int>> ring1 = {{1, -1}, {0, -1}, {-1, -1}, {-1, 0},
                                                  {-1, 1}, {0, 1},  {1, 1},   {1, 0}};
  // For the corner target (0, 0) the first five offsets of the ring all have a negative part and
  // fall off the grid. The sixth, (0, 1), is the first that fits.
  const Case cases[] = {
      {"every neighbour free", 40, 40, {}, {}, 1, -1},
      {"the start held", 40, 40, {{1, -1}}, {}, 0, -1},
      {"the start blocked by the map", 40, 40, {}, {{1, -1}, {0, -1}}, -1, -1},
      {"all but the last of the ring", 40, 40, {ring1.begin(), ring1.end() - 1}, {}, 1, 0},
      {"the first ring full", 40, 40, ring1, {}, 2, -2},
      {"second ring start blocked", 40, 40, ring1, {{2, -2}}, 1, -2},
      {"the grid's corner", 0, 0, {}, {}, 0, 1},
  };
  for (const Case& c : cases) {
    std::memset(occupancy_grid, 0, sizeof occupancy_grid);
    std::memset(cell_attributes, 0, sizeof cell_attributes);
    // The target stands on its own cell. The marks 1 and 2 serve only as figure numbers other than
    // 0, which means a free cell.
    occupancy_grid[c.ty * 150 + c.tx] = 1;
    for (auto [dx, dy] : c.taken) occupancy_grid[(c.ty + dy) * 150 + c.tx + dx] = 2;
    for (auto [dx, dy] : c.blocked) cell_attributes[(c.ty + dy) * 150 + c.tx + dx].blocked = 1;
    int x = -1;
    int y = -1;
    ASSERT_TRUE(find_clone_cell(c.tx, c.ty, &x, &y)) << c.what;
    EXPECT_EQ(x - c.tx, c.dx) << c.what;
    EXPECT_EQ(y - c.ty, c.dy) << c.what;
  }
  // A map with nowhere to stand refuses the clone.
  for (CellAttributes& cell : cell_attributes) cell.blocked = 1;
  int x = 0;
  int y = 0;
  // With no cell left the search has to come to an end and report failure rather than widen its
  // rings for good.
  EXPECT_FALSE(find_clone_cell(75, 75, &x, &y));
}

TEST_F(ClonesAndSummonsTest, TheEleventhIsRefusedAndNothingChanges) {
  const uint16_t t = place(40, 40, KIND_HERO, SIDE_PARTY, 0);
  for (int i = 0; i < 10; ++i) {
    // Ten clones use up rows 20 to 29, one row each in rising order. They also outnumber the eight
    // cells of the first ring, so the last two need the second.
    const CloneResult made = create_clone(t);
    ASSERT_EQ(made.refusal, CLONE_MADE) << i;
    EXPECT_EQ(+battle_status_table[made.figure].ref, 20 + i);
    mark_all();
  }
  EXPECT_EQ(free_clone_row(), -1);
  // Both counts are noted before the refused call, to show that a refusal leaves no half-made
  // figure or kind behind.
  const uint16_t figures = actor_count;
  const uint16_t kinds = sprite_kind_count;
  const CloneResult refused = create_clone(t);
  EXPECT_EQ(refused.refusal, CLONE_NO_ROW);
  EXPECT_STREQ(clone_refusal_message(refused.refusal, false), "Error:Can not Make Clone !");
  EXPECT_STREQ(clone_refusal_message(CLONE_NO_ROW, true), "Error:Can not Make Clone or Summons!");
  EXPECT_EQ(actor_count, figures);
  EXPECT_EQ(sprite_kind_count, kinds);
  // Summons draw on the same ten rows as clones, so ten clones shut out a summon as well.
  EXPECT_EQ(create_summon(t, 15).refusal, CLONE_NO_ROW);
  EXPECT_EQ(actor_count, figures);
}

TEST_F(ClonesAndSummonsTest, TheFixedSlotsAndTheTablesEndsAreNeverTaken) {
  const uint16_t t = place(40, 40, KIND_HERO, SIDE_PARTY, 0);
  actor_table[POINT_ACTOR].cell_x = 50;
  actor_table[POINT_ACTOR].cell_y = 50;
  actor_table[POINT_ACTOR].kind = 77;
  actor_table[PROBE_ACTOR].kind = 78;

  // The next free number would now be POINT_ACTOR itself, a slot with a fixed use that new figures
  // must not overwrite. The kinds 77 and 78 are markers that would show such a write.
  actor_count = POINT_ACTOR;
  EXPECT_EQ(create_clone(t).refusal, CLONE_NO_FIGURE);
  EXPECT_EQ(create_summon(t, 16).refusal, CLONE_NO_FIGURE);
  EXPECT_EQ(actor_count, POINT_ACTOR);
  EXPECT_EQ(actor_table[POINT_ACTOR].kind, 77);
  EXPECT_EQ(actor_table[PROBE_ACTOR].kind, 78);
  EXPECT_STREQ(character_table[20].name, "empty");

  // Back to the camera's slot and the hero, so that the full kind table is the one limit left to
  // hit.
  actor_count = 2;
  sprite_kind_count = SPRITE_KIND_MAX;
  EXPECT_EQ(create_clone(t).refusal, CLONE_NO_KIND);
  EXPECT_EQ(actor_count, 2);

  // A figure or an effect outside what the spell can copy or call.
  sprite_kind_count = FIRST_CLONE_KIND;
  // Only figure 1 exists here, so 5 names no figure to copy.
  EXPECT_EQ(create_clone(5).refusal, CLONE_BAD_SOURCE);
  // The effects 14 and 18 lie just outside the range 15 to 17 that calls a summon.
  EXPECT_EQ(create_summon(t, 14).refusal, CLONE_BAD_SOURCE);
  EXPECT_EQ(create_summon(t, 18).refusal, CLONE_BAD_SOURCE);
  // A summon appears on the cell of POINT_ACTOR rather than on one found by the ring search, so a
  // point off the map leaves it nowhere to stand.
  actor_table[POINT_ACTOR].cell_x = -1;
  EXPECT_EQ(create_summon(t, 15).refusal, CLONE_NO_CELL);
  EXPECT_EQ(actor_count, 2);
  EXPECT_STREQ(character_table[20].name, "empty");
}

TEST_F(ClonesAndSummonsTest, ACloneVanishesAfterItsThreeTurns) {
  const uint16_t t = place(40, 40, KIND_HERO, SIDE_PARTY, 0);
  const uint16_t enemy = place(60, 60, KIND_ENEMY, SIDE_ENEMY, 3);
  const CloneResult made = create_clone(t);
  ASSERT_EQ(made.refusal, CLONE_MADE);
  mark_all();
  // The counter starts at 3 and drops by one per call: 2, then 1, and the third call removes the
  // figure and returns true. After that made.figure no longer names the clone.
  EXPECT_FALSE(end_clone_or_summon_turn(made.figure));
  EXPECT_EQ(+battle_status_table[made.figure].turns_left, 2);
  EXPECT_FALSE(end_clone_or_summon_turn(made.figure));
  EXPECT_EQ(+battle_status_table[made.figure].turns_left, 1);
  EXPECT_TRUE(end_clone_or_summon_turn(made.figure));
  EXPECT_EQ(actor_count, 3);
  EXPECT_EQ(sprite_kind_count, FIRST_CLONE_KIND);
  EXPECT_STREQ(character_table[20].name, "empty");
  EXPECT_EQ(+character_table[20].condition, CONDITION_NORMAL);
  EXPECT_EQ(free_clone_row(), 20);
  // The turn end of a figure that is no clone leaves it be.
  EXPECT_FALSE(end_clone_or_summon_turn(t));
  EXPECT_FALSE(end_clone_or_summon_turn(enemy));
  EXPECT_EQ(actor_count, 3);
}

// Every figure keeps its records across a removal: figure number, row or enemy, kind, frames,
// cell, and the acting and aimed-at figures follow them.
TEST_F(ClonesAndSummonsTest, RemovalKeepsEveryOtherFiguresRecords) {
  const uint16_t hero = place(10, 10, KIND_HERO, SIDE_PARTY, 0);  // 1
  place(20, 20, KIND_ENEMY, SIDE_ENEMY, 4);                       // 2
  const CloneResult a = create_clone(hero);                       // 3, kind 5
  ASSERT_EQ(a.refusal, CLONE_MADE);
  mark_all();
  actor_table[POINT_ACTOR].cell_x = 30;
  actor_table[POINT_ACTOR].cell_y = 30;
  actor_table[POINT_ACTOR].kind = 77;
  actor_table[PROBE_ACTOR].kind = 78;
  // Effect 16 gives kind 3 and takes row 21, as the clone before it holds row 20.
  const CloneResult s = create_summon(hero, 16);  // 4, kind 3
  ASSERT_EQ(s.refusal, CLONE_MADE);
  mark_all();
  place(25, 25, KIND_ENEMY, SIDE_ENEMY, 6);  // 5
  // Changed between the two clones so that their kinds can be told apart: kind 5 copied 1 frame
  // per direction, kind 6 copies 9.
  sprite_kind_table[KIND_HERO].frames_per_direction = 9;
  const CloneResult b = create_clone(hero);  // 6, kind 6
  ASSERT_EQ(b.refusal, CLONE_MADE);
  mark_all();
  // An enemy's stats are stored under its figure number, so this entry has to move along when the
  // figure does.
  enemy_stats_table[5].hp = 555;
  battle_status_table[6].buff_kind = BUFF_ATTACK;
  current_actor = 6;
  current_target = 5;

  struct Placement {
    int ref, side, kind, first_slot, cell_x, cell_y;
  };
  // Lists the figures in number order, so entry i belongs to figure i + 1.
  auto placements = [] {
    std::vector<Placement> out;
    for (uint16_t f = 1; f < actor_count; ++f)
      out.push_back({battle_status_table[f].ref, battle_status_table[f].side, actor_table[f].kind,
                     actor_table[f].first_slot, actor_table[f].cell_x, actor_table[f].cell_y});
    return out;
  };
  const std::vector<Placement> before = {
      {0, SIDE_PARTY, 0, 70, 10, 10},     {2, SIDE_ENEMY, 1, 78, 20, 20}, {20, SIDE_COMPUTER, 5, 70, 11, 9},
      {21, SIDE_COMPUTER, 3, 94, 30, 30}, {5, SIDE_ENEMY, 1, 78, 25, 25}, {22, SIDE_COMPUTER, 6, 70, 10, 9},
  };
  // Figures above 3 move down by one. An enemy's ref follows its number, 5 becoming 4, while the
  // younger clone keeps row 22 because character rows stay put. Its kind drops from 6 to 5, but
  // the summon's kind 3 lies below the removed one and is unchanged.
  const std::vector<Placement> after_clone = {
      {0, SIDE_PARTY, 0, 70, 10, 10}, {2, SIDE_ENEMY, 1, 78, 20, 20},    {21, SIDE_COMPUTER, 3, 94, 30, 30},
      {4, SIDE_ENEMY, 1, 78, 25, 25}, {22, SIDE_COMPUTER, 5, 70, 10, 9},
  };
  const std::vector<Placement> after_summon = {
      {0, SIDE_PARTY, 0, 70, 10, 10},
      {2, SIDE_ENEMY, 1, 78, 20, 20},
      {3, SIDE_ENEMY, 1, 78, 25, 25},
      {22, SIDE_COMPUTER, 5, 70, 10, 9},
  };
  auto expect = [&](const std::vector<Placement>& want, const char* when) {
    const std::vector<Placement> got = placements();
    // Stops only this lambda on a size mismatch, which keeps the loop from reading past the
    // shorter list; the test itself goes on.
    ASSERT_EQ(got.size(), want.size()) << when;
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(got[i].ref, want[i].ref) << when << " figure " << i + 1;
      EXPECT_EQ(got[i].side, want[i].side) << when << " figure " << i + 1;
      EXPECT_EQ(got[i].kind, want[i].kind) << when << " figure " << i + 1;
      EXPECT_EQ(got[i].first_slot, want[i].first_slot) << when << " figure " << i + 1;
      EXPECT_EQ(got[i].cell_x, want[i].cell_x) << when << " figure " << i + 1;
      EXPECT_EQ(got[i].cell_y, want[i].cell_y) << when << " figure " << i + 1;
    }
  };
  expect(before, "before");

  remove_clone(a.figure);
  expect(after_clone, "after the older clone");
  EXPECT_EQ(sprite_kind_count, 6);
  EXPECT_EQ(+sprite_kind_table[5].frames_per_direction, 9);  // the younger clone's kind moved down
  EXPECT_EQ(+actor_sprite_table[5].frames_per_direction, 9);
  EXPECT_EQ(enemy_stats_table[4].hp, 555);
  EXPECT_EQ(+battle_status_table[5].buff_kind, BUFF_ATTACK);
  EXPECT_EQ(current_actor, 5);
  EXPECT_EQ(current_target, 4);
  EXPECT_STREQ(character_table[20].name, "empty");
  // Removal empties the grid instead of renumbering its marks, so the figures have to be marked
  // again before a cell search relies on it.
  EXPECT_EQ(std::count(std::begin(occupancy_grid), std::end(occupancy_grid), 0), 150 * 150);

  // The summon was figure 4 and became 3 when the older clone went.
  remove_summon(2 + 1);
  expect(after_summon, "after the summon");
  EXPECT_EQ(sprite_kind_count, 6);  // the summon kinds stay
  EXPECT_STREQ(character_table[21].name, "empty");
  EXPECT_EQ(current_actor, 4);
  EXPECT_EQ(current_target, 3);
  EXPECT_EQ(actor_table[POINT_ACTOR].kind, 77);
  EXPECT_EQ(actor_table[PROBE_ACTOR].kind, 78);
  EXPECT_EQ(actor_table[5].kind, 0);  // the freed slot holds nothing

  // Out of range: nothing moves.
  remove_clone(40);
  remove_summon(POINT_ACTOR);
  expect(after_summon, "after removals out of range");
}

// The down rule used to clear the turns of whatever figure took the fallen clone's place.
TEST_F(ClonesAndSummonsTest, AFallenCloneLeavesTheNextFigureItsTurns) {
  // The hero is figure 1, the clone 2 and the next hero 3. The clone's death moves figure 3 into
  // slot 2, so a write to slot 2 after the removal would hit the wrong figure.
  const uint16_t hero = place(10, 10, KIND_HERO, SIDE_PARTY, 0);
  const CloneResult a = create_clone(hero);
  ASSERT_EQ(a.refusal, CLONE_MADE);
  mark_all();
  const uint16_t next = place(30, 30, KIND_HERO, SIDE_PARTY, 1);
  battle_status_table[next].turns_left = 2;
  battle_status_table[next].buff_kind = BUFF_DEFENCE;
  battle_status_table[next].buff_amount = 7;
  kill_actor(a.figure);
  EXPECT_EQ(actor_count, 3);
  EXPECT_EQ(+battle_status_table[a.figure].ref, 1);
  EXPECT_EQ(+battle_status_table[a.figure].turns_left, 2);
  EXPECT_EQ(+battle_status_table[a.figure].buff_kind, BUFF_DEFENCE);
  EXPECT_EQ(+battle_status_table[a.figure].buff_amount, 7);
}

// The summons of the data set's first stage, called by its hero.
TEST_F(ClonesAndSummonsTest, ASummonBearsItsSetsNameAndTheCastersStats) {
  const std::filesystem::path previous = std::filesystem::current_path();
  // The stage is loaded by bare file name, so the working directory has to be the data set's while
  // loading; the old one is put back at the end.
  std::filesystem::current_path(test::data_set_dir());
  char name[12];
  format_stage_file_name(1, name);
  load_stage_file(name, STAGE_LOAD_NEW);
  reset_clones_and_summons_state();
  uint16_t caster = 0;
  for (uint16_t f = 1; f < actor_count; ++f)
    if (battle_status_table[f].side == SIDE_PARTY) caster = f;
  ASSERT_NE(caster, 0);
  CharacterRecord& row = character_table[battle_status_table[caster].ref];
  row.it = 10, row.pw = 20, row.sw = 13;
  // Gives the caster MP to spare, so the summon's 0 is seen to be set and not copied.
  row.mp = 50;
  const char* names[3] = {"Effreit", "Lamu", "Dao"};
  for (int i = 0; i < 3; ++i) {
    // The points lie three cells apart, which leaves room between summons that cover 2 x 2 cells.
    actor_table[POINT_ACTOR].cell_x = static_cast<int16_t>(100 + 3 * i);
    actor_table[POINT_ACTOR].cell_y = 100;
    const CloneResult made = create_summon(caster, 15 + i);
    ASSERT_EQ(made.refusal, CLONE_MADE) << names[i];
    const int kind = summon_kind_base + i;
    const CharacterRecord& c = character_table[20 + i];
    EXPECT_STREQ(c.name, names[i]);
    EXPECT_EQ(c.hp, 46) << names[i];
    EXPECT_EQ(c.max_hp, 46);
    EXPECT_EQ(c.mp, 0);
    EXPECT_EQ(c.max_mp, 20);
    EXPECT_EQ(c.class_rank, 2);
    EXPECT_EQ(+c.condition, CONDITION_SUMMON);
    EXPECT_EQ(c.lv, row.lv);
    // The sets have every special and every spell but spells 5 and 6, whose entries hold the
    // set's name: the first 5 and the first 20 are taken.
    EXPECT_EQ(c.special_count[2], 5);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(c.special_ids[k], k);
    EXPECT_EQ(c.magic_count[2], 20);
    // Ids 0 to 4 come first, then the two gaps are skipped: k = 5 gives 7 and k = 19 gives 21.
    for (int k = 0; k < 20; ++k) EXPECT_EQ(c.magic_ids[k], k < 5 ? k : k + 2);
    const ActorRecord& a = actor_table[made.figure];
    EXPECT_EQ(a.kind, kind);
    EXPECT_EQ(a.cell_x, 100 + 3 * i);
    EXPECT_EQ(a.cell_y, 100);
    EXPECT_EQ(+actor_speed[made.figure], 6);
    EXPECT_EQ(+kind_speed[kind], 6);
    EXPECT_EQ(+sprite_kind_table[kind].control_kind, 2);
    EXPECT_EQ(+sprite_kind_table[kind].weapon_kind, 2);
    EXPECT_EQ(+sprite_kind_table[kind].hit_by_physical, 1);
    EXPECT_EQ(+battle_status_table[made.figure].turns_left, 3);
    EXPECT_EQ(+battle_status_table[made.figure].side, SIDE_COMPUTER);
  }
  std::filesystem::current_path(previous);
  // The summons are the last three figures in calling order, so actor_count - 3 is the first
  // called and actor_count - 2 the second.
  EXPECT_EQ(+actor_large[actor_count - 3], 1);  // Effreit and Dao cover 2 x 2 cells
  EXPECT_EQ(+actor_large[actor_count - 2], 0);
}

}  // namespace
