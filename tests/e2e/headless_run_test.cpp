// Either program, run headless from a shell with an input script: it ends on Alt+F4 with exit
// code 1, writes its frames as PNG, and fails clearly when the script runs out.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "edition.h"
#include "support/child_process.h"
#include "support/data_set.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const char* program() { return kKoreanEdition ? TALV_TALVORN_PATH : TALV_MARVIX_PATH; }
const char* data_dir() { return test::data_set_dir(); }

// env is taken by value, so a test can pass extra settings and the common ones are added to the
// copy.
test::ChildResult run_with_script(const test::TempDir& dir, const std::string& script,
                                  std::vector<std::string> env = {}) {
  // The temporary stream closes at the end of this statement, so the script is completely on disk
  // before the child starts.
  std::ofstream(dir.path() / "input.txt") << script;
  fs::create_directories(dir.path() / "frames");
  env.push_back("TALV_BACKEND=headless");
  env.push_back("TALV_SCRIPT=" + (dir.path() / "input.txt").string());
  env.push_back("TALV_CAPTURE=" + (dir.path() / "frames").string());
  // Without an installed data set the child runs in the temporary folder instead.
  std::string cwd = fs::is_directory(data_dir()) ? data_dir() : dir.path().string();
  return test::run_child(program(), {}, env, cwd);
}

size_t count_frames(const test::TempDir& dir) {
  size_t n = 0;
  for (const auto& e : fs::directory_iterator(dir.path() / "frames")) n += e.path().extension() == ".png";
  return n;
}

TEST(HeadlessRun, AltF4EndsTheProgramWithCodeOne) {
  test::TempDir dir;
  test::ChildResult r = run_with_script(dir, "200 altf4\n");
  EXPECT_EQ(r.exit_code, 1) << r.output;
  // Alt+F4 comes at frame 200, but waits that present nothing write no picture, so the bound is
  // well below 200.
  EXPECT_GT(count_frames(dir), 50u) << "every frame shown is written (the logos wait without presenting)";
}

TEST(HeadlessRun, AnExhaustedScriptFailsWithTheLastFrame) {
  test::TempDir dir;
  // Nothing follows the move at frame 10, so the run ends through the idle limit, with code 3
  // instead of Alt+F4's 1.
  test::ChildResult r = run_with_script(dir, "10 move 320 240\n", {"TALV_MAX_IDLE_FRAMES=300"});
  EXPECT_EQ(r.exit_code, 3) << r.output;
  EXPECT_NE(r.output.find("input script exhausted"), std::string::npos) << r.output;
  EXPECT_TRUE(fs::exists(dir.path() / "frames" / "exhausted.png"));
}

TEST(HeadlessRun, ABadScriptIsReportedAtOnce) {
  test::TempDir dir;
  // The move lacks its y, which gives code 2 and names the script's line.
  test::ChildResult r = run_with_script(dir, "10 move 320\n");
  EXPECT_EQ(r.exit_code, 2) << r.output;
  EXPECT_NE(r.output.find("line 1"), std::string::npos) << r.output;
}

}  // namespace
