/*
 * Checks the bytes of a 640 by 480 PCX picture: a 128-byte header, the rows coded as runs, a
 * marker byte 12 and 768 palette bytes. Screen supplies the pixels; the tests paint a few rows and
 * compare the codes that encode_screenshot_rows appends, while encode_screenshot is checked as a
 * whole file. The last tests cover the header chosen per edition and the case where there is
 * nothing to save.
 */
#include "engine/screenshot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "edition.h"
#include "support/temp_dir.h"

namespace {

struct Screen {
  Screen() : pixels(static_cast<size_t>(SCREENSHOT_WIDTH) * SCREENSHOT_HEIGHT, 0) {}
  PixelView view() { return PixelView{pixels.data(), SCREENSHOT_WIDTH, SCREENSHOT_WIDTH, SCREENSHOT_HEIGHT}; }
  uint8_t* row(int y) { return pixels.data() + static_cast<size_t>(y) * SCREENSHOT_WIDTH; }
  std::vector<uint8_t> pixels;
};

// The coded bytes of row 0 of the screen (the other rows black).
std::vector<uint8_t> first_row_codes(Screen& screen) {
  std::vector<uint8_t> all;
  encode_screenshot_rows(screen.view(), all);
  // A black row codes to 23 bytes: ten pairs 0xFF 0x00 for 630 pixels, 0xC9 0x00 for nine more and
  // a lone 0 for the last column. Cutting 479 such rows off the end leaves the codes of row 0,
  // whatever their length.
  const size_t black_rows = 479 * 23;
  return std::vector<uint8_t>(all.begin(), all.end() - static_cast<std::ptrdiff_t>(black_rows));
}

std::vector<uint8_t> repeat(std::vector<uint8_t> unit, int times) {
  std::vector<uint8_t> out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), unit.begin(), unit.end());
  return out;
}

TEST(ScreenshotHeader, HoldsTheFieldsOfA640By480PictureOf8Bits) {
  const PcxHeader header = screenshot_header();
  // The words are stored low byte first: 0x027F and 0x01DF are the last column 639 and the last
  // row 479, followed by 640 and 480.
  const uint8_t start[16] = {10, 5, 1, 8, 0, 0, 0, 0, 0x7F, 0x02, 0xDF, 0x01, 0x80, 0x02, 0xE0, 0x01};
  EXPECT_EQ(0, std::memcmp(header.data(), start, 16));
  EXPECT_EQ(header[65], 1);
  EXPECT_EQ(header[66], 0x80);
  EXPECT_EQ(header[67], 0x02);
  for (size_t i : {16u, 40u, 63u, 64u, 68u, 69u, 70u, 100u, 127u}) EXPECT_EQ(header[i], 0) << i;
}

TEST(ScreenshotEncoding, ABlackScreenIs11937Bytes) {
  Screen screen;
  uint8_t palette[256][3];
  for (int i = 0; i < 256; ++i) palette[i][0] = palette[i][1] = palette[i][2] = static_cast<uint8_t>(i);
  const std::vector<uint8_t> file = encode_screenshot(screen.view(), screenshot_header(), palette);
  // 128 + 480 * 23 + 1 + 768 = 11937.
  ASSERT_EQ(file.size(), 11937u);
  std::vector<uint8_t> row = repeat({0xFF, 0x00}, 10);
  row.insert(row.end(), {0xC9, 0x00, 0x00});
  for (int y = 0; y < 480; ++y) {
    ASSERT_TRUE(std::equal(row.begin(), row.end(), file.begin() + 128 + y * 23)) << "row " << y;
  }
  EXPECT_EQ(file[128 + 480 * 23], 12);
  EXPECT_EQ(0, std::memcmp(file.data() + 128 + 480 * 23 + 1, palette, 768));
}

TEST(ScreenshotEncoding, RunsStopBeforeTheLastColumnAndHighBytesAreAlwaysEscaped) {
  struct Case {
    const char* name;
    void (*paint)(uint8_t* row);
    std::vector<uint8_t> codes;
  } cases[] = {
      {"a row of colour 5", [](uint8_t* row) { std::memset(row, 5, 640); },
       [] {
         auto codes = repeat({0xFF, 5}, 10);
         codes.insert(codes.end(), {0xC9, 5, 5});
         return codes;
       }()},
      {"one 0xC0 pixel", [](uint8_t* row) { row[0] = 0xC0; },
       [] {
         // A byte of 0xC0 or more would read as a run count, so even a single one needs the count
         // 0xC1 before it. That leaves 639 pixels: 63 + 9 * 63 + 8 = 638 in runs and the last
         // column alone.
         std::vector<uint8_t> codes{0xC1, 0xC0, 0xFF, 0};
         auto rest = repeat({0xFF, 0}, 9);
         codes.insert(codes.end(), rest.begin(), rest.end());
         codes.insert(codes.end(), {0xC8, 0, 0});
         return codes;
       }()},
      {"two 0xC0 pixels", [](uint8_t* row) { row[0] = row[1] = 0xC0; },
       [] {
         std::vector<uint8_t> codes{0xC1, 0xC0, 0xC1, 0xC0};
         auto rest = repeat({0xFF, 0}, 10);
         codes.insert(codes.end(), rest.begin(), rest.end());
         codes.insert(codes.end(), {0xC7, 0, 0});
         return codes;
       }()},
      {"a row of 0xFF", [](uint8_t* row) { std::memset(row, 0xFF, 640); }, repeat({0xC1, 0xFF}, 640)},
      {"the last two pixels equal",
       [](uint8_t* row) {
         std::memset(row, 7, 640);
         row[637] = 1;
       },
       [] {
         auto codes = repeat({0xFF, 7}, 10);
         // Columns 638 and 639 are both 7 but stay two single bytes, because a run may not take in
         // the last column; 630 + 7 + 1 + 1 + 1 = 640.
         codes.insert(codes.end(), {0xC7, 7, 1, 7, 7});
         return codes;
       }()},
      {"alternating pixels",
       [](uint8_t* row) {
         for (int x = 0; x < 640; ++x) row[x] = static_cast<uint8_t>(x & 1);
       },
       repeat({0, 1}, 320)},
  };
  for (const Case& c : cases) {
    Screen screen;
    c.paint(screen.row(0));
    EXPECT_EQ(first_row_codes(screen), c.codes) << c.name;
  }
}

TEST(ScreenshotEncoding, NoRunCrossesARow) {
  Screen screen;
  // Both rows hold the same colour, so a run allowed to continue would join them; each must
  // instead code to the same 23 bytes.
  std::memset(screen.row(0), 9, 640);
  std::memset(screen.row(1), 9, 640);
  std::vector<uint8_t> codes;
  encode_screenshot_rows(screen.view(), codes);
  auto row = repeat({0xFF, 9}, 10);
  row.insert(row.end(), {0xC9, 9, 9});
  EXPECT_TRUE(std::equal(row.begin(), row.end(), codes.begin()));
  EXPECT_TRUE(std::equal(row.begin(), row.end(), codes.begin() + static_cast<std::ptrdiff_t>(row.size())));
}

TEST(ScreenshotEncoding, AViewSmallerThanTheScreenCodesNothing) {
  std::vector<uint8_t> small(320 * 200);
  std::vector<uint8_t> codes;
  encode_screenshot_rows(PixelView{small.data(), 320, 320, 200}, codes);
  EXPECT_TRUE(codes.empty());
}

TEST(ScreenshotHeader, TheKoreanEditionCopiesPcxheadDat) {
  test::TempDir dir;
  EXPECT_EQ(edition_screenshot_header(), screenshot_header()) << "no pcxhead.dat: the standard header";
  dir.write("pcxhead.dat", std::vector<unsigned char>(100, 0xAB));
  EXPECT_EQ(edition_screenshot_header(), screenshot_header()) << "a short pcxhead.dat: the standard header";
  // 200 bytes, more than the header's 128, so the rest must be left out. The values differ from
  // the standard header, so a copy can be told from a built one.
  std::vector<unsigned char> own(200);
  for (size_t i = 0; i < own.size(); ++i) own[i] = static_cast<unsigned char>(i);
  dir.write("pcxhead.dat", own);
  const PcxHeader header = edition_screenshot_header();
  if constexpr (kKoreanEdition) {
    EXPECT_TRUE(std::equal(header.begin(), header.end(), own.begin())) << "its first 128 bytes, unchanged";
  } else {
    EXPECT_EQ(header, screenshot_header()) << "the English edition builds its own";
  }
}

TEST(SaveScreenshot, NothingIsWrittenWithoutABackBuffer) {
  test::TempDir dir;
  screenshot_counter = 0;
  EXPECT_FALSE(save_screenshot());
  EXPECT_TRUE(dir.read("talv0.pcx").empty());
}

}  // namespace
