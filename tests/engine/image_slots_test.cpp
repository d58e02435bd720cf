/*
 * Checks how sprite, raw and PCX bytes become pictures in the global image slots, and how those
 * pictures are clipped, drawn, hit-tested and released. Most tests build a small file in memory,
 * decode it into a slot and then read the slot's arrays or draw it on a private canvas. The
 * decoders answer null for success and something else for a refusal, while the loaders over files
 * end the program instead. Slots, clip rectangle and base palette are shared by the tests, so the
 * fixtures release the slots after each one.
 */
#include "engine/image_slots.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "databuild/picture_formats.h"
#include "edition.h"
#include "engine/palette.h"
#include "platform/byte_writer.h"
#include "platform/platform.h"
#include "support/data_set.h"
#include "support/headless_platform.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

using Frame = databuild::RleFrame;

Bytes sprite_file(const std::vector<Frame>& frames, bool long_form) {
  return databuild::encode_sprite_file(frames, long_form);
}

// A w x h picture of one colour as a stream.
Bytes solid_stream(int w, int h, uint8_t colour) {
  // A 2 x 1 picture of colour 7 becomes 7, 7, 254, 253. The colour must not be a stream code such
  // as 0, 253 or 254, or the bytes would read as a skip or an end.
  Bytes s;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) s.push_back(colour);
    s.push_back(254);
  }
  s.push_back(253);
  return s;
}

// A black drawing target whose view points into its own vector. A copy's view would still point at
// the first canvas's pixels, so pass it by reference. The pitch equals the width, with no padding
// between rows.
struct Canvas {
  Canvas(int w, int h) : pixels(static_cast<size_t>(w * h), 0), view{pixels.data(), w, w, h} {}
  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y * view.pitch + x)]; }
  // Must stay declared before the view: members are initialised in this order, and the view takes
  // the vector's data pointer.
  std::vector<uint8_t> pixels;
  PixelView view;
};

class ImageSlots : public ::testing::Test {
 protected:
  // The right bound is a column number and the bottom bound a row count: column 639 can be drawn
  // by RLE pictures, and row 479 is the last one drawn.
  void SetUp() override { set_clip_rect(0, 0, 639, 480); }
  void TearDown() override {
    for (int slot = 0; slot < IMAGE_SLOT_COUNT; ++slot) free_image_block(slot);
    set_clip_rect(0, 0, 639, 480);
  }
  // Puts a solid RLE picture into the slot.
  void put_rle(int slot, int w, int h, uint8_t colour) {
    int count = 0;
    // A failed ASSERT here leaves only this helper; the calling test goes on with the slot
    // unfilled.
    ASSERT_EQ(
        decode_sprite_file(
            sprite_file({{static_cast<uint16_t>(w), static_cast<uint16_t>(h), solid_stream(w, h, colour)}},
                        false),
            slot, ALL_FRAMES, false, false, &count),
        nullptr);
  }
  void put_raw(int slot, int w, int h, uint8_t colour) {
    // Goes through the raw file form, so the slot gets a plain block that is not flagged as
    // allocated, one byte for each pixel.
    const Bytes file = databuild::encode_raw_sprite_file({databuild::Picture(w, h, colour)});
    int count = 0;
    ASSERT_EQ(decode_raw_image_file(file, slot, &count), nullptr);
  }
};

// The columns and rows of the canvas that hold the colour.
std::pair<std::vector<int>, std::vector<int>> drawn_extent(const Canvas& c, uint8_t colour) {
  // Each scan stops at the first hit, so a column or row is listed once and in rising order, ready
  // to compare with a literal list.
  std::vector<int> columns, rows;
  for (int x = 0; x < c.view.width; ++x) {
    for (int y = 0; y < c.view.height; ++y) {
      if (c.at(x, y) == colour) {
        columns.push_back(x);
        break;
      }
    }
  }
  for (int y = 0; y < c.view.height; ++y) {
    for (int x = 0; x < c.view.width; ++x) {
      if (c.at(x, y) == colour) {
        rows.push_back(y);
        break;
      }
    }
  }
  return {columns, rows};
}

TEST_F(ImageSlots, ClipRightIsInclusiveForRlePicturesAndExclusiveForRawBitmaps) {
  // The 9 x 6 pictures reach beyond the clip on each side, and the 10 x 7 canvases are larger than
  // the pictures, so it is the clip and not the canvas that cuts them. With a right bound of 6 the
  // RLE picture keeps column 6 and the raw one stops at 5; the bottom bound of 4 ends both at row
  // 3.
  set_clip_rect(2, 1, 6, 4);
  put_rle(5, 9, 6, 7);
  put_raw(6, 9, 6, 8);
  Canvas rle(10, 7), raw(10, 7);
  blit_image_clipped(rle.view, 0, 0, 5);
  draw_raw_image_clipped(raw.view, 0, 0, 6);
  auto [rle_columns, rle_rows] = drawn_extent(rle, 7);
  auto [raw_columns, raw_rows] = drawn_extent(raw, 8);
  EXPECT_EQ(rle_columns, (std::vector<int>{2, 3, 4, 5, 6}));
  EXPECT_EQ(rle_rows, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(raw_columns, (std::vector<int>{2, 3, 4, 5}));
  EXPECT_EQ(raw_rows, (std::vector<int>{1, 2, 3}));
}

TEST_F(ImageSlots, AtTheScreensRightEdgeRleReachesColumn639AndRawDoesNot) {
  put_rle(5, 10, 2, 7);
  put_raw(6, 10, 2, 8);
  Canvas screen(640, 480);
  // Ten columns from 630 would just fill 630 to 639. The fixture's right bound of 639 lets the RLE
  // picture use the last one and takes it from the raw picture.
  blit_image_clipped(screen.view, 630, 100, 5);
  draw_raw_image_clipped(screen.view, 630, 200, 6);
  EXPECT_EQ(screen.at(639, 100), 7);
  EXPECT_EQ(screen.at(630, 100), 7);
  EXPECT_EQ(screen.at(638, 200), 8);
  EXPECT_EQ(screen.at(639, 200), 0);
}

TEST_F(ImageSlots, ClippedDrawsCullAndPassUnclippedPicturesThrough) {
  put_rle(5, 4, 4, 7);
  // The picture has 16 pixels, so half of it gives 8. At x = 639 nothing is drawn although column
  // 639 itself is inside the clip: the test that drops whole pictures is stricter there than the
  // cut of single pixels, as a wider picture starting at 630 does reach that column.
  struct Case {
    int x, y, expected_pixels;
  } cases[] = {
      {10, 10, 16},  // inside: drawn whole
      {-5, 10, 0},   // wholly left
      {-2, 10, 8},   // half left: columns 2, 3 of the picture
      {639, 10, 0},  // at clip_right: culled
      {10, -4, 0},   // x + w < clip_left is needed to cull; y + h = clip_top
                     // draws no rows
      {10, 478, 8},  // two rows above clip_bottom
      {10, 480, 0},
  };
  for (const Case& c : cases) {
    Canvas screen(640, 480);
    blit_image_clipped(screen.view, c.x, c.y, 5);
    EXPECT_EQ(std::count(screen.pixels.begin(), screen.pixels.end(), 7), c.expected_pixels)
        << c.x << "," << c.y;
  }
}

TEST_F(ImageSlots, HitTestCodes) {
  // Row 0: 4, 1, 2, 3, (255), skip 2, 9; row 1: skip 1, 5; then the end.
  int count = 0;
  ASSERT_EQ(
      decode_sprite_file(sprite_file({{10, 3, {4, 1, 2, 3, 255, 0, 2, 9, 254, 0, 1, 5, 254, 253}}}, false), 7,
                         ALL_FRAMES, false, false, &count),
      nullptr);
  // Colour 1 and colour 255 each take up a column but do not count as a hit, and neither do
  // skipped columns. In row 0 the 4 is column 0, the 2 and 3 are columns 2 and 3, the skip covers
  // 5 and 6, and the 9 lands on column 7. Positions left of the picture or below its last row
  // answer 0.
  struct Case {
    int x, y, hit;
  } cases[] = {
      {0, 0, 1}, {1, 0, 0}, {2, 0, 1}, {3, 0, 1}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0},  {7, 0, 1},
      {8, 0, 0}, {0, 1, 0}, {1, 1, 1}, {2, 1, 0}, {0, 2, 0}, {0, 5, 0}, {-1, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(hit_test_image(c.x, c.y, 7), c.hit) << c.x << "," << c.y;
  EXPECT_EQ(hit_test_image(0, 0, 8), 0) << "an empty slot has no pixels";
}

// Rows are found by counting every byte equal to 254, a skip count of 254 too, as the game did:
// the stream below has its second row start right after that count.
TEST_F(ImageSlots, AHitTestRowStartsAfterASkipCountOf254) {
  // Row 1 begins after the skip count, at the 1, which is no hit. Row 2 begins after the real row
  // end, at the 5, which is a hit at column 0. Read from row 0, the same 1 stands at column 254
  // and is a miss there too.
  const Bytes stream = {0, 254, 1, 254, 5, 253};
  struct Case {
    int x, y, hit;
  } cases[] = {{254, 0, 0}, {0, 1, 0}, {0, 2, 1}, {1, 2, 0}, {0, 3, 0}};
  for (const Case& c : cases) EXPECT_EQ(hit_test_rle(stream, c.x, c.y), c.hit) << c.x << "," << c.y;
  EXPECT_EQ(hit_test_rle(Bytes{0, 254, 2, 253}, 254, 0), 1) << "the skip itself moves 254 columns";
}

// A frame of nothing but long skip runs passes 2^31 columns; the column must count on (an int
// overflows there, which the sanitizer stops).
TEST_F(ImageSlots, TheHitTestsColumnDoesNotWrapOnALongFrame) {
  Bytes stream;
  // 2^31 / 255 is 8421504 rounded down; two runs more give 8421506 x 255 = 2147484030 columns,
  // which is 382 past 2^31. The solid 4 therefore lies beyond INT_MAX, and column INT_MAX itself
  // falls inside a skip.
  const size_t runs = (size_t{1} << 31) / 255 + 2;
  // Nearly 17 million bytes are appended, so the room is taken once instead of by repeated growth.
  stream.reserve(runs * 2 + 2);
  for (size_t i = 0; i < runs; ++i) stream.insert(stream.end(), {0, 255});
  stream.insert(stream.end(), {4, 253});
  EXPECT_EQ(hit_test_rle(stream, INT_MAX, 0), 0);
}

TEST_F(ImageSlots, WhichLoadsOneFrameIntoTheFirstSlotAndTheCountIsReturned) {
  std::vector<Frame> frames;
  // Width and colour both follow the index, so a wrong frame shows at once: frame 3 is 4 wide and
  // holds colour 13.
  for (int i = 0; i < 10; ++i)
    frames.push_back({static_cast<uint16_t>(i + 1), 1, Bytes{static_cast<uint8_t>(10 + i), 254, 253}});
  for (bool long_form : {true, false}) {
    int count = 0;
    // The frame number counts from 0 and does not shift the target: frame 3 goes to slot 100, not
    // 103, and slot 101 stays empty. The count is still that of the whole file.
    ASSERT_EQ(decode_sprite_file(sprite_file(frames, long_form), 100, 3, long_form, true, &count), nullptr);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(image_width[100], 4);
    EXPECT_EQ(image_pixels[100][0], 13) << "the fourth frame";
    EXPECT_EQ(image_allocated[100], 1);
    EXPECT_EQ(image_pixels[101], nullptr);
    // The slot has to be released before the next load, because a loader that meets an allocated
    // slot leaves its contents alone. The frees at the end of the loop do the same for the second
    // header form.
    free_image_slot(100);
    EXPECT_EQ(image_pixels[100], nullptr);
    EXPECT_EQ(image_allocated[100], 0);

    ASSERT_EQ(decode_sprite_file(sprite_file(frames, long_form), 100, ALL_FRAMES, long_form, true, &count),
              nullptr);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(image_pixels[100 + i][0], 10 + i);
    for (int i = 0; i < 10; ++i) free_image_slot(100 + i);
  }
}

TEST_F(ImageSlots, BadSpriteFilesAreRefused) {
  // One 2 x 2 frame in the long form. The cases below spoil it in one respect each: a missing last
  // byte, a first slot one past the last, or frame number 1 where only 0 exists.
  const Bytes good = sprite_file({{2, 2, {4, 4, 254, 4, 4, 254, 253}}}, true);
  struct Case {
    const char* what;
    Bytes file;
    int first;
    uint16_t which;
  } cases[] = {
      {"empty", {}, 0, ALL_FRAMES},
      {"count only", {1, 0}, 0, ALL_FRAMES},
      {"truncated data", Bytes(good.begin(), good.end() - 1), 0, ALL_FRAMES},
      {"frames beyond the slots", good, IMAGE_SLOT_COUNT - 0, ALL_FRAMES},
      {"which not below the count", good, 0, 1},
      {"size beyond the file",
       [] {
         platform::ByteWriter f;
         f.put_u16(1);
         // Only one data byte follows this size. Taken as a signed 32-bit number it would be -16
         // and slip past a plain upper limit, so the comparison has to be unsigned or wider.
         f.put_u32(0xFFFFFFF0u);
         f.put_u16(1);
         f.put_u16(1);
         f.put_u8(253);
         return f.take();
       }(),
       0, ALL_FRAMES},
  };
  for (const Case& c : cases) {
    int count = 0;
    EXPECT_NE(decode_sprite_file(c.file, c.first, c.which, true, false, &count), nullptr) << c.what;
  }
  // The low byte comes first: 0xB8 + 0x0B x 256 = 184 + 2816 = 3000.
  const Bytes big_count = {0xB8, 0x0B};  // 3000
  int count = 0;
  EXPECT_NE(decode_sprite_file(big_count, 100, ALL_FRAMES, false, false, &count), nullptr)
      << "3000 frames from slot 100 do not fit";
}

// Only what lies outside the file is refused: a stream that strays from its stated size draws,
// bounded by the view and by the end of its bytes.
TEST_F(ImageSlots, FramesThatStrayFromTheirSizeLoadAndDrawInsideTheView) {
  // The stated size is 2 x 1 in each case, yet the stream decides what is drawn. Four rows on a
  // view of three rows give 3 pixels, and a skip code without its count ends the drawing after the
  // 1 pixel before it. In the last case both 4s are counted: the skip of 3 puts them at offsets 3
  // and 4, and with a pitch of 4 the second is the first pixel of row 1.
  struct Case {
    const char* what;
    Bytes stream;
    int pixels;  // colour pixels written at (0, 0) of a 4 x 3 view
  } cases[] = {
      {"no end code", {4, 4, 254}, 2},
      {"wider than its width", {4, 4, 4, 254, 253}, 3},
      {"taller than its height", {4, 254, 4, 254, 4, 254, 4, 254, 253}, 3},
      {"half a skip run", {4, 0}, 1},
      {"past the view's right edge", {0, 3, 4, 4, 253}, 2},
  };
  for (const Case& c : cases) {
    int count = 0;
    ASSERT_EQ(decode_sprite_file(sprite_file({{2, 1, c.stream}}, true), 60, ALL_FRAMES, true, false, &count),
              nullptr)
        << c.what;
    // The slot records the length of the stream, not width x height. The draw needs it to stop
    // where a stream has no end code.
    EXPECT_EQ(image_bytes[60], c.stream.size()) << c.what;
    // The background is 1, so a counted 4 can come only from the draw.
    Bytes pixels(4 * 3, 1);
    PixelView view{pixels.data(), 4, 4, 3};
    draw_rle(view, image_data(60), 0);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 4), c.pixels) << c.what;
    free_image_block(60);
  }
}

// Consecutive images go to consecutive slots: the 2 x 1 picture to slot 50 and the 1 x 2 picture
// to slot 51, where byte 1 is the second row.
TEST_F(ImageSlots, RawFilesLoadEveryImageAndRefuseTruncation) {
  databuild::Picture wide(2, 1), tall(1, 2);
  wide.pixels = {5, 6};
  tall.pixels = {7, 8};
  Bytes file = databuild::encode_raw_sprite_file({wide, tall});
  int count = 0;
  ASSERT_EQ(decode_raw_image_file(file, 50, &count), nullptr);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(image_width[51], 1);
  EXPECT_EQ(image_pixels[51][1], 8);
  EXPECT_EQ(image_allocated[50], 0) << "raw images are plain blocks";
  // One missing pixel of the last image is enough for the file to be refused.
  file.pop_back();
  EXPECT_NE(decode_raw_image_file(file, 50, &count), nullptr);
  EXPECT_NE(decode_raw_image_file(Bytes{1}, 50, &count), nullptr);
}

TEST_F(ImageSlots, AStatedSizeLargerThanTheBlockIsNotDrawn) {
  put_raw(6, 4, 4, 8);
  // The block holds 4 x 4 = 16 bytes, while the stated size now asks for 50 x 50 = 2500. The draw
  // has to compare the two and drop the picture whole; not even the 16 real pixels appear.
  image_width[6] = image_height[6] = 50;  // as the town view resets every slot
  Canvas screen(100, 100);
  draw_raw_image_clipped(screen.view, 0, 0, 6);
  EXPECT_EQ(std::count(screen.pixels.begin(), screen.pixels.end(), 8), 0);
}

// A PCX file of the given header fields, data and optional palette.
Bytes pcx_file(uint16_t xmax, uint16_t ymax, const Bytes& data, bool palette, uint16_t xmin = 0,
               uint8_t bits = 8, uint8_t planes = 1) {
  // The words are written at fixed places: xmin at 4, ymin at 6, xmax at 8, ymax at 10, then the
  // planes at 65 and the picture data from 128. The tests that cut or patch a header rely on these
  // offsets.
  platform::ByteWriter f;
  f.put_u8(10);
  f.put_u8(0);
  f.put_u8(1);
  f.put_u8(bits);
  f.put_u16(xmin);
  f.put_u16(0);
  f.put_u16(xmax);
  f.put_u16(ymax);
  f.pad_to(65);
  f.put_u8(planes);
  f.pad_to(128);
  f.put_bytes(data);
  if (palette) {
    f.put_u8(0x0C);
    // Entry i is (i, 7, 255 - i), so red and blue tell which entry was read: entry 200 is (200, 7,
    // 55).
    for (int i = 0; i < 256; ++i) {
      f.put_u8(static_cast<uint8_t>(i));
      f.put_u8(7);
      f.put_u8(static_cast<uint8_t>(255 - i));
    }
  }
  return f.take();
}

TEST_F(ImageSlots, PcxRunsCrossRowsAndPastTheEndAreCut) {
  // 4 x 2: one literal, a run of 5 crossing into row 1, a run of 9 cut at the
  // last pixel.
  const Bytes data = {9, 0xC5, 3, 0xC9, 6};
  ASSERT_EQ(decode_pcx_image(pcx_file(3, 1, data, true), 40), nullptr);
  EXPECT_EQ(image_width[40], 4);
  EXPECT_EQ(image_height[40], 2);
  EXPECT_EQ(Bytes(image_pixels[40], image_pixels[40] + 8), (Bytes{9, 3, 3, 3, 3, 3, 6, 6}));
  EXPECT_EQ(base_palette[200][0], 200);
  EXPECT_EQ(base_palette[200][2], 55);
}

TEST_F(ImageSlots, PcxShortDataLeavesZerosAndAShortFileKeepsThePalette) {
  base_palette[5][0] = 77;
  const char* damage = nullptr;
  // The picture has 8 pixels and the data gives 1 + 2, so five zeros remain. That counts as
  // damage, not as a refusal: the call still answers null and reports through the optional third
  // argument.
  ASSERT_EQ(decode_pcx_image(pcx_file(3, 1, {9, 0xC2, 4}, false), 40, &damage), nullptr);
  EXPECT_EQ(Bytes(image_pixels[40], image_pixels[40] + 8), (Bytes{9, 4, 4, 0, 0, 0, 0, 0}));
  EXPECT_EQ(base_palette[5][0], 77) << "a file shorter than a palette has none";
  EXPECT_NE(damage, nullptr);
  ASSERT_EQ(decode_pcx_image(pcx_file(3, 1, {0xC2}, false), 40), nullptr) << "a run byte at the very end";
  // The damage pointer still holds the earlier report, so the null expected next shows that the
  // decoder clears it for a whole picture.
  ASSERT_EQ(decode_pcx_image(pcx_file(3, 1, {1, 2, 3, 4, 5, 6, 7, 8}, true), 40, &damage), nullptr);
  EXPECT_EQ(damage, nullptr) << "a whole picture with its palette";
}

// A picture cut short loads with the rest of it 0 and is named in the log once.
TEST_F(ImageSlots, ACutPictureIsNamedOnceInTheLog) {
  test::TempDir dir;
  Bytes whole = pcx_file(63, 63, Bytes(64 * 64, 9), true);
  // Colour 9 is a literal of one byte per pixel, so 1000 data bytes after the 128-byte header fill
  // pixels 0 to 999 and leave the other 3096 at 0.
  Bytes cut(whole.begin(), whole.begin() + 128 + 1000);
  dir.write("cut.pcx", cut);
  dir.write("whole.pcx", whole);
  test::LogCapture log;
  // The same file is loaded twice, and the count of 1 below shows that the second load adds no
  // message. The count without a file name also covers the whole picture, which must not be
  // reported.
  for (int i = 0; i < 2; ++i) {
    load_pcx_image("cut.pcx", 41, 8);
    EXPECT_EQ(image_pixels[41][999], 9);
    EXPECT_EQ(image_pixels[41][64 * 64 - 1], 0);
  }
  load_pcx_image("whole.pcx", 42, 8);
  EXPECT_EQ(log.count("is damaged"), 1) << log.text();
  EXPECT_EQ(log.count("cut.pcx is damaged"), 1) << log.text();
  free_image_block(41);
  free_image_block(42);
}

// The palette is the last 768 bytes whatever stands before them, marker or not.
TEST_F(ImageSlots, ThePcxPaletteIsTheFilesLast768Bytes) {
  Bytes file = pcx_file(1, 0, {5, 6}, false);
  // The two pixels are complete before the padding starts, so these bytes must end up neither in
  // the picture nor in the palette.
  file.insert(file.end(), 40, 0xEE);  // no 0x0C marker, and padding before the palette
  for (int i = 0; i < 256; ++i) file.insert(file.end(), {static_cast<uint8_t>(i), 1, 2});
  ASSERT_EQ(decode_pcx_image(file, 40), nullptr);
  EXPECT_EQ(base_palette[0][0], 0);
  EXPECT_EQ(base_palette[200][0], 200);
  EXPECT_EQ(base_palette[200][2], 2);
  EXPECT_EQ(Bytes(image_pixels[40], image_pixels[40] + 2), (Bytes{5, 6}));
}

// Only xmax and ymax are read; a picture is refused only when it cannot be decoded safely.
TEST_F(ImageSlots, PcxPicturesAreSizedByXmaxAndYmaxAlone) {
  // The size ends with ymax in bytes 10 and 11, so 12 bytes are enough and 11 are not. Width is
  // xmax + 1: 65535 gives 65536, one more than 16 bits can hold, and 8191 by 8191 gives 8192 x
  // 8192 = 67108864 pixels.
  struct Case {
    const char* what;
    Bytes file;
    bool taken;
  } cases[] = {
      {"no size", Bytes(11, 0), false},
      {"a header cut after the size",
       [] {
         Bytes f = pcx_file(3, 1, {}, false);
         f.resize(12);
         return f;
       }(),
       true},
      {"xmin not 0", pcx_file(3, 1, {}, false, 1), true},
      {"4 bits", pcx_file(3, 1, {}, false, 0, 4), true},
      {"three planes", pcx_file(3, 1, {}, false, 0, 8, 3), true},
      {"too large for a slot", pcx_file(65535, 0, {}, false), false},
      {"too large to allocate", pcx_file(8191, 8191, {}, false), false},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_pcx_image(c.file, 40) == nullptr, c.taken) << c.what;
  EXPECT_NE(decode_pcx_image(pcx_file(3, 1, {}, false), IMAGE_SLOT_COUNT), nullptr);
  // A 640 x 480 picture whatever its xmin, ymin and bytes per line.
  Bytes wide = pcx_file(639, 479, {}, false, 17);
  wide[6] = 9;
  wide[66] = 99;
  ASSERT_EQ(decode_pcx_image(wide, 40), nullptr);
  EXPECT_EQ(image_width[40], 640);
  EXPECT_EQ(image_height[40], 480);
}

TEST_F(ImageSlots, FreeingReleasesOnlyFlaggedBlocksAndClearsThePointer) {
  ASSERT_TRUE(alloc_image_slot(9, 16));
  EXPECT_NE(image_pixels[9], nullptr);
  free_image_slot(9);
  EXPECT_EQ(image_pixels[9], nullptr);
  free_image_slot(9);  // a second free does nothing
  // Raw loading does not set the allocated flag, so free_image_slot passes over this block;
  // free_image_block releases it without regard to the flag.
  put_raw(10, 2, 2, 5);
  free_image_slot(10);
  EXPECT_NE(image_pixels[10], nullptr) << "plain blocks are released by their screens";
  free_image_block(10);
  EXPECT_EQ(image_pixels[10], nullptr);
}

// The loaders over files: missing and bad files end the program with exit
// code 1.
class PictureFiles : public test::HeadlessTest {
 protected:
  void TearDown() override {
    for (int slot = 0; slot < IMAGE_SLOT_COUNT; ++slot) free_image_block(slot);
    test::HeadlessTest::TearDown();
  }
};

// Gives -1 when the loader returns normally, which no case expects. The parameter is a plain
// function pointer, so the lambdas passed to it cannot capture anything.
int exit_code_of(void (*load)()) {
  try {
    load();
  } catch (const platform::ProgramExit& e) {
    return e.code;
  }
  return -1;
}

TEST_F(PictureFiles, MissingOrBadFilesEndWithExitCode1) {
  test::TempDir dir;
  // The sprite file states 5 frames and has one byte after the count; the PCX file ends long
  // before its size fields.
  dir.write("bad.spr", {5, 0, 1});
  dir.write("bad.pcx", {1, 2, 3});
  struct Case {
    const char* what;
    void (*load)();
  } cases[] = {
      {"load_sprite_file missing", [] { load_sprite_file("none.spr", 0, ALL_FRAMES); }},
      {"load_sprite_file16 missing", [] { load_sprite_file16("none.spr", 0, ALL_FRAMES); }},
      {"load_rle_image_file missing", [] { load_rle_image_file("none.spr", 0); }},
      {"load_raw_image_file missing", [] { load_raw_image_file("none.spr", 0); }},
      {"load_pcx_image missing", [] { load_pcx_image("none.pcx", 0, 8); }},
      {"load_sprite_file bad", [] { load_sprite_file("bad.spr", 0, ALL_FRAMES); }},
      {"load_sprite_file16 bad", [] { load_sprite_file16("BAD.SPR", 0, 2); }},
      {"load_rle_image_file bad", [] { load_rle_image_file("bad.spr", 0); }},
      {"load_raw_image_file bad", [] { load_raw_image_file("bad.spr", 0); }},
      {"load_pcx_image bad", [] { load_pcx_image("bad.pcx", 0, 8); }},
  };
  for (const Case& c : cases) EXPECT_EQ(exit_code_of(c.load), 1) << c.what;
}

std::string data_dir() { return test::data_set_dir(); }

// Runs in the built data set's folder, as the game does (data names are
// relative).
class InDataFolder {
 public:
  // The current folder belongs to the whole process. Putting it back in the destructor also covers
  // a test that a failed ASSERT leaves early.
  InDataFolder() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(data_dir()); }
  ~InDataFolder() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

TEST_F(PictureFiles, TheBuiltSamplesLoad) {
  InDataFolder folder;
  EXPECT_EQ(load_sprite_file("samples\\figures.spr", 200, ALL_FRAMES), 10);
  EXPECT_EQ(image_width[209], 64);
  EXPECT_EQ(image_height[209], 96);
  // The name is in capitals here and in small letters for the third loader, so the lookup must
  // ignore case. Only frame 3 is loaded, into slot 300, and it is compared with slot 203, where
  // the full load from slot 200 put the same frame.
  EXPECT_EQ(load_sprite_file16("SAMPLES\\FIGURES16.SPR", 300, 3), 10);
  EXPECT_EQ(std::vector<uint8_t>(image_pixels[300], image_pixels[300] + image_bytes[300]),
            std::vector<uint8_t>(image_pixels[203], image_pixels[203] + image_bytes[203]))
      << "the two forms hold the same streams";
  EXPECT_EQ(load_rle_image_file("samples\\figures16.spr", 400), 10);
  EXPECT_EQ(image_allocated[400], 0);
  EXPECT_EQ(load_raw_image_file("samples\\panels.spr", 500), 3);
  EXPECT_EQ(image_width[502], 56);
  load_pcx_image("samples\\screen.pcx", 600, 8);
  ASSERT_EQ(image_width[600], 640);
  ASSERT_EQ(image_height[600], 480);
  ASSERT_EQ(load_sprite_file("samples\\screen.spr", 601, ALL_FRAMES), 1);
  // The PCX and the RLE copy of the same screen draw the same pixels.
  Canvas from_pcx(640, 480), from_rle(640, 480);
  // The raw draw excludes its right bound, so 640 is needed for column 639 to appear. The RLE draw
  // includes the bound, but a picture 640 wide has no column 640.
  set_clip_rect(0, 0, 640, 480);
  draw_raw_image_clipped(from_pcx.view, 0, 0, 600);
  blit_image_clipped(from_rle.view, 0, 0, 601);
  EXPECT_EQ(from_pcx.pixels, from_rle.pixels);
}

}  // namespace
