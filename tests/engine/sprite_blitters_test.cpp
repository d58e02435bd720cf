/*
 * Exercises the sprite drawing routines on tiny canvases with hand-written streams. In a stream 0
 * is followed by a count of pixels to skip, 1 to 3 are special codes, 4 to 252 are colours, 253
 * ends the figure, 254 ends a row and 255 skips one pixel. Positions are linear indices into the
 * view. Lookup tables with simple contents let expected pixels be worked out by hand; the masked
 * routines are also run on random figures against draw_masked_plainly, a slow reading of the same
 * format, and the last tests feed streams that are cut short, misplaced or very long.
 */
#include "engine/sprite_blitters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <vector>

namespace {

// A small destination with a recognisable background.
struct Canvas {
  // view points into pixels, which is declared first and so is filled before view takes its
  // address. A copied Canvas would keep a view of the original's pixels.
  Canvas(int width, int height, uint8_t fill = 100)
      : pixels(static_cast<size_t>(width * height), fill), view{pixels.data(), width, width, height} {}
  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y * view.pitch + x)]; }
  std::vector<uint8_t> pixels;
  PixelView view;
};

// shade[i] = i + 1 and remap[i] = i + 100 make each behaviour visible.
std::array<uint8_t, 256> shade_plus_one() {
  std::array<uint8_t, 256> t;
  for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(i + 1);
  return t;
}
std::array<uint8_t, 256> remap_plus_hundred() {
  std::array<uint8_t, 256> t;
  for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(i + 100);
  return t;
}

TEST(SpriteBlitters, DrawRleWritesColoursRowByRow) {
  Canvas canvas(4, 3);
  const std::vector<uint8_t> stream = {4, 5, 254, 0, 2, 6, 253};
  draw_rle(canvas.view, stream, 0);
  EXPECT_EQ(canvas.at(0, 0), 4);
  EXPECT_EQ(canvas.at(1, 0), 5);
  EXPECT_EQ(canvas.at(0, 1), 100);
  EXPECT_EQ(canvas.at(1, 1), 100);
  EXPECT_EQ(canvas.at(2, 1), 6);
  EXPECT_EQ(std::count(canvas.pixels.begin(), canvas.pixels.end(), 100), 12 - 3);
}

TEST(SpriteBlitters, SpecialCodesPerMember) {
  // One pixel of each special code and one colour, then the member's result per column.
  const std::vector<uint8_t> stream = {1, 2, 3, 9, 255, 7, 253};
  const auto shade = shade_plus_one();
  const auto remap = remap_plus_hundred();
  const std::vector<uint8_t> clear_mask(8, 0);
  const MaskCursor mask{clear_mask, 0, 1, 0};
  const uint8_t colour = 33;
  // 101 is a shaded pixel, 33 the outline colour, 109 and 107 are the remapped codes 9 and 7, and
  // 100 is a pixel left alone. Code 255 in column 4 leaves the ground in each case.
  struct Case {
    const char* member;
    std::array<uint8_t, 6> expected;  // columns 0 .. 5 over a background of 100
  } cases[] = {
      {"draw_rle", {100, 100, 100, 9, 100, 7}},
      {"draw_rle_xy_shadow", {101, 101, 101, 9, 100, 7}},
      {"draw_rle_masked_shadow", {101, 101, 100, 9, 100, 7}},
      {"draw_rle_masked_remap", {100, 100, 100, 109, 100, 107}},
      {"draw_rle_masked_outline", {101, 33, 33, 9, 100, 7}},
      {"draw_rle_masked_outline_remap", {100, 33, 33, 109, 100, 107}},
      {"draw_rle_clipped", {100, 100, 100, 9, 100, 7}},
      {"draw_rle_masked_shadow_clipped", {101, 101, 100, 9, 100, 7}},
      {"draw_rle_masked_remap_clipped", {100, 100, 100, 109, 100, 107}},
      {"draw_rle_masked_outline_clipped", {101, 33, 33, 9, 100, 7}},
      {"draw_rle_masked_outline_remap_clipped", {100, 33, 33, 109, 100, 107}},
  };
  // Wide enough to cut nothing: no rows skipped, columns 0 to 100, ten rows, a row step equal to
  // the width of 8. The clipped routines must then give the same columns as the plain ones.
  const RleClip whole{0, 0, 100, 10, 8};
  for (const Case& c : cases) {
    Canvas canvas(8, 2);
    const std::string m = c.member;
    if (m == "draw_rle") draw_rle(canvas.view, stream, 0);
    if (m == "draw_rle_xy_shadow") draw_rle_xy_shadow(canvas.view, stream, 0, 0, shade.data());
    if (m == "draw_rle_masked_shadow") draw_rle_masked_shadow(canvas.view, stream, 0, mask, shade.data());
    if (m == "draw_rle_masked_remap") draw_rle_masked_remap(canvas.view, stream, 0, mask, remap.data());
    if (m == "draw_rle_masked_outline")
      draw_rle_masked_outline(canvas.view, stream, 0, mask, shade.data(), colour);
    if (m == "draw_rle_masked_outline_remap")
      draw_rle_masked_outline_remap(canvas.view, stream, 0, mask, colour, remap.data());
    if (m == "draw_rle_clipped") draw_rle_clipped(canvas.view, stream, 0, whole);
    if (m == "draw_rle_masked_shadow_clipped")
      draw_rle_masked_shadow_clipped(canvas.view, stream, 0, mask, whole, shade.data());
    if (m == "draw_rle_masked_remap_clipped")
      draw_rle_masked_remap_clipped(canvas.view, stream, 0, mask, whole, remap.data());
    if (m == "draw_rle_masked_outline_clipped")
      draw_rle_masked_outline_clipped(canvas.view, stream, 0, mask, whole, shade.data(), colour);
    if (m == "draw_rle_masked_outline_remap_clipped")
      draw_rle_masked_outline_remap_clipped(canvas.view, stream, 0, mask, whole, colour, remap.data());
    for (int x = 0; x < 6; ++x) EXPECT_EQ(canvas.at(x, 0), c.expected[x]) << c.member << " column " << x;
    EXPECT_EQ(canvas.at(6, 0), 100) << c.member;
  }
}

TEST(SpriteBlitters, ClippedKeepsBothEndsOfTheColumnRange) {
  // Ten colour pixels per row, three rows; left 2, width 3 keeps columns 2 .. 5.
  std::vector<uint8_t> stream;
  for (int row = 0; row < 3; ++row) {
    for (int x = 0; x < 10; ++x) stream.push_back(static_cast<uint8_t>(10 + row * 10 + x));
    stream.push_back(254);
  }
  stream.push_back(253);
  Canvas canvas(12, 4, 0);
  // Skip one row; draw two; the offset belongs to the first drawn row.
  draw_rle_clipped(canvas.view, stream, 12, RleClip{2, 1, 3, 2, 12});
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 12; ++x) {
      const bool drawn = (y == 1 || y == 2) && x >= 2 && x <= 5;
      EXPECT_EQ(canvas.at(x, y), drawn ? 10 + y * 10 + x : 0) << x << "," << y;
    }
  }
}

TEST(SpriteBlitters, RowsToSkipCountEverySkipCountOf254) {
  // The first row holds a skip run of 254 pixels: its count byte counts as a row end too.
  const std::vector<uint8_t> stream = {0, 254, 4, 254, 5, 254, 6, 254, 253};
  Canvas canvas(4, 1, 0);
  // Skipping compares raw bytes with 254 without decoding runs. The count at index 1 uses up the
  // one row to skip, and drawing starts with the 4 at index 2; decoding first would have started
  // at the 5.
  draw_rle_clipped(canvas.view, stream, 0, RleClip{0, 1, 3, 1, 4});
  EXPECT_EQ(canvas.at(0, 0), 4) << "the walk resumes after the count byte";
}

TEST(SpriteBlitters, MaskedMembersNeverWriteUnderASetBit) {
  // Eight special and colour pixels over a mask byte of 0xFF, then eight more over 0x00.
  std::vector<uint8_t> stream = {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8, 253};
  // The mask has one bit per pixel, so the first byte covers columns 0 to 7 and the second frees
  // columns 8 to 15. Column 11 holds code 4, which each of the four routines draws, as 4 or 104.
  const std::vector<uint8_t> mask_bytes = {0xFF, 0x00};
  const MaskCursor mask{mask_bytes, 0, 2, 0};
  const auto shade = shade_plus_one();
  const auto remap = remap_plus_hundred();
  Canvas a(16, 1), b(16, 1), c(16, 1), d(16, 1);
  draw_rle_masked_shadow(a.view, stream, 0, mask, shade.data());
  draw_rle_masked_remap(b.view, stream, 0, mask, remap.data());
  draw_rle_masked_outline(c.view, stream, 0, mask, shade.data(), 33);
  draw_rle_masked_outline_remap(d.view, stream, 0, mask, 33, remap.data());
  for (const Canvas* canvas : {&a, &b, &c, &d}) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(canvas->at(x, 0), 100) << x;
    EXPECT_NE(canvas->at(11, 0), 100);
  }
}

TEST(SpriteBlitters, MaskCursorCarriesIntoTheNextByteAndReturnsAtRowEnds) {
  // Start at bit 6 of byte 0: pixel 0 is bit 6, pixel 1 bit 7, pixel 2 bit 0 of byte 1.
  // Row 1 goes back to bit 6 of the row's first byte plus the stride.
  const std::vector<uint8_t> stream = {4, 4, 4, 254, 4, 4, 4, 253};
  // Bit 0 is the highest, 0x80, and bit 7 the lowest, 0x01. Row 1 starts at byte 0 + 2, bit 6, so
  // its third pixel is bit 0 of byte 3.
  const std::vector<uint8_t> mask_bytes = {0x01, 0x00, 0x00, 0x80};  // stride 2
  const auto remap = remap_plus_hundred();
  Canvas canvas(3, 2);
  draw_rle_masked_remap(canvas.view, stream, 0, MaskCursor{mask_bytes, 0, 2, 6}, remap.data());
  EXPECT_EQ(canvas.at(0, 0), 104);
  EXPECT_EQ(canvas.at(1, 0), 100) << "bit 7 of byte 0 is set";
  EXPECT_EQ(canvas.at(2, 0), 104);
  EXPECT_EQ(canvas.at(0, 1), 104);
  EXPECT_EQ(canvas.at(1, 1), 104);
  EXPECT_EQ(canvas.at(2, 1), 100) << "bit 0 of byte 3 is set";
}

TEST(SpriteBlitters, MaskedClippedMembersMoveByTheirRowStep) {
  const std::vector<uint8_t> stream = {4, 5, 254, 6, 7, 254, 8, 9, 253};
  const std::vector<uint8_t> mask_bytes(4, 0);
  const auto remap = remap_plus_hundred();
  Canvas canvas(4, 4, 0);
  // Row step of two rows: the second drawn row lands two rows lower.
  draw_rle_masked_remap_clipped(canvas.view, stream, 0, MaskCursor{mask_bytes, 0, 1, 0},
                                RleClip{1, 1, 0, 2, 8}, remap.data());
  // The skipped row holds 4 and 5. Width 0 keeps the single column 1, since both ends count, so 6
  // is dropped and 7 becomes 107.
  EXPECT_EQ(canvas.at(1, 0), 107);
  EXPECT_EQ(canvas.at(0, 0), 0);
  EXPECT_EQ(canvas.at(1, 2), 109);
  EXPECT_EQ(canvas.at(1, 1), 0);
}

TEST(SpriteBlitters, BlendReadsTheUnderBufferInStep) {
  const std::vector<uint8_t> stream = {4, 0, 1, 5, 254, 2, 6, 253};
  std::vector<uint8_t> under(16);
  std::iota(under.begin(), under.end(), 0);
  std::vector<uint8_t> table(65536);
  // With a + b in the table, a result shows both inputs. under holds its own index, so offset 5
  // with code 4 gives 5 + 4 = 9; reading the canvas instead would bring in its 100.
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) table[a * 256 + b] = static_cast<uint8_t>(a + b);
  Canvas canvas(4, 4);
  draw_rle_blend(canvas.view, stream, 5, under, std::span<const uint8_t, 65536>(table.data(), 65536));
  EXPECT_EQ(canvas.at(1, 1), 5 + 4);
  EXPECT_EQ(canvas.at(2, 1), 100);
  EXPECT_EQ(canvas.at(3, 1), 7 + 5);
  EXPECT_EQ(canvas.at(1, 2), 100) << "code 2 is skipped";
  EXPECT_EQ(canvas.at(2, 2), 10 + 6);
}

// A colour space whose palette index i has components (i % 64, i % 64, i % 64) and whose cube
// returns the red component, so blends can be read straight off the pixels.
struct GreyColours {
  // 64 levels per component give 64 * 64 * 64 cube entries, indexed r * 4096 + g * 64 + b. Since
  // the entry is r itself, a drawn pixel equals its blended component: 30 means level 30.
  GreyColours() : cube(64 * 64 * 64) {
    for (int i = 0; i < 256; ++i) red[i] = green[i] = blue[i] = static_cast<uint16_t>(i % 64);
    for (int r = 0; r < 64; ++r)
      for (int g = 0; g < 64; ++g)
        for (int b = 0; b < 64; ++b) cube[r * 4096 + g * 64 + b] = static_cast<uint8_t>(r);
  }
  ColourSpace space() const { return {red, green, blue, cube.data()}; }
  uint16_t red[256], green[256], blue[256];
  std::vector<uint8_t> cube;
};

TEST(SpriteBlitters, TintedBlendsByAlphaWithDeltasAndHonoursTheMask) {
  GreyColours colours;
  const std::vector<uint8_t> stream = {40, 40, 1, 40, 253};
  const std::vector<uint8_t> mask_bytes = {0x10};  // bit 3 set: pixel 3 covered
  // The expected values follow ground + ((picture - ground) * alpha >> 7) + delta, held within 0
  // to 63. With alpha 64, 20 + (20 * 64 >> 7) = 30; with alpha 128 and delta 50, 90 is cut to 63.
  // Column 2 is code 1 and stays at the ground.
  struct Case {
    int alpha;
    int8_t delta;
    bool ignore_mask;
    std::array<uint8_t, 4> expected;  // over a ground of 20
  } cases[] = {
      {128, 0, false, {40, 40, 20, 20}},  // the picture's own colour
      {0, 10, false, {30, 30, 20, 20}},   // the ground, brightened
      {64, 0, false, {30, 30, 20, 20}},   // half-way
      {128, 50, true, {63, 63, 20, 63}},  // clamped; the mask ignored
      {0, -30, true, {0, 0, 20, 0}},      // clamped at 0
  };
  for (const Case& c : cases) {
    Canvas canvas(4, 1, 20);
    TintParameters tint;
    tint.alpha = c.alpha;
    tint.red_delta = tint.green_delta = tint.blue_delta = c.delta;
    tint.mask = mask_bytes;
    tint.mask_index = 0;
    tint.mask_row_bits = 8;
    tint.ignore_mask = c.ignore_mask;
    draw_rle_tinted(canvas.view, stream, 0, tint, colours.space());
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(canvas.at(x, 0), c.expected[x]) << "alpha " << c.alpha << " x " << x;
  }
}

TEST(SpriteBlitters, TintedArithmeticShiftRoundsDownForDarkerPictures) {
  GreyColours colours;
  const std::vector<uint8_t> stream = {4, 253};  // component 4 over a ground of 9
  Canvas canvas(1, 1, 9);
  TintParameters tint;
  tint.alpha = 64;
  tint.ignore_mask = true;
  draw_rle_tinted(canvas.view, stream, 0, tint, colours.space());
  // Division would round -2.5 towards 0 and give 7; the shift rounds down and gives 6.
  EXPECT_EQ(canvas.at(0, 0), 9 + ((-5 * 64) >> 7)) << "(-320) >> 7 is -3";
}

TEST(SpriteBlitters, ShadowDarkensTheSavedScreen) {
  GreyColours colours;
  const std::vector<uint8_t> stream = {50, 1, 50, 253};
  // The darkened level comes from under: two pixels of the same code 50 over the same canvas
  // colour give 10 from 30 and 0 from 10.
  const std::vector<uint8_t> under = {30, 30, 10, 30};
  Canvas canvas(4, 1);
  draw_rle_shadow_from(canvas.view, stream, 0, under, colours.space());
  EXPECT_EQ(canvas.at(0, 0), 10);
  EXPECT_EQ(canvas.at(1, 0), 100) << "special codes leave the pixel";
  EXPECT_EQ(canvas.at(2, 0), 0) << "not below 0";
}

TEST(SpriteBlitters, RawCopiesKeyIndexZeroAndFollowTheStride) {
  // The 9s are padding beyond the width of 3: a routine that ignored the stride would carry them
  // into the picture. Offset 5 puts the first source pixel at (1, 1).
  const std::vector<uint8_t> source = {1, 0, 2, 9, 0, 3, 4, 9};  // two rows of 3, stride 4
  Canvas keyed(4, 3), copied(4, 3);
  draw_raw_keyed_stride(keyed.view, source, 5, 3, 2, 4);
  copy_buffer_to_back_buffer(copied.view, source, 5, 3, 2, 4);
  EXPECT_EQ(keyed.at(1, 1), 1);
  EXPECT_EQ(keyed.at(2, 1), 100);
  EXPECT_EQ(keyed.at(3, 1), 2);
  EXPECT_EQ(keyed.at(1, 2), 100);
  EXPECT_EQ(keyed.at(2, 2), 3);
  EXPECT_EQ(copied.at(2, 1), 0);
  EXPECT_EQ(copied.at(1, 2), 0);
  Canvas packed(3, 2);
  draw_raw_keyed(packed.view, std::vector<uint8_t>{5, 0, 6, 0, 7, 0}, 0, 3, 2);
  EXPECT_EQ(packed.pixels, (std::vector<uint8_t>{5, 100, 6, 100, 7, 100}));
}

// The masked members as the format reads, one code at a time with every test per pixel: the
// member picks what codes 1, 2, 3 do and whether 4 .. 252 go through remap.
struct PlainMaskedMember {
  int one, two, three;  // 0 skip, 1 shade, 2 colour
  bool remapped;
};
// Works out index, mask byte and bit afresh for each pixel from row and column, with no mask
// cursor carried along, so a carrying mistake in the tested routines cannot repeat here. A null
// clip means no limits.
void draw_masked_plainly(const PlainMaskedMember& m, const PixelView& view, RleStream stream, int64_t offset,
                         const MaskCursor& mask, const RleClip* clip, const uint8_t* shade,
                         const uint8_t* remap, uint8_t colour) {
  size_t at = 0;
  int rows = INT32_MAX, left = 0, right = INT32_MAX;
  int64_t step = view.pitch;
  if (clip != nullptr) {
    for (int skipped = 0; skipped < clip->rows_to_skip && at < stream.size(); ++at)
      if (stream[at] == 254) ++skipped;
    rows = clip->rows;
    left = clip->left;
    right = clip->left + clip->width;
    step = clip->row_step;
  }
  // row is compared after its increment, so with 0 rows the test further down would not match and
  // the whole figure would be drawn.
  if (rows <= 0) return;
  int64_t row_start = offset;
  int row = 0, column = 0;
  while (at < stream.size()) {
    const uint8_t c = stream[at++];
    if (c == 0) {
      if (at == stream.size()) return;
      column += stream[at++];
    } else if (c < 253) {
      const int64_t index = row_start + column;
      const int bit = mask.bit + column;
      // The mask moves by its own stride per drawn row, whatever the row step; skipped rows do not
      // move it, as row is still 0 after them.
      const uint64_t byte = mask.byte + static_cast<uint64_t>(row) * static_cast<uint64_t>(mask.stride) +
                            static_cast<uint64_t>(bit >> 3);
      // Bits past the end of the mask count as uncovered, and the size test comes first so that
      // they are not read.
      const bool covered = byte < mask.mask.size() && (mask.mask[byte] & (0x80 >> (bit & 7))) != 0;
      // A column beyond the view's width is allowed and runs on into the next row; the limit is
      // the buffer, at both ends.
      if (column >= left && column <= right && index >= 0 && static_cast<uint64_t>(index) < view.size() &&
          !covered) {
        uint8_t& pixel = view.pixels[index];
        const int what = c == 1 ? m.one : c == 2 ? m.two : m.three;
        if (c > 3) {
          pixel = m.remapped ? remap[c] : c;
        } else if (what == 1) {
          pixel = shade[pixel];
        } else if (what == 2) {
          pixel = colour;
        }
      }
      ++column;
    } else if (c == 255) {
      ++column;
    } else if (c == 254) {
      if (++row == rows) return;
      row_start += step;
      column = 0;
    } else {
      return;
    }
  }
}

// Random figures at random places, partly off the view and partly beyond the mask's end, drawn
// by every masked member, plain and clipped, match the one-pixel-at-a-time reading.
TEST(SpriteBlitters, MaskedMembersMatchThePixelByPixelReading) {
  const std::array<uint8_t, 256> shade = shade_plus_one();
  const std::array<uint8_t, 256> remap = remap_plus_hundred();
  // In the order used by the switch below: shadow, remap, outline, outline with remap. Each gives
  // what codes 1, 2 and 3 do and whether colours are remapped.
  const PlainMaskedMember members[] = {{1, 1, 0, false}, {0, 0, 0, true}, {1, 2, 2, false}, {0, 2, 2, true}};
  uint32_t seed = 99;
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int trial = 0; trial < 400; ++trial) {
    std::vector<uint8_t> stream;
    const int rows = 1 + static_cast<int>(next(12));
    for (int r = 0; r < rows; ++r) {
      for (int items = static_cast<int>(next(10)); items > 0; --items) {
        const uint32_t kind = next(10);
        if (kind == 0) {
          stream.push_back(0);
          stream.push_back(static_cast<uint8_t>(next(20)));
        } else if (kind == 1) {
          stream.push_back(255);
        } else {
          // About a quarter of these are codes 1 to 3; 4 + next(249) stays within 4 to 252 and so
          // does not produce a control code.
          for (int n = static_cast<int>(next(9)); n > 0; --n)
            stream.push_back(static_cast<uint8_t>(next(4) == 0 ? 1 + next(3) : 4 + next(249)));
        }
      }
      stream.push_back(254);
    }
    if (next(2) == 0) stream.push_back(253);
    std::vector<uint8_t> mask_bytes(next(60));
    for (uint8_t& b : mask_bytes) b = static_cast<uint8_t>(next(256));
    // A start byte up to 29, a stride up to 5 and up to 12 rows can pass the end of a mask of at
    // most 59 bytes, which may also be empty.
    const MaskCursor mask{mask_bytes, next(30), static_cast<int>(next(6)), static_cast<int>(next(8))};
    // From -40 to 159 in a view of 160 pixels, so figures may start before the first pixel or run
    // past the last.
    const int64_t offset = static_cast<int64_t>(next(200)) - 40;
    const RleClip clip{static_cast<int>(next(12)) - 2, static_cast<int>(next(3)), static_cast<int>(next(14)),
                       static_cast<int>(next(10)), 16};
    for (int m = 0; m < 4; ++m) {
      for (bool clipped : {false, true}) {
        Canvas fast(16, 10), plain(16, 10);
        for (size_t i = 0; i < fast.pixels.size(); ++i)
          fast.pixels[i] = plain.pixels[i] = static_cast<uint8_t>(i);
        draw_masked_plainly(members[m], plain.view, stream, offset, mask, clipped ? &clip : nullptr,
                            shade.data(), remap.data(), 7);
        // Even numbers are the plain routines and odd ones the clipped, so the clipped outline is
        // 2 * 2 + 1 = 5.
        switch (m * 2 + clipped) {
          case 0:
            draw_rle_masked_shadow(fast.view, stream, offset, mask, shade.data());
            break;
          case 1:
            draw_rle_masked_shadow_clipped(fast.view, stream, offset, mask, clip, shade.data());
            break;
          case 2:
            draw_rle_masked_remap(fast.view, stream, offset, mask, remap.data());
            break;
          case 3:
            draw_rle_masked_remap_clipped(fast.view, stream, offset, mask, clip, remap.data());
            break;
          case 4:
            draw_rle_masked_outline(fast.view, stream, offset, mask, shade.data(), 7);
            break;
          case 5:
            draw_rle_masked_outline_clipped(fast.view, stream, offset, mask, clip, shade.data(), 7);
            break;
          case 6:
            draw_rle_masked_outline_remap(fast.view, stream, offset, mask, 7, remap.data());
            break;
          default:
            draw_rle_masked_outline_remap_clipped(fast.view, stream, offset, mask, clip, 7, remap.data());
        }
        ASSERT_EQ(fast.pixels, plain.pixels)
            << "trial " << trial << " member " << m << " clipped " << clipped;
      }
    }
  }
}

TEST(SpriteBlitters, KernelsStayInsideTheViewAndTheStream) {
  // A row longer than the view wraps as the game's addressing does, but nothing lands outside
  // the buffer; a stream without its end code stops at its last byte; a half skip run too.
  Canvas canvas(4, 2);
  std::vector<uint8_t> stream(20, 7);
  // Of the 20 pixels starting at index 2, six fit in the 8-pixel view; the walk ends with the
  // stream.
  draw_rle(canvas.view, stream, 2);
  EXPECT_EQ(canvas.at(0, 1), 7);
  draw_rle(canvas.view, std::vector<uint8_t>{4, 0}, -3);
  draw_rle(canvas.view, std::vector<uint8_t>{}, 0);
  const std::vector<uint8_t> source(64, 1);
  draw_raw_keyed(canvas.view, source, 6, 8, 8);
  copy_buffer_to_back_buffer(canvas.view, source, -2, 8, 8, 8);
  draw_raw_keyed_stride(canvas.view, std::vector<uint8_t>(5, 1), 0, 3, 3, 3);  // source too short
  SUCCEED();
}

// A frame of 17 MB of skip runs carries its column past 2^31: the walkers count it in a type
// that does not overflow (the sanitizer stops an int that does), and the pixel after it lands
// nowhere in the view.
TEST(SpriteBlitters, ALongFrameOfSkipsDoesNotOverflowTheColumn) {
  std::vector<uint8_t> stream;
  // 2^31 / 255 is 8421504, and two more runs of 255 take the column to 2147484030, which is 382
  // past 2^31.
  const size_t runs = (size_t{1} << 31) / 255 + 2;
  stream.reserve(runs * 2 + 2);
  for (size_t i = 0; i < runs; ++i) stream.insert(stream.end(), {0, 255});
  stream.insert(stream.end(), {4, 253});
  Canvas canvas(4, 2);
  const std::vector<uint8_t> mask(8, 0);
  const auto shade = shade_plus_one();
  draw_rle(canvas.view, stream, 0);
  draw_rle_clipped(canvas.view, stream, 0, RleClip{0, 0, 3, 1, 4});
  draw_rle_masked_shadow(canvas.view, stream, 0, MaskCursor{mask, 0, 1, 0}, shade.data());
  EXPECT_EQ(std::count(canvas.pixels.begin(), canvas.pixels.end(), 4), 0);
}

}  // namespace
