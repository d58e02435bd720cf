// The SDL backend for real: under a virtual X server the window shows the frames presented,
// the same pixels that the headless backend records for them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/display.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "support/child_process.h"
#include "support/headless_platform.h"
#include "support/temp_dir.h"
#include "support/x_screen.h"

namespace {

namespace fs = std::filesystem;

intptr_t plain_proc(platform::WindowHandle w, platform::MessageId id, uintptr_t wp, intptr_t lp) {
  return platform::default_window_proc(w, id, wp, lp);
}

// Opens the display and presents frames of a known picture: eight colour bars over a ramp, and
// a square whose place tells the frames apart. Returns the last frame's RGB.
std::vector<uint8_t> present_known_picture() {
  platform::WindowHandle w = platform::create_window("Talvorn", plain_proc);
  EXPECT_NE(w, 0u);
  EXPECT_EQ(platform::display_set_exclusive(w), platform::DisplayResult::ok);
  EXPECT_EQ(platform::display_set_mode(640, 480, 8), platform::DisplayResult::ok);
  EXPECT_EQ(platform::display_create_flip_chain(2), platform::DisplayResult::ok);
  platform::PaletteColour palette[256];
  for (int i = 0; i < 256; ++i) {
    palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                  static_cast<uint8_t>((i * 7) & 0xFF), 0};
  }
  platform::display_set_palette(0, 256, palette);
  for (int frame = 0; frame < 12; ++frame) {
    uint8_t* pixels = platform::display_back_buffer()->lock();
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x)
        pixels[y * 640 + x] = static_cast<uint8_t>(y < 240 ? x / 80 * 30 : x * 255 / 639);
    }
    for (int y = 300; y < 340; ++y) {
      for (int x = frame * 20; x < frame * 20 + 40; ++x) pixels[y * 640 + x] = 200;
    }
    platform::display_flip();
  }
  const platform::CapturedFrame& f = platform::display_last_frame();
  std::vector<uint8_t> rgb;
  for (uint8_t index : f.pixels) {
    rgb.push_back(f.palette[index].red);
    rgb.push_back(f.palette[index].green);
    rgb.push_back(f.palette[index].blue);
  }
  return rgb;
}

// Runs in the child under the virtual X server: the SDL window, then a screenshot of the screen.
TEST(SdlUnderXvfb, DISABLED_ChildPresentsAndTakesAScreenshot) {
  const char* shot = std::getenv("TALV_XVFB_SHOT");
  ASSERT_NE(shot, nullptr);
  // The window's shape (TALV_WINDOW, TALV_SCALE) as the environment gives it.
  platform::Settings s = platform::settings();
  s.backend = platform::Backend::sdl;
  platform::configure(s);
  present_known_picture();
  // The X server has the last frame once the renderer's swap went through.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::string command = std::string("xwd -root -silent -out '") + shot + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  platform::destroy_window(platform::current_window());
}

// Runs in the child: real X input through SDL arrives as the game's messages and key state.
TEST(SdlUnderXvfb, DISABLED_ChildTurnsXInputIntoMessages) {
  platform::Settings s;
  s.backend = platform::Backend::sdl;
  platform::configure(s);
  present_known_picture();
  platform::Message m;
  while (platform::get_message(&m)) {
  }
  ASSERT_EQ(
      std::system(
          "xdotool mousemove 10 10 mousemove 30 40 mousemove 50 60 mousedown 1 mouseup 1 keydown space"),
      0);
  // The key state follows without any message being taken from the queue.
  bool space = false;
  for (int i = 0; i < 200 && !space; ++i) {
    space = platform::is_key_down(platform::KEY_SPACE);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(space);
  EXPECT_TRUE(platform::peek_message()) << "the key poll left the messages in the queue";
  ASSERT_EQ(std::system("xdotool keyup space key alt+F4"), 0);
  std::vector<platform::Message> got;
  for (int i = 0; i < 200 && (got.empty() || got.back().id != platform::MessageId::sys_key_down); ++i) {
    while (platform::peek_message()) {
      platform::get_message(&m);
      if (m.id != platform::MessageId::set_focus && m.id != platform::MessageId::kill_focus) got.push_back(m);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(platform::is_key_down(platform::KEY_SPACE));
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].id, platform::MessageId::mouse_move) << "the three moves came as one";
  EXPECT_EQ(platform::mouse_lparam_x(got[0].lparam), 50);
  EXPECT_EQ(platform::mouse_lparam_y(got[0].lparam), 60);
  EXPECT_EQ(got[1].id, platform::MessageId::left_down);
  EXPECT_EQ(got[2].id, platform::MessageId::left_up);
  EXPECT_EQ(got[3].id, platform::MessageId::sys_key_down);
  EXPECT_EQ(got[3].wparam, static_cast<uintptr_t>(platform::KEY_F4));
  platform::destroy_window(platform::current_window());
}

test::ChildResult run_under_xvfb(const std::string& child_test, std::vector<std::string> env,
                                 const std::string& screen = "640x480x24") {
  std::string self = fs::read_symlink("/proc/self/exe").string();
  env.insert(env.end(), {"TALV_BACKEND=sdl", "ASAN_OPTIONS=detect_leaks=0", "SDL_AUDIODRIVER=dummy"});
  return test::run_child(
      "/usr/bin/env",
      {"xvfb-run", "-a", "-s", "-screen 0 " + screen, self,
       "--gtest_filter=SdlUnderXvfb.DISABLED_" + child_test, "--gtest_also_run_disabled_tests"},
      env);
}

// The X screen of a child run that presented the known picture, and the picture itself.
struct Shot {
  std::vector<uint8_t> screen;
  int width = 0, height = 0;
  std::vector<uint8_t> expected;  // 640 x 480 RGB
  bool ok = false;
};
Shot take_shot(const std::vector<std::string>& env, const std::string& screen) {
  Shot shot;
  test::TempDir dir;
  fs::path file = dir.path() / "screen.xwd";
  std::vector<std::string> child_env = env;
  child_env.push_back("TALV_XVFB_SHOT=" + file.string());
  test::ChildResult r = run_under_xvfb("ChildPresentsAndTakesAScreenshot", child_env, screen);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  if (r.exit_code != 0) return shot;
  test::reset_headless_platform();
  shot.expected = present_known_picture();
  test::reset_headless_platform();
  shot.screen = test::read_xwd(file, &shot.width, &shot.height);
  shot.ok = !shot.screen.empty();
  return shot;
}
bool same_colour(const uint8_t* a, const uint8_t* b) {
  for (int c = 0; c < 3; ++c)
    if (std::abs(a[c] - b[c]) > 2) return false;
  return true;
}

TEST(SdlUnderXvfb, XInputArrivesAsTheGamesMessages) {
  if (!test::tool_on_path("xvfb-run") || !test::tool_on_path("xdotool"))
    GTEST_SKIP() << "xvfb-run or xdotool is not installed";
  test::ChildResult r = run_under_xvfb("ChildTurnsXInputIntoMessages", {});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("[  PASSED  ] 1 test"), std::string::npos) << r.output;
}

TEST(SdlUnderXvfb, TheWindowShowsWhatTheHeadlessCaptureRecords) {
  if (!test::tool_on_path("xvfb-run") || !test::tool_on_path("xwd"))
    GTEST_SKIP() << "xvfb-run or xwd is not installed";
  test::TempDir dir;
  fs::path shot = dir.path() / "screen.xwd";
  test::ChildResult r =
      run_under_xvfb("ChildPresentsAndTakesAScreenshot", {"TALV_XVFB_SHOT=" + shot.string()});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  ASSERT_NE(r.output.find("[  PASSED  ] 1 test"), std::string::npos) << r.output;

  test::reset_headless_platform();
  std::vector<uint8_t> expected = present_known_picture();
  test::reset_headless_platform();

  int width = 0, height = 0;
  std::vector<uint8_t> screen = test::read_xwd(shot, &width, &height);
  ASSERT_EQ(width, 640);
  ASSERT_EQ(height, 480);
  ASSERT_EQ(screen.size(), expected.size());
  size_t differing = 0;
  for (size_t i = 0; i < screen.size(); ++i) differing += std::abs(screen[i] - expected[i]) > 2;
  EXPECT_EQ(differing, 0u) << "components that differ between the X screen and the capture";
  EXPECT_EQ(screen[(310 * 640 + 11 * 20 + 5) * 3], 200) << "the last frame's square is on the screen";
}

// A window at twice the size: every pixel of the game is a block of 2 x 2 on the screen.
TEST(SdlUnderXvfb, TheScaledWindowShowsEachPixelAsABlock) {
  if (!test::tool_on_path("xvfb-run") || !test::tool_on_path("xwd"))
    GTEST_SKIP() << "xvfb-run or xwd is not installed";
  Shot shot = take_shot({"TALV_WINDOW=1", "TALV_SCALE=2"}, "1280x960x24");
  ASSERT_TRUE(shot.ok);
  ASSERT_EQ(shot.width, 1280);
  ASSERT_EQ(shot.height, 960);
  size_t differing = 0;
  for (int y = 0; y < 480; y += 3) {
    for (int x = 0; x < 640; x += 3) {
      const uint8_t* want = &shot.expected[(static_cast<size_t>(y) * 640 + x) * 3];
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx)
          differing +=
              !same_colour(&shot.screen[(static_cast<size_t>(2 * y + dy) * 1280 + 2 * x + dx) * 3], want);
    }
  }
  EXPECT_EQ(differing, 0u) << "screen pixels that are not their game pixel's colour";
}

// Full screen on a wider desktop: the picture keeps its shape, centred between black bars.
TEST(SdlUnderXvfb, FullScreenOnAWiderDesktopIsLetterboxed) {
  if (!test::tool_on_path("xvfb-run") || !test::tool_on_path("xwd"))
    GTEST_SKIP() << "xvfb-run or xwd is not installed";
  Shot shot = take_shot({}, "1000x500x24");
  ASSERT_TRUE(shot.ok);
  ASSERT_EQ(shot.width, 1000);
  ASSERT_EQ(shot.height, 500);
  // 640 x 480 scaled by 500 / 480 is 666 wide: bars of 167 on both sides.
  const double scale = 500.0 / 480.0;
  const int left = (1000 - static_cast<int>(640 * scale)) / 2;
  const uint8_t black[3] = {0, 0, 0};
  size_t in_bars = 0;
  for (int y = 0; y < 500; y += 7) {
    for (int x : {0, 50, left - 3, 1000 - left + 2, 999})
      in_bars += !same_colour(&shot.screen[(y * 1000 + x) * 3], black);
  }
  EXPECT_EQ(in_bars, 0u) << "the bars are not black";
  // The middle of every colour bar and of the square, scaled into the picture's place.
  size_t differing = 0;
  for (int bar = 0; bar < 8; ++bar) {
    const int x = bar * 80 + 40, y = 120;
    const int sx = left + static_cast<int>(x * scale), sy = static_cast<int>(y * scale);
    differing += !same_colour(&shot.screen[(static_cast<size_t>(sy) * 1000 + sx) * 3],
                              &shot.expected[(static_cast<size_t>(y) * 640 + x) * 3]);
  }
  const int sx = left + static_cast<int>(240 * scale), sy = static_cast<int>(320 * scale);
  EXPECT_EQ(shot.screen[(static_cast<size_t>(sy) * 1000 + sx) * 3], 200) << "the last frame's square";
  EXPECT_EQ(differing, 0u);
}

}  // namespace
