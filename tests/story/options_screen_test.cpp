// The options screen in-process on the headless display with the data set's pictures: its
// rectangles, what each press changes, the knob, the pressed pictures, and when the options
// file is written.

#include "story/options_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/game_flow.h"
#include "data/options.h"
#include "devices/application.h"
#include "devices/cd_player.h"
#include "devices/window_messages.h"
#include "edition.h"
#include "engine/back_buffer.h"
#include "engine/image_slots.h"
#include "engine/palette.h"
#include "platform/cd_audio.h"
#include "platform/display.h"
#include "story/menu_state.h"
#include "story/save_files.h"
#include "story/scenario.h"
#include "support/data_set.h"
#include "support/headless_platform.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const char* data_dir() { return test::data_set_dir(); }

// The colours of the data set's pictures (the standard palette).
constexpr uint8_t KNOB_COLOUR = 36 + 12;  // orange
constexpr uint8_t LIT_COLOUR = 196 + 12;  // gold
// Differs from the knob's 48 and the lit 208, so a sampled pixel tells backdrop, knob and lit
// button apart.
constexpr uint8_t BACKDROP_COLOUR = 77;

// Scans the scenario from its start, so tests need no fixed step number. When no step matches, the
// failure is recorded but the test carries on with step 0.
uint8_t first_step_of_kind(StepKind kind) {
  for (int s = 0; s < SCENARIO_STEPS; ++s)
    if (scenario_steps[s].kind == kind) return static_cast<uint8_t>(s);
  ADD_FAILURE() << "no step of kind " << kind;
  return 0;
}

// Reads the last frame presented, not the back buffer, as rows of 640 pixels. Coordinates are not
// checked, so they must lie on the screen and a frame must have been shown.
uint8_t shown_pixel(int x, int y) {
  return platform::display_last_frame().pixels[static_cast<size_t>(y * 640 + x)];
}

// Gives each test its own directory of copied files, a CD player with an empty log, default
// options and a town as the current step. Tests set the globals they care about after SetUp, then
// call run() and look at the globals, the last frame, the CD log or the options file.
class OptionsScreen : public test::GameDisplayTest {
 protected:
  void SetUp() override {
    test::GameDisplayTest::SetUp();
    const fs::path from = data_dir();
    for (const char* name : {"tdata/option.spr", "cursor.spr", "stmenu.col"}) {
      // tdata/option.spr lies in a subdirectory, which must exist before the copy.
      fs::create_directories((dir_.path() / name).parent_path());
      fs::copy_file(from / name, dir_.path() / name);
    }
    fs::create_directories(dir_.path() / "music");
    for (int t = 1; t <= 7; ++t) {
      const std::string track = "music/track0" + std::to_string(t) + ".wav";
      fs::copy_file(from / track, dir_.path() / track);
    }
    app->create_cd_player();
    // Cleared after the player is created, so that a test's log holds only what happens from here
    // on.
    platform::cd_clear_log();
    reset_options_state();
    // A town is the default because the music button asks for tracks only there; a test for
    // another kind of step overrides it.
    current_step = first_step_of_kind(STEP_TOWN);
    load_palette("stmenu.col");
    load_rle_image_file("cursor.spr", 0);
    fill_back_buffer(BACKDROP_COLOUR);
  }
  void TearDown() override {
    // Slot 0 holds the cursor picture loaded in SetUp. The base class is torn down last, in the
    // reverse of the set-up order.
    free_image_block(0);
    clear_pressed_button();
    reset_game_flow_state();
    test::GameDisplayTest::TearDown();
  }
  static void fill_back_buffer(uint8_t colour) {
    BackBufferLock lock;
    // A failed assertion leaves only this function; SetUp would still continue after it.
    ASSERT_TRUE(lock.ok());
    std::fill(lock.view().pixels, lock.view().pixels + lock.view().size(), colour);
  }
  // Runs the screen over the script; the script should end it.
  static void run(const std::string& script) {
    // The script must be in place first, because the screen runs until a right click or OK in the
    // script closes it.
    test::run_script(script);
    run_options_screen();
  }
  // An empty result stands for a file that was not written, which the brightness test relies on.
  std::vector<uint8_t> options_file() const {
    std::vector<unsigned char> bytes = dir_.read(OPTIONS_FILE);
    return {bytes.begin(), bytes.end()};
  }
  test::TempDir dir_;
};

// Both corners of a button belong to it. Music on covers x 310 to 337 and y 171 to 184, so (337,
// 184) hits and (338, 184) misses.
TEST_F(OptionsScreen, TheRectanglesAreInclusive) {
  struct Case {
    int x, y;
    OptionControl control;
  };
  const Case cases[] = {
      {310, 171, OPTION_MUSIC_ON},
      {337, 184, OPTION_MUSIC_ON},
      {338, 184, OPTION_NONE},
      {390, 171, OPTION_MUSIC_OFF},
      {417, 184, OPTION_MUSIC_OFF},
      {389, 171, OPTION_NONE},
      {310, 209, OPTION_EFFECTS_ON},
      {337, 222, OPTION_EFFECTS_ON},
      {310, 223, OPTION_NONE},
      {390, 209, OPTION_EFFECTS_OFF},
      {417, 222, OPTION_EFFECTS_OFF},
      {400, 208, OPTION_NONE},
      {310, 248, OPTION_WALK_ON},
      {337, 261, OPTION_WALK_ON},
      {309, 250, OPTION_NONE},
      {390, 248, OPTION_WALK_OFF},
      {417, 261, OPTION_WALK_OFF},
      {418, 261, OPTION_NONE},
      {199, 316, OPTION_BRIGHTNESS_DOWN},
      {208, 329, OPTION_BRIGHTNESS_DOWN},
      {209, 320, OPTION_NONE},
      {433, 316, OPTION_BRIGHTNESS_UP},
      {442, 329, OPTION_BRIGHTNESS_UP},
      {433, 330, OPTION_NONE},
      {296, 378, OPTION_OK},
      {345, 391, OPTION_OK},
      {346, 391, OPTION_NONE},
      {295, 380, OPTION_NONE},
      {0, 0, OPTION_NONE},
      {639, 479, OPTION_NONE},
  };
  for (const Case& c : cases) EXPECT_EQ(option_control_at(c.x, c.y), c.control) << c.x << ", " << c.y;
}

TEST_F(OptionsScreen, TheKnobGoesFrom216To416) {
  // The knob moves two pixels for each unit of brightness around 316: 5 gives 316 + 10 = 326, and
  // -50 gives 216.
  const int cases[][2] = {{-50, 216}, {-45, 226}, {0, 316}, {5, 326}, {45, 406}, {50, 416}};
  for (const auto& c : cases) EXPECT_EQ(brightness_knob_x(c[0]), c[1]) << c[0];
}

TEST_F(OptionsScreen, BrightnessDownElevenTimesStopsAtMinusFiftyWithTheKnobAt216) {
  std::string script = "0 move 600 40\n";
  // A click takes off 5. Ten clicks go from 0 to -50, and the eleventh tests the limit.
  for (int i = 0; i < 11; ++i) script += "+6 click 203 320\n";
  script += "+30 rclick 600 40\n";
  // Taken after SetUp has loaded its palette, so the difference counts only the changes made by
  // the screen.
  const uint64_t palette_changes = platform::display_palette_change_count();
  run(script);
  EXPECT_EQ(brightness, -50);
  EXPECT_EQ(platform::display_palette_change_count() - palette_changes, 11u)
      << "every press applies the palette, the one at the limit too";
  // Each channel of the last colour drops by 50 and stops at 0 instead of wrapping round.
  for (int c = 0; c < 3; ++c)
    EXPECT_EQ(work_palette[255][c], base_palette[255][c] >= 50 ? base_palette[255][c] - 50 : 0);
  EXPECT_EQ(shown_pixel(220, 322), KNOB_COLOUR);
  EXPECT_NE(shown_pixel(320, 322), KNOB_COLOUR) << "the knob is no longer in the middle";
  EXPECT_TRUE(options_file().empty()) << "a right click writes nothing";
}

TEST_F(OptionsScreen, BrightnessUpStopsAtFifty) {
  brightness = 40;
  // The three clicks give 45, 50 and 50 again; the last one is held at the limit.
  run("0 click 437 320\n+6 click 437 320\n+6 click 437 320\n+30 rclick 600 40\n");
  EXPECT_EQ(brightness, 50);
  EXPECT_EQ(shown_pixel(420, 322), KNOB_COLOUR);
}

TEST_F(OptionsScreen, APressedPictureShowsForTwentyFrames) {
  platform::display_keep_frames(true);
  // The 60 frames before the right click leave time for the 20 lit frames to end, so the count is
  // not cut short by the screen closing.
  run("0 move 600 40\n+2 click 203 320\n+60 rclick 600 40\n");
  int lit = 0;
  // The sampled point (203, 318) lies inside the brightness-down button. Frames of another size
  // are skipped before indexing.
  for (const platform::CapturedFrame& f : platform::display_kept_frames())
    if (f.pixels.size() == 640 * 480 && f.pixels[318 * 640 + 203] == LIT_COLOUR) ++lit;
  platform::display_keep_frames(false);
  EXPECT_EQ(lit, BUTTON_PRESS_SHOWN_FRAMES);
  EXPECT_EQ(button_press_frames, 0);
}

TEST_F(OptionsScreen, OkWritesTheOptionsFileAndShowsItsPressedPicture) {
  run("0 click 395 175\n+6 click 203 320\n+6 click 203 320\n+6 click 203 320\n+6 click 395 252\n"
      "+6 click 320 384\n");
  // The bytes are music_off, effects_off, then brightness and unit_walk_animation as 16-bit
  // little-endian numbers. Three clicks down make -15, which is 0xFFF1 and is stored as F1 FF.
  EXPECT_EQ(options_file(), (std::vector<uint8_t>{0x01, 0x00, 0xF1, 0xFF, 0x00, 0x00}));
  EXPECT_EQ(shown_pixel(328, 372), KNOB_COLOUR) << "the knob picture at (324, 365) is the pressed OK";
  EXPECT_EQ(shown_pixel(20, 20), BACKDROP_COLOUR) << "the screen it opened on lies under it";
  EXPECT_EQ(menu_backdrop, nullptr);
  // Closing the screen must release all six of its picture slots.
  for (int slot = OPTION_PICTURE_SLOT; slot < OPTION_PICTURE_SLOT + 6; ++slot)
    EXPECT_EQ(image_pixels[slot], nullptr) << slot;
}

TEST_F(OptionsScreen, ARightClickKeepsTheChangesButNotTheFile) {
  // A file with other contents than the click produces: a save would turn the second byte into 1.
  dir_.write(OPTIONS_FILE, {0x00, 0x00, 0x00, 0x00, 0x01, 0x00});
  run("0 click 395 213\n+6 rclick 320 240\n");
  EXPECT_EQ(effects_off, 1) << "the change stays for this run";
  EXPECT_EQ(options_file(), (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x00, 0x01, 0x00}));
}

TEST_F(OptionsScreen, EachChoiceSetsItsOption) {
  struct Case {
    int x, y;
    uint8_t music, effects;
    int16_t walk;
  };
  const Case cases[] = {
      {395, 213, 0, 1, 1}, {315, 213, 0, 0, 1}, {395, 252, 0, 0, 0},
      {315, 252, 0, 0, 1}, {395, 175, 1, 0, 1}, {315, 175, 0, 0, 1},
  };
  // The options are not reset between rows, so a row starts from the result of the one before.
  // Each off click is followed by its on click, which keeps the expected values simple; reordering
  // rows changes them.
  for (const Case& c : cases) {
    run("0 click " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n+6 rclick 600 40\n");
    EXPECT_EQ(music_off, c.music) << c.x << ", " << c.y;
    EXPECT_EQ(effects_off, c.effects) << c.x << ", " << c.y;
    EXPECT_EQ(unit_walk_animation, c.walk) << c.x << ", " << c.y;
  }
}

TEST_F(OptionsScreen, TheMarksShowTheChoices) {
  // The two sound options store "off" as 1, while the walk animation stores it as 0, so these
  // values mean music off, effects on and walk off.
  music_off = 1;
  effects_off = 0;
  unit_walk_animation = 0;
  run("0 rclick 600 40\n");
  EXPECT_EQ(shown_pixel(400, 177), LIT_COLOUR) << "music: off";
  EXPECT_NE(shown_pixel(320, 177), LIT_COLOUR);
  EXPECT_EQ(shown_pixel(320, 215), LIT_COLOUR) << "effects: on";
  EXPECT_NE(shown_pixel(400, 215), LIT_COLOUR);
  EXPECT_EQ(shown_pixel(400, 254), LIT_COLOUR) << "walk animation: off";
  EXPECT_NE(shown_pixel(320, 254), LIT_COLOUR);
}

TEST_F(OptionsScreen, AValueNeitherZeroNorOneShowsNoMark) {
  // The marks depend on an exact 0 or 1. A plain test for non-zero would light a mark for 2, 255
  // and -1.
  music_off = 2;
  effects_off = 255;
  unit_walk_animation = -1;
  run("0 rclick 600 40\n");
  for (int y : {177, 215, 254}) {
    EXPECT_NE(shown_pixel(320, y), LIT_COLOUR) << "on, row " << y;
    EXPECT_NE(shown_pixel(400, y), LIT_COLOUR) << "off, row " << y;
  }
}

std::vector<platform::CdLogEntry> cd_requests() { return platform::cd_log(); }

TEST_F(OptionsScreen, MusicOnInATownAsksForTheTownsPairAgain) {
  play_cd_track_pair(4, 5);  // as the town does when it starts
  ASSERT_EQ(app->cd_player->current_track, 4);
  // Drops the play request made just above, so that the log shows only what the screen asks for.
  platform::cd_clear_log();
  run("0 click 320 175\n+6 rclick 600 40\n");
  EXPECT_TRUE(cd_requests().empty()) << "the track already playing is not started again";
  EXPECT_EQ(cd_track_pair[0], 4);
  EXPECT_EQ(cd_track_pair[1], 5);

  // Switching off first stops the CD, so switching on has to start the pair's first track again.
  // The log was still empty here and needs no second clearing.
  run("0 click 400 175\n+6 click 320 175\n+6 rclick 600 40\n");
  const std::vector<platform::CdLogEntry> log = cd_requests();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].event, platform::CdEvent::stop);
  EXPECT_EQ(log[1].event, platform::CdEvent::play);
  EXPECT_EQ(log[1].track, 4);
  EXPECT_EQ(music_off, 0);
}

TEST_F(OptionsScreen, MusicOnOutsideATownStartsNothing) {
  current_step = first_step_of_kind(STEP_EVENT);
  music_off = 1;
  // The pair is set directly, without playing it, so even a known pair must not be started outside
  // a town.
  cd_track_pair[0] = cd_track_pair[1] = 4;
  run("0 click 320 175\n+6 rclick 600 40\n");
  EXPECT_EQ(music_off, 0);
  EXPECT_TRUE(cd_requests().empty());
}

TEST_F(OptionsScreen, MusicOffWhileOffLeavesTheCdAlone) {
  play_cd_track_pair(4, 5);
  // Set behind the player's back while track 4 plays: a click on the choice already made must not
  // send a stop.
  music_off = 1;
  platform::cd_clear_log();
  run("0 click 400 175\n+6 rclick 600 40\n");
  EXPECT_TRUE(cd_requests().empty());
  EXPECT_EQ(app->cd_player->current_track, 4);
  EXPECT_EQ(music_off, 1);
}

// Needs no display, since the countdown is plain global state. The count returns the pressed
// button's number for 20 calls and then 0; clearing it leaves nothing for later tests.
TEST(PressedButton, ShowsForTwentyFramesFromThePress) {
  press_button(2);
  for (int frame = 1; frame <= BUTTON_PRESS_SHOWN_FRAMES; ++frame)
    EXPECT_EQ(count_pressed_button_frame(), 2) << "frame " << frame;
  EXPECT_EQ(count_pressed_button_frame(), 0);
  EXPECT_EQ(button_press_frames, 0);
  clear_pressed_button();
  EXPECT_EQ(count_pressed_button_frame(), 0);
}

}  // namespace
