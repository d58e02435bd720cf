/*
 * Tests how the program ends and where headless message boxes go. exit_program runs the registered
 * hooks and then throws ProgramExit with the code, so a test can catch it and carry on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/display.h"
#include "platform/platform.h"
#include "support/headless_platform.h"
#include "support/temp_dir.h"

namespace {

// The hooks are lambdas without captures and report here. The list outlives a test, hence the
// clear at its start.
std::vector<int> hooks_run;

using ExitTest = test::HeadlessTest;

TEST_F(ExitTest, ExitRunsTheHooksNewestFirstAndGivesTheCode) {
  hooks_run.clear();
  platform::add_exit_hook([] { hooks_run.push_back(1); });
  platform::add_exit_hook([] { hooks_run.push_back(2); });
  try {
    platform::exit_program(7);
    FAIL();
  } catch (const platform::ProgramExit& e) {
    EXPECT_EQ(e.code, 7);
  }
  EXPECT_EQ(hooks_run, (std::vector<int>{2, 1}));
  // The first exit used the hooks up, so the second adds nothing to the list.
  try {
    platform::exit_program(0);
  } catch (const platform::ProgramExit&) {
  }
  EXPECT_EQ(hooks_run.size(), 2u) << "each hook runs once";
}

TEST_F(ExitTest, HeadlessMessageBoxesGoToTheLog) {
  test::TempDir dir;
  platform::Settings s = platform::settings();
  s.log_file = (dir.path() / "log.txt").string();
  platform::configure(s);
  platform::message_box("File not found!!", "Talvorn");
  // Replaces the settings that name the log file before the file is read back.
  platform::configure(platform::Settings{platform::Backend::headless});
  std::ifstream in(dir.path() / "log.txt");
  std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("Talvorn"), std::string::npos) << log;
  EXPECT_NE(log.find("File not found!!"), std::string::npos) << log;
}

}  // namespace
