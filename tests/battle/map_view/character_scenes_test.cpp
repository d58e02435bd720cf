// The character rules that play on the battle map, with the data set's sample battle: the
// level-up flash and effects, the stat-point window run by clicks, promotion, the down and
// death fades and the down message.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/character_rules.h"
#include "battle/effect_library.h"
#include "battle/map_view/map_view_fixture.h"
#include "devices/window_messages.h"
#include "edition.h"
#include "engine/random.h"
#include "support/battle_files.h"

namespace {

using namespace map_view_test;

// Frames before the window opens: two flashes of 42 frames and the level-up effect.
constexpr int WINDOW_OPENS_AFTER = 130;

// Builds one line of the input script, ending in a line break so that calls can be joined with +.
// The delay counts from the line before: in split_then_ok the second click comes 10 frames after
// the first, not 10 frames after the start.
std::string click(int x, int y, int after) {
  return "+" + std::to_string(after) + " click " + std::to_string(x) + " " + std::to_string(y) + "\n";
}
// The random split, then OK.
std::string split_then_ok() { return click(400, 255, WINDOW_OPENS_AFTER) + click(320, 255, 10); }

// The sum lets a test check how many points were given without knowing how a random split spread
// them.
int stat_sum(const CharacterRecord& c) { return c.it + c.sp + c.pw + c.sw; }

// Actor 1 is tied to character row 0, and SetUp checks that link because the tests prepare the row
// through hero() and then act on the actor. hero() returns a reference into the live table, so
// what a test writes there is what the rules read. A failed check in SetUp keeps the test body
// from running.
class CharacterScenes : public SampleBattleTest {
 protected:
  void SetUp() override {
    SampleBattleTest::SetUp();
    current_actor = 1;  // the sample hero, character row 0
    ASSERT_EQ(battle_status_table[1].side, SIDE_PARTY);
    ASSERT_EQ(battle_status_table[1].ref, 0);
  }
  CharacterRecord& hero() { return character_table[0]; }
};

// The levels gained are ex / 1500, rounded down, less level_mark. For 3001 that is 2 - 0 = 2, and
// for 4600 it is 3 - 3 = 0. The window gives nine points per call, not per level, so two levels
// still add 9.
TEST_F(CharacterScenes, ALevelUpRaisesByTheLevelsGainedAndTheWindowSpreadsNinePointsOnce) {
  struct Case {
    const char* name;
    uint32_t ex, mark;
    int levels;
  };
  const Case cases[] = {
      {"no level yet", 1499, 0, 0},
      {"one level", 1500, 0, 1},
      {"1499 to 3001: two levels", 3001, 0, 2},
      {"already counted", 4600, 3, 0},
  };
  for (const Case& c : cases) {
    CharacterRecord& row = hero();
    // The row starts fresh in each case, so levels and points do not add up across cases.
    row = initial_character_table[0];
    row.ex = c.ex;
    row.level_mark = c.mark;
    const int lv = row.lv;
    const int stats = stat_sum(row);
    // Clicks are scripted only where the window will open; a case without a level has no window to
    // use them.
    if (c.levels != 0) test::run_script(split_then_ok());
    const uint64_t presents = platform::display_present_count();
    level_up();
    EXPECT_EQ(row.lv, lv + c.levels) << c.name;
    EXPECT_EQ(uint32_t(row.level_mark), c.ex / 1500) << c.name;
    EXPECT_EQ(stat_sum(row), stats + (c.levels ? 9 : 0)) << c.name;
    // Without a level not a single frame may be shown, neither a flash nor an effect.
    if (c.levels == 0) {
      EXPECT_EQ(platform::display_present_count(), presents) << c.name;
    }
    EXPECT_EQ(image_pixels[31], nullptr) << "the window's pictures are freed";
  }
}

TEST_F(CharacterScenes, TheWindowsPlusButtonsPlacePointsAndOkLosesTheRest) {
  CharacterRecord& row = hero();
  row.ex = 1500;
  row.level_mark = 0;
  const uint8_t it = row.it, sp = row.sp, pw = row.pw, sw = row.sw;
  // OK before any point does nothing; "+" of IT three times, "+" of SW once, then OK.
  test::run_script(click(320, 255, WINDOW_OPENS_AFTER) + click(295, 270, 10) + click(295, 270, 10) +
                   click(295, 270, 10) + click(415, 270, 10) + click(320, 255, 10));
  // Four of the nine points are placed when OK is clicked. The other five are dropped, so the
  // remaining two values must be unchanged.
  level_up();
  EXPECT_EQ(row.it, it + 3);
  EXPECT_EQ(row.sp, sp);
  EXPECT_EQ(row.pw, pw);
  EXPECT_EQ(row.sw, sw + 1);
}

TEST_F(CharacterScenes, AComputerPlayedFigureGetsItsShareWithoutAWindow) {
  // Both the side and the kind's control value are set to the computer's, which is what makes the
  // window unnecessary. No clicks are scripted for that reason.
  battle_status_table[1].side = SIDE_COMPUTER;
  sprite_kind_table[actor_table[1].kind].control_kind = 2;
  CharacterRecord& row = hero();
  // A low value that a refill would visibly change.
  row.hp = 5;
  row.ex = 1500;
  row.level_mark = 0;
  const uint8_t it = row.it, sp = row.sp, pw = row.pw, sw = row.sw;
  level_up();
  EXPECT_EQ(row.lv, 2);
  EXPECT_EQ(row.it, it + 2);
  EXPECT_EQ(row.sp, sp + 2);
  EXPECT_EQ(row.pw, pw + 3);
  EXPECT_EQ(row.sw, sw + 2);
  EXPECT_EQ(row.hp, 5) << "a level-up without promotion does not refill";
  // The upper limit follows from the new values, so it has to be worked out after the points are
  // added.
  EXPECT_EQ(row.max_hp, row.pw + 2 * row.sw);
}

TEST_F(CharacterScenes, OnlyAFigureWhoseSideAndKindAreBothTheComputersGetsItsShareUnasked) {
  struct Case {
    const char* name;
    uint16_t side;
    uint16_t control;
    bool share;
  };
  const Case cases[] = {
      {"computer side, computer kind", SIDE_COMPUTER, 2, true},
      {"computer side, a kind handed back to the player", SIDE_COMPUTER, 0, false},
      {"player side, a kind handed to the computer", SIDE_PARTY, 2, false},
      {"player side, player kind", SIDE_PARTY, 0, false},
  };
  // The kind's control value is kept here and put back after the loop, since the cases overwrite
  // it in a shared table.
  const uint16_t control = sprite_kind_table[actor_table[1].kind].control_kind;
  for (const Case& c : cases) {
    hero() = initial_character_table[0];
    battle_status_table[1].side = c.side;
    sprite_kind_table[actor_table[1].kind].control_kind = c.control;
    const CharacterRecord before = hero();
    // Seed 1 draws 41: the window's random split gives its rest to SP, so it never looks like
    // the computer's share (PW + 3).
    seed_random(1);
    // The window is called directly, without the flashes and the effect before it, so the first
    // click can come after 5 frames instead of 130.
    if (!c.share) test::run_script(click(400, 255, 5) + click(320, 255, 10));
    const uint64_t presents = platform::display_present_count();
    run_stat_point_window(9);
    const CharacterRecord& after = hero();
    const int gained[4] = {after.it - before.it, after.sp - before.sp, after.pw - before.pw,
                           after.sw - before.sw};
    // Both splits add up to 9: two points for each value, with the one left over going to the
    // third value for the computer and to the second in the window.
    const std::vector<int> expected = c.share ? std::vector<int>{2, 2, 3, 2} : std::vector<int>{2, 3, 2, 2};
    EXPECT_EQ(std::vector<int>(gained, gained + 4), expected) << c.name;
    // Frames are shown exactly when the window opens, so an unchanged count proves that the share
    // was given without it.
    EXPECT_EQ(platform::display_present_count() == presents, c.share) << c.name;
  }
  sprite_kind_table[actor_table[1].kind].control_kind = control;
}

// Rows 8 and 9 stay at rank 0, while rows 1, 0 and 6 are already at ranks 2, 3 and 4. Each gains
// one level, from 98 to 99, so a promotion would have its chance to happen.
TEST_F(CharacterScenes, NoLevelPromotionForTheLastHeroesOrTheLastRanks) {
  const struct { uint16_t row, rank; } cases[] = {{8, 0}, {9, 0}, {1, 2}, {0, 3}, {6, 4}};
  for (const auto& c : cases) {
    // The actor is pointed at another character row, so level_up works on that row instead of the
    // sample hero's.
    battle_status_table[1].ref = c.row;
    CharacterRecord& row = character_table[c.row];
    row.lv = 98;
    row.class_rank = c.rank;
    row.ex = 1500 * 99;
    row.level_mark = 98;
    test::run_script(split_then_ok());
    level_up();
    EXPECT_EQ(row.lv, 99);
    EXPECT_EQ(row.class_rank, c.rank) << c.row;
  }
}

TEST_F(CharacterScenes, PromotionOncePerLevelUpWithItsEffect) {
  CharacterRecord& row = hero();
  row.lv = 19;
  row.class_rank = 0;
  row.level_mark = 18;
  // 1500 * 19 gives a count of 19 against a mark of 18, which is exactly one level.
  row.ex = 1500 * 19;
  row.hp = 1;
  test::run_script(split_then_ok());
  const uint64_t before = platform::display_present_count();
  level_up();
  EXPECT_EQ(row.lv, 20);
  EXPECT_EQ(row.class_rank, 1) << "one promotion, though LV 20 is past rank 1's level too";
  EXPECT_EQ(row.hp, row.max_hp) << "a promotion refills HP";
  // The flashes, the level-up effect, the window, and the promotion's effect of 4 x 3 + 1.
  EXPECT_GE(platform::display_present_count() - before, 84u + 13u + 13u);
  // Both effects must give back their image slots and sprite kinds; otherwise each level-up would
  // use up more of these shared tables.
  EXPECT_EQ(next_effect_image_slot, FIRST_EFFECT_IMAGE_SLOT);
  EXPECT_EQ(sprite_kind_count, 6);
  // Another 1500 brings one more level, and with it the rank that the first level-up did not give.
  row.ex += 1500;
  test::run_script(split_then_ok());
  level_up();
  EXPECT_EQ(row.class_rank, 2);
}

TEST_F(CharacterScenes, AnEnemyFadesOutOverSixtyFourFrames) {
  const uint64_t before = platform::display_present_count();
  play_death(2);
  // The count is exact: an enemy goes straight into the fade, without the down reaction that a
  // hero plays first.
  EXPECT_EQ(platform::display_present_count() - before, 64u);
  EXPECT_EQ(actor_table[2].hidden, 1);
  EXPECT_EQ(actor_table[2].state, 1);
  EXPECT_EQ(actor_table[2].motion, MOTION_NORMAL);
  EXPECT_EQ(actor_blend[2], 0);
}

TEST_F(CharacterScenes, AHeroPlaysItsDownReactionThenFadesWithoutWrapping) {
  const uint64_t before = platform::display_present_count();
  platform::display_keep_frames(true);
  play_death(1);
  const uint64_t frames = platform::display_present_count() - before;
  // The held last image fades from 130 by 2 to 0: 66 frames, after at least one of the reaction.
  EXPECT_GE(frames, 66u);
  // The upper bound catches a fade that steps past 0 and starts again from a high value, which
  // would take many more frames.
  EXPECT_LT(frames, 100u);
  EXPECT_EQ(actor_table[1].hidden, 1);
  EXPECT_EQ(actor_table[1].state, 1);
  EXPECT_EQ(actor_blend[1], 0);
  EXPECT_EQ(sprite_kind_count, 6) << "the reaction's kind is dropped again";
  EXPECT_EQ(next_effect_image_slot, FIRST_EFFECT_IMAGE_SLOT);
  EXPECT_EQ(+actor_sprite_table[1].anim_state, 0);
}

TEST_F(CharacterScenes, ADownReactionThatNeverShowsItsLastImageStillEnds) {
  // A down reaction of five images a direction whose phases show only image 0.
  using namespace battle_fixture;
  // Image 4, the last of the five, is never shown, so a scene that waited for it alone would not
  // end.
  dir_->write("downfive.nfs",
              sprite_set(0, {{0, {0}, 6, 0}, {4, {1}, 6, 0}}, "Five", {block(1, 0, 8), block(5, 1, 8)}));
  // The figure's kind now names the new file, so the reaction is taken from there.
  std::strcpy(kind_file_names[actor_table[1].kind], "downfive.nfs");
  const uint64_t before = platform::display_present_count();
  play_death(1);
  // The bound is generous on purpose: it only has to show that the scene ends, with the figure
  // hidden and fully faded.
  EXPECT_LT(platform::display_present_count() - before, 700u);
  EXPECT_EQ(actor_table[1].hidden, 1);
  EXPECT_EQ(actor_blend[1], 0);
}

TEST_F(CharacterScenes, ADownHeroIsAnnouncedInTheMessageBox) {
  // One member is left, so the knock-out must bring the count to exactly 0.
  party_left = 1;
  const uint64_t before = platform::display_present_count();
  knock_out_member(1);
  // 200 frames is all that the whole call may show.
  EXPECT_EQ(platform::display_present_count() - before, 200u);
  EXPECT_EQ(party_left, 0);
  EXPECT_EQ(hero().condition, CONDITION_DOWN);
  EXPECT_EQ(hero().hp, 0);
}

}  // namespace
