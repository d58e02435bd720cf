/*
 * Feeds window messages to the game's pump on the headless platform and checks the state they
 * leave behind. Input is posted straight to the window, passed to the handler, or queued by a
 * script whose lines begin with a frame number. The tests then pump or poll and read shared
 * globals such as mouse_button, window_active and quit_confirmed. The fixture therefore resets the
 * game flow state on both sides of a test. An end of the program arrives as a ProgramExit
 * exception, which the tests catch to read its code.
 */
#include "devices/window_messages.h"

#include <gtest/gtest.h>

#include "data/game_flow.h"
#include "devices/application.h"
#include "edition.h"
#include "engine/back_buffer.h"
#include "engine/palette.h"
#include "engine/screen_buffer.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "support/headless_platform.h"

namespace {

using platform::MessageId;

class WindowMessagesTest : public test::GameDisplayTest {
 protected:
  void SetUp() override {
    test::GameDisplayTest::SetUp();
    reset_game_flow_state();
  }
  // Undoes SetUp in reverse, so the reset runs while the base fixture's display still stands.
  void TearDown() override {
    reset_game_flow_state();
    test::GameDisplayTest::TearDown();
  }
  static void post(MessageId id, uintptr_t wparam = 0, intptr_t lparam = 0) {
    platform::post_message(app->window, id, wparam, lparam);
  }
  // Runs the pump until the exit; the code, or -1 when it did not end.
  static int exit_code_of_pump(int polls) {
    try {
      // A pump takes one message, so polls must cover whatever is queued ahead of the exit; the
      // bound also lets a test prove that no exit comes.
      for (int i = 0; i < polls; ++i) pump_messages();
    } catch (const platform::ProgramExit& e) {
      return e.code;
    }
    return -1;
  }
};

TEST_F(WindowMessagesTest, PollClickReportsNewPressesOnly) {
  struct Step {
    MessageId message;
    int16_t click;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"a press and its release take two polls",
       {{MessageId::left_down, 1}, {MessageId::left_up, 0}, {MessageId::none, 0}}},
      {"a held button reports one click",
       {{MessageId::left_down, 1}, {MessageId::none, 0}, {MessageId::none, 0}}},
      {"a right press while the left is held gives 2",
       {{MessageId::left_down, 1},
        {MessageId::right_down, 2},
        {MessageId::right_up, 0},
        {MessageId::left_up, 0}}},
      {"a right click", {{MessageId::right_down, 2}, {MessageId::right_up, 0}}},
  };
  for (const Case& c : cases) {
    // The held-button case ends without a release, so a stale 1 would otherwise hide the next
    // case's left press.
    mouse_button = 0;
    for (const Step& s : c.steps) {
      // A step of none polls with nothing new posted, which shows that a button still down is not
      // counted twice.
      if (s.message != MessageId::none) post(s.message);
      EXPECT_EQ(poll_click(), s.click) << c.name;
    }
  }
}

// A poll reports a press only when its own pump takes the message in. Here the button is already 1
// when poll_click starts, so it sees no change.
TEST_F(WindowMessagesTest, APressTakenByAPlainPumpIsNotReportedByTheNextPoll) {
  post(MessageId::left_down);
  pump_messages();
  EXPECT_EQ(mouse_button, 1);
  EXPECT_EQ(poll_click(), 0);
}

TEST_F(WindowMessagesTest, MouseMovesSetThePosition) {
  test::run_script("0 move 639 0\n");
  poll_click();
  EXPECT_EQ(mouse_x, 639);
  EXPECT_EQ(mouse_y, 0);
}

TEST_F(WindowMessagesTest, OnePumpHandlesOneMessage) {
  post(MessageId::left_down);
  post(MessageId::left_up);
  // If one pump emptied the queue, the release would follow at once and a quick click would never
  // be seen as 1.
  pump_messages();
  EXPECT_EQ(mouse_button, 1);
  pump_messages();
  EXPECT_EQ(mouse_button, 0);
}

TEST_F(WindowMessagesTest, AltF4EndsTheProgramWithCodeOne) {
  test::run_script("0 altf4\n");
  EXPECT_EQ(exit_code_of_pump(10), 1);
  EXPECT_EQ(quit_confirmed, 1);
}

TEST_F(WindowMessagesTest, AltF4IsSwallowedInExitKeyModeTwo) {
  exit_key_mode = 2;
  test::run_script("0 altf4\n");
  if constexpr (kKoreanEdition) {
    EXPECT_EQ(exit_code_of_pump(10), 1) << "the Korean edition has no exit key mode";
  } else {
    // Ten pumps return normally, hence -1, and the window stays open.
    EXPECT_EQ(exit_code_of_pump(10), -1);
    EXPECT_EQ(quit_confirmed, 0);
    EXPECT_EQ(platform::current_window(), app->window);
  }
}

TEST_F(WindowMessagesTest, OtherSystemCommandsMakeTheWindowActive) {
  window_active = 0;
  handle_window_message(app->window, MessageId::sys_command, 0xF020, 0);
  EXPECT_EQ(window_active, 1);
}

TEST_F(WindowMessagesTest, TheFocusWaitEndsOnFocusGainOrAHeldF2) {
  for (const char* script : {"0 focus lost\n30 focus gained\n", "0 focus lost\n30 key F2 down\n"}) {
    test::run_script(script);
    base_palette[3][0] = 120;
    uint64_t presents = platform::display_present_count();
    uint64_t changes = platform::display_palette_change_count();
    // The wait runs inside this single call, which returns only after the event at frame 30. At 60
    // frames a second that is the 500 ms checked below.
    pump_messages();  // the loss, then the wait
    EXPECT_EQ(window_active, 1) << script;
    EXPECT_GE(platform::ticks_ms(), 500u) << script;
    EXPECT_EQ(platform::display_present_count(), presents + 1) << "one frame after the wait";
    EXPECT_EQ(platform::display_palette_change_count(), changes + 1) << "the palette is applied again";
    EXPECT_EQ(platform::display_hardware_palette()[3].red, 120);
    EXPECT_EQ(platform::display_bits_per_pixel(), 8);
  }
}

TEST_F(WindowMessagesTest, TheWindowsEndFreesTheWorkBufferAndQuits) {
  ASSERT_NE(screen_buffer, nullptr);
  // The buffer is freed during this call, with no pump needed; only the quit message is left in
  // the queue.
  platform::destroy_window(app->window);
  EXPECT_EQ(screen_buffer, nullptr);
  platform::Message m;
  EXPECT_FALSE(platform::get_message(&m));
  EXPECT_EQ(m.id, MessageId::quit);
  pump_messages();  // the quit message ends nothing
}

TEST_F(WindowMessagesTest, AFatalMessageBoxEndsTheProgramInOrder) {
  try {
    fatal_message_box(app->window, "File not found!!");
    FAIL() << "the program went on";
  } catch (const platform::ProgramExit& e) {
    EXPECT_EQ(e.code, 1);
  }
  // The window and the work buffer are already gone when the exception gets here, so the teardown
  // comes before the exit.
  EXPECT_EQ(platform::current_window(), 0u);
  EXPECT_EQ(screen_buffer, nullptr);
}

TEST_F(WindowMessagesTest, PresentClearAndFadeWrappers) {
  uint64_t presents = platform::display_present_count();
  present_frame();
  EXPECT_EQ(platform::display_present_count(), presents + 1);
  // Filling with 9 first makes the 0 read afterwards proof that clear_screen wrote.
  app->display->back_buffer->fill(9);
  clear_screen();
  EXPECT_EQ(app->display->back_buffer->bytes()[0], 0);
  for (int i = 0; i < 256; ++i) app->display->display_entries[i] = {50, 50, 50, 0};
  uint64_t changes = platform::display_palette_change_count();
  fade_out_and_clear();
  EXPECT_EQ(platform::display_palette_change_count(), changes + 41);
  EXPECT_EQ(platform::display_hardware_palette()[0].red, 0);
}

TEST_F(WindowMessagesTest, QuerySurfacePitchReadsTheBackBuffer) {
  surface_pitch = 0;
  query_surface_pitch();
  EXPECT_EQ(surface_pitch, 640);
}

TEST_F(WindowMessagesTest, KeysAreThePlatformsKeys) {
  test::run_script("0 key ESC down\n");
  EXPECT_EQ(is_key_down(platform::KEY_ESCAPE), 1);
  EXPECT_EQ(is_key_down(platform::KEY_SPACE), 0);
}

}  // namespace
