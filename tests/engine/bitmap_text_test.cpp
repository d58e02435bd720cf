/*
 * Checks text drawing on small in-memory canvases by comparing the pixels, the cursor left in
 * text_x and text_y, and the typewriter's counters. The font tables and these counters are
 * globals, so the fixture resets the text state before each test, and tests that depend on glyph
 * shapes fill the tables themselves before drawing. Noise fonts make a wrongly chosen glyph show,
 * while dot fonts turn the ink count into a character count. The BuiltFonts tests load the real
 * font files instead and compare them with Unifont's bitmaps.
 */
#include "engine/bitmap_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "data/johab.h"
#include "edition.h"
#include "platform/platform.h"
#include "support/data_set.h"
#include "support/temp_dir.h"

namespace {

// A small destination of its own for the kernels.
struct Canvas {
  explicit Canvas(int width = 160, int height = 40) : pixels(static_cast<size_t>(width) * height, 0) {
    // The view holds a raw pointer into pixels, so pixels must not reallocate, and the view of a
    // copied Canvas would still point at the original's buffer.
    view = PixelView{pixels.data(), width, width, height};
  }
  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * view.pitch + x]; }
  int ink() const {
    int count = 0;
    for (uint8_t p : pixels) count += p != 0;
    return count;
  }
  std::vector<uint8_t> pixels;
  PixelView view;
};

// Fills the font tables with a fixed noise, so that each glyph differs from the others.
void fill_fonts_with_noise() {
  // The state runs on from one table to the next, so no table starts the noise afresh, and the
  // fixed seed makes a failure repeatable.
  uint32_t state = 12345;
  auto fill = [&](void* table, size_t size) {
    auto* bytes = static_cast<uint8_t*>(table);
    for (size_t i = 0; i < size; ++i) {
      state = state * 1664525u + 1013904223u;
      // The top byte is taken because the low bits of such a generator repeat after short periods.
      bytes[i] = static_cast<uint8_t>(state >> 24);
    }
  };
  fill(font_ascii, sizeof font_ascii);
  fill(font_initials, sizeof font_initials);
  fill(font_medials, sizeof font_medials);
  fill(font_finals, sizeof font_finals);
}

// A font whose every ASCII glyph is a single pixel in its top-left corner.
void use_dot_font() {
  std::memset(font_ascii, 0, sizeof font_ascii);
  // Even the space gets its dot, so a lit pixel marks the x at which a character was drawn.
  for (auto& glyph : font_ascii) glyph[0] = 0x80;
}

class BitmapText : public ::testing::Test {
 protected:
  void SetUp() override { reset_bitmap_text_state(); }
};

TEST_F(BitmapText, GlyphsDrawInkOnlyWithTheTopBitLeftmost) {
  Canvas canvas;
  // The size stays the same, so the buffer is not reallocated and the view remains valid. A
  // background of 7 also tells an untouched pixel from one written with 0.
  canvas.pixels.assign(canvas.pixels.size(), 7);
  // One byte per row: 0x81 lights columns 0 and 7, so x = 3 and x = 10 in row 2, and 0x40 lights
  // column 1 of the next row, which is (4, 3).
  const uint8_t glyph8[16] = {0x81, 0x40};
  draw_glyph8(canvas.view, 3, 2, glyph8, 9);
  EXPECT_EQ(canvas.at(3, 2), 9);
  EXPECT_EQ(canvas.at(10, 2), 9);
  EXPECT_EQ(canvas.at(4, 3), 9);
  EXPECT_EQ(canvas.at(4, 2), 7) << "clear bits leave the pixel";
  // Two bytes per row, left half first: byte 31 is the right half of row 15, and its lowest bit
  // lands at (20 + 15, 5 + 15).
  uint8_t glyph16[32] = {};
  glyph16[0] = 0x80;   // row 0, pixel 0
  glyph16[31] = 0x01;  // row 15, pixel 15
  draw_glyph16(canvas.view, 20, 5, glyph16, 4);
  EXPECT_EQ(canvas.at(20, 5), 4);
  EXPECT_EQ(canvas.at(35, 20), 4);
}

TEST_F(BitmapText, SingleByteAdvancesDependOnTheEdition) {
  use_dot_font();
  Canvas canvas;
  draw_text(canvas.view, 10, 4, 1, "A B");
  if constexpr (kKoreanEdition) {
    EXPECT_EQ(canvas.at(26, 4), 1) << "every single-byte character advances 8, the space too";
    EXPECT_EQ(text_x, 10 + 24);
  } else {
    EXPECT_EQ(canvas.at(23, 4), 1) << "A advances 9, the space 4: B starts at x + 13";
    // 9 for A, 4 for the space and 9 for B: the cursor ends after the advance of the last
    // character.
    EXPECT_EQ(text_x, 10 + 22);
  }
  EXPECT_EQ(text_y, 4);
}

TEST_F(BitmapText, JohabCodesComposeTheGlyphsTheTablesGive) {
  fill_fonts_with_noise();
  // The numbers are table indices, and final_glyph 0 means no final. The sets depend on the
  // neighbouring parts: adding a final to "ga" moves the initial from set 0 to 5 and the vowel
  // from set 0 to 2.
  struct Case {
    const char* syllable;
    char32_t code;
    int initial, initial_set, vowel, vowel_set, final_glyph, final_set;
  } cases[] = {
      {"ga", U'가', 1, 0, 1, 0, 0, 0},       {"gak", U'각', 1, 5, 1, 2, 1, 0},
      {"na", U'나', 3, 0, 1, 1, 0, 0},       {"nun", U'눈', 3, 6, 14, 3, 4, 3},
      {"kwae", U'쾌', 16, 3, 11, 0, 0, 0},   {"hwin", U'휜', 19, 7, 17, 3, 4, 1},
      {"ggeulh", U'끓', 2, 6, 19, 3, 15, 3}, {"bbyeoss", U'뼜', 9, 5, 7, 3, 20, 1},
  };
  // Below the top bit lie three 5-bit fields: 0x8861 splits into initial 2, vowel 3 and final 1,
  // which pick glyphs 1, 1 and none. 0x8862 has final 2, which is final glyph 1.
  EXPECT_EQ(johab::syllable_code(U'가'), 0x8861);
  EXPECT_EQ(johab::syllable_code(U'각'), 0x8862);
  for (const Case& c : cases) {
    const unsigned code = johab::syllable_code(c.code);
    uint8_t expected[32];
    for (int i = 0; i < 32; ++i) {
      expected[i] = font_initials[c.initial_set][c.initial][i] | font_medials[c.vowel_set][c.vowel][i];
      // The noise fills final glyph 0 as well, so merging it for an open syllable would add ink
      // that the composer must not draw.
      if (c.final_glyph != 0) expected[i] |= font_finals[c.final_set][c.final_glyph][i];
    }
    uint8_t composed[32];
    compose_hangul_syllable((code >> 10) & 31, (code >> 5) & 31, code & 31, composed);
    EXPECT_EQ(0, std::memcmp(composed, expected, 32)) << c.syllable;

    Canvas canvas;
    const char text[3] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF), 0};
    draw_text(canvas.view, 5, 3, 1, text);
    EXPECT_EQ(text_x, 5 + 16) << c.syllable;
  }
}

TEST_F(BitmapText, FillCodesComposeNothing) {
  fill_fonts_with_noise();
  // Left uninitialised on purpose of the check: a blank result needs the composer to write all 32
  // bytes, even when no part is drawn.
  uint8_t composed[32];
  compose_hangul_syllable(1, 2, 1, composed);  // fill initial, fill vowel, fill final
  const uint8_t blank[32] = {};
  EXPECT_EQ(0, std::memcmp(composed, blank, 32));
}

TEST_F(BitmapText, ALeadByteAtTheEndTakesTheTerminatorAndEndsTheString) {
  fill_fonts_with_noise();
  // Must follow the noise, which also fills font_ascii. The Hangul tables keep their noise, and a
  // wrongly drawn 'A' would show as a dot.
  use_dot_font();
  // After the terminator lies an 'A' that must never be drawn.
  const char text[] = {'\x88', '\0', 'A', '\0'};
  Canvas canvas;
  draw_text(canvas.view, 0, 0, 1, text);
  EXPECT_EQ(text_x, 16);
  uint8_t expected[32];
  // 0x88 >> 2 is 34, and & 31 leaves initial field 2, which is glyph 1. The terminator used as
  // second byte gives vowel 0 and final 0.
  compose_hangul_syllable(0x88 >> 2 & 31, 0, 0, expected);
  EXPECT_EQ(0, std::memcmp(expected, font_initials[0][1], 32)) << "0x88 0x00: initial 1 of set 0 alone";
  Canvas reference;
  draw_glyph16(reference.view, 0, 0, expected, 1);
  EXPECT_EQ(canvas.pixels, reference.pixels);
}

TEST_F(BitmapText, KernelsNeverWriteOutsideTheirView) {
  fill_fonts_with_noise();
  Canvas canvas(32, 20);
  // Starts inside the view and runs off its right and bottom edges: 12 columns and 10 rows remain
  // for ink.
  draw_text(canvas.view, 20, 10, 1, "WWWW\x88\x61\x88\x62");
  // Four characters advance 32 or 36 pixels by edition, so from x = -40 the line ends left of the
  // view and adds no ink.
  draw_text(canvas.view, -40, -8, 1, "WWWW");
  EXPECT_GT(canvas.ink(), 0);
  draw_text(PixelView{}, 0, 0, 1, "nothing to draw into");
}

TEST_F(BitmapText, AFiveByteLineTakesEightTypewriterFrames) {
  use_dot_font();
  start_typewriter_text("%s", "HELLO");
  EXPECT_EQ(typewriter_busy, 1);
  EXPECT_EQ(typewriter_length, 5);
  std::vector<int> shown;
  // The limit of 20 frames makes a reveal that never finishes fail the test instead of hanging it.
  for (int frame = 0; frame < 20 && typewriter_busy == 1; ++frame) {
    // A fresh canvas per frame, so that the ink counts the characters of that frame alone.
    Canvas canvas;
    draw_typewriter_text(canvas.view, 0, 0, 1);
    shown.push_back(canvas.ink());
  }
  // The visible count grows on every second call. The eighth call still draws four letters; the
  // count then reaches the length of 5, which ends the reveal and clears the counters, so no frame
  // here shows all five.
  EXPECT_EQ(shown, (std::vector<int>{1, 1, 2, 2, 3, 3, 4, 4}));
  EXPECT_EQ(typewriter_busy, 0);
  EXPECT_EQ(typewriter_visible, 0);
  EXPECT_EQ(typewriter_tick, 0);
}

TEST_F(BitmapText, StartingWhileALineIsRevealedChangesNothing) {
  start_typewriter_text("%s", "first");
  Canvas canvas;
  draw_typewriter_text(canvas.view, 0, 0, 1);
  draw_typewriter_text(canvas.view, 0, 0, 1);
  // The two draws above have brought the visible count to 2 with the tick back at 0, so a start
  // that reset the progress would show as well as one that replaced the text.
  start_typewriter_text("%s", "a second line");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(typewriter_text)), "first");
  EXPECT_EQ(typewriter_length, 5);
  EXPECT_EQ(typewriter_visible, 2);
  EXPECT_EQ(typewriter_tick, 0);
}

TEST_F(BitmapText, TheTypewriterKeepsWhatFitsWithItsTerminator) {
  // Two limits apply in turn: 83 characters still fit the formatting buffer, and the copy into
  // typewriter_text then keeps 79 and the terminator.
  start_typewriter_text("%s", std::string(83, 'x').c_str());
  EXPECT_EQ(typewriter_length, 79);
  EXPECT_EQ(typewriter_text[79], 0);
  EXPECT_EQ(std::strlen(print_buffer), 83u) << "the formatting buffer keeps 83";
}

TEST_F(BitmapText, AnEmptyTypewriterLineIsFinishedAtOnce) {
  start_typewriter_text("%s", "");
  EXPECT_EQ(typewriter_busy, 0) << "a dialogue waiting for the line to end goes on";
  Canvas canvas;
  draw_typewriter_text(canvas.view, 0, 0, 1);
  EXPECT_EQ(canvas.ink(), 0);
}

TEST_F(BitmapText, TheTypewriterDrawsASyllableWholeOnceItsFirstByteShows) {
  fill_fonts_with_noise();
  start_typewriter_text("%s", "\x88\x61\x88\x62");
  Canvas first;
  // The visible count is in bytes. The lead byte 0x88 still takes the 0x61 behind it, so the
  // cursor moves a full cell of 16, and the second syllable, which would bring it to 32, has not
  // begun.
  draw_typewriter_text(first.view, 0, 0, 1);
  EXPECT_EQ(text_x, 16) << "one byte visible: the whole first syllable";
}

TEST_F(BitmapText, PrintTextCutsItsFormattedTextAt83Characters) {
  // The cut falls within the 90 characters of the first argument, so the 7 never reaches the
  // buffer.
  print_text(0, 0, 1, "%s%d", std::string(90, 'y').c_str(), 7);
  EXPECT_EQ(std::string(print_buffer), std::string(83, 'y'));
}

TEST_F(BitmapText, FontImagesOfTheWrongSizeAreRefusedAndChangeNothing) {
  fill_fonts_with_noise();
  uint8_t before[sizeof font_initials];
  std::memcpy(before, font_initials, sizeof before);
  // One byte short: the size has to be checked before any copying, or the noise in font_initials
  // would be partly overwritten.
  std::vector<uint8_t> short_hangul(HANGUL_FONT_SIZE - 1, 0xAA);
  EXPECT_FALSE(read_hangul_font(short_hangul));
  EXPECT_EQ(0, std::memcmp(before, font_initials, sizeof before));
  EXPECT_FALSE(read_ascii_font(std::vector<uint8_t>(ASCII_FONT_SIZE - 1, 0)));
  EXPECT_FALSE(read_ascii_font({}));

  std::vector<uint8_t> hangul(HANGUL_FONT_SIZE);
  for (size_t i = 0; i < hangul.size(); ++i) hangul[i] = static_cast<uint8_t>(i * 7);
  ASSERT_TRUE(read_hangul_font(hangul));
  EXPECT_EQ(font_initials[0][0][0], hangul[0]);
  // The initials take 8 sets of 20 glyphs of 32 bytes, 5120 in all, so the medials begin at that
  // offset.
  EXPECT_EQ(font_medials[0][0][0], hangul[5120]) << "initials, then medials";
  EXPECT_EQ(font_finals[3][27][31], hangul.back()) << "then finals";
}

TEST_F(BitmapText, AMissingFontFileEndsTheProgram) {
  test::TempDir dir;
  dir.write("english.fnt", std::vector<unsigned char>(ASCII_FONT_SIZE, 0));
  dir.write("short.fnt", std::vector<unsigned char>(100, 0));
  // Ending the program now throws ProgramExit, so one test can go through both cases. The switch
  // outlives the test and is therefore turned off again below.
  platform::set_exit_throws(true);
  struct Case {
    const char* hangul;
    const char* ascii;
  } cases[] = {{"hangul.fnt", "english.fnt"}, {"english.fnt", "short.fnt"}};
  for (const Case& c : cases) {
    try {
      load_fonts(c.hangul, c.ascii);
      ADD_FAILURE() << c.hangul << " " << c.ascii;
    } catch (const platform::ProgramExit& exit) {
      EXPECT_EQ(exit.code, 1);
    }
  }
  platform::set_exit_throws(false);
}

// ---- The fonts of the built data set ----

std::string data_dir() { return test::data_set_dir(); }

// The game opens its files relative to the folder it runs in.
void load_built_fonts() {
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(data_dir());
  load_fonts("hangul.fnt", "english.fnt");
  // The working folder belongs to the whole process, so it is put back for whatever runs next.
  std::filesystem::current_path(previous);
}

// Unifont's composed syllables, the reference the built jamo sets are recovered from.
std::map<unsigned, std::vector<uint8_t>> unifont_syllables() {
  std::map<unsigned, std::vector<uint8_t>> out;
  std::ifstream in("/usr/share/unifont/unifont.hex");
  std::string line;
  while (std::getline(in, line)) {
    const unsigned code = static_cast<unsigned>(std::stoul(line.substr(0, line.find(':')), nullptr, 16));
    // This range holds the 11172 precomposed Hangul syllables; other glyphs in the file are
    // skipped.
    if (code < 0xAC00 || code > 0xD7A3) continue;
    std::vector<uint8_t> bytes;
    // Two hex digits make a byte, so the 64 digits of a 16x16 glyph give 32 bytes, in the same row
    // order as the composer's output.
    for (size_t i = line.find(':') + 1; i + 1 < line.size(); i += 2) {
      bytes.push_back(static_cast<uint8_t>(std::stoul(line.substr(i, 2), nullptr, 16)));
    }
    out[code] = bytes;
  }
  return out;
}

TEST(BuiltFonts, EnglishGlyphsAreUnifonts) {
  load_built_fonts();
  // Top row first: 0x18 in row 4 is the tip of the letter, at columns 3 and 4, and 0x7E in row 9
  // is its bar.
  const uint8_t a[16] = {0x00, 0x00, 0x00, 0x00, 0x18, 0x24, 0x24, 0x42,
                         0x42, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x00, 0x00};
  EXPECT_EQ(0, std::memcmp(font_ascii[int{'A'}], a, 16));
  const uint8_t blank[16] = {};
  EXPECT_EQ(0, std::memcmp(font_ascii[int{' '}], blank, 16));
  EXPECT_EQ(0, std::memcmp(font_ascii[int{'\n'}], blank, 16)) << "control codes are blank";
}

TEST(BuiltFonts, KoreanSyllablesComposeLikeUnifonts) {
  load_built_fonts();
  const auto reference = unifont_syllables();
  // An unreadable Unifont file gives an empty map, which stops the test here before the loop can
  // run over nothing.
  ASSERT_EQ(reference.size(), 11172u);
  int exact = 0;
  int worst = 0;
  for (const auto& [code, bytes] : reference) {
    const unsigned johab_code = johab::syllable_code(code);
    uint8_t composed[32];
    compose_hangul_syllable((johab_code >> 10) & 31, (johab_code >> 5) & 31, johab_code & 31, composed);
    int differing = 0;
    // XOR leaves a bit for each pixel that differs, and the popcounts add them up over the cell.
    for (int i = 0; i < 32; ++i) differing += __builtin_popcount(composed[i] ^ bytes[i]);
    exact += differing == 0;
    worst = std::max(worst, differing);
    // Legible where not exact: a glyph set serves vowels that Unifont shapes apart, so strokes
    // may sit a pixel off, but at least four in five stroke pixels of Unifont's syllable have ink of the
    // composed one within a pixel of it.
    int ink = 0;
    int kept = 0;
    // The bounds come first because neighbours of edge pixels lie outside the cell: x = 16 would
    // otherwise read the next row's first byte.
    auto composed_ink = [&](int x, int y) {
      return x >= 0 && x < 16 && y >= 0 && y < 16 && (composed[y * 2 + x / 8] & (0x80 >> (x % 8))) != 0;
    };
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        // Only Unifont's own ink is measured, so extra composed strokes count in differing but not
        // here.
        if ((bytes[y * 2 + x / 8] & (0x80 >> (x % 8))) == 0) continue;
        ++ink;
        bool near = false;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) near = near || composed_ink(x + dx, y + dy);
        }
        kept += near;
      }
    }
    // Four fifths in whole numbers: a syllable of 50 ink pixels needs at least 40 kept.
    EXPECT_GE(kept * 5, ink * 4) << std::hex << code;
  }
  // The bound works out at 8379, so at least 8380 syllables must match exactly.
  EXPECT_GT(exact, 11172 * 3 / 4) << "worst syllable: " << worst << " pixels apart";
}

TEST(BuiltFonts, AGreetingDrawsInBothScripts) {
  load_built_fonts();
  Canvas canvas(400, 20);
  const std::string text = "Hello " + johab::to_johab("안녕하세요");
  draw_text(canvas.view, 2, 2, 15, text.c_str());
  // 48 pixels in the Korean edition, otherwise 49, so with five cells of 16 the cursor ends at 130
  // or 131.
  const int ascii_width = kKoreanEdition ? 6 * 8 : 5 * 9 + 4;
  EXPECT_EQ(text_x, 2 + ascii_width + 5 * 16);
  // Each syllable's cell holds ink.
  for (int s = 0; s < 5; ++s) {
    int ink = 0;
    for (int y = 2; y < 18; ++y) {
      for (int x = 2 + ascii_width + 16 * s; x < 2 + ascii_width + 16 * (s + 1); ++x)
        ink += canvas.at(x, y) != 0;
    }
    EXPECT_GT(ink, 20) << "syllable " << s;
  }
}

}  // namespace
