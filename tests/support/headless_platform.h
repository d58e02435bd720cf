#pragma once
// Fresh headless platform state for tests that run screens in-process: no window, an empty
// message queue, no keys held, no script, virtual time at 0, and exit_program throwing
// platform::ProgramExit instead of ending the test.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/script.h"

namespace test {

// Resets the platform (see above); max_idle_frames bounds a test that would wait forever.
void reset_headless_platform(int max_idle_frames = 36000);

// Parses the script text (failing the test on a bad line) and makes it the running script,
// its frames counted from now.
void run_script(const std::string& text);
// Parses the script text (failing the test on a bad line) and adds it to the running script,
// its frames counted from the next frame (platform::queue_script_events).
void queue_script(const std::string& text);

// Where a player of the game sends its input: script text to be played from the next frame on.
using InputSink = std::function<void(const std::string& script_text)>;

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_headless_platform(); }
  void TearDown() override { reset_headless_platform(); }
};

// The game's application object with its display open on the headless platform (as the entry
// leaves it), torn down afterwards. The video memory decides the 2- or 3-buffer chain.
class GameDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Tears the display down and opens it again with this much video memory.
  void reopen_with_video_memory(uint32_t bytes);
};

}  // namespace test
