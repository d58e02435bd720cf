/*
 * Puts the process-wide platform settings, input script and application object into a known state
 * around a test. The display fixture resets the platform before it opens the display, and closes
 * the display before it resets again.
 */
#include "support/headless_platform.h"

#include "devices/application.h"
#include "devices/window_messages.h"
#include "engine/screen_buffer.h"
#include "platform/platform.h"

namespace test {

void reset_headless_platform(int max_idle_frames) {
  // Built from defaults, so a video memory size set for an earlier display does not carry over.
  platform::Settings s;
  s.backend = platform::Backend::headless;
  s.max_idle_frames = max_idle_frames;
  platform::configure(s);
  platform::set_exit_throws(true);
  platform::reset_for_tests();
  platform::set_input_script({});
}

void run_script(const std::string& text) {
  std::vector<platform::ScriptEvent> events;
  std::string error;
  // A bad line returns from this function only; the running script stays and the caller carries
  // on.
  ASSERT_TRUE(platform::parse_input_script(text, &events, &error)) << error;
  platform::set_input_script(std::move(events));
}

void queue_script(const std::string& text) {
  std::vector<platform::ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(platform::parse_input_script(text, &events, &error)) << error;
  platform::queue_script_events(events);
}

namespace {

void open_game_display(uint32_t video_memory) {
  // Starts from the current settings, so the headless backend and idle limit set by the reset stay
  // in force.
  platform::Settings s = platform::settings();
  s.video_memory = video_memory;
  platform::configure(s);
  reset_window_messages_state();
  app = new GameApplication();
  app->create_display(1, handle_window_message);
  allocate_screen_buffer();
}

void close_game_display() {
  delete app;
  app = nullptr;
  free_screen_buffer();
}

}  // namespace

void GameDisplayTest::SetUp() {
  reset_headless_platform();
  open_game_display(8u << 20);
}

void GameDisplayTest::TearDown() {
  close_game_display();
  reset_headless_platform();
}

void GameDisplayTest::reopen_with_video_memory(uint32_t bytes) {
  close_game_display();
  reset_headless_platform();
  open_game_display(bytes);
}

}  // namespace test
