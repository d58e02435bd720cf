/*
 * Follows an action from its command to loaded sprite kinds: the command picks an entry, the entry
 * names sets, and the sets become new kinds with images in the effect slots. The test files give
 * each block its own image width, so a width read back through first_sprite_slot tells which block
 * was loaded. The kind count, image slots and figure tables are globals, so the fixture resets
 * them around each test. A bad action must load nothing and let the program go on, while a broken
 * library must end it.
 */
#include "battle/effect_library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle/battle_state.h"
#include "data/character_table.h"
#include "engine/actor.h"
#include "engine/image_slots.h"
#include "platform/platform.h"
#include "support/battle_files.h"
#include "support/headless_platform.h"
#include "support/temp_dir.h"

namespace {

using namespace battle_fixture;

class EffectLibraryTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    test::HeadlessTest::SetUp();
    reset();
  }
  void TearDown() override {
    reset();
    reset_actor_state();
    reset_battle_state();
    reset_character_table_state();
    test::HeadlessTest::TearDown();
  }
  // The table-driven tests also call this before each case, followed by write_files, so that no
  // kind or image slot of one case shifts the numbers expected in the next.
  static void reset() {
    reset_image_slots_state();
    reset_sprite_kinds_state();
    reset_effect_library_state();
  }
  // Figure 3 of kind 0, whose file "fig.nfs" has blocks of widths 10, 11, 12, 13 (one frame,
  // one direction each) and effect base 20; "magics.lfs" sets of widths 30, 31, 32 (two
  // frames each).
  void write_files(const std::vector<Entry>& entries) {
    // Sets from 20 on are looked up in magics.lfs with the base taken off: set 21 is block 21 - 20
    // = 1 there, of width 31.
    dir_.write("fig.nfs", sprite_set(20, entries, "Fig",
                                     {block(1, 1, 10), block(1, 1, 11), block(1, 1, 12), block(1, 1, 13)}));
    dir_.write("magics.lfs",
               effect_library(424, {block(2, 1, 30, true), block(2, 1, 31, true), block(2, 1, 32, true)}));
    std::strcpy(kind_file_names[0], "fig.nfs");
    actor_table[3] = {};
    actor_table[3].kind = 0;
    actor_table[3].param = 0;
    battle_status_table[3] = {};
    battle_status_table[3].side = SIDE_PARTY;
    sprite_kind_count = 5;  // the stage's kinds
  }
  test::TempDir dir_;
};

// The party's specials are at 5 plus the id and its spells at 31 plus the id, so 5 + 25 = 30 and
// 31 + 28 = 59. For an enemy the id makes no difference: special 3 gives 6 and spell 7 gives 32. A
// command without an entry gives -1.
TEST(ActionEntries, EachCommandPlaysItsEntry) {
  struct Case {
    int command;
    bool enemy;
    uint8_t id;
    int entry;
  } cases[] = {
      {ACTION_NORMAL_ATTACK, false, 0, 1},
      {ACTION_NORMAL_ATTACK, true, 0, 1},
      {ACTION_HIT_REACTION, false, 0, 2},
      {ACTION_DOWN_REACTION, true, 0, 4},
      {ACTION_SPECIAL_ATTACK, true, 3, 6},
      {ACTION_SPECIAL_ATTACK, false, 0, 5},
      {ACTION_SPECIAL_ATTACK, false, 25, 30},
      {ACTION_MAGIC, true, 7, 32},
      {ACTION_MAGIC, false, 0, 31},
      {ACTION_MAGIC, false, 28, 59},
      {3, false, 0, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(action_entry_for(c.command, c.enemy, c.id), c.entry) << c.command;
}

// The effect code decides what becomes of the last set. With code 7, sets 1, 2, 21 load blocks 1
// and 2 and then set 1 of magics, and the count comes out as 2 because the effect set is left out
// of it. Code 30 still reports 2 although only its first set is loaded.
TEST_F(EffectLibraryTest, AnActionLoadsItsBlocksThenItsEffectSet) {
  struct Case {
    const char* what;
    std::vector<uint8_t> sets;
    uint16_t code;
    int out_sets;
    std::vector<int> kind_widths;  // the widths of the new kinds' first frames, in kind order
  } cases[] = {
      {"effect code 0, two sets: two blocks, no effect", {2, 3}, 0, 2, {12, 13}},
      {"effect code 7, three sets: two blocks and the magics set", {1, 2, 21}, 7, 2, {11, 12, 31}},
      {"effect code 30: the first set alone, from magics", {22, 3}, 30, 2, {32}},
      {"effect code 28: blocks, no effect set", {0, 1, 22}, 28, 2, {10, 11}},
      {"caster bit with code 5", {3, 20}, 0x8005, 1, {13, 30}},
      {"no such action", {}, 7, 0, {}},
  };
  for (const Case& c : cases) {
    reset();
    write_files({{1, c.sets, 4, c.code}});
    // Both start at values that no case expects, so a call that left either one unwritten would
    // fail, even for the action without sets.
    int set_count = -1;
    uint16_t effect_code = 1;
    load_action_script(ACTION_NORMAL_ATTACK, &set_count, &effect_code, 3, 0);
    EXPECT_EQ(set_count, c.out_sets) << c.what;
    EXPECT_EQ(effect_code, c.sets.empty() ? 0 : c.code) << c.what;
    // This must stop the test on a wrong count, because the loop below reads one kind for each
    // expected width.
    ASSERT_EQ(sprite_kind_count, 5 + c.kind_widths.size()) << c.what;
    for (size_t i = 0; i < c.kind_widths.size(); ++i) {
      EXPECT_EQ(image_width[first_sprite_slot[5 + i]], c.kind_widths[i]) << c.what << " kind " << i;
      EXPECT_EQ(kind_speed[5 + i], 4) << c.what;
      EXPECT_GE(first_sprite_slot[5 + i], FIRST_EFFECT_IMAGE_SLOT) << c.what;
    }
  }
}

TEST_F(EffectLibraryTest, AfterTheStopTheNextActionReusesTheKindNumbers) {
  write_files({{1, {1, 2, 21}, 4, 7}, {2, {3}, 4, 0}});
  const uint16_t noted = sprite_kind_count;
  int sets = 0;
  uint16_t code = 0;
  load_action_script(ACTION_NORMAL_ATTACK, &sets, &code, 3, 0);
  EXPECT_EQ(sprite_kind_count, noted + 3);
  // The count noted before the load marks where the action's kinds begin, here 5, so kinds 5 to 7
  // are given up.
  stop_actor_animation(3, noted);
  // The loop needs the old next_effect_image_slot as its end, so the slots are freed before it is
  // set back.
  for (int slot = FIRST_EFFECT_IMAGE_SLOT; slot < next_effect_image_slot; ++slot) free_image_slot(slot);
  next_effect_image_slot = FIRST_EFFECT_IMAGE_SLOT;
  load_action_script(ACTION_HIT_REACTION, &sets, &code, 3, 0);
  EXPECT_EQ(sprite_kind_count, noted + 1);
  EXPECT_EQ(image_width[first_sprite_slot[noted]], 13);
}

TEST_F(EffectLibraryTest, SpecialsAndSpellsComeFromTheCharactersList) {
  write_files({{5 + 4, {1, 20}, 2, 3}, {31 + 9, {2, 21}, 2, 4}, {6, {0}, 2, 0}});
  // The last argument of load_action_script is a place in the character's list, not an id: place 1
  // holds special 4, which leads to entry 5 + 4 = 9 and code 3.
  character_table[0].special_ids[1] = 4;
  character_table[0].magic_ids[2] = 9;
  int sets = 0;
  uint16_t code = 0;
  load_action_script(ACTION_SPECIAL_ATTACK, &sets, &code, 3, 1);
  EXPECT_EQ(code, 3);
  load_action_script(ACTION_MAGIC, &sets, &code, 3, 2);
  EXPECT_EQ(code, 4);
  EXPECT_EQ(effect_drop_count, 15);
  EXPECT_EQ(effect_drop_step, 10);
  // load_enemy_action_script takes no figure, so the one whose file is read has to be put in
  // current_target first.
  current_target = 3;
  load_enemy_action_script(6, &sets, &code);
  EXPECT_EQ(sets, 1);
  EXPECT_EQ(code, 0);
  // On the enemy side the same command plays the enemies' entry.
  battle_status_table[3].side = SIDE_ENEMY;
  // A value other than 0 shows that the call writes the code. The party would get entry 9 with
  // code 3 here; the enemy gets entry 6 with its single set and code 0.
  code = 9;
  load_action_script(ACTION_SPECIAL_ATTACK, &sets, &code, 3, 1);
  EXPECT_EQ(sets, 1);
  EXPECT_EQ(code, 0);
}

// Loading is all or nothing: in the first case block 1 exists, but set 3 is below the base of 20,
// so block 1 must not be left behind as a kind.
TEST_F(EffectLibraryTest, ActionsThatCannotBeLoadedLoadNothing) {
  struct Case {
    const char* what;
    int entry;
    std::vector<uint8_t> sets;
    uint16_t code;
  } cases[] = {
      {"an effect set below the effect base", 1, {1, 3}, 7},
      {"an entry past the table", 60, {1}, 0},
      {"a negative entry", -1, {1}, 0},
  };
  for (const Case& c : cases) {
    reset();
    write_files({{1, c.sets, 4, c.code}});
    int sets = -1;
    uint16_t code = 1;
    current_target = 3;
    load_enemy_action_script(c.entry, &sets, &code);
    EXPECT_EQ(sets, 0) << c.what;
    EXPECT_EQ(code, 0) << c.what;
    EXPECT_EQ(sprite_kind_count, 5) << c.what;
  }
  // The figure's file is gone: it has no actions, not the previous figure's.
  std::strcpy(kind_file_names[0], "gone.nfs");
  int sets = -1;
  uint16_t code = 1;
  load_action_script(ACTION_NORMAL_ATTACK, &sets, &code, 3, 0);
  EXPECT_EQ(sets, 0);
  EXPECT_EQ(sprite_kind_count, 5);
}

// Slots follow from the block sizes: three frames in one direction fill 1200 to 1202, one frame
// with direction argument 0 takes eight slots, 1203 to 1210, and two frames take 1211 and 1212,
// which leaves 1213 as the next.
TEST_F(EffectLibraryTest, BothLibrariesReadTheirOwnLayout) {
  dir_.write("others.lfs", effect_library(144, {block(3, 1, 40), block(1, 0, 41)}));
  dir_.write("magics.lfs", effect_library(424, {block(2, 1, 50, true)}));
  load_lfs_set16("others.lfs", &next_effect_image_slot, LEVEL_UP_EFFECT_SET);
  load_lfs_set16("others.lfs", &next_effect_image_slot, PROMOTION_EFFECT_SET);
  load_lfs_set32("magics.lfs", &next_effect_image_slot, 0);
  ASSERT_EQ(sprite_kind_count, 3);
  EXPECT_EQ(first_sprite_slot[0], 1200);
  EXPECT_EQ(first_sprite_slot[1], 1203);
  EXPECT_EQ(first_sprite_slot[2], 1211);
  EXPECT_EQ(next_effect_image_slot, 1213);
  EXPECT_EQ(image_width[1211], 50);
  // A missing library, a set past the table and a set cut short end the program.
  Bytes cut = block(2, 1, 50, true);
  cut.pop_back();
  dir_.write("cut.lfs", effect_library(424, {cut}));
  // The unary plus turns each lambda into a plain function pointer, which gives the list a single
  // element type.
  for (auto load : {+[] { load_lfs_set32("cut.lfs", &next_effect_image_slot, 0); },
                    +[] { load_lfs_set32("missing.lfs", &next_effect_image_slot, 0); },
                    +[] { load_lfs_set16("others.lfs", &next_effect_image_slot, 5000); }}) {
    try {
      load();
      ADD_FAILURE() << "the program went on";
    } catch (const platform::ProgramExit& e) {
      EXPECT_EQ(e.code, 1);
    }
  }
  // The failed loads must not have counted a kind either.
  EXPECT_EQ(sprite_kind_count, 3);
}

}  // namespace
