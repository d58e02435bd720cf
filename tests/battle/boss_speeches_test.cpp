// The boss speeches: the whole table of speeches of each edition, the first lines of both
// editions, and on the sample stage a battle's dialogue played through the talk box by
// scripted clicks, a click during the typing showing the whole speech at once.

#include "battle/boss_speeches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_menu.h"
#include "battle/map_view/map_view_fixture.h"
#include "data/johab.h"
#include "edition.h"
#include "engine/bitmap_text.h"

namespace {

using namespace map_view_test;

// Battle, box y, face, first row, rows, speaker, in the order shown.
std::string speech_text(const BossSpeech& s) {
  return std::to_string(s.battle) + " " + std::to_string(s.box_y) + " " + std::to_string(s.face) + " " +
         std::to_string(s.first_row) + "+" + std::to_string(s.row_count) + " " + std::to_string(s.speaker);
}

TEST(BossSpeeches, EveryBattlesSpeechesInTheirOrder) {
  std::vector<std::string> english = {
      "2 32 0 0+1 1",     "2 32 1 2+1 2",     "2 32 9 3+1 3",     "2 32 0 4+1 1",     "2 32 1 5+1 2",
      "2 32 9 7+1 3",     "2 32 0 34+2 1",    "9 32 2 8+1 5",     "9 32 0 10+2 1",    "21 32 0 36+1 2",
      "21 32 1 37+1 3",   "21 32 5 38+2 8",   "21 32 0 40+2 2",   "21 32 2 42+1 1",   "24 32 0 12+1 2",
      "24 307 30 13+3 9", "25 32 1 16+1 8",   "25 307 31 17+3 9", "26 32 2 20+1 1",   "26 307 32 21+2 9",
      "26 32 6 23+1 6",   "27 307 33 24+2 9", "27 32 5 26+2 5",   "27 307 33 28+4 9", "27 32 3 32+1 8",
      "27 32 4 33+1 7",
  };
  std::vector<std::string> expected = english;
  if constexpr (kKoreanEdition) {
    // The Korean rows run without the empty ones: these speeches take other rows.
    expected[1] = "2 32 1 1+1 2";
    expected[2] = "2 32 9 2+1 3";
    expected[3] = "2 32 0 3+2 1";
    expected[4] = "2 32 1 5+2 2";
    expected[7] = "9 32 2 8+2 5";
    expected[23] = "27 307 33 28+3 9";
    expected[24] = "27 32 3 31+1 8";
    expected[25] = "27 32 4 32+2 7";
  }
  std::vector<std::string> actual;
  for (const BossSpeech& s : boss_speeches()) actual.push_back(speech_text(s));
  EXPECT_EQ(actual, expected);
  EXPECT_EQ(boss_speeches_of(9).size(), 2u);
  EXPECT_EQ(boss_speeches_of(24).back().box_y, 307);
  for (int battle : {1, 3, 8, 10, 20, 22, 23, 28}) EXPECT_TRUE(boss_speeches_of(battle).empty()) << battle;
}

TEST(BossSpeeches, TheRowsOfBothEditions) {
  const auto row = [](int i) { return std::string(battle_dialogue_lines[static_cast<size_t>(i)].bytes); };
  if constexpr (kKoreanEdition) {
    EXPECT_EQ(row(0), johab::to_johab("음산한게 마물이 서식하긴 딱 좋은곳이군.."));
    EXPECT_EQ(row(33), johab::to_johab("보여주자구요.."));
    EXPECT_EQ(row(42), johab::to_johab("  하하.. 걱정말라구.."));
  } else {
    EXPECT_EQ(row(0), "Spirits around here.");
    EXPECT_EQ(row(1), "");
    EXPECT_EQ(row(21), "Well, you don't know my real power, ");
    EXPECT_EQ(row(42), "Ha ha ha.. Don't worries..");
  }
  // No speech shows an empty row.
  for (const BossSpeech& s : boss_speeches())
    for (int r = s.first_row; r < s.first_row + s.row_count; ++r) EXPECT_FALSE(row(r).empty()) << r;
}

class TalkBox : public SampleBattleTest {
 protected:
  void SetUp() override {
    SampleBattleTest::SetUp();
    load_rle_image_file("window.spr", 24);
    load_fonts("hangul.fnt", "english.fnt");
    // The camera near the speaker: each speech's own camera walk then takes a few frames.
    center_camera_on_actor(1, 0);
  }
  void TearDown() override {
    free_image_block(24);
    battle_number = 0;
    SampleBattleTest::TearDown();
  }
};

TEST_F(TalkBox, ABattlesDialogueIsPlayedSpeechBySpeech) {
  battle_number = 9;
  // Clicks that hurry the typing and close the boxes, more than the two speeches need.
  std::string script;
  for (int i = 1; i <= 12; ++i) script += std::to_string(25 * i) + " click 300 300\n";
  test::run_script(script);
  show_battle_intro_dialogue();
  EXPECT_EQ(status_bar_hidden, 0);
  EXPECT_EQ(typewriter_busy, 0);
  EXPECT_EQ(image_pixels[17], nullptr);
  // The last speaker, figure 1, stays outlined; figure 5 is not on the sample stage.
  EXPECT_EQ(actor_highlight[1], colour_yellow);
}

TEST_F(TalkBox, AClickDuringTheTypingShowsTheWholeSpeechAndOneMoreClickCloses) {
  platform::display_keep_frames(true);
  test::run_script("15 click 300 300\n+20 click 300 300\n");
  const uint64_t before = platform::display_present_count();
  show_talk_box(TALK_BOX_X, 32, 0, 38, 2, 1);
  // Typed out, two rows would take some eighty frames; the box closed at the second click.
  EXPECT_LT(platform::display_present_count() - before, 40u);
  EXPECT_EQ(typewriter_busy, 0);
  // The last frame shows both rows in white beside the face.
  const auto& frames = platform::display_kept_frames();
  ASSERT_FALSE(frames.empty());
  const auto& last = frames.back();
  int row_pixels[2] = {0, 0};
  for (int r = 0; r < 2; ++r)
    for (int y = 32 + 51 + 16 * r; y < 32 + 51 + 16 * r + 14; ++y)
      for (int x = TALK_BOX_X + 151; x < TALK_BOX_X + 400; ++x)
        if (last.pixels[static_cast<size_t>(y * 640 + x)] == colour_white) ++row_pixels[r];
  EXPECT_GT(row_pixels[0], 20);
  EXPECT_GT(row_pixels[1], 20);
}

}  // namespace
