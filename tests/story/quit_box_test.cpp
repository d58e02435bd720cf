// The quit box in-process on the headless display with the data set's pictures: a button is
// chosen by pressing on it and releasing on it, Alt+F4 inside the box is ignored, and the box
// leaves the mouse, the slots and the exit key mode as it found them.

#include "story/quit_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/game_flow.h"
#include "devices/application.h"
#include "devices/window_messages.h"
#include "edition.h"
#include "engine/back_buffer.h"
#include "engine/image_slots.h"
#include "engine/palette.h"
#include "engine/screen_buffer.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "story/cursor_glide.h"
#include "support/headless_platform.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr uint8_t LIT_COLOUR = 196 + 12;  // gold, the data set's lit buttons
// Points on the data set's buttons and beside them.
const char* const ON_QUIT = "240 275";
const char* const ON_STAY = "390 275";
const char* const ON_NEITHER = "320 420";

class QuitBox : public test::GameDisplayTest {
 protected:
  void SetUp() override {
    if constexpr (kKoreanEdition) GTEST_SKIP() << "the Korean edition's Alt+F4 ends the program at once";
    test::GameDisplayTest::SetUp();
    const fs::path from = TALV_DATA_DIR_EN;
    for (const char* name : {"exitwin.spr", "cursor.spr", "stmenu.col"})
      fs::copy_file(from / name, dir_.path() / name);
    load_palette("stmenu.col");
    mouse_x = 500;
    mouse_y = 400;
    exit_key_mode = 1;
    exit_confirm_hook = run_exit_confirm_dialog;  // as the program entry sets it
  }
  void TearDown() override {
    if constexpr (kKoreanEdition) return;
    reset_window_messages_state();
    reset_game_flow_state();
    test::GameDisplayTest::TearDown();
  }
  // The box's gestures begin once the cursor has glided in (35 frames from (500, 400)).
  static std::string after_glide(const std::string& gestures) { return "60 move 100 100\n" + gestures; }
  static std::string press_release(const char* press_at, const char* release_at) {
    return std::string("+5 move ") + press_at + "\n+5 ldown\n+5 move " + release_at + "\n+5 lup\n";
  }
  test::TempDir dir_;
};

TEST_F(QuitBox, AButtonIsChosenByReleasingOnTheButtonPressed) {
  struct Case {
    std::string gestures;
    uint8_t choice;
  };
  const Case cases[] = {
      {press_release(ON_QUIT, ON_QUIT), QUIT_BOX_QUIT},
      {press_release(ON_STAY, ON_STAY), QUIT_BOX_STAY},
      {press_release(ON_QUIT, ON_STAY), QUIT_BOX_STAY},  // dragged onto the second
      {press_release(ON_STAY, ON_QUIT), QUIT_BOX_QUIT},
      // Released outside both: nothing is chosen and the box stays for the next press.
      {press_release(ON_QUIT, ON_NEITHER) + press_release(ON_QUIT, ON_QUIT), QUIT_BOX_QUIT},
      {press_release(ON_NEITHER, ON_NEITHER) + press_release(ON_STAY, ON_STAY), QUIT_BOX_STAY},
      // A right press does not choose.
      {std::string("+5 move ") + ON_QUIT + "\n+5 rdown\n+5 rup\n" + press_release(ON_STAY, ON_STAY),
       QUIT_BOX_STAY},
  };
  for (const Case& c : cases) {
    test::run_script(after_glide(c.gestures));
    EXPECT_EQ(run_exit_confirm_dialog(), c.choice) << c.gestures;
    EXPECT_EQ(mouse_x, 500) << "the cursor glided back";
    EXPECT_EQ(mouse_y, 400);
    EXPECT_EQ(mouse_button, 0);
    EXPECT_EQ(cursor_glide_active, 0);
    EXPECT_EQ(exit_key_mode, 1);
    for (int slot = QUIT_BOX_FIRST_SLOT; slot < QUIT_BOX_FIRST_SLOT + 4; ++slot)
      EXPECT_EQ(image_pixels[slot], nullptr) << slot;
  }
}

TEST_F(QuitBox, TheScreenUnderTheBoxGetsItsWorkBufferBack) {
  // A battle's effect or a menu keeps its frozen backdrop there: no ghost of the box may stay.
  for (int i = 0; i < 640 * 480; ++i) screen_buffer[i] = static_cast<uint8_t>(4 + i % 200);
  const std::vector<uint8_t> before(screen_buffer, screen_buffer + 640 * 480);
  test::run_script(after_glide(press_release(ON_STAY, ON_STAY)));
  EXPECT_EQ(run_exit_confirm_dialog(), QUIT_BOX_STAY);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), screen_buffer));
}

TEST_F(QuitBox, TheButtonPressedIsLitWhileHeldOverIt) {
  platform::display_keep_frames(true);
  test::run_script(after_glide(std::string("+5 move ") + ON_QUIT + "\n+5 ldown\n+10 move " + ON_NEITHER +
                               "\n+10 move " + ON_STAY + "\n+10 lup\n"));
  EXPECT_EQ(run_exit_confirm_dialog(), QUIT_BOX_STAY);
  int quit_lit = 0, stay_lit = 0, both = 0;
  for (const platform::CapturedFrame& f : platform::display_kept_frames()) {
    if (f.pixels.size() != 640 * 480) continue;
    const bool q = f.pixels[258 * 640 + 190] == LIT_COLOUR;
    const bool s = f.pixels[258 * 640 + 340] == LIT_COLOUR;
    quit_lit += q;
    stay_lit += s;
    both += q && s;
  }
  platform::display_keep_frames(false);
  EXPECT_GE(quit_lit, 5);
  EXPECT_GE(stay_lit, 5);
  EXPECT_EQ(both, 0);
}

TEST_F(QuitBox, TheCursorGlidesInToThePointBetweenTheButtons) {
  platform::display_keep_frames(true);
  test::run_script(after_glide(press_release(ON_STAY, ON_STAY)));
  EXPECT_EQ(run_exit_confirm_dialog(), QUIT_BOX_STAY);
  const std::vector<platform::CapturedFrame> frames = platform::display_kept_frames();
  platform::display_keep_frames(false);
  ASSERT_FALSE(frames.empty());
  // The glide from (500, 400) is over after some 35 presents; the script's first move comes
  // 60 frames in. In between the cursor rests where the glide took it.
  const platform::CapturedFrame* resting = nullptr;
  for (const platform::CapturedFrame& f : frames)
    if (f.present_index == frames.front().present_index + 45) resting = &f;
  ASSERT_NE(resting, nullptr);

  // The cursor's pixels drawn at (260, 250) on a screen of colour 0.
  const int cursor_slot = 8;
  load_rle_image_file("cursor.spr", cursor_slot);
  {
    BackBufferLock lock;
    for (int y = 0; y < 480; ++y) std::memset(lock.view().pixels + y * lock.view().pitch, 0, 640);
  }
  blit_image_clipped(260, 250, cursor_slot);
  free_image_block(cursor_slot);
  BackBufferLock lock;
  int opaque = 0;
  for (int y = 250; y < 290; ++y)
    for (int x = 260; x < 300; ++x) {
      const uint8_t p = lock.view().pixels[y * lock.view().pitch + x];
      if (p == 0) continue;
      ++opaque;
      EXPECT_EQ(resting->pixels[static_cast<size_t>(y) * 640 + x], p) << x << ", " << y;
    }
  EXPECT_GT(opaque, 10);
}

TEST_F(QuitBox, TheHitAreasAreTheLitFramesOpaquePixels) {
  load_sprite_file("exitwin.spr", QUIT_BOX_FIRST_SLOT, ALL_FRAMES);
  const int cases[][3] = {{185, 255, 1}, {304, 294, 1}, {184, 260, 0}, {305, 260, 0}, {335, 255, 2},
                          {454, 294, 2}, {455, 294, 0}, {320, 275, 0}, {260, 250, 0}, {0, 0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(quit_box_button_at(c[0], c[1], QUIT_BOX_FIRST_SLOT), c[2]) << c[0] << ", " << c[1];
  for (int slot = QUIT_BOX_FIRST_SLOT; slot < QUIT_BOX_FIRST_SLOT + 3; ++slot) free_image_slot(slot);
}

TEST_F(QuitBox, AltF4InsideTheBoxIsIgnored) {
  test::run_script(after_glide("+5 altf4\n+5 altf4\n" + press_release(ON_STAY, ON_STAY)));
  try {
    EXPECT_EQ(run_exit_confirm_dialog(), QUIT_BOX_STAY);
  } catch (const platform::ProgramExit& e) {
    FAIL() << "the program ended with " << e.code;
  }
  EXPECT_EQ(quit_confirmed, 0);
  EXPECT_EQ(exit_key_mode, 1);
  EXPECT_EQ(platform::current_window(), app->window);
}

// Runs the pump until the program ends; its exit code, or -1 when it did not end.
int exit_code_of_pump(int polls) {
  try {
    for (int i = 0; i < polls; ++i) pump_messages();
  } catch (const platform::ProgramExit& e) {
    return e.code;
  }
  return -1;
}

TEST_F(QuitBox, ThroughTheWindowProcedureQuitEndsTheProgramAndStayGoesOn) {
  test::run_script("0 altf4\n" + after_glide(press_release(ON_QUIT, ON_QUIT)));
  EXPECT_EQ(exit_code_of_pump(10), 1);
  EXPECT_EQ(quit_confirmed, 1);

  quit_confirmed = 0;
  exit_key_mode = 1;
  test::run_script("0 altf4\n" + after_glide(press_release(ON_STAY, ON_STAY)));
  EXPECT_EQ(exit_code_of_pump(10), -1);
  EXPECT_EQ(quit_confirmed, 0);
  EXPECT_EQ(platform::current_window(), app->window);
  EXPECT_EQ(exit_key_mode, 1);
}

}  // namespace
