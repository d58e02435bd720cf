// The title menu in-process on the headless display with the data set's pictures: its hit
// tests, the timed logo screens, and New Game through the story back to the title.

#include "story/title_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/game_flow.h"
#include "data/options.h"
#include "devices/application.h"
#include "devices/cd_player.h"
#include "devices/sound_bank.h"
#include "devices/window_messages.h"
#include "edition.h"
#include "platform/clock.h"
#include "platform/sound.h"
#include "story/event/event_player.h"
#include "story/party_block.h"
#include "story/save_files.h"
#include "story/story_driver.h"
#include "story/timed_screens.h"
#include "story/windows/save_screens.h"
#include "support/data_set.h"
#include "support/headless_platform.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> movies_seen;
std::vector<std::string> pictures_seen;
void note_movie(const char* path) { movies_seen.emplace_back(path); }
void note_picture(const char* file, int picture) {
  pictures_seen.push_back(file + std::string(":") + std::to_string(picture));
}

class TitleMenu : public test::GameDisplayTest {
 protected:
  void SetUp() override {
    test::GameDisplayTest::SetUp();
    app->create_cd_player();
    app->create_sound_bank();
    test::copy_data_set_root(dir_.path());
    fs::create_directories(dir_.path() / "tdata");
    fs::copy_file(fs::path(test::data_set_dir()) / "tdata/saveload.spr", dir_.path() / "tdata/saveload.spr");
    movies_seen.clear();
    pictures_seen.clear();
    story_movie_hook = note_movie;
    timed_picture_hook = note_picture;
    // The Korean story offers a save before its flagged steps: each is left with Cancel.
    save_screen_open_hook = [](SaveScreen) { test::run_script("+0 lup\n+2 click 430 300\n"); };
    reset_options_state();
    // The story's scenes, towns and battles have tests of their own; here they end at once (a
    // town left, a battle won).
    event_scene_hook = [](int) {};
    town_step_runner = [](int, bool) {
      resumed_from_save = 0;
      game_state = STATE_NEXT_STEP;
    };
    battle_step_runner = [](int, bool) { game_state = STATE_RUNNING; };
  }
  void TearDown() override {
    reset_event_player_state();
    release_title_pictures();
    reset_story_driver_state();
    reset_timed_screens_state();
    save_screen_open_hook = nullptr;
    release_sounds_from(0);
    delete app->sound_bank;
    app->sound_bank = nullptr;
    test::GameDisplayTest::TearDown();
  }
  test::TempDir dir_;
};

TEST_F(TitleMenu, TheButtonsAreHitOnlyWhereTheirPicturesAre) {
  load_title_pictures();
  struct Case {
    int x, y;
    TitleButton without_save, with_save;
  };
  const Case cases[] = {
      {318, 334, TITLE_NEW_GAME, TITLE_NEW_GAME}, {195, 318, TITLE_NEW_GAME, TITLE_NEW_GAME},
      {318, 378, TITLE_NONE, TITLE_LOAD},  // Load only while a save file exists
      {318, 425, TITLE_EXIT, TITLE_EXIT},         {266, 409, TITLE_EXIT, TITLE_EXIT},
      {100, 334, TITLE_NONE, TITLE_NONE},         {500, 425, TITLE_NONE, TITLE_NONE},
      {318, 200, TITLE_NONE, TITLE_NONE},         {0, 0, TITLE_NONE, TITLE_NONE},
      {639, 479, TITLE_NONE, TITLE_NONE},
  };
  for (const Case& c : cases) EXPECT_EQ(title_button_at(c.x, c.y), c.without_save) << c.x << ", " << c.y;
  std::ofstream(dir_.path() / "talvorn3.sav") << std::string(27, '\0');
  for (const Case& c : cases) EXPECT_EQ(title_button_at(c.x, c.y), c.with_save) << c.x << ", " << c.y;
  EXPECT_EQ(save_slot_exists[2], 1);
}

TEST_F(TitleMenu, TheKoreanRectanglesAreInclusiveAndTestedInOrder) {
  if constexpr (!kKoreanEdition) GTEST_SKIP() << "the Korean edition's fixed rectangles";
  load_title_pictures();
  std::ofstream(dir_.path() / "talvorn1.sav") << std::string(27, '\0');
  struct Case {
    int x, y;
    TitleButton button;
  };
  const Case cases[] = {
      {193, 314, TITLE_NEW_GAME}, {443, 356, TITLE_NEW_GAME}, {192, 314, TITLE_NONE},
      {300, 355, TITLE_NEW_GAME},  // New Game and Load share rows 354..356: New Game wins
      {203, 357, TITLE_LOAD},     {433, 402, TITLE_LOAD},     {434, 380, TITLE_NONE},
      {300, 403, TITLE_EXIT},     {263, 420, TITLE_NONE},     {374, 445, TITLE_EXIT},
      {375, 445, TITLE_NONE},     {264, 446, TITLE_NONE},
  };
  for (const Case& c : cases) EXPECT_EQ(title_button_at(c.x, c.y), c.button) << c.x << ", " << c.y;
}

// How long a timed picture screen runs, in milliseconds of the virtual clock.
template <typename Screen>
uint32_t run_timed(Screen screen) {
  const uint32_t start = platform::ticks_ms();
  screen();
  return platform::ticks_ms() - start;
}

// Fades in (40 steps) and out (41 steps) with the clear after it take about 1.5 s.
constexpr uint32_t FADES_MS = 1300;
constexpr uint32_t FADES_AND_CLEAR_MAX_MS = 1700;

TEST_F(TitleMenu, ALogoLastsFiveToSixSecondsOfTheClock) {
  load_title_pictures();
  const uint32_t ms = run_timed([] {
    if constexpr (kKoreanEdition) {
      show_first_title_picture();
    } else {
      show_logo_picture("rvlogo.pcx");
    }
  });
  EXPECT_GE(ms, 5000 + FADES_MS);
  EXPECT_LE(ms, 6000 + FADES_AND_CLEAR_MAX_MS);
  const uint32_t title_ms = run_timed([] { show_title_logo(); });
  EXPECT_GE(title_ms, 5000 + FADES_MS);
  EXPECT_LE(title_ms, 6000 + FADES_AND_CLEAR_MAX_MS);
}

TEST_F(TitleMenu, AClickEndsALogo) {
  load_title_pictures();
  for (const char* click : {"click", "rclick"}) {
    // The fade-in takes 40 ticks; the click comes after it, one second into the logo.
    test::run_script(std::string("100 ") + click + " 320 240\n");
    const uint32_t ms = run_timed([] {
      if constexpr (kKoreanEdition) {
        show_first_title_picture();
      } else {
        show_logo_picture("tbmlogo.pcx");
      }
    });
    EXPECT_LT(ms, 1700 + FADES_AND_CLEAR_MAX_MS) << click;
    EXPECT_GE(ms, 1600u) << click;
  }
}

TEST_F(TitleMenu, NewGameWritesTheOptionsPlaysTheStoryAndComesBackWithTrack15) {
  load_title_pictures();
  show_title_background();
  // New Game; Esc held a second into the prologue ends it; once the slideshow's last picture
  // is up, Exit is clicked on the title that follows.
  timed_picture_hook = [](const char* file, int picture) {
    note_picture(file, picture);
    const std::string name = file;
    if (name == "prologe.spr" && picture == 0) test::run_script("+60 key ESC down\n+30 key ESC up\n");
    if (name == "talvstep.spr" && picture == 9) test::run_script("+1200 click 318 425\n");
  };
  test::run_script("120 click 318 334\n");
  run_title_menu();

  ASSERT_GE(movies_seen.size(), 2u);
  EXPECT_EQ(movies_seen.front(), "open.avi");
  EXPECT_EQ(movies_seen.back(), kKoreanEdition ? "endding.avi" : "ending.avi");
  ASSERT_FALSE(pictures_seen.empty());
  EXPECT_EQ(pictures_seen.front(), "prologe.spr:0");
  int staff = 0;
  for (const std::string& p : pictures_seen) staff += p.rfind("talvstep.spr:", 0) == 0;
  EXPECT_EQ(staff, 10);
  EXPECT_EQ(cd_track_pair[0], 15) << "the title plays track 15 again";
  EXPECT_EQ(cd_track_pair[1], 15);
  EXPECT_EQ(game_state, STATE_RUNNING);

  const fs::path options = dir_.path() / OPTIONS_FILE;
  if constexpr (kKoreanEdition) {
    EXPECT_FALSE(fs::exists(options)) << "the Korean New Game writes no options file";
  } else {
    std::ifstream in(options, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, (std::vector<unsigned char>{0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(options_file_missing, 0);
  }
}

TEST_F(TitleMenu, LoadWithASaveFileOpensTheLoadScreenAndItsCancelRebuildsTheTitle) {
  std::ofstream(dir_.path() / "talvorn2.sav") << std::string(27, '\0');
  for (int i = 0; i < 4; ++i) load_ui_sound(1 + i, i);
  load_title_pictures();
  show_title_background();
  cd_track_pair[0] = cd_track_pair[1] = 0;
  platform::sound_clear_play_log();
  resumed_from_save = 0;
  // Cancel on the load screen, then Exit on the rebuilt title.
  save_screen_open_hook = [](SaveScreen) { test::run_script("+5 click 430 300\n+300 click 318 425\n"); };
  test::run_script("60 click 318 378\n");
  run_title_menu();
  EXPECT_TRUE(movies_seen.empty()) << "no story after a cancelled load";
  // The English edition forgets the load, the Korean one marks the next step as resumed
  // whatever the screen did.
  EXPECT_EQ(resumed_from_save, kKoreanEdition ? 1 : 0);
  EXPECT_EQ(cd_track_pair[0], 15) << "the rebuilt title plays track 15";
  const std::vector<platform::SoundPlay> plays = platform::sound_play_log();
  int clicks = 0;
  for (const platform::SoundPlay& p : plays) clicks += p.slot == 1;
  EXPECT_EQ(clicks, 3) << "Load, Cancel and Exit each play the click sound";
}

TEST_F(TitleMenu, ARightClickOrAClickBesideTheButtonsDoesNothing) {
  load_title_pictures();
  show_title_background();
  test::run_script(
      "60 rclick 318 334\n"
      "90 click 100 100\n"
      "120 click 318 378\n"  // Load without a save file
      "200 click 318 425\n");
  run_title_menu();
  EXPECT_TRUE(movies_seen.empty());
  EXPECT_FALSE(fs::exists(dir_.path() / OPTIONS_FILE));
}

}  // namespace
