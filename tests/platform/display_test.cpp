/*
 * Tests the headless display from setting a mode to the picture files written for its frames. The
 * usual path is window, exclusive use, mode, flip chain, then drawing into the back buffer and
 * flipping it to the front. A flip or palette change scans a frame out, which moves the virtual
 * clock and becomes the last frame, and on request the frame is also kept in memory or written to
 * the capture folder. The tests read those frames, the counters and the PNG files to see what
 * reached the screen.
 */
#include "platform/display.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "support/headless_platform.h"
#include "support/temp_dir.h"

namespace {

using platform::DisplayResult;

// Leaves each message to the platform's default handling; the windows here just need some
// procedure.
intptr_t plain_proc(platform::WindowHandle w, platform::MessageId id, uintptr_t wp, intptr_t lp) {
  return platform::default_window_proc(w, id, wp, lp);
}

class DisplayTest : public test::HeadlessTest {
 protected:
  // Brings the display up in the order it needs: window, exclusive use, mode, buffers. A failed
  // ASSERT leaves just this helper, so the calling test would still run on.
  void open(int bits, int buffers) {
    window = platform::create_window("Talvorn", plain_proc);
    ASSERT_EQ(platform::display_set_exclusive(window), DisplayResult::ok);
    ASSERT_EQ(platform::display_set_mode(640, 480, bits), DisplayResult::ok);
    ASSERT_EQ(platform::display_create_flip_chain(buffers), DisplayResult::ok);
  }
  platform::WindowHandle window = 0;
};

TEST_F(DisplayTest, OnlyTheGameModesAreOffered) {
  window = platform::create_window("Talvorn", plain_proc);
  // 640 x 480 is accepted at 8 and 16 bits; another depth or size fails.
  struct Case {
    int width, height, bits;
    DisplayResult result;
  } cases[] = {{640, 480, 8, DisplayResult::ok},
               {640, 480, 16, DisplayResult::ok},
               {640, 480, 32, DisplayResult::failed},
               {800, 600, 8, DisplayResult::failed},
               {320, 240, 8, DisplayResult::failed}};
  for (const Case& c : cases) {
    EXPECT_EQ(platform::display_set_mode(c.width, c.height, c.bits), c.result) << c.width << "x" << c.bits;
  }
  // 0 stands for no window, as in the fixture's initial value, and cannot take the display.
  EXPECT_EQ(platform::display_set_exclusive(0), DisplayResult::failed);
}

TEST_F(DisplayTest, SurfacesHaveThePitchOfTheirDepth) {
  for (int bits : {8, 16}) {
    platform::Surface s(640, 480, bits);
    // Rows are packed without padding: 640 bytes at 8 bits, 1280 at 16.
    EXPECT_EQ(s.pitch(), 640 * bits / 8);
    EXPECT_EQ(s.bytes().size(), static_cast<size_t>(640 * 480 * bits / 8));
    // The value is cut to the pixel size: at 8 bits its low byte 0x1F remains, at 16 bits the
    // bytes are 0x1F, 0xF8, low byte first.
    ASSERT_EQ(s.fill(0xF81F), DisplayResult::ok);
    EXPECT_EQ(s.bytes()[0], 0x1F);
    if (bits == 16) {
      EXPECT_EQ(s.bytes()[1], 0xF8);
    }
  }
}

TEST_F(DisplayTest, WhatWasDrawnIntoABufferIsThereWhenItComesRound) {
  for (int buffers : {2, 3}) {
    // Each chain length gets a fresh platform, without the window and buffers of the pass before.
    test::reset_headless_platform();
    open(8, buffers);
    // Mark each buffer of the chain through the back buffer, one flip apart.
    for (int i = 0; i < buffers; ++i) {
      // With two buffers the marks are 10 and 11. After the second flip 11 is in front and the
      // buffer marked 10 is at the back again, where the next loop begins.
      platform::display_back_buffer()->lock()[0] = static_cast<uint8_t>(10 + i);
      ASSERT_EQ(platform::display_flip(), DisplayResult::ok);
      EXPECT_EQ(platform::display_primary()->lock()[0], 10 + i) << "the back buffer came to the front";
    }
    // After a full round every buffer shows its own mark again, in the same order.
    for (int i = 0; i < buffers; ++i) {
      EXPECT_EQ(platform::display_back_buffer()->lock()[0], 10 + i) << buffers << " buffers";
      platform::display_flip();
    }
    EXPECT_EQ(platform::display_buffer_count(), buffers);
  }
}

TEST_F(DisplayTest, EveryScanOutTakesOneTickOfTheSixtyHertzClock) {
  open(8, 2);
  uint32_t start = platform::ticks_ms();
  for (int i = 0; i < 60; ++i) platform::display_flip();
  // A tick is 16.67 ms, so the fraction has to be carried along: 60 steps of 16 ms would give 960,
  // and of 17 ms 1020.
  EXPECT_EQ(platform::ticks_ms() - start, 1000u);
  EXPECT_EQ(platform::display_present_count(), 60u);
  platform::PaletteColour c{1, 2, 3, 0};
  ASSERT_EQ(platform::display_set_palette(7, 1, &c), DisplayResult::ok);
  EXPECT_EQ(platform::display_palette_change_count(), 1u);
  // 60 flips and one palette change make 61 scan-outs, while the present index counts flips alone
  // and stays at 60.
  EXPECT_EQ(platform::display_last_frame().scan_out_index, 61u) << "a palette change scans out";
  EXPECT_EQ(platform::display_last_frame().present_index, 60u);
  EXPECT_EQ(platform::display_last_frame().palette[7].blue, 3);
}

TEST_F(DisplayTest, AForcedLossFailsFlipsAndPaletteSetsUntilRestored) {
  open(8, 3);
  platform::PaletteColour c{9, 9, 9, 0};
  // The loss hits the front and back buffers, and each has to be restored by itself. A palette set
  // needs just the primary, a flip needs both.
  platform::display_force_surface_loss();
  EXPECT_EQ(platform::display_set_palette(0, 1, &c), DisplayResult::surface_lost);
  EXPECT_EQ(platform::display_hardware_palette()[0].red, 0) << "nothing is changed by a failed set";
  EXPECT_EQ(platform::display_flip(), DisplayResult::surface_lost);
  // lock gives null while the surface is lost, so drawing code has to test the pointer before it
  // writes.
  EXPECT_EQ(platform::display_back_buffer()->lock(), nullptr);
  platform::display_primary()->restore();
  EXPECT_EQ(platform::display_set_palette(0, 1, &c), DisplayResult::ok);
  EXPECT_EQ(platform::display_flip(), DisplayResult::surface_lost) << "the back buffer is still lost";
  platform::display_back_buffer()->restore();
  EXPECT_EQ(platform::display_flip(), DisplayResult::ok);
  // The three refused flips are not counted.
  EXPECT_EQ(platform::display_present_count(), 1u);
}

TEST_F(DisplayTest, PaletteRangesOutsideTheTableAreRefused) {
  open(8, 2);
  platform::PaletteColour c[2] = {};
  // Two entries from 255 would reach index 256, one past the table's end, so the whole call is
  // refused. One entry at 255 is the last that fits.
  EXPECT_EQ(platform::display_set_palette(255, 2, c), DisplayResult::failed);
  EXPECT_EQ(platform::display_set_palette(-1, 1, c), DisplayResult::failed);
  EXPECT_EQ(platform::display_set_palette(255, 1, c), DisplayResult::ok);
}

TEST_F(DisplayTest, KeptFramesHoldIndicesAndTheirPalette) {
  open(8, 2);
  platform::display_keep_frames(true);
  platform::display_back_buffer()->fill(5);
  platform::display_flip();
  platform::display_back_buffer()->fill(6);
  platform::display_flip();
  // A reference to the platform's own list, which is emptied when keeping is turned off; its
  // entries must be read before that.
  const auto& frames = platform::display_kept_frames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].pixels[1000], 5);
  EXPECT_EQ(frames[1].pixels[1000], 6);
  EXPECT_EQ(frames[1].palette.size(), 256u);
  platform::display_keep_frames(false);
  EXPECT_TRUE(platform::display_kept_frames().empty());
}

// Reads a PNG back as RGB rows through libpng, and the colour type its header names.
std::vector<uint8_t> read_png_rgb(const std::filesystem::path& path, int* colour_type = nullptr) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The colour type is byte 25: 8 bytes of signature, 8 of chunk length and type, 4 each of width
  // and height, and 1 of bit depth come first.
  if (png.size() < 26) return {};
  if (colour_type != nullptr) *colour_type = png[25];
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
  // Has to stand between the begin and finish calls: begin fills in the format of the file, and
  // changing it asks libpng to convert palette pictures to RGB. The buffer size below depends on
  // it too.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  return rgb;
}

// An 8-bit frame is a palette picture, an RGB565 frame an RGB one; both read back as the colours
// scanned out.
TEST_F(DisplayTest, FramesAreWrittenAsPaletteOrRgbPng) {
  test::TempDir dir;
  // PNG colour type 3 is a palette picture and 2 is RGB. Five or six full bits widen to 255, so
  // 0xF800 reads back as 255, 0, 0, while index 4 reads back as its palette colour 10, 20, 30.
  struct Case {
    int bits;
    uint32_t fill;
    uint8_t r, g, b;
    int colour_type;
  } cases[] = {{8, 4, 10, 20, 30, 3}, {16, 0xF800, 255, 0, 0, 2}, {16, 0x07E0, 0, 255, 0, 2}};
  for (const Case& c : cases) {
    test::reset_headless_platform();
    open(c.bits, 2);
    platform::PaletteColour colour{10, 20, 30, 0};
    platform::display_set_palette(4, 1, &colour);
    platform::display_back_buffer()->fill(c.fill);
    if (c.bits == 8) platform::display_back_buffer()->lock()[640 * 480 - 1] = 5;  // palette entry 5: black
    platform::display_flip();
    auto path = dir.path() / "frame.png";
    ASSERT_TRUE(platform::write_frame_png(platform::display_last_frame(), path.c_str()));
    int colour_type = -1;
    std::vector<uint8_t> rgb = read_png_rgb(path, &colour_type);
    ASSERT_EQ(rgb.size(), 640u * 480 * 3);
    EXPECT_EQ(colour_type, c.colour_type);
    EXPECT_EQ(rgb[0], c.r);
    EXPECT_EQ(rgb[1], c.g);
    EXPECT_EQ(rgb[2], c.b);
    if (c.bits == 8) {
      // The last byte is the blue of the bottom right pixel, the one given index 5. It shows that
      // the file reaches the last pixel and that indices are looked up one by one.
      EXPECT_EQ(rgb[rgb.size() - 1], 0);
    }
  }
  // A folder that does not exist makes the write return false.
  EXPECT_FALSE(platform::write_frame_png(platform::display_last_frame(), "/nonexistent/folder/x.png"));
}

// A frame equal to the one before (pixels and palette) gives the same file; a palette change
// alone gives a new one. No temporary file is left beside them.
TEST_F(DisplayTest, RepeatedFramesGiveTheSameFileAndNoneIsLeftHalfWritten) {
  test::TempDir dir;
  open(8, 2);
  platform::PaletteColour colour{10, 20, 30, 0};
  platform::display_set_palette(4, 1, &colour);
  platform::display_back_buffer()->fill(4);
  platform::display_flip();
  auto read = [](const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  ASSERT_TRUE(platform::write_frame_png(platform::display_last_frame(), (dir.path() / "a.png").c_str()));
  ASSERT_TRUE(platform::write_frame_png(platform::display_last_frame(), (dir.path() / "b.png").c_str()));
  EXPECT_EQ(read(dir.path() / "a.png"), read(dir.path() / "b.png"));
  colour = {200, 20, 30, 0};
  // The palette change scans out by itself, so the last frame carries the new colour without a
  // flip, over unchanged pixels.
  platform::display_set_palette(4, 1, &colour);
  ASSERT_TRUE(platform::write_frame_png(platform::display_last_frame(), (dir.path() / "c.png").c_str()));
  EXPECT_NE(read(dir.path() / "a.png"), read(dir.path() / "c.png"));
  EXPECT_EQ(read_png_rgb(dir.path() / "c.png")[0], 200);
  // The PNG files and all entries of the folder are counted apart. Both must come to 3, so a
  // leftover under another extension would show up as a difference.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    files += e.path().extension() == ".png";
  EXPECT_EQ(files, 3);
  EXPECT_EQ(
      std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
      3);
}

TEST_F(DisplayTest, TheCaptureFolderReceivesEveryScanOut) {
  test::TempDir dir;
  platform::Settings s = platform::settings();
  s.capture_dir = dir.path().string();
  platform::configure(s);
  // Opening the display scans nothing out: the two flips below get numbers 1 and 2, and there is
  // no third file.
  open(8, 2);
  platform::display_flip();
  platform::display_flip();
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "frame-000001.png"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "frame-000002.png"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "frame-000003.png"));
}

}  // namespace
