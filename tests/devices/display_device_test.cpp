/*
 * Checks the game's display on a headless platform: how its chain of two or three buffers is
 * built, cleared, presented and rebuilt, and how palette entries are stored, scaled, faded and
 * sent to the hardware. The fixture opens app->display, and the tests compare the device's own
 * fields with what the platform reports. Platform counters run on from earlier work, so they are
 * read before an action and compared afterwards. Where the Korean edition differs, the expectation
 * is chosen at compile time.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "devices/application.h"
#include "devices/window_messages.h"
#include "edition.h"
#include "engine/palette.h"
#include "engine/screen_buffer.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "support/headless_platform.h"
#include "support/temp_dir.h"

namespace {

using DisplayDeviceTest = test::GameDisplayTest;

// Red equals the index, so a test can tell which source entry was copied. The flags are 0, so any
// flag seen later was set by the device.
void fill_entries(PaletteEntry* entries) {
  for (int i = 0; i < 256; ++i) entries[i] = {static_cast<uint8_t>(i), 200, 100, 0};
}

TEST_F(DisplayDeviceTest, TheEntryFindsAClearedEightBitChain) {
  DisplayDevice* d = app->display;
  EXPECT_EQ(app->window, platform::current_window());
  EXPECT_EQ(d->window, app->window);
  EXPECT_EQ(platform::display_bits_per_pixel(), 8);
  ASSERT_NE(d->primary, nullptr);
  ASSERT_NE(d->back_buffer, nullptr);
  ASSERT_NE(d->work_surface, nullptr);
  EXPECT_EQ(d->work_surface->colour_key(), 0);
  EXPECT_EQ(d->buffer_index, 0);
  EXPECT_EQ(d->width, 640);
  EXPECT_EQ(d->height, 480);
  EXPECT_EQ(d->bits_per_pixel, 8);
  EXPECT_EQ(d->icon_id, 105);
  EXPECT_EQ(d->text_colour, 0xFFFFFFu);
}

// The limit is one screen of 640 * 480 = 307200 one-byte pixels: exactly that much memory gives
// two buffers, and a single byte more gives three.
TEST_F(DisplayDeviceTest, VideoMemoryDecidesTwoOrThreeBuffers) {
  struct Case {
    uint32_t memory;
    int buffers;
  } cases[] = {{307200, 2}, {307201, 3}, {8u << 20, 3}, {0, 2}};
  for (const Case& c : cases) {
    reopen_with_video_memory(c.memory);
    EXPECT_EQ(app->display->buffer_count, c.buffers) << c.memory;
    EXPECT_EQ(platform::display_buffer_count(), c.buffers) << c.memory;
  }
}

TEST_F(DisplayDeviceTest, ClearEndsOnTheFirstBufferWithEveryBufferCleared) {
  for (uint32_t memory : {307200u, 8u << 20}) {
    reopen_with_video_memory(memory);
    DisplayDevice* d = app->display;
    // Three rounds reach each buffer of either chain, so a buffer that clear misses would still
    // hold 7.
    for (int i = 0; i < 3; ++i) {
      d->back_buffer->fill(7);
      d->present();
    }
    d->buffer_index = 1;  // anywhere in the round
    uint64_t presents = platform::display_present_count();
    d->clear(0);
    if constexpr (kKoreanEdition) {
      EXPECT_EQ(d->buffer_index, 1) << "the Korean clear fills and presents nothing";
      EXPECT_EQ(platform::display_present_count(), presents);
      EXPECT_EQ(d->primary->bytes()[0], 0);
      EXPECT_EQ(d->work_surface->bytes()[0], 0);
    } else {
      EXPECT_EQ(d->buffer_index, 0) << d->buffer_count << " buffers";
      // Only a lower bound, because the round was entered at index 1. The next test checks the
      // exact counts on a freshly opened display.
      EXPECT_GE(platform::display_present_count(), presents + 3);
    }
    EXPECT_EQ(d->back_buffer->bytes()[0], 0);
  }
}

TEST_F(DisplayDeviceTest, ClearCountsThePresentsOfEachChain) {
  if constexpr (kKoreanEdition) GTEST_SKIP() << "the Korean clear presents nothing";
  // Two buffers: three presents leave index 1, one more makes it 0. Three: three leave 0.
  for (auto [memory, presents] : {std::pair{307200u, 4u}, std::pair{8u << 20, 3u}}) {
    reopen_with_video_memory(memory);
    uint64_t before = platform::display_present_count();
    app->display->clear(0);
    EXPECT_EQ(platform::display_present_count() - before, presents);
  }
}

TEST_F(DisplayDeviceTest, CreateSurfacesLeavesAnExistingChainAlone) {
  platform::Surface* primary = app->display->primary;
  EXPECT_EQ(app->display->create_surfaces(), 0u);
  EXPECT_EQ(app->display->primary, primary);
}

TEST_F(DisplayDeviceTest, TheChainIsRebuiltAfterAMovieReleasedIt) {
  DisplayDevice* d = app->display;
  platform::display_release_flip_chain();
  // The device keeps its own pointers to the chain, so they are dropped along with the platform's.
  // Mode, depth and chain are then left as a movie would leave them, and the three calls below
  // must bring back 8 bits and a new chain while keeping the work surface.
  d->primary = d->back_buffer = nullptr;
  platform::display_set_mode(640, 480, 16);
  platform::display_create_flip_chain(2);
  platform::display_release_flip_chain();
  platform::Surface* work = d->work_surface;
  EXPECT_EQ(d->set_cooperative_level(), 0u);
  EXPECT_EQ(d->set_display_mode(), 0u);
  EXPECT_EQ(d->create_surfaces(), 0u);
  EXPECT_EQ(platform::display_bits_per_pixel(), 8);
  EXPECT_EQ(d->primary, platform::display_primary());
  EXPECT_EQ(d->work_surface, work);
}

TEST_F(DisplayDeviceTest, PresentRestoresLostSurfacesAndAdvancesTheIndex) {
  DisplayDevice* d = app->display;
  platform::display_force_surface_loss(3);
  int index = d->buffer_index;
  uint64_t presents = platform::display_present_count();
  // Three tries fail and are not counted as presents, and the index moves on by one buffer, not by
  // one for each try.
  EXPECT_EQ(d->present(), 0u);
  EXPECT_EQ(platform::display_present_count(), presents + 1) << "the fourth try flipped";
  EXPECT_EQ(d->buffer_index, (index + 1) % d->buffer_count);
}

TEST_F(DisplayDeviceTest, PaletteEntriesAreFlaggedAndAppliedFromZero) {
  DisplayDevice* d = app->display;
  PaletteEntry source[256];
  fill_entries(source);
  // Sets entries 10 to 14. The source is indexed by entry number and not from its start: entry 12
  // gets source[12], whose red is 12. The flag goes on all 256 entries, also those outside the
  // range.
  d->set_palette_entries(10, 5, source);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(d->display_entries[i].flags, 0x80) << i;
  EXPECT_EQ(d->display_entries[12].red, 12);
  EXPECT_EQ(d->display_entries[15].green, 0) << "entries after first + count stay";
  auto hardware = platform::display_hardware_palette();
  EXPECT_EQ(hardware[14].green, 200);
  EXPECT_EQ(hardware[14].flags, 0x80);
}

TEST_F(DisplayDeviceTest, ALostSurfaceDuringPaletteApplicationIsRestoredAndTriedOnceMore) {
  DisplayDevice* d = app->display;
  PaletteEntry source[256];
  fill_entries(source);
  struct Case {
    int losses;
    bool applied;
  } cases[] = {{0, true}, {1, true}, {2, false}};
  // There are two tries in all: one loss is repaired and the second try applies the palette, while
  // two losses use up both tries and leave the hardware palette unchanged. Both surfaces are
  // restored first so that no case inherits a loss.
  for (const Case& c : cases) {
    d->primary->restore();
    d->back_buffer->restore();
    uint64_t changes = platform::display_palette_change_count();
    platform::display_force_surface_loss(c.losses);
    d->set_palette_entries(0, 256, source);
    EXPECT_EQ(platform::display_palette_change_count() - changes, c.applied ? 1u : 0u)
        << c.losses << " losses";
    platform::display_force_surface_loss(0);
  }
}

// The percent of entry 200's red (which is 200) that a recorded palette step shows.
std::vector<int> fade_percents(const std::vector<platform::CapturedFrame>& frames) {
  std::vector<int> out;
  for (const auto& f : frames) out.push_back(f.palette[200].red / 2);
  return out;
}

// Steps count half percents and the halving drops the remainder: 0, 5, 10, 15 give 0, 2, 5, 7
// percent. A fade in stops at 195, which gives 97 percent and a red of 194, not 200.
std::vector<int> expected_steps(int from, int to, int step) {
  std::vector<int> out;
  for (int s = from; step > 0 ? s <= to : s >= to; s += step) out.push_back(s / 2);
  return out;
}

TEST_F(DisplayDeviceTest, FadesStepThroughHalfPercentsOfTheEntries) {
  DisplayDevice* d = app->display;
  for (int i = 0; i < 256; ++i) d->display_entries[i] = {200, 100, 50, 0x80};
  platform::display_keep_frames(true);
  d->fade_in();
  EXPECT_EQ(fade_percents(platform::display_kept_frames()), expected_steps(0, 195, 5));
  EXPECT_EQ(platform::display_kept_frames().size(), 40u);
  EXPECT_EQ(platform::display_hardware_palette()[0].red, 194) << "a fade in ends on 97 %";

  platform::display_keep_frames(false);
  // Switching the recording off and on starts it afresh, so the 40 frames of the fade in are not
  // counted with the 41 of the fade out.
  platform::display_keep_frames(true);
  d->fade_out();
  EXPECT_EQ(fade_percents(platform::display_kept_frames()), expected_steps(200, 0, -5));
  EXPECT_EQ(platform::display_kept_frames().size(), 41u);
  for (const auto& c : platform::display_hardware_palette()) {
    EXPECT_EQ(c.red | c.green | c.blue, 0) << "the hardware palette ends black";
  }
  EXPECT_EQ(d->display_entries[17].red, 200) << "the entries keep their colours";
}

TEST_F(DisplayDeviceTest, AFadeTakesOneTickAStep) {
  uint32_t start = platform::ticks_ms();
  app->display->fade_out();
  EXPECT_NEAR(platform::ticks_ms() - start, 683, 1);  // 41 ticks of 1000 / 60 ms
}

// The percent is cut to one byte first: 356 - 256 and -156 + 256 both give 100, so red stays 200.
// The result is cut as well: 200 * 255 / 100 = 510, which is stored as 254.
TEST(ScalePaletteEntries, ScalesByAnUnsignedBytePercent) {
  struct Case {
    int percent;
    uint8_t red;
  } cases[] = {{0, 0}, {50, 100}, {97, 194}, {100, 200}, {356, 200}, {-156, 200}, {255, 510 & 0xFF}};
  for (const Case& c : cases) {
    PaletteEntry source[2] = {{200, 10, 0, 7}, {1, 2, 3, 4}};
    PaletteEntry destination[2] = {{9, 9, 9, 9}, {9, 9, 9, 9}};
    scale_palette_entries(1, c.percent, source, destination);
    EXPECT_EQ(destination[0].red, c.red) << c.percent;
    EXPECT_EQ(destination[0].flags, 9) << "flags untouched";
    EXPECT_EQ(destination[1].red, 9) << "only count entries";
  }
}

TEST_F(DisplayDeviceTest, PaletteFilesGiveEightBitEntriesWithoutApplyingThem) {
  test::TempDir dir;
  std::vector<unsigned char> bytes(768 + 10, 0);
  // The file holds colour parts from 0 to 63, and loading multiplies them by 4. Entry 1 takes
  // bytes 3, 4 and 5, so it becomes 12, 16, 20. The ten bytes after the 768 are extra, and the
  // file still loads.
  for (int i = 0; i < 768; ++i) bytes[i] = static_cast<unsigned char>(i % 64);
  dir.write("event.pal", bytes);
  uint64_t changes = platform::display_palette_change_count();
  ASSERT_EQ(app->display->load_palette_file("EVENT.PAL"), 1);
  EXPECT_EQ(app->display->display_entries[1].red, 3 * 4);
  EXPECT_EQ(app->display->display_entries[1].flags, 0x80);
  EXPECT_EQ(base_palette[1][2], 5 * 4);
  EXPECT_EQ(palette_green[1], 4 * 4);
  EXPECT_EQ(platform::display_palette_change_count(), changes);
  EXPECT_EQ(app->display->load_palette_file("missing.pal"), 0);
  // A file that is too short still counts as loaded. Its two bytes give red and green of entry 0;
  // blue, which was 2 * 4 = 8 from the first file, comes out as 0.
  dir.write("short.pal", {63, 63});
  EXPECT_EQ(app->display->load_palette_file("short.pal"), 1);
  EXPECT_EQ(app->display->display_entries[0].green, 252);
  EXPECT_EQ(app->display->display_entries[0].blue, 0);
}

TEST_F(DisplayDeviceTest, TheDestructorGivesTheDesktopBackAndClosesTheWindow) {
  delete app;
  app = nullptr;
  EXPECT_EQ(platform::current_window(), 0u);
  EXPECT_EQ(platform::display_primary(), nullptr);
  EXPECT_EQ(screen_buffer, nullptr) << "the window's end frees the work buffer";
}

TEST_F(DisplayDeviceTest, ADisplayThatCannotBeSetUpEndsTheProgramWithCodeOne) {
  // The one game window exists already: a second cannot be made.
  auto* second = new GameApplication();
  try {
    // The end of the program arrives here as a ProgramExit exception, which lets the test catch it
    // and read the exit code.
    second->create_display(1, handle_window_message);
    FAIL() << "the program went on without a display";
  } catch (const platform::ProgramExit& e) {
    EXPECT_EQ(e.code, 1);
  }
  delete second;  // its window never existed: nothing to close
}

TEST_F(DisplayDeviceTest, TheFontIsAHarmlessCall) {
  EXPECT_EQ(app->display->create_font(24, "c:\\windows\\fonts\\hdrb.ttf"), 1);
}

}  // namespace
