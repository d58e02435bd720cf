// The text, drawing, snapshot and screenshot members on the display's real back buffer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "devices/application.h"
#include "edition.h"
#include "engine/bitmap_text.h"
#include "engine/drawing_primitives.h"
#include "engine/palette.h"
#include "engine/screen_buffer.h"
#include "engine/screenshot.h"
#include "support/headless_platform.h"
#include "support/temp_dir.h"

namespace {

class BackBufferDrawing : public test::GameDisplayTest {
 protected:
  void SetUp() override {
    test::GameDisplayTest::SetUp();
    ASSERT_NE(app->display->back_buffer, nullptr);
    // at() counts rows of exactly 640 bytes, so another pitch would make the tests read the wrong
    // pixels. For example, (100, 200) is byte 200 * 640 + 100 = 128100.
    ASSERT_EQ(app->display->back_buffer->pitch(), 640);
    reset_bitmap_text_state();
  }
  uint8_t* pixels() { return app->display->back_buffer->bytes().data(); }
  uint8_t at(int x, int y) { return pixels()[static_cast<size_t>(y) * 640 + x]; }
};

TEST_F(BackBufferDrawing, PrintTextDrawsIntoTheBackBufferAndLeavesNoLock) {
  std::memset(font_ascii, 0, sizeof font_ascii);
  // With the rest of the font blank, the glyph is one dot at its top left, so a single pixel shows
  // where a character starts.
  font_ascii[int{'7'}][0] = 0x80;
  print_text(100, 200, 9, "%d%d", 7, 7);
  EXPECT_EQ(at(100, 200), 9);
  // The second character starts 8 pixels on in the Korean edition and 9 in the other.
  EXPECT_EQ(at(kKoreanEdition ? 108 : 109, 200), 9);
  EXPECT_EQ(locked_pixels, nullptr);
}

TEST_F(BackBufferDrawing, TheTypewriterRevealsIntoTheBackBuffer) {
  std::memset(font_ascii, 0, sizeof font_ascii);
  font_ascii[int{'x'}][0] = 0x80;
  start_typewriter_text("%s", "xxx");
  int frames = 0;
  // Three characters take four calls, the last of them ending the busy state; the limit of 10
  // stops a typewriter that never finishes.
  while (typewriter_busy == 1 && frames < 10) {
    draw_typewriter_text(10, 10, 4);
    ++frames;
  }
  EXPECT_EQ(frames, 4);
  EXPECT_EQ(at(10, 10), 4);
}

TEST_F(BackBufferDrawing, TheMembersLockAndDraw) {
  fill_rect(0, 0, 640, 480, 0);
  // Covers x 5 to 7 and y 6 to 7, so (7, 7) is the last pixel inside.
  fill_rect(5, 6, 3, 2, 7);
  EXPECT_EQ(at(7, 7), 7);
  // An outline of zero width and height still draws its corner.
  draw_rect_outline(20, 20, 0, 0, 8);
  EXPECT_EQ(at(20, 20), 8);
  // The end point is left out: x 33 is drawn and 34 stays 0.
  draw_line(30, 30, 34, 30, 2);
  EXPECT_EQ(at(33, 30), 2);
  EXPECT_EQ(at(34, 30), 0);
  // Table 3 raises an index by one, so the 7 at (5, 6) becomes 8. A table number without a table
  // must leave that 8 alone.
  for (int i = 0; i < 256; ++i) shade_tables[3][i] = static_cast<uint8_t>(i + 1);
  tint_rect(5, 6, 1, 1, 3);
  EXPECT_EQ(at(5, 6), 8);
  tint_rect(5, 6, 1, 1, 10);
  EXPECT_EQ(at(5, 6), 8) << "no table 10";
}

TEST_F(BackBufferDrawing, TheSnapshotHoldsTheFrame) {
  // The pattern repeats after 255 pixels, which does not divide 640, so a row copied to its
  // neighbour's place would not match.
  for (size_t i = 0; i < 640 * 480; ++i) pixels()[i] = static_cast<uint8_t>(i * 31 % 255);
  snapshot_screen();
  EXPECT_EQ(0, std::memcmp(screen_buffer, pixels(), 640 * 480));
}

class Screenshots : public BackBufferDrawing {
 protected:
  void SetUp() override {
    BackBufferDrawing::SetUp();
    reset_screenshot_state();
    for (int i = 0; i < 256; ++i) {
      base_palette[i][0] = static_cast<uint8_t>(i);
      // Red rises and green falls with the index, while blue wraps at 256 (86 * 3 = 258 gives 2).
      // No two entries are alike, so a wrong index shows as a wrong colour.
      base_palette[i][1] = static_cast<uint8_t>(255 - i);
      base_palette[i][2] = static_cast<uint8_t>(i * 3);
    }
  }
  // Shots are saved under bare names and read back through dir, so this folder has to be the
  // working directory during a test.
  test::TempDir dir;
};

TEST_F(Screenshots, TheFileHoldsTheBackBufferAndThePaletteAsLoaded) {
  for (int y = 0; y < 480; ++y) {
    // Makes 16 by 16 blocks of 40 by 30 pixels that use all 256 indices; the last pixel gives 15 *
    // 16 + 15 = 255.
    for (int x = 0; x < 640; ++x) pixels()[y * 640 + x] = static_cast<uint8_t>((x / 40) * 16 + y / 30);
  }
  ASSERT_TRUE(save_screenshot());
  EXPECT_EQ(screenshot_counter, 0) << "the callers count on";
  const std::vector<unsigned char> file = dir.read("talv0.pcx");
  const std::vector<uint8_t> expected =
      encode_screenshot(PixelView{pixels(), 640, 640, 480}, edition_screenshot_header(), base_palette);
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.end()), expected);
  EXPECT_EQ(0, std::memcmp(file.data() + file.size() - 768, base_palette, 768));
}

TEST_F(Screenshots, ABlackScreenWritesExactly11937Bytes) {
  std::memset(pixels(), 0, 640 * 480);
  ASSERT_TRUE(save_screenshot());
  EXPECT_EQ(dir.read("talv0.pcx").size(), 11937u);
}

TEST_F(Screenshots, NamesAlreadyOnDiskAreNeverOverwritten) {
  dir.write("talv0.pcx", {'o', 'l', 'd'});
  // The capitals check that a name counts as taken whatever its case, even where the file system
  // tells the two apart.
  dir.write("TALV1.PCX", {'o', 'l', 'd'});
  ASSERT_TRUE(save_screenshot());
  EXPECT_EQ(screenshot_counter, 2);
  EXPECT_EQ(dir.read("talv0.pcx"), (std::vector<unsigned char>{'o', 'l', 'd'}));
  EXPECT_EQ(dir.read("TALV1.PCX"), (std::vector<unsigned char>{'o', 'l', 'd'}));
  EXPECT_EQ(dir.read("talv2.pcx").size(), 11937u);
}

TEST_F(Screenshots, ALinkAtAShotsNameIsPassedOverAndNeverWrittenThrough) {
  dir.write("victim", {'v'});
  std::filesystem::create_symlink(dir.path() / "victim", dir.path() / "talv0.pcx");
  // This link's target does not exist. A test that follows links would call the name free, and
  // writing there would create "nowhere".
  std::filesystem::create_symlink(dir.path() / "nowhere", dir.path() / "talv1.pcx");
  ASSERT_TRUE(save_screenshot());
  EXPECT_EQ(screenshot_counter, 2);
  EXPECT_EQ(dir.read("victim"), (std::vector<unsigned char>{'v'}));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "nowhere"));
  EXPECT_EQ(dir.read("talv2.pcx").size(), 11937u);
}

TEST_F(Screenshots, AFileThatCannotBeCreatedIsReportedAndNotLeftBehind) {
  // A directory is not passed over like a file or a link: the save fails, and its cleanup must
  // leave the directory in place.
  std::filesystem::create_directory(dir.path() / "talv0.pcx");
  EXPECT_FALSE(save_screenshot());
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "talv0.pcx"));
}

TEST_F(Screenshots, ImageViewersReadThemAs640By480In256Colours) {
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) pixels()[y * 640 + x] = static_cast<uint8_t>(x ^ y);
  }
  ASSERT_TRUE(save_screenshot());
  // Only the viewer half is skipped; the save above has been checked by then.
  if (std::system("command -v identify >/dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick is not installed";
  FILE* pipe = popen("identify -format '%w %h %r %z %k' talv0.pcx 2>&1", "r");
  ASSERT_NE(pipe, nullptr);
  char line[256] = {};
  const size_t n = std::fread(line, 1, sizeof line - 1, pipe);
  pclose(pipe);
  EXPECT_EQ(std::string(line, n), "640 480 PseudoClass sRGB  8 256");
  // The pixels come back as the frame's colours.
  pipe = popen("convert talv0.pcx -depth 8 rgb:- 2>/dev/null", "r");
  ASSERT_NE(pipe, nullptr);
  std::vector<uint8_t> rgb(640 * 480 * 3);
  const size_t got = std::fread(rgb.data(), 1, rgb.size(), pipe);
  pclose(pipe);
  ASSERT_EQ(got, rgb.size());
  for (int y : {0, 1, 100, 479}) {
    for (int x : {0, 1, 321, 638, 639}) {
      // The cast keeps the low 8 bits, as when drawing: 321 ^ 100 = 293 becomes 37, whose colour
      // is 37, 218, 111.
      const uint8_t index = static_cast<uint8_t>(x ^ y);
      const uint8_t* p = &rgb[(static_cast<size_t>(y) * 640 + x) * 3];
      EXPECT_EQ(p[0], base_palette[index][0]) << x << "," << y;
      EXPECT_EQ(p[1], base_palette[index][1]) << x << "," << y;
      EXPECT_EQ(p[2], base_palette[index][2]) << x << "," << y;
    }
  }
}

}  // namespace
