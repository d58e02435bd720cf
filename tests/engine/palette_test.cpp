/*
 * Feeds made-up palette files to the decoder and checks the tables derived from them: brightness,
 * shades, remaps, half blend, grey fades and the colour cube. The tables are globals filled in
 * order: a palette file is decoded first, then a build function derives its tables from the
 * decoded components and the cube. Most cubes here answer a component of the colour asked for
 * instead of a real palette index, so a table entry shows directly which colour was looked up.
 * Further tests cover offscreen surfaces, copies between buffers and the loaders' exit on unusable
 * files.
 */
#include "engine/palette.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/options.h"
#include "edition.h"
#include "engine/byte_cursor.h"
#include "engine/map_files.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "support/headless_platform.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A palette file whose colour i is (i / 4, i / 4, i / 4) and whose cube answers the grey
// nearest the red component.
Bytes grey_palette_file() {
  // The file is 768 bytes of 6-bit colours followed by 64 x 64 x 64 cube bytes, with red changing
  // slowest and blue fastest. The answer r * 4 is the first palette index of that grey: for red 10
  // it is 40, and colour 40 is (10, 10, 10).
  Bytes f;
  for (int i = 0; i < 256; ++i) f.insert(f.end(), 3, static_cast<uint8_t>(i / 4));
  for (int r = 0; r < 64; ++r)
    for (int g = 0; g < 64; ++g)
      for (int b = 0; b < 64; ++b) f.push_back(static_cast<uint8_t>(r * 4));
  return f;
}

class Palette : public ::testing::Test {
 protected:
  void SetUp() override {
    // apply_brightness can change the global itself when it clamps, so the value is put back after
    // each test. Decoding the grey file here gives each test the same tables to start from.
    saved_brightness_ = brightness;
    ASSERT_TRUE(decode_palette_file(grey_palette_file()));
  }
  void TearDown() override { brightness = saved_brightness_; }
  int16_t saved_brightness_ = 0;
};

TEST_F(Palette, BrightnessIsAddedAndClamped) {
  struct Case {
    int16_t brightness;
    uint8_t in[3];
    uint8_t out[3];
  } cases[] = {
      {50, {250, 10, 0}, {255, 60, 50}},
      {-50, {40, 10, 0}, {0, 0, 0}},
      {0, {1, 2, 3}, {1, 2, 3}},
      {300, {0, 0, 0}, {255, 255, 255}},  // set to 255 first
  };
  for (const Case& c : cases) {
    brightness = c.brightness;
    // The base colour is written anew for each case and the result is read from work_palette, so
    // no case builds on the brightness of the one before.
    std::copy(c.in, c.in + 3, base_palette[9]);
    apply_brightness();
    for (int k = 0; k < 3; ++k) EXPECT_EQ(work_palette[9][k], c.out[k]) << c.brightness << " component " << k;
  }
  // The clamp of 300 is written back to the option, not just used for the sum.
  EXPECT_EQ(brightness, 255);
}

TEST_F(Palette, NearestIndexTakesTheFirstOfEqualDistances) {
  // With everything else black, colours 17 and 40 are the only near ones. The search reads these
  // 8-bit component arrays, so they can be set without a palette file.
  for (int i = 0; i < 256; ++i) palette_red[i] = palette_green[i] = palette_blue[i] = 0;
  palette_red[17] = palette_green[17] = palette_blue[17] = 200;
  palette_red[40] = palette_green[40] = palette_blue[40] = 200;
  EXPECT_EQ(nearest_palette_index(200, 200, 200), 17);
  palette_red[17] = 190;
  EXPECT_EQ(nearest_palette_index(200, 200, 200), 40) << "an exact match wins";
  palette_red[40] = 210;
  EXPECT_EQ(nearest_palette_index(200, 200, 200), 17) << "ties of distance 10: the lower index";
  EXPECT_EQ(nearest_palette_index(0, 0, 0), 0);
}

TEST_F(Palette, LoadingTakesSixBitColoursAndTheCube) {
  Bytes file = grey_palette_file();
  // Byte 21 is the red of colour 7. Keeping just the low six bits of 0x40 would give 0; limiting
  // it gives 63, which becomes 63 * 4 = 252 in the 8-bit tables.
  file[3 * 7] = 0x40;  // a component above 63 is the brightest, not 0
  ASSERT_TRUE(decode_palette_file(file));
  EXPECT_EQ(palette6_red[7], 63);
  EXPECT_EQ(base_palette[7][0], 252);
  EXPECT_EQ(palette_red[7], 252);
  EXPECT_EQ(palette6_green[100], 25);
  EXPECT_EQ(base_palette[100][1], 100);
  EXPECT_EQ(lookup_colour_cube(10, 0, 0), 40);
  EXPECT_EQ(lookup_colour_cube(10 + 64, 0, 0), 252) << "a component above 63 is taken as 63";
  EXPECT_EQ(lookup_colour_cube(63, 0, 0), 252);
  EXPECT_EQ(colour_white, 252);
  EXPECT_EQ(colour_yellow, 212);
  EXPECT_EQ(colour_blue, 92);
  EXPECT_EQ(colour_red, 240);
  EXPECT_EQ(colour_green, 96);
  EXPECT_FALSE(decode_palette_file(Bytes(file.begin(), file.end() - 1)));
}

TEST_F(Palette, ColoursAloneKeepTheCubeComponentsAndStandardColours) {
  Bytes colours(768);
  // The colours run down from 63, the reverse of the grey file, so colour 0 tells the two apart:
  // base_palette must show the new 252 while the component tables keep the 0 decoded in SetUp.
  for (int i = 0; i < 768; ++i) colours[i] = static_cast<uint8_t>(63 - (i / 3) % 64);
  ASSERT_TRUE(decode_palette_colours(colours));
  EXPECT_EQ(base_palette[0][0], 252);
  EXPECT_EQ(palette6_red[0], 0) << "the components stay";
  EXPECT_EQ(palette_red[0], 0);
  EXPECT_EQ(lookup_colour_cube(10, 0, 0), 40) << "the cube stays";
  EXPECT_EQ(colour_white, 252);
  EXPECT_FALSE(decode_palette_colours(Bytes(767)));
}

TEST_F(Palette, ShadeTablesScaleByTenths) {
  // A cube that answers r + g * 64 (low byte): the red and green of a shade can be read back.
  Bytes file(768);
  for (int i = 0; i < 256; ++i) {
    file[i * 3] = static_cast<uint8_t>(i % 64);
    file[i * 3 + 1] = 40;
    file[i * 3 + 2] = 63;
  }
  for (int r = 0; r < 64; ++r)
    for (int g = 0; g < 64; ++g)
      for (int b = 0; b < 64; ++b) file.push_back(static_cast<uint8_t>(r));
  ASSERT_TRUE(decode_palette_file(file));
  build_shade_tables();
  // For these entries red equals the index, so the cube's answer is the scaled red itself. The
  // division drops the fraction: for 63, table 4 gives 378 / 10 = 37 and table 0 gives 567 / 10 =
  // 56.
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(shade_tables[5][i], i) << "table 5 keeps red";
    EXPECT_EQ(shade_tables[4][i], i * 6 / 10);
    EXPECT_EQ(shade_tables[0][i], i * 9 / 10);
  }
}

// A palette whose colour i has components that differ per channel, and a cube that answers
// one channel of its colour: each channel of a table can then be read back on its own.
Bytes channel_palette_file(int channel) {
  Bytes file;
  // The three formulas must stay the same as in component_of, which the tests use to work out what
  // a table should hold. Colour 20, for example, is (20, 3, 47).
  for (int i = 0; i < 256; ++i)
    file.insert(file.end(), {static_cast<uint8_t>(i % 64), static_cast<uint8_t>((i * 3 + 7) % 64),
                             static_cast<uint8_t>((i * 5 + 11) % 64)});
  for (int r = 0; r < 64; ++r)
    for (int g = 0; g < 64; ++g)
      for (int b = 0; b < 64; ++b)
        file.push_back(static_cast<uint8_t>(channel == 0 ? r : channel == 1 ? g : b));
  return file;
}
int component_of(int i, int channel) {
  return channel == 0 ? i % 64 : channel == 1 ? (i * 3 + 7) % 64 : (i * 5 + 11) % 64;
}

TEST_F(Palette, EveryShadeTableScalesEveryChannelByItsFactor) {
  // Tenths of red, green and blue per table, as the game has them.
  static constexpr int factors[10][3] = {{9, 4, 4},  {7, 7, 8}, {4, 4, 9}, {6, 6, 6}, {6, 5, 5},
                                         {10, 6, 4}, {5, 3, 2}, {9, 4, 9}, {4, 9, 9}, {9, 9, 4}};
  // The factors are compared on their own first, so that a changed factor can be told from wrong
  // arithmetic in the tables.
  for (int k = 0; k < 10; ++k)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(tint_factors[k][c], factors[k][c]) << k << "," << c;
  for (int channel = 0; channel < 3; ++channel) {
    // A cube can answer just one channel, so the file is decoded and the tables are built again
    // for each. For blue, colour 20 in table 1 must give 47 * 8 / 10 = 37.
    ASSERT_TRUE(decode_palette_file(channel_palette_file(channel)));
    build_shade_tables();
    int wrong = 0;
    for (int k = 0; k < 10; ++k)
      for (int i = 0; i < 256; ++i)
        wrong += shade_tables[k][i] != component_of(i, channel) * factors[k][channel] / 10;
    EXPECT_EQ(wrong, 0) << "channel " << channel;
  }
}

TEST_F(Palette, EveryRemapAddsToEachChannelAndTheGreyAverages) {
  static constexpr int additions[3][3] = {{7, 13, 15}, {20, 20, 2}, {25, 2, 2}};
  for (int channel = 0; channel < 3; ++channel) {
    ASSERT_TRUE(decode_palette_file(channel_palette_file(channel)));
    build_colour_remaps();
    int wrong = 0;
    for (int i = 0; i < 256; ++i) {
      // The sum is limited to 63, the top of the 6-bit range: colour 63 has red 63, and adding 7
      // must not run past the cube's edge.
      for (int k = 0; k < 3; ++k)
        wrong += colour_remaps[k][i] != std::min(component_of(i, channel) + additions[k][channel], 63);
      // The average goes into all three channels, so the expected value is the same whichever one
      // the cube answers. For colour 20 it is (20 + 3 + 47) / 3 = 23.
      const int grey = (component_of(i, 0) + component_of(i, 1) + component_of(i, 2)) / 3;
      wrong += colour_remaps[3][i] != grey;
    }
    EXPECT_EQ(wrong, 0) << "channel " << channel;
  }
}

TEST_F(Palette, RemapsAndHalfBlendStayInRange) {
  // Colour i: (i / 4, 63, 0). The cube answers the red component.
  Bytes file(768);
  for (int i = 0; i < 256; ++i) {
    file[i * 3] = static_cast<uint8_t>(i / 4);
    file[i * 3 + 1] = 63;
    file[i * 3 + 2] = 0;
  }
  for (int r = 0; r < 64; ++r)
    for (int g = 0; g < 64; ++g)
      for (int b = 0; b < 64; ++b) file.push_back(static_cast<uint8_t>(r));
  ASSERT_TRUE(decode_palette_file(file));
  build_colour_remaps();
  EXPECT_EQ(colour_remaps[0][0], 7);
  EXPECT_EQ(colour_remaps[0][255], 63) << "clamped at 63";
  EXPECT_EQ(colour_remaps[2][40], 35);
  EXPECT_EQ(colour_remaps[3][40], (10 + 63 + 0) / 3);
  // An entry is found at first * 256 + second and holds first + ((second - first) >> 1) per
  // component. The shift rounds a negative difference down, which is why 0 with 63 and 63 with 0
  // both give 31.
  build_half_blend_table();
  EXPECT_EQ(half_blend_table[0 * 256 + 255], 31);  // 0 + (63 >> 1)
  EXPECT_EQ(half_blend_table[255 * 256 + 0], 31);  // 63 + (-63 >> 1) = 63 - 32
  EXPECT_EQ(half_blend_table[100 * 256 + 100], 25);
}

TEST_F(Palette, GreyOutStepsMoveByOneAndReportCompletion) {
  // All other colours already equal their grey, so colour 3 alone decides when the fade is
  // complete.
  for (int j = 0; j < 256; ++j) {
    fade_red[j] = fade_green[j] = fade_blue[j] = 0;
    fade_grey[j] = 0;
  }
  fade_red[3] = 2;
  fade_blue[3] = 0;
  fade_grey[3] = 1;
  fade_green[3] = 1;
  Bytes pixels = {3, 3, 0};
  // The call draws, then moves each component by one, and returns 0 because something still had to
  // move. Completion is reported by the next call, which finds nothing left to do. Source and
  // destination are the same buffer, so the second call maps the pixels already drawn.
  EXPECT_EQ(fade_to_grey_pixels(pixels, pixels, colour_cube), 0);
  EXPECT_EQ(pixels[0], 8) << "drawn from (2, 1, 0) before the move: the red component x 4";
  EXPECT_EQ(fade_red[3], 1);
  EXPECT_EQ(fade_blue[3], 1);
  EXPECT_EQ(fade_to_grey_pixels(pixels, pixels, colour_cube), 1) << "everything at its grey";

  // Back toward the palette: colour 3 of the grey palette is (0, 0, 0) in 6 bits.
  const Bytes source = {3};
  Bytes shown = {0};
  // A 6-bit component is at most 63 steps from its target, so a 64th call that still reports
  // unfinished means the fade does not settle.
  int steps = 0;
  while (fade_from_grey_pixels(shown, source, colour_cube) == 0) ASSERT_LT(++steps, 64);
  EXPECT_EQ(fade_red[3], palette_red[3] >> 2);
}

TEST_F(Palette, OffscreenSurfacesAreKeyedAndCopiesStayInside) {
  EXPECT_EQ(create_offscreen_surface(0, 10), nullptr);
  platform::Surface* surface = create_offscreen_surface(4, 3);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->colour_key(), 0);
  Bytes source(8 * 3);
  // A source byte at column x, row y is y * 8 + x and lands at y * 2 + x: (1, 1) is 9 at offset 3,
  // (2, 2) is 18 at offset 6.
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i);
  copy_buffer_to_surface(source, surface, 1, 1, 2, 2, 8);
  EXPECT_EQ(surface->bytes()[1 * 2 + 1], 9) << "row 1 of the surface taken as 2 bytes wide";
  EXPECT_EQ(surface->bytes()[2 * 2 + 2], 18);
  copy_buffer_to_surface(source, surface, 0, 0, 8, 8, 8);  // larger than both: stops inside
  release_offscreen_surface(surface);
}

TEST_F(Palette, TheMapWindowIsCopiedWithTheMapsRowsIntoRowsOf640) {
  platform::Surface* surface = create_offscreen_surface(map_width, 4);
  ASSERT_NE(surface, nullptr);
  // Counting modulo 251 fits a byte and does not line up with the 640-byte rows, so reading from
  // the wrong row or column gives a different value. Row 1, column 2 of the destination must hold
  // surface byte 2 * map_width + 7.
  for (size_t i = 0; i < surface->bytes().size(); ++i) surface->bytes()[i] = static_cast<uint8_t>(i % 251);
  std::vector<uint8_t> destination(640 * 3, 0);
  copy_map_window_to_buffer(destination, surface, 5, 1, 3, 3);
  for (int row = 0; row < 3; ++row) {
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(destination[row * 640 + x], ((row + 1) * map_width + 5 + x) % 251) << row << "," << x;
    }
  }
  // The copy is three columns wide, so the fourth stays untouched.
  EXPECT_EQ(destination[3], 0);
  copy_map_window_to_buffer(destination, surface, 0, 2, 640, 10);  // runs past the surface: stops
  release_offscreen_surface(surface);
}

class PaletteFiles : public test::HeadlessTest {};

TEST_F(PaletteFiles, MissingOrShortFilesEndWithExitCode1) {
  test::TempDir dir;
  // 1000 bytes cover the 768 of the colours but not the cube, while 700 are too few for either
  // loader.
  dir.write("short.pal", Bytes(1000, 1));
  dir.write("tiny.col", Bytes(700, 1));
  struct Case {
    const char* what;
    void (*load)();
  } cases[] = {
      {"missing", [] { load_palette("none.pal"); }},
      {"short", [] { load_palette("short.pal"); }},
      {"colours missing", [] { load_palette_colours("none.col"); }},
      {"colours short", [] { load_palette_colours("tiny.col"); }},
  };
  for (const Case& c : cases) {
    // The value -1 stays when the load returns normally, so that case fails the check as well.
    int code = -1;
    try {
      c.load();
    } catch (const platform::ProgramExit& e) {
      code = e.code;
    }
    EXPECT_EQ(code, 1) << c.what;
  }
  load_palette_colours("short.pal");  // 768 bytes are enough for the colours alone
}

TEST_F(PaletteFiles, TheBuiltCubeAgreesWithTheNearestColourSearch) {
  const std::string dir = kKoreanEdition ? TALV_DATA_DIR_KO : TALV_DATA_DIR_EN;
  Bytes bytes;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  // Checked on its own first: load_palette would end the program on a missing file, and this says
  // plainly that the sample data is not there.
  ASSERT_TRUE(read_whole_file("samples\\standard.pal", &bytes));
  load_palette("samples\\standard.pal");
  std::filesystem::current_path(previous);
  // The steps 3, 5 and 7 visit 22 x 13 x 10 = 2860 of the 262144 cube entries, which keeps the
  // full palette search affordable. The cube takes 6-bit components and the search 8-bit ones,
  // hence the factor 4. Equal distances must be settled alike, with the lower index, or the two
  // would disagree.
  for (int r = 0; r < 64; r += 3) {
    for (int g = 0; g < 64; g += 5) {
      for (int b = 0; b < 64; b += 7) {
        ASSERT_EQ(lookup_colour_cube(r, g, b), nearest_palette_index(r * 4, g * 4, b * 4))
            << r << "," << g << "," << b;
      }
    }
  }
}

}  // namespace
