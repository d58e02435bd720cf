// The image and palette operations that reach the display: through the back
// buffer, the display's palette entries, the present and the F1 wait.
#include <gtest/gtest.h>

#include <vector>

#include "data/options.h"
#include "databuild/picture_formats.h"
#include "devices/application.h"
#include "engine/back_buffer.h"
#include "engine/image_slots.h"
#include "engine/palette.h"
#include "engine/screen_buffer.h"
#include "engine/sprite_blitters.h"
#include "platform/display.h"
#include "support/headless_platform.h"

namespace {

// Slots, clip rectangle and brightness are globals that outlive a test, so the fixture opens the
// clip to the whole screen first, and afterwards puts the brightness back and releases the slots
// before the base fixture is torn down.
class ImageDisplay : public test::GameDisplayTest {
 protected:
  void SetUp() override {
    test::GameDisplayTest::SetUp();
    saved_brightness_ = brightness;
    set_clip_rect(0, 0, 639, 480);
  }
  void TearDown() override {
    brightness = saved_brightness_;
    for (int slot = 0; slot < IMAGE_SLOT_COUNT; ++slot) free_image_block(slot);
    test::GameDisplayTest::TearDown();
  }
  // Indexes with a fixed row length of 640, so it holds only while the locked pitch is 640 too;
  // the drawing test below checks that.
  uint8_t back(int x, int y) const {
    return app->display->back_buffer->bytes()[static_cast<size_t>(y * 640 + x)];
  }
  int16_t saved_brightness_ = 0;
};

TEST_F(ImageDisplay, BrightnessReachesTheDisplayEntries) {
  base_palette[9][0] = 250;
  base_palette[9][1] = 10;
  base_palette[9][2] = 0;
  base_palette[10][0] = 40;
  base_palette[10][1] = 10;
  base_palette[10][2] = 0;
  // Channels are clamped, not wrapped: 250 + 50 stops at 255, and 10 and 0 become 60 and 50. At
  // -50 the 40 and 10 of entry 10 stop at 0, while the red of entry 9 becomes 250 - 50 = 200.
  brightness = 50;
  apply_brightness();
  const PaletteEntry& bright = app->display->display_entries[9];
  EXPECT_EQ(bright.red, 255);
  EXPECT_EQ(bright.green, 60);
  EXPECT_EQ(bright.blue, 50);
  brightness = -50;
  apply_brightness();
  const PaletteEntry& dark = app->display->display_entries[10];
  EXPECT_EQ(dark.red, 0);
  EXPECT_EQ(dark.green, 0);
  EXPECT_EQ(dark.blue, 0);
  const auto hardware = platform::display_hardware_palette();
  EXPECT_EQ(hardware[9].red, 200) << "the hardware shows entry 9 at -50";
}

TEST_F(ImageDisplay, MembersDrawIntoTheBackBufferAtOffsetsOfTheLockedPitch) {
  // 254 ends a row, 0 with a count skips that many columns, and 253 ends the picture. Row 1 starts
  // again at column 10, so the skip of 2 puts the 6 at (12, 21).
  const std::vector<uint8_t> stream = {4, 5, 254, 0, 2, 6, 253};
  draw_rle(stream, 10 + 20 * surface_pitch);
  EXPECT_EQ(surface_pitch, 640);
  EXPECT_EQ(back(10, 20), 4);
  EXPECT_EQ(back(11, 20), 5);
  EXPECT_EQ(back(12, 21), 6);
  draw_rle_xy_shadow(std::vector<uint8_t>{1, 253}, 30, 40);
  EXPECT_EQ(back(30, 40), shade_tables[1][0]);
  // Of the four 7s only columns 1 and 2 are drawn, and they keep their own columns instead of
  // moving to the left edge.
  draw_rle_clipped(std::vector<uint8_t>{7, 7, 7, 7, 254, 253}, 50 * 640, 1, 0, 1, 1);
  EXPECT_EQ(back(0, 50), 0);
  EXPECT_EQ(back(1, 50), 7);
  EXPECT_EQ(back(2, 50), 7);
  EXPECT_EQ(back(3, 50), 0);
  const std::vector<uint8_t> raw = {1, 0, 2, 3};
  draw_raw_keyed(raw, 60 * 640, 2, 2);
  EXPECT_EQ(back(0, 60), 1);
  EXPECT_EQ(back(1, 61), 3);
  copy_buffer_to_back_buffer(raw, 70 * 640, 2, 2, 2);
  EXPECT_EQ(back(1, 70), 0);
}

TEST_F(ImageDisplay, NothingIsDrawnWhenTheBackBufferIsLost) {
  app->display->back_buffer->mark_lost();
  draw_rle(std::vector<uint8_t>{4, 253}, 0);
  // The buffer is restored before it is read, so the 0 shows that the draw was dropped while it
  // was lost.
  app->display->back_buffer->restore();
  EXPECT_EQ(back(0, 0), 0);
}

TEST_F(ImageDisplay, TranslucentAndShadowBlitsBlendWithTheSavedScreen) {
  // A grey palette: index i is (i / 4, i / 4, i / 4) in 6 bits; the cube
  // answers r x 4.
  std::vector<uint8_t> file;
  for (int i = 0; i < 256; ++i) file.insert(file.end(), 3, static_cast<uint8_t>(i / 4));
  // The cube follows the 768 palette bytes with b running fastest, one answer for each 6-bit
  // colour.
  for (int r = 0; r < 64; ++r)
    for (int g = 0; g < 64; ++g)
      for (int b = 0; b < 64; ++b) file.push_back(static_cast<uint8_t>(r * 4));
  ASSERT_TRUE(decode_palette_file(file));
  build_half_blend_table();
  std::vector<uint8_t> sprite = {0, 0};
  auto put = [](int slot, std::vector<uint8_t> stream, uint16_t w) {
    const std::vector<uint8_t> f = databuild::encode_sprite_file({{w, 1, stream}}, false);
    int count = 0;
    ASSERT_EQ(decode_sprite_file(f, slot, ALL_FRAMES, false, false, &count), nullptr);
  };
  put(5, {200, 1, 200, 254, 253}, 3);
  // The blend reads the saved screen, not the back buffer. Index 40 is level 10 and 200 is level
  // 50; half-way is 30, which the cube answers with index 120.
  screen_buffer[100 * 640 + 10] = 40;
  screen_buffer[100 * 640 + 12] = 100;
  blit_image_translucent(10, 100, 5);
  EXPECT_EQ(back(10, 100), 120) << "half-way from 10 to 50 in 6 bits";
  EXPECT_EQ(back(11, 100), 0);
  EXPECT_EQ(back(12, 100), 148) << "25 + (50 - 25) / 2 = 37";
  blit_image_shadow(10, 200, 5);
  screen_buffer[200 * 640 + 10] = 200;
  // The second shadow must start from the changed saved pixel: level 50 less 20 is 30, index 120.
  // Darkening the back buffer's own black pixel would have left 0.
  blit_image_shadow(10, 200, 5);
  EXPECT_EQ(back(10, 200), 120) << "50 - 20 = 30";
  EXPECT_EQ(back(12, 200), 0) << "the saved screen is black there";
}

TEST_F(ImageDisplay, ADoubleAllocationWaitsForF1AndKeepsTheOldBlock) {
  ASSERT_TRUE(alloc_image_slot(12, 4));
  image_pixels[12][0] = 99;
  uint8_t* old = image_pixels[12];
  const uint64_t presents = platform::display_present_count();
  // The key press is scripted before the call, because the refused allocation waits for F1 before
  // it returns.
  test::run_script("2 press F1 3\n");
  EXPECT_FALSE(alloc_image_slot(12, 400));
  EXPECT_EQ(platform::display_present_count(), presents + 1) << "the message is presented once";
  EXPECT_EQ(image_pixels[12], old);
  EXPECT_EQ(image_bytes[12], 4u);
  EXPECT_EQ(image_pixels[12][0], 99);
  // A loader meeting the allocated slot leaves it as it was, sizes included.
  std::vector<uint8_t> f = {1, 0, 3, 0, 0, 0, 9, 0, 1, 0, 4, 254, 253};
  test::run_script("1 press F1 2\n");
  int count = 0;
  ASSERT_EQ(decode_sprite_file(f, 12, ALL_FRAMES, true, true, &count), nullptr);
  EXPECT_EQ(image_pixels[12], old);
  EXPECT_NE(image_width[12], 9);
  free_image_slot(12);
}

}  // namespace
