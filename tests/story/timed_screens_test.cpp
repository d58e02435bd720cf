// The picture screens timed by the game clock, in-process on the headless display with the data
// set's pictures: when each picture of the prologue and the staff slideshow comes up, what a
// picture copy refuses, and a quit box opened during the slideshow's fades.

#include "story/timed_screens.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/game_flow.h"
#include "data/options.h"
#include "devices/application.h"
#include "devices/sound_bank.h"
#include "devices/window_messages.h"
#include "edition.h"
#include "engine/back_buffer.h"
#include "engine/image_slots.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "story/quit_box.h"
#include "support/data_set.h"
#include "support/headless_platform.h"
#include "support/temp_dir.h"

namespace {

struct Shown {
  std::string picture;  // file:number
  uint32_t second;      // whole seconds of the clock from the screen's start
  bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& s) { return out << s.picture << "@" << s.second; }

std::vector<Shown> shown;
uint32_t start_ms = 0;
void (*on_picture)(const char* file, int picture) = nullptr;

void note_picture(const char* file, int picture) {
  shown.push_back(
      {file + std::string(":") + std::to_string(picture), (platform::ticks_ms() - start_ms) / 1000});
  if (on_picture != nullptr) on_picture(file, picture);
}

class TimedScreens : public test::GameDisplayTest {
 protected:
  void SetUp() override {
    test::GameDisplayTest::SetUp();
    app->create_cd_player();
    app->create_sound_bank();
    test::copy_data_set_root(dir_.path());
    shown.clear();
    on_picture = nullptr;
    timed_picture_hook = note_picture;
    music_off = effects_off = 0;
  }
  void TearDown() override {
    timed_picture_hook = nullptr;
    on_picture = nullptr;
    exit_key_mode = 0;
    exit_confirm_hook = nullptr;
    release_sounds_from(0);
    delete app->sound_bank;
    app->sound_bank = nullptr;
    test::GameDisplayTest::TearDown();
  }
  // Starts the screen on a minute of the game clock, whose seconds then read 0: its first pass
  // counts no change, and its k-th change comes k seconds after the start.
  static void start_on_a_minute() {
    platform::sleep_ms(60000 - platform::ticks_ms() % 60000);
    ASSERT_EQ(platform::calendar_seconds() % 60, 0) << "the headless clock starts on a minute";
    start_ms = platform::ticks_ms();
  }
  static uint32_t seconds_since_start() { return (platform::ticks_ms() - start_ms) / 1000; }
  // The pictures of a file, picture k shown at seconds[k].
  static std::vector<Shown> pictures(const char* file, const std::vector<uint32_t>& seconds) {
    std::vector<Shown> out;
    for (size_t k = 0; k < seconds.size(); ++k)
      out.push_back({file + std::string(":") + std::to_string(k), seconds[k]});
    return out;
  }
  test::TempDir dir_;
};

TEST_F(TimedScreens, ThePrologueChangesItsPicturesAtItsTimes) {
  start_on_a_minute();
  play_prologue();
  if constexpr (kKoreanEdition) {
    // No narration: six pictures of eight changes of the seconds each.
    EXPECT_EQ(shown, pictures("prologe.spr", {0, 8, 16, 24, 32, 40}));
    EXPECT_EQ(seconds_since_start(), 49u) << "the last picture's eight seconds, then the fades";
  } else {
    // Over the narration, at the 20th, 31st, 47th, 68th and 154th change; the 180th ends it.
    EXPECT_EQ(shown, pictures("prologe.spr", {0, 20, 31, 47, 68, 154}));
    EXPECT_EQ(seconds_since_start(), 181u) << "the end at the 180th change, then the fades";
  }
}

TEST_F(TimedScreens, TheSlideshowShowsTenPicturesOfTenChangesEach) {
  start_on_a_minute();
  play_staff_slideshow();
  EXPECT_EQ(shown, pictures("talvstep.spr", {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
  EXPECT_EQ(seconds_since_start(), 101u);
}

// The box's picture as the quit box draws it on a screen of colour 0: where it is and its
// colours, to find the frames that show it.
std::vector<std::pair<size_t, uint8_t>> quit_box_pixels() {
  load_sprite_file("exitwin.spr", QUIT_BOX_FIRST_SLOT, 0);
  std::vector<std::pair<size_t, uint8_t>> out;
  {
    BackBufferLock lock;
    const PixelView& view = lock.view();
    for (int y = 0; y < 480; ++y) std::memset(view.pixels + y * view.pitch, 0, 640);
  }
  blit_image(0, 0, QUIT_BOX_FIRST_SLOT);
  BackBufferLock lock;
  const PixelView& view = lock.view();
  for (int y = 0; y < 480; y += 3)
    for (int x = 0; x < 640; x += 3)
      if (const uint8_t p = view.pixels[y * view.pitch + x]; p != 0) out.emplace_back(size_t(y) * 640 + x, p);
  free_image_block(QUIT_BOX_FIRST_SLOT);
  return out;
}

TEST_F(TimedScreens, AQuitBoxOpenedDuringAFadeShowsOnTheFadedInPicture) {
  if constexpr (kKoreanEdition) GTEST_SKIP() << "the Korean edition's Alt+F4 ends the program at once";
  exit_key_mode = 1;
  exit_confirm_hook = run_exit_confirm_dialog;  // as the program entry sets it
  // Alt+F4 arrives while the first picture fades out; the box is left with its second button.
  on_picture = [](const char* file, int picture) {
    if (std::string(file) != "talvstep.spr" || picture != 1) return;
    platform::display_keep_frames(true);
    test::run_script("0 altf4\n+80 move 390 275\n+5 ldown\n+5 lup\n");
  };
  play_staff_slideshow();
  const auto box = quit_box_pixels();
  ASSERT_FALSE(box.empty());
  int box_frames = 0;
  uint64_t last_present = 0;
  for (const platform::CapturedFrame& frame : platform::display_kept_frames()) {
    // Palette steps scan the last picture out again; only the box's own presents count.
    const bool presented = frame.present_index != last_present;
    last_present = frame.present_index;
    if (!presented || frame.pixels.size() != 640 * 480) continue;
    bool is_box = true;
    for (const auto& [at, colour] : box) is_box = is_box && frame.pixels[at] == colour;
    if (!is_box) continue;
    ++box_frames;
    bool lit = false;
    for (const platform::PaletteColour& c : frame.palette)
      lit = lit || c.red != 0 || c.green != 0 || c.blue != 0;
    EXPECT_TRUE(lit) << "a frame of the box under a black palette, present " << frame.present_index;
  }
  platform::display_keep_frames(false);
  EXPECT_GT(box_frames, 30);
  EXPECT_EQ(exit_key_mode, 1);
  exit_confirm_hook = nullptr;
}

TEST_F(TimedScreens, APictureCopyNeedsABlockAsLargeAsItsPicture) {
  const int slot = 40;
  struct Case {
    uint16_t width, height;
    uint32_t block;
    bool copied;
  };
  const Case cases[] = {
      {640, 480, 640 * 480, true}, {640, 480, 640 * 480 - 1, false},
      {640, 480, 10, false},       {20, 10, 200, true},
      {20, 10, 199, false},
  };
  for (const Case& c : cases) {
    {
      BackBufferLock lock;
      const PixelView& view = lock.view();
      for (int y = 0; y < 480; ++y) std::memset(view.pixels + y * view.pitch, 3, 640);
    }
    ASSERT_TRUE(alloc_image_slot(slot, c.block));
    std::memset(image_pixels[slot], 9, c.block);
    image_width[slot] = c.width;
    image_height[slot] = c.height;
    copy_image_to_back_buffer(slot);
    free_image_slot(slot);
    BackBufferLock lock;
    const PixelView& view = lock.view();
    EXPECT_EQ(view.pixels[(c.height - 1) * view.pitch + c.width - 1], c.copied ? 9 : 3)
        << c.width << " x " << c.height << " in " << c.block;
    EXPECT_EQ(view.pixels[479 * view.pitch + 639], c.copied && c.width == 640 ? 9 : 3);
  }
  copy_image_to_back_buffer(-1);
  copy_image_to_back_buffer(IMAGE_SLOT_COUNT);
}

}  // namespace
