/*
 * Covers scripted input from text to effect: a script is parsed into events with frame numbers,
 * the events arrive as the game polls or presents, and a recorded run is played back as a script.
 * The parser tests look only at the event list. The delivery tests use a headless window with a
 * flip chain, where script time moves with presents and also with polls that present nothing.
 * Settings and script state are global to the platform, which is why several tests restore or
 * reset them before they end.
 */
#include "platform/script.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "support/headless_platform.h"
#include "support/temp_dir.h"

namespace {

using platform::ScriptAction;
using platform::ScriptEvent;

TEST(InputScript, ParsesEveryEventKind) {
  const char* text =
      "# a comment\n"
      "0 move 10 20\n"
      "+5 click 639 479   # after a move\n"
      "10 key esc down\n"
      "10 key F12 up\n"
      "12 press A 4\n"
      "20 altf4\n"
      "21 focus lost\n"
      "+1 focus gained\n"
      "30 rclick 0 0\n"
      "40 ldown\n"
      "41 lup\n";
  std::vector<ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(platform::parse_input_script(text, &events, &error)) << error;
  // One line can give several events. The click at +5 counts from frame 0 and gives a move and a
  // press at 5 and a release at 7; press A 4 at frame 12 releases at 16. A click's move comes
  // first, so the button goes down at the new position.
  struct Expected {
    uint64_t frame;
    ScriptAction action;
  } expected[] = {
      {0, ScriptAction::move},        {5, ScriptAction::move},          {5, ScriptAction::left_down},
      {7, ScriptAction::left_up},     {10, ScriptAction::key_down},     {10, ScriptAction::key_up},
      {12, ScriptAction::key_down},   {16, ScriptAction::key_up},       {20, ScriptAction::alt_f4},
      {21, ScriptAction::focus_lost}, {22, ScriptAction::focus_gained}, {30, ScriptAction::move},
      {30, ScriptAction::right_down}, {32, ScriptAction::right_up},     {40, ScriptAction::left_down},
      {41, ScriptAction::left_up}};
  ASSERT_EQ(events.size(), std::size(expected));
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].frame, expected[i].frame) << i;
    EXPECT_EQ(events[i].action, expected[i].action) << i;
  }
  EXPECT_EQ(events[1].x, 639);
  EXPECT_EQ(events[4].key, platform::KEY_ESCAPE);
  EXPECT_EQ(events[5].key, platform::KEY_F12);
  EXPECT_EQ(events[6].key, 'A');
}

TEST(InputScript, MarkerLinesStartSectionsThatCountFromTheirMarker) {
  const char* text =
      "5 move 1 1\n"
      "@title+10 click 318 334\n"
      "+4 press F6\n"
      "@step3 ldown\n"
      "+1 lup\n";
  std::vector<ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(platform::parse_input_script(text, &events, &error)) << error;
  // An offset counts from the frame of the line before, not from the last event that line
  // produced: the click at 10 releases at 12, yet +4 lands on 14, not 16. Frames start again at
  // each marker, so @step3 without an offset means frame 0. Section 0 holds what comes before the
  // first marker.
  struct Expected {
    uint64_t frame;
    int section;
    const char* marker;
    ScriptAction action;
  } expected[] = {{5, 0, "", ScriptAction::move},
                  {10, 1, "title", ScriptAction::move},
                  {10, 1, "title", ScriptAction::left_down},
                  {12, 1, "title", ScriptAction::left_up},
                  {14, 1, "title", ScriptAction::key_down},
                  {16, 1, "title", ScriptAction::key_up},
                  {0, 2, "step3", ScriptAction::left_down},
                  {1, 2, "step3", ScriptAction::left_up}};
  ASSERT_EQ(events.size(), std::size(expected));
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].frame, expected[i].frame) << i;
    EXPECT_EQ(events[i].section, expected[i].section) << i;
    EXPECT_EQ(events[i].marker, expected[i].marker) << i;
    EXPECT_EQ(events[i].action, expected[i].action) << i;
  }
}

TEST(InputScript, BadLinesAreReportedWithTheirNumber) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"0 move 10\n", "line 1: move needs X"},
      {"\n0 move 640 0\n", "line 2: move needs X"},
      {"x move 1 1\n", "line 1: bad frame"},
      {"10 ldown\n5 lup\n", "line 2: frames must not go back"},
      {"0 key F13 down\n", "line 1: unknown key"},
      {"0 key A sideways\n", "line 1: key needs down or up"},
      {"0 jump\n", "line 1: unknown event"},
      {"0\n", "line 1: an event needs"},
      {"0 press A 0\n", "line 1: bad frame count"},
      {"0 focus maybe\n", "line 1: focus needs"},
      {"@ ldown\n", "line 1: a marker needs a name"},
      {"@step1+x ldown\n", "line 1: bad frame"},
      {"@title ldown\n10 lup\n", "line 2: absolute frames only before the first marker"},
  };
  for (const Case& c : cases) {
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_FALSE(platform::parse_input_script(c.text, &events, &error)) << c.text;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave " << error;
  }
}

intptr_t plain_proc(platform::WindowHandle w, platform::MessageId id, uintptr_t wp, intptr_t lp) {
  return platform::default_window_proc(w, id, wp, lp);
}

class ScriptDelivery : public test::HeadlessTest {
 protected:
  void SetUp() override {
    // Has to come first: the window and flip chain below are made on the platform that the base
    // class prepares.
    test::HeadlessTest::SetUp();
    window = platform::create_window("Talvorn", plain_proc);
    platform::display_set_exclusive(window);
    platform::display_set_mode(640, 480, 8);
    platform::display_create_flip_chain(2);
  }
  static void set_max_idle_frames(int frames) {
    // configure takes a whole Settings, so the current one is copied and changed; a fresh one
    // would lose the other values.
    platform::Settings s = platform::settings();
    s.max_idle_frames = frames;
    platform::configure(s);
  }
  platform::WindowHandle window = 0;
};

TEST_F(ScriptDelivery, EventsArriveOnceTheirFrameIsPresented) {
  test::run_script("3 key SPACE down\n");
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_FALSE(platform::is_key_down(platform::KEY_SPACE)) << frame;
    platform::display_flip();
  }
  EXPECT_TRUE(platform::is_key_down(platform::KEY_SPACE));
}

TEST_F(ScriptDelivery, WaitingWithoutPresentingStillReachesTheNextInput) {
  // No frame is presented, so only the polling can bring frame 600 closer. At 60 frames a second
  // that is 10000 ms, which the clock has to show too, while the present count stays 0.
  test::run_script("600 key F1 down\n");
  int polls = 0;
  while (!platform::is_key_down(platform::KEY_F1)) ++polls;
  EXPECT_LT(polls, 1000) << "time jumped to the scripted key";
  EXPECT_GE(platform::ticks_ms(), 10000u);
  EXPECT_EQ(platform::display_present_count(), 0u);
}

TEST_F(ScriptDelivery, PollingWithoutPresentingMovesTheClock) {
  // Unsigned subtraction gives the right elapsed time even if the tick count wraps. If polling did
  // not move the clock, the loop would not end, so a failure here shows as a hang.
  uint32_t start = platform::ticks_ms();
  while (platform::ticks_ms() - start < 5000) platform::peek_message();
  SUCCEED() << "a timed wait without presents ends";
}

TEST_F(ScriptDelivery, AnExhaustedScriptFailsTheRunInsteadOfHanging) {
  set_max_idle_frames(120);
  test::run_script("10 move 5 5\n");
  // Nothing in the script presses F1, so the loop can end only through the ProgramExit raised at
  // the idle limit. Its 120 frames at 60 a second are the 2000 ms checked below.
  try {
    for (;;) platform::is_key_down(platform::KEY_F1);
    FAIL() << "the wait never ends";
  } catch (const platform::ProgramExit& e) {
    EXPECT_EQ(e.code, 3);
  }
  EXPECT_GE(platform::ticks_ms(), 2000u);
}

TEST_F(ScriptDelivery, AnExhaustedScriptAlsoEndsARunThatPresents) {
  set_max_idle_frames(50);
  test::run_script("");
  int frames = 0;
  try {
    for (;; ++frames) platform::display_flip();
  } catch (const platform::ProgramExit& e) {
    EXPECT_EQ(e.code, 3);
  }
  // The count goes up only after a flip that returned. The 50th flip throws, which leaves 49;
  // presenting does not count as input and so does not put off the limit.
  EXPECT_EQ(frames, 49);
}

TEST_F(ScriptDelivery, ASectionWaitsForItsMarkerAndDropsWhatTheSectionBeforeLeft) {
  test::run_script(
      "@one+2 key SPACE down\n"
      "+100 key A down\n"  // never reached: marker two comes first
      "+1 key SPACE up\n"
      "@two+1 key B down\n");
  for (int frame = 0; frame < 10; ++frame) platform::display_flip();
  EXPECT_FALSE(platform::is_key_down(platform::KEY_SPACE)) << "waits for its marker";
  // An early marker is ignored, not saved. If it were saved, section two would take over as soon
  // as section one began, and SPACE would not go down two frames later.
  platform::announce_script_marker("two");  // not the marker the next section waits for
  platform::announce_script_marker("one");
  platform::display_flip();
  EXPECT_FALSE(platform::is_key_down(platform::KEY_SPACE));
  platform::display_flip();
  EXPECT_TRUE(platform::is_key_down(platform::KEY_SPACE)) << "two frames after the marker";
  // The release of SPACE was due at 2 + 100 + 1 = 103, in the part that is dropped. It comes at
  // once, before the next flip, so the key does not stay held into section two.
  platform::announce_script_marker("two");
  EXPECT_FALSE(platform::is_key_down(platform::KEY_SPACE)) << "the dropped section's release still comes";
  platform::display_flip();
  EXPECT_TRUE(platform::is_key_down('B'));
  EXPECT_FALSE(platform::is_key_down('A')) << "dropped";
}

TEST_F(ScriptDelivery, AMarkerThatNeverComesFailsTheRun) {
  set_max_idle_frames(60);
  test::run_script("@never key SPACE down\n");
  // Waiting for a marker counts as idle, so the limit ends the run although the script still has
  // an event to give.
  int frames = 0;
  try {
    for (;; ++frames) platform::display_flip();
  } catch (const platform::ProgramExit& e) {
    EXPECT_EQ(e.code, 3);
  }
  EXPECT_LT(frames, 100);
}

// A folder opens as a stream and reads as nothing; it is a script that cannot be read, not an
// empty one that would run the game unattended.
TEST_F(ScriptDelivery, AFolderGivenAsTheScriptEndsTheRunWithExitCode2) {
  test::TempDir dir;
  const platform::Settings saved = platform::settings();
  for (const std::string& path : {dir.path().string(), (dir.path() / "none.txt").string()}) {
    platform::Settings s = saved;
    s.input_script = path;
    platform::configure(s);
    // The script is read at the first poll after a reset, so each path needs its own. A code still
    // at -1 means that no exit came.
    platform::reset_for_tests();
    int code = -1;
    try {
      platform::is_key_down(platform::KEY_F1);
    } catch (const platform::ProgramExit& e) {
      code = e.code;
    }
    EXPECT_EQ(code, 2) << path;
  }
  platform::configure(saved);
  platform::reset_for_tests();
}

// A small game that waits for keys without presenting, presents and announces markers; the
// autoplay's kind of hook plays it by watching it. What it saw, frame by frame.
std::vector<std::string> play_small_game() {
  std::vector<std::string> seen;
  for (int frame = 0; frame < 160; ++frame) {
    if (frame == 20) platform::announce_script_marker("one");
    if (frame == 90) platform::announce_script_marker("two");
    // At frames 30, 70, 110 and 150 the game waits for a press and then for the release. It polls
    // without presenting, so script ticks run on while the frame count stands still.
    if (frame % 40 == 30) {
      while (!platform::is_key_down(platform::KEY_SPACE)) {
      }
      while (platform::is_key_down(platform::KEY_SPACE)) {
      }
    }
    std::string line = std::to_string(platform::script_tick());
    platform::Message m;
    // Peeking first means get_message is called only when a message is there. What exceeds four
    // stays for the next frame.
    for (int i = 0; i < 4 && platform::peek_message() && platform::get_message(&m); ++i)
      line += " " + std::to_string(static_cast<int>(m.id)) + ":" + std::to_string(m.lparam);
    seen.push_back(line + (platform::is_key_down('A') ? " A" : ""));
    platform::display_flip();
  }
  return seen;
}

// The hook's memory between polls. The flag lets one SPACE press be queued per stretch of 40
// ticks, however often the game polls in it: it is set past tick 28 of the stretch and cleared
// early in the next.
bool waiting_for_space = false;
uint64_t next_click = 0;
void watch_small_game() {
  // Space for every wait (the game polls it), a click now and then, A on every 7th tick.
  const uint64_t tick = platform::script_tick();
  if (!waiting_for_space && !platform::is_key_down(platform::KEY_SPACE) && tick % 40 > 28) {
    waiting_for_space = true;
    test::queue_script("3 press SPACE\n");
  }
  if (tick % 40 < 28) waiting_for_space = false;
  if (tick >= next_click) {
    // Clicks are at least 13 ticks apart, and the remainders keep them below x 600 and y 400,
    // inside the 640 by 480 screen. A goes only with a click whose tick divides by 7: one at tick
    // 91 brings it, one at tick 13 does not.
    next_click = tick + 13;
    test::queue_script("0 click " + std::to_string(tick % 600) + " " + std::to_string(tick % 400) + "\n" +
                       (tick % 7 == 0 ? "+1 press A 3\n" : ""));
  }
}

TEST_F(ScriptDelivery, ARecordedRunReplaysToTheSameStateFrameByFrame) {
  test::TempDir dir;
  const platform::Settings saved = platform::settings();
  platform::Settings s = saved;
  s.record_file = (dir.path() / "record.txt").string();
  platform::configure(s);                    // read when the first input is written
  test::run_script("1099511627776 wait\n");  // something waits far ahead, as in the replay
  platform::set_poll_hook(watch_small_game);
  const std::vector<std::string> recorded = play_small_game();
  // Recording is turned off before the replay, which would otherwise be recorded as well, and the
  // record has to be closed before it is read below.
  platform::configure(saved);
  platform::reset_for_tests();  // closes the record

  SetUp();
  std::ifstream in(dir.path() / "record.txt");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A marker is recorded even when no input falls on it, so the replay's sections start at the
  // same announcements. Presses are stored as separate downs and ups: the hook queues press A 3,
  // and the record holds key A up.
  EXPECT_NE(text.find("@one+0 wait\n"), std::string::npos) << text;
  EXPECT_NE(text.find("key SPACE down"), std::string::npos) << text;
  EXPECT_NE(text.find("key A up"), std::string::npos) << text;
  test::run_script(text);
  const std::vector<std::string> replayed = play_small_game();
  ASSERT_EQ(replayed.size(), recorded.size());
  for (size_t i = 0; i < recorded.size(); ++i)
    ASSERT_EQ(replayed[i], recorded[i]) << "frame " << i << "\n" << text;
}

// A demo played in the window: the script's keys and buttons are held as the game polls them,
// as headless, while no real key is down.
TEST(InputScript, UnderSdlTheScriptsKeysAndButtonsAreHeldToo) {
  test::reset_headless_platform();
  platform::Settings s = platform::settings();
  s.backend = platform::Backend::sdl;
  platform::configure(s);
  // All four lines belong to frame 0 and have arrived by the first poll, with nothing presented.
  // The right button goes down and up within that frame and so reads as released.
  test::run_script("0 key SPACE down\n0 ldown\n0 rdown\n0 rup\n");
  EXPECT_TRUE(platform::is_key_down(platform::KEY_SPACE));
  EXPECT_TRUE(platform::is_key_down(platform::KEY_LBUTTON));
  EXPECT_FALSE(platform::is_key_down(platform::KEY_RBUTTON)) << "released again";
  EXPECT_FALSE(platform::is_key_down(platform::KEY_ESCAPE)) << "never pressed";
  // The choice of backend is global and must not outlast this test.
  test::reset_headless_platform();
}

}  // namespace
