/*
 * Checks how a battle's stage file is named, decoded, refused and turned into the global kind,
 * actor and status tables, and which CD tracks belong to each battle. Most tests write small stage
 * and sprite files to a temporary folder, call load_stage_file in one of its modes and read the
 * tables it filled. These tables, game_state and stage_map_name are globals that also steer the
 * load, so a test that stands for a restored save must set them first. The Korean edition treats
 * every mode as a new battle, which is why several expectations branch on kKoreanEdition.
 */
#include "battle/stage_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "battle/battle_state.h"
#include "battle/enemy_stats.h"
#include "battle/sprite_kinds.h"
#include "data/character_table.h"
#include "data/game_flow.h"
#include "edition.h"
#include "engine/actor.h"
#include "engine/image_slots.h"
#include "engine/palette.h"
#include "platform/platform.h"
#include "support/battle_files.h"
#include "support/headless_platform.h"
#include "support/temp_dir.h"

namespace {

using namespace battle_fixture;

// Starts each test with no images, kinds or map name, and with the palette and summon files
// already written, so a test adds only its own kinds and stage.
class StageFilesTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    test::HeadlessTest::SetUp();
    reset();
    // The map is not what these tests look at: the restart state skips its load.
    game_state = STATE_BATTLE_RESTART;
    // The stages loaded from this folder name p.pal, so a file of the full palette size has to
    // exist. The tests check its name and not its colours.
    dir_.write("p.pal", Bytes(PALETTE_FILE_BYTES, 0));
    // A load appends the summon kinds to the stage's own, so their files must exist whatever the
    // stage holds. The file name doubles as the display name, which is why a test later finds
    // wlamu.nfs among the display names.
    for (const char* summon : SUMMON_KIND_FILES) write_kind(summon, 60, summon);
  }
  // Clears actors, game flow and characters too, because the loads and the tests change these
  // globals and the next test would inherit them.
  void TearDown() override {
    reset();
    reset_actor_state();
    reset_game_flow_state();
    reset_character_table_state();
    test::HeadlessTest::TearDown();
  }
  // Also called in the middle of a test so that another load starts afresh. It wipes the kind
  // rows, so a test that needs restored kinds must fill them in after this call.
  static void reset() {
    reset_image_slots_state();
    reset_sprite_kinds_state();
    // With an empty name no stage's map counts as the one already loaded.
    std::memset(stage_map_name, 0, sizeof stage_map_name);
  }
  // A kind's file: entry 0 plays block 0 (one frame, one direction, of the width given).
  void write_kind(const std::string& file, int width, const std::string& display, uint8_t speed = 6,
                  uint16_t code = 0) {
    // The width is the mark by which a test recognises a kind's picture in the image slots; speed
    // and code end up in kind_speed and kind_large.
    dir_.write(file, sprite_set(0, {{0, {0}, speed, code}}, display, {block(1, 1, width)}));
  }
  test::TempDir dir_;
};

TEST(StageFileNames, BatThenTheNumberThenPos) {
  struct Case {
    int battle;
    const char* name;
  } cases[] = {{1, "bat1.pos"}, {9, "bat9.pos"}, {28, "bat28.pos"}};
  for (const Case& c : cases) {
    // The longest name, bat28.pos, takes ten bytes with its terminator.
    char name[12];
    format_stage_file_name(c.battle, name);
    EXPECT_STREQ(name, c.name);
  }
}

TEST(CdTracks, EachBattlePlaysItsPair) {
  // Battle b's pair in row b - 1.
  const CdTrackPair expected[BATTLE_COUNT] = {
      {9, 12}, {7, 8},   {9, 10},  {7, 8},   {9, 10}, {11, 12}, {7, 8},  // 1 .. 7
      {9, 10}, {11, 12}, {7, 13},  {11, 12}, {9, 9},  {11, 12}, {7, 8},  // 8 .. 14
      {9, 10}, {8, 9},   {7, 13},  {11, 12}, {7, 8},  {9, 10},  {8, 7},  // 15 .. 21
      {7, 9},  {8, 10},  {11, 12}, {7, 8},   {9, 10}, {11, 12}, {7, 8},  // 22 .. 28
  };
  for (int b = 0; b < BATTLE_COUNT; ++b) {
    // The table counts from 0 and battles from 1, so row 11 is battle 12, whose two tracks are
    // both 9. Order within a pair matters: battle 21 has 8 first and 7 last, so the two are not an
    // ascending range.
    EXPECT_EQ(cd_track_table[b].first, expected[b].first) << "battle " << b + 1;
    EXPECT_EQ(cd_track_table[b].last, expected[b].last) << "battle " << b + 1;
  }
}

TEST_F(StageFilesTest, FiveKindsThenTheThreeSummons) {
  std::vector<Kind> kinds;
  for (int i = 0; i < 5; ++i) {
    const std::string name = "k" + std::to_string(i);
    // Written as .nfs although the stage lists .spr or .abc: the load replaces the extension, so
    // k1.spr must open k1.nfs. Width, speed and display name all depend on i, so a kind landing in
    // the wrong row is noticed.
    write_kind(name + ".nfs", 10 + i, "Kind " + std::to_string(i), static_cast<uint8_t>(i + 1),
               i == 2 ? EFFECT_LARGE : 0);
    kinds.push_back({name + (i % 2 ? ".spr" : ".abc"), static_cast<uint16_t>(i % 4), 2, 1});
  }
  dir_.write("bat1.pos", stage("m.map", "p.pal", kinds, {}));
  load_stage_file("bat1.pos", STAGE_LOAD_NEW);
  // The stage's kinds fill rows 0 to 4 and the summons rows 5 to 7, hence a base of 5 and a count
  // of 8.
  EXPECT_EQ(summon_kind_base, 5);
  EXPECT_EQ(sprite_kind_count, 8);
  EXPECT_STREQ(kind_file_names[1], "k1.nfs");
  EXPECT_STREQ(kind_file_names[4], "k4.nfs");
  EXPECT_STREQ(kind_file_names[5], "weffreit.nfs");
  EXPECT_STREQ(kind_file_names[7], "wdao.nfs");
  EXPECT_STREQ(kind_display_names[3], "Kind 3");
  EXPECT_STREQ(kind_display_names[6], "wlamu.nfs");
  // The unary plus passes a promoted copy, so the macro binds its reference to a temporary and not
  // to the table's field.
  EXPECT_EQ(+sprite_kind_table[3].control_kind, 3);
  EXPECT_EQ(+sprite_kind_table[3].weapon_kind, 2);
  EXPECT_EQ(kind_speed[3], 4);
  EXPECT_EQ(kind_large[2], 1);
  EXPECT_EQ(kind_large[3], 0);
  EXPECT_EQ(image_width[first_sprite_slot[4]], 14);
  // Unit pictures start at slot 70. Each of the eight kinds has one frame in one direction and
  // takes one slot, so the next free slot is 78.
  EXPECT_EQ(first_sprite_slot[0], 70);
  EXPECT_EQ(next_unit_image_slot, 78);
  EXPECT_STREQ(stage_map_name, "m.map");
  EXPECT_STREQ(stage_palette_name, "p.pal");
  EXPECT_EQ(game_state, kKoreanEdition ? STATE_BATTLE_RESTART : STATE_RUNNING);
  // The stage places nobody, yet the count is 1 because slot 0 is taken by the camera.
  EXPECT_EQ(actor_count, 1);
}

TEST_F(StageFilesTest, PlacementsTakeTheirSideFromTheKind) {
  write_kind("hero.nfs", 10, "Hero", 5);
  write_kind("orc.nfs", 11, "Orc", 7, EFFECT_LARGE);
  write_kind("box.nfs", 12, "Box");
  // Rows 0, 1 and 2 are the characters that the placements name as 1, 2 and 3.
  character_table[0].condition = CONDITION_NORMAL;
  character_table[1].condition = CONDITION_DOWN;
  character_table[2].condition = CONDITION_POISONED;
  // A placement reads facing, cell x, cell y, kind, awake, param. The four inner lists are
  // separate groups, and the last holds a hero again, so a side taken from the group and not from
  // the kind would show up.
  dir_.write("bat2.pos",
             stage("m.map", "p.pal", {{"hero.spr", 0, 0, 1}, {"orc.spr", 1, 1, 1}, {"box.spr", 3, 0, 0}},
                   {{{0, 1, 1, 0, 2, 1}, {3, 10, 20, 0, 2, 2}},
                    {{7, 30, 40, 1, 0, 5}, {1, 31, 40, 1, 2, 6}},
                    {{2, 5, 5, 2, 2, 9}},
                    {{4, 6, 6, 0, 2, 3}}}));
  load_stage_file("bat2.pos", STAGE_LOAD_NEW);
  ASSERT_EQ(actor_count, 7);
  // Cells and facing shift by one between file and table: {3, 10, 20, 0, 2, 2} becomes slot 2 at
  // cell 9, 19 facing 4, and its character 2 becomes row 1. The awake value is kept as it is.
  struct Case {
    int slot;
    int cell_x, cell_y, facing, kind, param, awake;
  } cases[] = {
      {1, 0, 0, 1, 0, 0, 2},   {2, 9, 19, 4, 0, 1, 2}, {3, 29, 39, 8, 1, 4, 0},
      {4, 30, 39, 2, 1, 5, 2}, {5, 4, 4, 3, 2, 9, 2},  {6, 5, 5, 5, 0, 2, 2},
  };
  for (const Case& c : cases) {
    const ActorRecord& a = actor_table[c.slot];
    EXPECT_EQ(a.cell_x, c.cell_x) << c.slot;
    EXPECT_EQ(a.cell_y, c.cell_y) << c.slot;
    EXPECT_EQ(a.prev_cell_x, c.cell_x) << c.slot;
    EXPECT_EQ(a.prev_cell_y, c.cell_y) << c.slot;
    EXPECT_EQ(a.facing, c.facing) << c.slot;
    EXPECT_EQ(a.kind, c.kind) << c.slot;
    EXPECT_EQ(a.param, c.param) << c.slot;
    EXPECT_EQ(a.awake, c.awake) << c.slot;
    EXPECT_EQ(a.state, 2) << c.slot;
    EXPECT_EQ(a.first_slot, first_sprite_slot[c.kind]) << c.slot;
    EXPECT_EQ(a.frames_per_direction, 1) << c.slot;
    EXPECT_EQ(+actor_sprite_table[c.slot].control_kind, +sprite_kind_table[c.kind].control_kind) << c.slot;
    EXPECT_EQ(actor_speed[c.slot], kind_speed[c.kind]) << c.slot;
    EXPECT_EQ(actor_large[c.slot], c.kind == 1 ? 1 : 0) << c.slot;
  }
  // Enemies keep their level row (level - 1), objects the value itself. The down character (2)
  // is counted in neither party count, nor is the poisoned one (3).
  EXPECT_EQ(party_total, 1);
  EXPECT_EQ(party_left, 1);
  EXPECT_EQ(enemies_total, 2);
  EXPECT_EQ(enemies_left, 2);
  // Sides come from the kinds; the down member lies on the field as side 3.
  const int sides[] = {0, 0, 3, 1, 1, 3, 0};
  // For a party figure ref is the character's row, even when that character is down; for an enemy
  // it is the actor's own slot, so slots 3 and 4 use the same rows of enemy_stats_table. Entry 0
  // only pads the array, as the loop starts at 1.
  const int refs[] = {0, 0, 1, 3, 4, 0, 2};
  for (int slot = 1; slot < 7; ++slot) {
    EXPECT_EQ(battle_status_table[slot].side, sides[slot]) << slot;
    EXPECT_EQ(battle_status_table[slot].ref, refs[slot]) << slot;
  }
  // The stats keep the level as the file gives it, 5, while the actor's param holds 4.
  EXPECT_EQ(enemy_stats_table[3].level, 5);
  EXPECT_EQ(enemy_stats_table[4].level, 6);
}

TEST_F(StageFilesTest, AReloadOnTheSameMapKeepsThePicture) {
  if constexpr (kKoreanEdition) GTEST_SKIP() << "the Korean edition has no reloads";
  write_kind("hero.nfs", 10, "Hero");
  dir_.write("bat3.pos", stage("same.map", "p.pal", {{"hero.spr", 0, 0, 1}}, {}));
  dir_.write("bat4.pos", stage("other.map", "p.pal", {{"hero.spr", 0, 0, 1}}, {}));
  std::strcpy(stage_map_name, "same.map");
  // Leaves the restart state set by SetUp, which would skip the map whatever its name and prove
  // nothing here.
  game_state = STATE_RUNNING;
  // A reload reads as many kinds as were restored and keeps their headers, so the count and the
  // frame fields must already match the single picture in hero.nfs.
  sprite_kind_count = 1;
  sprite_kind_table[0].frames_per_direction = 1;
  sprite_kind_table[0].single_direction = 1;
  sprite_kind_table[0].control_kind = 2;
  actor_count = 4;
  // No map file exists: a load would end the program.
  load_stage_file("bat3.pos", STAGE_LOAD_RELOADED);
  // One restored kind plus the three summons.
  EXPECT_EQ(sprite_kind_count, 4);
  EXPECT_EQ(+sprite_kind_table[0].control_kind, 2);  // the restored kind words stay
  EXPECT_EQ(actor_count, 4);

  reset();
  std::strcpy(stage_map_name, "same.map");
  sprite_kind_count = 1;
  sprite_kind_table[0].frames_per_direction = 1;
  sprite_kind_table[0].single_direction = 1;
  // The stage names other.map while same.map is held, so the load goes for the missing file and
  // ends the program.
  EXPECT_THROW(load_stage_file("bat4.pos", STAGE_LOAD_RELOADED), platform::ProgramExit);
}

TEST_F(StageFilesTest, AFigureOffTheMapIsNotAdded) {
  write_kind("orc.nfs", 11, "Orc");
  dir_.write("bat5.pos", stage("m.map", "p.pal", {{"orc.spr", 1, 0, 1}}, {}));
  load_stage_file("bat5.pos", STAGE_LOAD_NEW);
  ASSERT_EQ(actor_count, 1);
  // Cells given to add_battle_actor run from 1 to 150 on both axes; each pair breaks one bound.
  const int off_map[][2] = {{0, 1}, {1, 0}, {151, 1}, {1, 151}, {-3, 5}, {5, 1000}};
  for (const auto& cell : off_map) {
    add_battle_actor(cell[0], cell[1], 0, SIDE_ENEMY, 0, 1, PLACEMENT_AWAKE);
    EXPECT_EQ(actor_count, 1) << cell[0] << ", " << cell[1];
  }
  // The last valid cell, stored counting from 0 as 149, 149.
  add_battle_actor(150, 150, 0, SIDE_ENEMY, 0, 1, PLACEMENT_AWAKE);
  ASSERT_EQ(actor_count, 2);
  EXPECT_EQ(actor_table[1].cell_x, 149);
  EXPECT_EQ(actor_table[1].cell_y, 149);
}

// A battle save restored before the stage is read again: two kinds with their own words and
// headers, three figures, the battle's counts.
void restore_saved_battle() {
  // The values differ on purpose from what the stage and its files would give, such as an offset
  // of 77 against 5 or four enemies against one, so each check can tell whether the save or the
  // stage won.
  sprite_kind_count = 2;
  for (int k = 0; k < 2; ++k) {
    sprite_kind_table[k].frames_per_direction = 1;
    sprite_kind_table[k].single_direction = 1;
    sprite_kind_table[k].draw_offset_x = 77;
    sprite_kind_table[k].control_kind = 2;
    sprite_kind_table[k].weapon_kind = 1;
    sprite_kind_table[k].hit_by_physical = 0;
  }
  actor_count = 3;
  actor_table[1].cell_x = 40;
  actor_table[2].kind = 1;
  battle_status_table[2].side = SIDE_ENEMY;
  enemies_total = enemies_left = 4;
  party_total = party_left = 2;
}

TEST_F(StageFilesTest, AResumedBattleRebuildsOnlyWhatTheSaveDoesNotHoldUnlessKorean) {
  write_kind("hero.nfs", 10, "Hero", 5);
  write_kind("orc.nfs", 11, "Orc", 7);
  write_kind("box.nfs", 12, "Box");
  dir_.write("bat6.pos",
             stage("m.map", "p.pal", {{"hero.spr", 0, 0, 1}, {"orc.spr", 1, 0, 1}, {"box.spr", 3, 0, 0}},
                   {{{0, 5, 6, 0, 2, 1}}, {{1, 7, 8, 1, 2, 9}}}));
  restore_saved_battle();
  load_stage_file("bat6.pos", STAGE_LOAD_RESUMED);
  if constexpr (kKoreanEdition) {
    // Every Korean load is a new battle: the figures and the kind words come from the stage.
    EXPECT_EQ(actor_count, 3);
    EXPECT_EQ(actor_table[1].cell_x, 4);
    EXPECT_EQ(actor_table[2].cell_x, 6);
    EXPECT_EQ(sprite_kind_count, 6);
    EXPECT_EQ(summon_kind_base, 3);
    EXPECT_EQ(+sprite_kind_table[0].control_kind, 0);
    EXPECT_EQ(+sprite_kind_table[0].hit_by_physical, 1);
    EXPECT_EQ(+sprite_kind_table[0].draw_offset_x, 5) << "the block's header is read";
    EXPECT_EQ(enemies_total, 1);
    EXPECT_EQ(enemies_left, 1);
    EXPECT_EQ(party_total, 1);
  } else {
    // The save's figures and counts stay; the kinds it counted are read again, in stage order,
    // with their saved words and headers, and the summons follow them.
    EXPECT_EQ(actor_count, 3);
    EXPECT_EQ(actor_table[1].cell_x, 40);
    EXPECT_EQ(actor_table[2].kind, 1);
    EXPECT_EQ(battle_status_table[2].side, SIDE_ENEMY);
    // Two restored kinds and three summons. The stage's third kind, box, is not read, because the
    // save counted only two; the first summon therefore sits in row 2.
    EXPECT_EQ(sprite_kind_count, 5);
    EXPECT_EQ(summon_kind_base, 2);
    EXPECT_STREQ(kind_file_names[1], "orc.nfs");
    EXPECT_STREQ(kind_file_names[2], "weffreit.nfs");
    EXPECT_STREQ(kind_display_names[1], "Orc");
    EXPECT_EQ(kind_speed[1], 7);
    EXPECT_EQ(image_width[first_sprite_slot[1]], 11);
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(+sprite_kind_table[k].control_kind, 2) << k;
      EXPECT_EQ(+sprite_kind_table[k].weapon_kind, 1) << k;
      EXPECT_EQ(+sprite_kind_table[k].hit_by_physical, 0) << k;
      EXPECT_EQ(+sprite_kind_table[k].draw_offset_x, 77) << k;
    }
    EXPECT_EQ(enemies_total, 4);
    EXPECT_EQ(enemies_left, 4);
    EXPECT_EQ(party_left, 2);
    EXPECT_EQ(game_state, STATE_RUNNING);
  }
  EXPECT_EQ(battle_won, 0);
}

TEST_F(StageFilesTest, TheMapIsLoadedByModeUnlessTheBattleRestarts) {
  struct Case {
    int mode;
    bool same_map;
    bool restart;
    bool loads;
  };
  // No map file exists: a load ends the program, so an ended program tells that it was tried.
  // The Korean edition reads every stage as a new battle.
  const bool reload_keeps_map = !kKoreanEdition;
  const Case cases[] = {
      {STAGE_LOAD_NEW, true, false, true},
      {STAGE_LOAD_NEW, false, false, true},
      {STAGE_LOAD_RESUMED, true, false, true},
      {STAGE_LOAD_RESUMED, false, false, true},
      {STAGE_LOAD_RELOADED, true, false, !reload_keeps_map},
      {STAGE_LOAD_RELOADED, false, false, true},
      {STAGE_LOAD_NEW, false, true, false},
      {STAGE_LOAD_RESUMED, false, true, false},
      {STAGE_LOAD_RELOADED, false, true, false},
  };
  write_kind("hero.nfs", 10, "Hero");
  dir_.write("bat7.pos", stage("same.map", "p.pal", {{"hero.spr", 0, 0, 1}}, {}));
  for (const Case& c : cases) {
    // An earlier round may have finished its load or stopped at the map, so every round rebuilds
    // the state from nothing.
    reset();
    std::strcpy(stage_map_name, c.same_map ? "same.map" : "before.map");
    game_state = c.restart ? STATE_BATTLE_RESTART : STATE_RUNNING;
    actor_count = 1;
    // The resumed and reloaded modes take the kind count from here; a new battle counts the kinds
    // itself.
    sprite_kind_count = 1;
    sprite_kind_table[0].frames_per_direction = 1;
    sprite_kind_table[0].single_direction = 1;
    bool ended = false;
    try {
      load_stage_file("bat7.pos", c.mode);
    } catch (const platform::ProgramExit&) {
      ended = true;
    }
    EXPECT_EQ(ended, c.loads) << "mode " << c.mode << (c.same_map ? ", same map" : ", another map")
                              << (c.restart ? ", restart" : "");
  }
  game_state = STATE_BATTLE_RESTART;
}

TEST_F(StageFilesTest, AMissingStageEndsTheProgram) {
  try {
    load_stage_file("bat99.pos", STAGE_LOAD_NEW);
    FAIL() << "the program went on";
  } catch (const platform::ProgramExit& e) {
    EXPECT_EQ(e.code, 1);
  }
}

// decode_stage_file returns null when it accepts the bytes. A kind count of -1 takes the number
// from the file, and the flag says whether placements are read.
TEST(StageFileBytes, BadStagesAreRefused) {
  const std::vector<Kind> kinds = {{"a.spr", 0, 0, 1}, {"b.spr", 1, 0, 1}, {"c.spr", 3, 0, 0}};
  // Holds the highest accepted values, cell 150 and enemy level 99, next to the lowest, cell 1 and
  // character 1.
  const Bytes good = stage("m.map", "p.pal", kinds, {{{0, 1, 1, 0, 2, 1}}, {{0, 150, 150, 1, 2, 99}}});
  StageFile parsed;
  ASSERT_EQ(decode_stage_file(good, -1, true, &parsed), nullptr);
  EXPECT_EQ(parsed.kinds.size(), 3u);
  EXPECT_EQ(parsed.placements.size(), 2u);
  EXPECT_EQ(parsed.placements[1].param, 99);

  std::vector<std::pair<std::string, Bytes>> cases;
  // The header takes 26 bytes and each kind 18. The cuts leave nothing, stop inside the header,
  // one byte short of the first kind, right after the third kind where placements are still due,
  // one byte later, and one byte before the end.
  for (size_t cut : {size_t{0}, size_t{11}, size_t{25}, size_t{26 + 17}, size_t{26 + 54}, size_t{26 + 55},
                     good.size() - 1})
    cases.emplace_back("cut at " + std::to_string(cut),
                       Bytes(good.begin(), good.begin() + static_cast<long>(cut)));
  // From here each stage breaks a single rule. Kinds 0, 1 and 2 are a party, an enemy and an
  // object kind, so 3 is the first index out of range, and the kind chosen decides whether param
  // is checked as a character, 1 to 30, or a level, 1 to 99.
  cases.emplace_back("a kind the stage lacks", stage("m", "p", kinds, {{{0, 1, 1, 3, 2, 1}}}));
  cases.emplace_back("a negative kind", stage("m", "p", kinds, {{{0, 1, 1, -1, 2, 1}}}));
  cases.emplace_back("unknown control", stage("m", "p", {{"a.spr", 4, 0, 1}}, {{{0, 1, 1, 0, 2, 1}}}));
  cases.emplace_back("cell x 0", stage("m", "p", kinds, {{{0, 0, 1, 1, 2, 1}}}));
  cases.emplace_back("cell y 151", stage("m", "p", kinds, {{{0, 1, 151, 1, 2, 1}}}));
  cases.emplace_back("party figure without character", stage("m", "p", kinds, {{{0, 1, 1, 0, 2, 0}}}));
  cases.emplace_back("party character 31", stage("m", "p", kinds, {{{0, 1, 1, 0, 2, 31}}}));
  cases.emplace_back("enemy level 0", stage("m", "p", kinds, {{{0, 1, 1, 1, 2, 0}}}));
  cases.emplace_back("enemy level 100", stage("m", "p", kinds, {{{0, 1, 1, 1, 2, 100}}}));
  cases.emplace_back("facing 8", stage("m", "p", kinds, {{{8, 1, 1, 1, 2, 1}}}));
  cases.emplace_back("facing -1", stage("m", "p", kinds, {{{-1, 1, 1, 1, 2, 1}}}));
  cases.emplace_back("awake 1", stage("m", "p", kinds, {{{0, 1, 1, 1, 1, 1}}}));
  cases.emplace_back("awake -1", stage("m", "p", kinds, {{{0, 1, 1, 1, -1, 1}}}));
  // The camera takes slot 0 and slot 99 is the aimed-at point: 99 figures reach it.
  cases.emplace_back("99 figures", stage("m", "p", kinds,
                                         {std::vector<Placement>(50, {0, 1, 1, 1, 2, 1}),
                                          std::vector<Placement>(49, {0, 1, 1, 1, 2, 1})}));
  cases.emplace_back("88 kinds", stage("m", "p", std::vector<Kind>(88, {"a.spr", 1, 0, 1}), {}));
  for (const auto& [what, bytes] : cases) {
    StageFile out;
    // A refused stage must leave the caller's structure untouched. The map names used here start
    // with m, so a Z that survives shows nothing was written.
    out.map_name[0] = 'Z';
    EXPECT_NE(decode_stage_file(bytes, -1, true, &out), nullptr) << what;
    EXPECT_EQ(out.map_name[0], 'Z') << what;
  }
  // 98 figures after the camera fit, facing every way, asleep or awake; 87 kinds leave thirteen
  // rows for the summons and an action's kinds.
  std::vector<Placement> figures;
  for (int i = 0; i < 98; ++i)
    figures.push_back({static_cast<int16_t>(i % 8), 1, 1, 1, int16_t(i % 2 ? 2 : 0), 1});
  ASSERT_EQ(decode_stage_file(stage("m", "p", kinds, {figures}), -1, true, &parsed), nullptr);
  EXPECT_EQ(parsed.placements.size(), 98u);
  // Decoding keeps the file's own facing; the step up by one happens when the figure is placed.
  EXPECT_EQ(parsed.placements[7].facing, 7);
  EXPECT_EQ(
      decode_stage_file(stage("m", "p", std::vector<Kind>(87, {"a.spr", 1, 0, 1}), {}), -1, true, &parsed),
      nullptr);
  // A reload reads the restored number of kinds and no placements.
  const Bytes no_placements(good.begin(), good.begin() + 26 + 36);
  ASSERT_EQ(decode_stage_file(no_placements, 2, false, &parsed), nullptr);
  EXPECT_EQ(parsed.kinds.size(), 2u);
  EXPECT_TRUE(parsed.placements.empty());
}

}  // namespace

namespace {

// The data set's sample stage reads whole: its kinds, its figures on the map and the summons.
TEST_F(StageFilesTest, TheSampleStageOfTheDataSetLoads) {
  const std::filesystem::path previous = std::filesystem::current_path();
  // The stage and the files it names are opened relative to the working directory, so that points
  // at the data set during the load and is put back before the tables are checked.
  std::filesystem::current_path(kKoreanEdition ? TALV_DATA_DIR_KO : TALV_DATA_DIR_EN);
  char name[12];
  format_stage_file_name(1, name);
  load_stage_file(name, STAGE_LOAD_NEW);
  std::filesystem::current_path(previous);
  EXPECT_EQ(summon_kind_base, 3);
  EXPECT_EQ(sprite_kind_count, 6);
  EXPECT_STREQ(kind_display_names[1], "Goblin");
  EXPECT_STREQ(kind_display_names[5], "Dao");
  // The camera and four figures; two enemies and one party member leave one figure that neither
  // side counts.
  EXPECT_EQ(actor_count, 5);
  EXPECT_EQ(enemies_total, 2);
  EXPECT_EQ(party_total, 1);
  // Every figure stands and walks in eight directions, three pictures each; the chest only stands.
  EXPECT_EQ(+sprite_kind_table[0].frames_per_direction, 3);
  EXPECT_EQ(+sprite_kind_table[2].frames_per_direction, 1);
  EXPECT_EQ(+sprite_kind_table[0].single_direction, 0);
  // Five kinds take 3 frames in 8 directions, 120 slots, and the chest 1 frame in 8 directions, so
  // from 70 the next free slot is 198.
  EXPECT_EQ(next_unit_image_slot, 70 + 5 * 3 * 8 + 8);
}

}  // namespace
