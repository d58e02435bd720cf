// The save and load screens in-process on the headless display with the data set's pictures,
// driven by scripted clicks: their rectangles, the rows, a save in a town loaded from the title
// (and through the title menu into the story), the town's load, the battle menu's save and load,
// the Korean save offer, an empty row, a damaged file and a save the disk refuses.

#include "story/windows/save_screens.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "battle/stage_files.h"
#include "data/bags.h"
#include "data/character_table.h"
#include "data/game_flow.h"
#include "data/johab.h"
#include "data/options.h"
#include "devices/application.h"
#include "devices/cd_player.h"
#include "devices/sound_bank.h"
#include "devices/window_messages.h"
#include "edition.h"
#include "engine/back_buffer.h"
#include "engine/bitmap_text.h"
#include "engine/image_slots.h"
#include "engine/palette.h"
#include "platform/display.h"
#include "platform/sound.h"
#include "story/menu_state.h"
#include "story/party_block.h"
#include "story/save_files.h"
#include "story/save_slots.h"
#include "story/scenario.h"
#include "story/story_driver.h"
#include "story/title_menu.h"
#include "support/battle_save_state.h"
#include "support/data_set.h"
#include "support/headless_platform.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// These steps are indices into the scenario, the value kept in current_step and written as the
// first byte of a save.
constexpr uint8_t TOWN_STEP = 7;              // T0, INERHEIM
constexpr uint8_t BATTLE_STEP = 6;            // B1
constexpr uint8_t FLAGGED_STEP = 24;          // B5, offered a save in the Korean edition
// enter_town fills the whole back buffer with this one index, so a pixel outside the panel that
// still holds it proves the screen was drawn over the town and not over a cleared picture.
constexpr uint8_t BACKDROP_COLOUR = 77;       // the town under the screen
constexpr uint8_t PRESSED_COLOUR = 196 + 12;  // the data set's lit buttons (gold)

// Clicks, in the script's words, for the controls of the panel.
std::string click_row(int row) {
  // Rows count from 1 and SAVE_ROW_RECTS from 0. The click goes 8 lines below the row's top edge,
  // well inside it: row 1 answers from y 138 to 160, so its click is at 146.
  return "click 300 " + std::to_string(SAVE_ROW_RECTS[row - 1].top + 8) + "\n";
}
// The same button is Save on the save screens and Load on the load screens, so one click serves
// both. The point lies inside the rectangle from (194, 292) to (219, 316) that the first test
// checks.
const std::string CLICK_ACTION = "click 205 300\n";
const std::string CLICK_CANCEL = "click 430 300\n";

// The script a test runs once the screen is up (empty: none).
std::string script_on_open;
// Runs from save_screen_open_hook each time a save or load screen opens, so a test sets
// script_on_open before every call that opens one. Starting the script here makes its "+" waits
// count from the opening of the screen, however long the code before it took.
void on_open(SaveScreen) {
  // The release of the click that ended the screen before is still to come.
  if (!script_on_open.empty()) test::run_script("+0 lup\n" + script_on_open);
}

// Counts the pixels of one palette index in a rectangle whose right and bottom edges are included.
// Passing the same point twice tests a single pixel and gives 0 or 1. The rectangle is not
// clipped, so it must lie within 640 by 480.
int pixels_of(const platform::CapturedFrame& f, int left, int top, int right, int bottom, uint8_t colour) {
  int n = 0;
  // A frame of another size counts as having no such pixel, which keeps the indexing below within
  // its data.
  if (f.pixels.size() != 640 * 480) return 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) n += f.pixels[static_cast<size_t>(y * 640 + x)] == colour;
  return n;
}
const platform::CapturedFrame& last_frame() { return platform::display_last_frame(); }

// The screens work on global state (step, money, party tables, image slots, hooks), so the fixture
// sets it before each test and puts it back afterwards. A test enters a town or battle, sets
// script_on_open, calls a screen's run function, which returns once the script has closed it, and
// then checks files, globals and captured frames.
class SaveScreens : public test::GameDisplayTest {
 protected:
  void SetUp() override {
    test::GameDisplayTest::SetUp();
    // The saves are written to this temporary folder as well, so every test starts with six empty
    // rows.
    test::copy_data_set_root(dir_.path());
    fs::create_directories(dir_.path() / "tdata");
    fs::copy_file(fs::path(test::data_set_dir()) / "tdata/saveload.spr", dir_.path() / "tdata/saveload.spr");
    app->create_cd_player();
    app->create_sound_bank();
    load_fonts("hangul.fnt", "english.fnt");
    effects_off = 0;
    music_off = 0;
    reset_party_tables();
    reset_save_screen_state();
    // current_step is global and the tests overwrite it; TearDown puts this value back.
    saved_step_ = current_step;
    game_state = STATE_RUNNING;
    resumed_from_save = 0;
    script_on_open.clear();
    save_screen_open_hook = on_open;
    // clicks_on counts from here to the end of the test, as nothing clears the log between two
    // screens of the same test.
    platform::sound_clear_play_log();
  }
  void TearDown() override {
    save_screen_open_hook = nullptr;
    platform::display_keep_frames(false);
    // Tests may leave the cursor in slot 0 or title pictures loaded, so every slot is emptied and
    // not just those of the save screen.
    for (int slot = 0; slot < IMAGE_SLOT_COUNT; ++slot) free_image_block(slot);
    // The sounds are released while the bank still exists; the pointer is then cleared so that
    // nothing later reaches the deleted bank.
    release_sounds_from(0);
    delete app->sound_bank;
    app->sound_bank = nullptr;
    reset_party_tables();
    reset_save_screen_state();
    current_step = saved_step_;
    game_state = STATE_RUNNING;
    resumed_from_save = 0;
    test::GameDisplayTest::TearDown();
  }
  // A town as it stands when its ring menu opens a screen: its palette and interface colours,
  // its sounds, the cursor in slot 0, its view in the back buffer.
  static void enter_town() {
    current_step = TOWN_STEP;
    load_palette("town.pal");
    build_shade_tables();
    apply_brightness();
    // The interface colours are palette indices found by nearest match, so they are only right if
    // the town's palette is loaded first.
    ui_text_colour = nearest_palette_index(200, 200, 200);
    ui_red = nearest_palette_index(255, 0, 0);
    ui_dark = nearest_palette_index(40, 40, 40);
    ui_yellow = nearest_palette_index(255, 255, 0);
    for (int i = 0; i < 4; ++i) load_ui_sound(1 + i, i);
    load_rle_image_file("cursor.spr", 0);
    BackBufferLock lock;
    // A failed ASSERT here leaves enter_town only; the test that called it is marked as failed but
    // runs on.
    ASSERT_TRUE(lock.ok());
    std::fill(lock.view().pixels, lock.view().pixels + lock.view().size(), BACKDROP_COLOUR);
  }
  // A battle with its menu open: the stage's palette, figures and kinds, the cursor in slot 0.
  static void enter_battle(int figures, int kinds, int seed) {
    current_step = BATTLE_STEP;
    // The name is 10 characters and the two written zeros make 12 bytes, so nothing of an earlier,
    // longer name is left behind in those bytes.
    std::memcpy(stage_palette_name, "battle.pal\0\0", 12);
    load_palette("battle.pal");
    build_shade_tables();
    apply_brightness();
    for (int i = 0; i < 2; ++i) load_ui_sound(1 + i, i);
    load_rle_image_file("cursor.spr", 0);
    test::set_up_battle(figures, kinds, seed);
  }
  static int clicks_on(int slot) {
    int n = 0;
    for (const platform::SoundPlay& p : platform::sound_play_log()) n += p.slot == slot;
    return n;
  }
  std::vector<uint8_t> file(const std::string& name) const {
    std::vector<unsigned char> b = dir_.read(name);
    return {b.begin(), b.end()};
  }
  test::TempDir dir_;
  test::BattleTablesGuard battle_guard_;
  uint8_t saved_step_ = 0;
};

TEST_F(SaveScreens, TheRowsAndButtonsAreInclusiveRectangles) {
  struct Case {
    int x, y;
    SaveControl control;
  };
  // The cases sit on both sides of the edges. An even spacing of 26 lines from 138 fits rows 2 and
  // 4 (164 and 216) but would start row 6 at 268; the cases at 268 and 269 pin its real start one
  // line lower.
  const Case cases[] = {
      {233, 138, SAVE_CONTROL_ROW_1},
      {409, 160, SAVE_CONTROL_ROW_1},
      {232, 150, SAVE_CONTROL_NONE},
      {410, 150, SAVE_CONTROL_NONE},
      {300, 161, SAVE_CONTROL_NONE},
      {300, 164, static_cast<SaveControl>(SAVE_CONTROL_ROW_1 + 1)},
      {300, 212, static_cast<SaveControl>(SAVE_CONTROL_ROW_1 + 2)},
      {300, 216, static_cast<SaveControl>(SAVE_CONTROL_ROW_1 + 3)},
      {300, 264, static_cast<SaveControl>(SAVE_CONTROL_ROW_1 + 4)},
      {300, 265, SAVE_CONTROL_NONE},
      {300, 268, SAVE_CONTROL_NONE},
      {300, 269, static_cast<SaveControl>(SAVE_CONTROL_ROW_1 + 5)},
      {409, 291, static_cast<SaveControl>(SAVE_CONTROL_ROW_1 + 5)},
      {194, 292, SAVE_CONTROL_ACTION},
      {219, 316, SAVE_CONTROL_ACTION},
      {220, 300, SAVE_CONTROL_NONE},
      {194, 317, SAVE_CONTROL_NONE},
      {423, 292, SAVE_CONTROL_CANCEL},
      {448, 316, SAVE_CONTROL_CANCEL},
      {422, 300, SAVE_CONTROL_NONE},
      {449, 316, SAVE_CONTROL_NONE},
      {0, 0, SAVE_CONTROL_NONE},
  };
  for (const Case& c : cases) EXPECT_EQ(save_screen_control_at(c.x, c.y), c.control) << c.x << ", " << c.y;
}

TEST_F(SaveScreens, ASaveInATownLoadsFromTheTitle) {
  enter_town();
  money = 4321;
  character_table[2].hp = 33;
  // A save does not close the screen, so the script needs the Cancel at the end for
  // run_town_save_screen to return.
  script_on_open = "+3 " + click_row(2) + "+6 " + CLICK_ACTION + "+30 " + CLICK_CANCEL;
  run_town_save_screen("INERHEIM");

  const std::vector<uint8_t> saved = file("talvorn2.sav");
  ASSERT_EQ(saved.size(), 8353u);
  // A save begins with the step in byte 0 and the place name in the next 10 bytes, filled up with
  // zeros: 8 letters and 2 zeros here.
  EXPECT_EQ(saved[0], TOWN_STEP);
  EXPECT_EQ(0, std::memcmp(saved.data() + 1, "INERHEIM\0\0", 10));
  // The headless clock starts at 2026-01-01 00:00 UTC: 09:00 on the first of January.
  EXPECT_EQ(save_row_text(2), "INERHEIM 01/01 09:00");
  EXPECT_EQ(save_row_text(1), "- Empty -");
  EXPECT_GT(pixels_of(last_frame(), 241, 168, 409, 184, ui_yellow), 20) << "the selected row's text";
  EXPECT_EQ(last_frame().pixels[20 * 640 + 20], BACKDROP_COLOUR) << "the town lies under the screen";
  EXPECT_EQ(menu_backdrop, nullptr);
  for (int slot = SAVE_PICTURE_SLOT; slot < SAVE_PICTURE_SLOT + SAVE_PICTURES; ++slot)
    EXPECT_EQ(image_pixels[slot], nullptr) << slot;
  EXPECT_EQ(clicks_on(1), 3) << "row, Save and Cancel each click";

  // A new run of the program: the title's Load reads it back.
  reset_party_tables();
  // Money, step and party are wiped first, so the values expected below can only have come from
  // the file.
  money = 0;
  current_step = 0;
  load_title_pictures();
  script_on_open = "+3 " + click_row(2) + "+6 " + CLICK_ACTION;
  run_title_load_screen(title_image_count);
  EXPECT_EQ(current_step, TOWN_STEP);
  EXPECT_EQ(money, 4321u);
  EXPECT_EQ(character_table[2].hp, 33);
  EXPECT_EQ(game_state, STATE_RUNNING);
  for (int slot = 0; slot < 13; ++slot) EXPECT_EQ(image_pixels[slot], nullptr) << slot;
}

TEST_F(SaveScreens, TheTitleMenusLoadRunsTheSavedTownAsResumed) {
  enter_town();
  money = 808;
  // Slots count from 0 while rows and file names count from 1: slot 3 is row 4 on the screen.
  ASSERT_TRUE(write_save_slot(3, TOWN_STEP, "INERHEIM"));
  reset_party_tables();
  free_image_block(0);
  for (int i = 0; i < 4; ++i) load_ui_sound(1 + i, i);
  load_title_pictures();
  show_title_background();
  // The runner below is a lambda without captures, so what it sees has to go into statics. They
  // outlive the test, and town_seen is set to -1 to tell a runner that was never called from one
  // that ran.
  static int town_seen;
  static bool resumed_seen;
  static uint32_t money_seen;
  town_seen = -1;
  town_step_runner = [](int town, bool resumed) {
    game_state = STATE_RUNNING;
    resumed_from_save = 0;
    town_seen = current_step;
    resumed_seen = resumed;
    money_seen = money;
    (void)town;
    // This state brings the title menu back, and the script started next clicks its Exit so that
    // run_title_menu can return. The wait of 300 gives the title time to come up again.
    game_state = STATE_TITLE;  // the ring menu's quit
    test::run_script("+300 click 318 425\n");
  };
  script_on_open = "+3 " + click_row(4) + "+6 " + CLICK_ACTION;
  test::run_script("60 click 318 378\n");
  run_title_menu();
  reset_story_driver_state();
  release_title_pictures();
  EXPECT_EQ(town_seen, TOWN_STEP);
  EXPECT_TRUE(resumed_seen);
  EXPECT_EQ(money_seen, 808u);
}

TEST_F(SaveScreens, ALoadInATownEndsItOneStepBeforeTheSavedOne) {
  enter_town();
  money = 1234;
  current_step = 20;
  ASSERT_TRUE(write_save_slot(0, 20, "TURSHA"));
  money = 5;
  current_step = TOWN_STEP;
  // No row is clicked: Load acts on the row selected when the screen opens, which is row 1 after
  // the reset in SetUp, and so on slot 0.
  script_on_open = "+3 " + CLICK_ACTION;
  EXPECT_EQ(run_town_load_screen(), 1);
  EXPECT_EQ(current_step, 19) << "the driver's increment runs the saved step next";
  EXPECT_EQ(game_state, STATE_NEXT_STEP);
  EXPECT_EQ(resumed_from_save, 1);
  EXPECT_EQ(money, 1234u);

  // Cancel loads nothing.
  game_state = STATE_RUNNING;
  resumed_from_save = 0;
  money = 5;
  script_on_open = "+3 " + CLICK_CANCEL;
  // Cancel in a town returns 0 and leaves game_state running, so the town simply goes on. The load
  // screens of the battle menu and the title ask for the title instead.
  EXPECT_EQ(run_town_load_screen(), 0);
  EXPECT_EQ(money, 5u);
  EXPECT_EQ(game_state, STATE_RUNNING);
  EXPECT_EQ(resumed_from_save, 0);
}

TEST_F(SaveScreens, LoadOnAnEmptyRowShowsThePressedButtonForTwentyFramesAndStays) {
  enter_town();
  money = 9;
  platform::display_keep_frames(true);
  // The wait of 60 before Cancel is longer than the pressed button is shown, so the screen cannot
  // close and cut the count short.
  script_on_open = "+3 " + click_row(3) + "+3 " + CLICK_ACTION + "+60 " + CLICK_CANCEL;
  EXPECT_EQ(run_town_load_screen(), 0);
  int pressed_load = 0, pressed_cancel = 0;
  for (const platform::CapturedFrame& f : platform::display_kept_frames()) {
    // Each call looks at one pixel inside a button, so the sums are the number of frames in which
    // that button was lit.
    pressed_load += pixels_of(f, 198, 296, 198, 296, PRESSED_COLOUR);
    pressed_cancel += pixels_of(f, 427, 296, 427, 296, PRESSED_COLOUR);
  }
  EXPECT_EQ(pressed_load, BUTTON_PRESS_SHOWN_FRAMES);
  EXPECT_EQ(pressed_cancel, 1) << "the screen ends in the frame of its Cancel";
  EXPECT_EQ(money, 9u);
  EXPECT_EQ(game_state, STATE_RUNNING);
}

TEST_F(SaveScreens, ADamagedSaveIsShownUnusableAndCannotBeLoaded) {
  enter_town();
  ASSERT_TRUE(write_save_slot(2, TOWN_STEP, "INERHEIM"));
  std::vector<unsigned char> cut = dir_.read("talvorn3.sav");
  // A whole town save is 8353 bytes; at 5000 the file still has its step and name at the front but
  // not all of its data.
  cut.resize(5000);
  dir_.write("talvorn3.sav", cut);
  money = 3;
  platform::display_keep_frames(true);
  script_on_open = "+3 " + click_row(3) + "+3 " + CLICK_ACTION + "+30 " + CLICK_CANCEL;
  EXPECT_EQ(run_town_load_screen(), 0);
  EXPECT_EQ(save_slot_state[2], SLOT_DAMAGED);
  EXPECT_EQ(save_row_text(3),
            kKoreanEdition ? johab::to_johab("- 손상된 파일 -") : std::string("- Damaged file -"));
  EXPECT_EQ(money, 3u);
  EXPECT_EQ(game_state, STATE_RUNNING);
  // A frame counts once when its message strip, 16 lines high, holds more than 10 red pixels, so
  // this is a number of frames and not of pixels.
  int reported = 0;
  for (const platform::CapturedFrame& f : platform::display_kept_frames())
    reported += pixels_of(f, SAVE_MESSAGE_X, SAVE_MESSAGE_Y, 450, SAVE_MESSAGE_Y + 15, ui_red) > 10;
  EXPECT_GT(reported, 10) << "the refusal is reported above the rows";
}

TEST_F(SaveScreens, ASaveTheDiskRefusesIsReportedAndTheOldSaveStays) {
  enter_town();
  ASSERT_TRUE(write_save_slot(0, TOWN_STEP, "INERHEIM"));
  const std::vector<uint8_t> old_save = file("talvorn1.sav");
  money = 77777;
  platform::display_keep_frames(true);
  script_on_open = "+3 " + CLICK_ACTION + "+30 " + CLICK_CANCEL;
  // A full disk: the file size limit stops the new file part way.
  signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  rlimit small = before;
  // 2048 bytes is less than the 8353 of a town save, so the write must fail midway. With SIGXFSZ
  // ignored it fails with an error instead of ending the process. Only the soft limit is lowered,
  // since a lowered hard limit could not be raised again without privileges.
  small.rlim_cur = 2048;
  setrlimit(RLIMIT_FSIZE, &small);
  run_town_save_screen("PADRAN");
  // The limit holds for the whole process, so it is lifted as soon as the screen returns and
  // before anything else writes a file.
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(file("talvorn1.sav"), old_save);
  // The refused save was named PADRAN, so a row still reading INERHEIM shows that the list follows
  // the file and not the attempt.
  EXPECT_EQ(save_row_text(1), "INERHEIM 01/01 09:00");
  int reported = 0;
  for (const platform::CapturedFrame& f : platform::display_kept_frames())
    reported += pixels_of(f, SAVE_MESSAGE_X, SAVE_MESSAGE_Y, 450, SAVE_MESSAGE_Y + 15, ui_red) > 10;
  EXPECT_GT(reported, 20) << "the failure stays on screen until the next press";
}

TEST_F(SaveScreens, TheBattleMenusSaveAndLoadRoundTripTheBattle) {
  if constexpr (kKoreanEdition) GTEST_SKIP() << "the Korean edition has no battle menu";
  enter_battle(3, 5, 1);
  money = 77;
  // Captured before the save, as the reference for the loaded tables; the second enter_battle
  // below overwrites the live ones with other counts and another seed.
  const auto battle = test::BattleTables::capture();
  script_on_open = "+3 " + click_row(5) + "+6 " + CLICK_ACTION + "+30 " + CLICK_CANCEL;
  EXPECT_EQ(run_battle_save_screen(), 1);
  // Unlike a town save, the size of a battle save depends on its number of figures and kinds.
  EXPECT_EQ(file("talvorn5.sav").size(), battle_save_size(3, 5));
  // The row pads the name to 8 columns and adds a space: BATTLE takes 6, so 3 spaces come before
  // the date, and INERHEIM takes 8, so 1 does.
  EXPECT_EQ(save_row_text(5), "BATTLE   01/01 09:00");
  EXPECT_EQ(clicks_on(11), 3) << "the battle's save screen clicks with sound slot 11";
  EXPECT_EQ(clicks_on(1), 0);
  for (int slot = BATTLE_SAVE_PICTURE_SLOT; slot < BATTLE_SAVE_PICTURE_SLOT + SAVE_PICTURES; ++slot)
    EXPECT_EQ(image_pixels[slot], nullptr) << slot;

  // Another battle later: the battle menu's load brings the saved one back.
  enter_battle(6, 8, 3);
  money = 0;
  script_on_open = "+3 " + click_row(5) + "+6 " + CLICK_ACTION;
  EXPECT_EQ(run_battle_load_screen(), 1);
  EXPECT_EQ(money, 77u);
  EXPECT_EQ(current_step, BATTLE_STEP);
  EXPECT_EQ(actor_count, 3);
  EXPECT_EQ(0, std::memcmp(actor_table, battle->actors, 3 * sizeof(ActorRecord)));
  EXPECT_EQ(0, std::memcmp(battle_status_table, battle->statuses, 3 * sizeof(BattleStatus)));
  // The battle was set up with 5 kinds, but after the load the count stands at summon_kind_base,
  // here 2: kinds from the base upwards are not counted.
  EXPECT_EQ(sprite_kind_count, 2);
  EXPECT_EQ(summon_kind_base, 2);
  EXPECT_EQ(party_total, battle->counts[1]);

  // Its Cancel asks for the title; the battle menu puts its own state back.
  script_on_open = "+3 " + CLICK_CANCEL;
  EXPECT_EQ(run_battle_load_screen(), 0);
  EXPECT_EQ(game_state, STATE_TITLE);

  // The same save from the title: the battle's step with the figures read from it.
  game_state = STATE_RUNNING;
  // Different figures are put in place first, so that the 3 compared at the end cannot be left
  // over from the load before.
  test::set_up_battle(9, 9, 4);
  current_step = 0;
  load_title_pictures();
  script_on_open = "+3 " + click_row(5) + "+6 " + CLICK_ACTION;
  run_title_load_screen(title_image_count);
  EXPECT_EQ(current_step, BATTLE_STEP);
  EXPECT_EQ(actor_count, 3);
  EXPECT_EQ(sprite_kind_count, summon_kind_base);
  EXPECT_EQ(0, std::memcmp(actor_sprite_table, battle->live, 3 * sizeof(SpriteKindRecord)));
}

TEST_F(SaveScreens, TheKoreanSaveOfferWritesATownSizedBattleSave) {
  if constexpr (!kKoreanEdition) GTEST_SKIP() << "the Korean story driver's offer";
  current_step = FLAGGED_STEP;
  money = 2468;
  script_on_open = "+3 " + click_row(4) + "+6 " + CLICK_ACTION + "+30 " + CLICK_CANCEL;
  run_story_save_screen();
  const std::vector<uint8_t> saved = file("talvorn4.sav");
  // The step is a battle, yet the file has the size of a town save, because the offer comes before
  // the battle starts and there are no figures to store. The name BATTLE takes 6 of its 10 bytes
  // and zeros the rest.
  ASSERT_EQ(saved.size(), 8353u);
  EXPECT_EQ(saved[0], FLAGGED_STEP);
  EXPECT_EQ(0, std::memcmp(saved.data() + 1, "BATTLE\0\0\0\0", 10));
  for (int slot = 0; slot < 13; ++slot) EXPECT_EQ(image_pixels[slot], nullptr) << slot;

  reset_party_tables();
  current_step = 0;
  load_title_pictures();
  script_on_open = "+3 " + click_row(4) + "+6 " + CLICK_ACTION;
  run_title_load_screen(title_image_count);
  EXPECT_EQ(current_step, FLAGGED_STEP);
  EXPECT_EQ(money, 2468u);
}

// The title's load screen has no return value checked here: Cancel shows in game_state, while
// resumed_from_save stays 0 because nothing was loaded.
TEST_F(SaveScreens, CancelOnTheTitlesLoadAsksForTheTitle) {
  load_title_pictures();
  script_on_open = "+3 " + CLICK_CANCEL;
  run_title_load_screen(title_image_count);
  EXPECT_EQ(game_state, STATE_TITLE);
  EXPECT_EQ(resumed_from_save, 0);
  if constexpr (kKoreanEdition) {
    EXPECT_EQ(cd_track_pair[0], 17) << "the Korean Cancel starts track 17";
  }
}

}  // namespace
