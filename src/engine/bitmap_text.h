#pragma once
// All of the game's text: an 8 x 16 font for single-byte characters and 16 x 16 Hangul jamo
// glyphs from which every Korean syllable is composed at draw time from its Johab code. Text is
// glyph ink only (no background) and is not clipped; the pixel at (x, y) is x + y x pitch.
//
// The drawing comes twice: kernels that take the destination as a PixelView (tests and
// benchmarks hand them a buffer of their own), and the game's members, which draw into the
// back buffer. No kernel writes outside its view's pitch x height bytes.

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/sprite_blitters.h"

// Glyphs are 1 bit a pixel, 1 = ink, the most significant bit leftmost; a 16-pixel row is two
// bytes, the left half first.
extern uint8_t font_ascii[256][16];
extern uint8_t font_initials[8][20][32];  // glyph 0 of each set is blank
extern uint8_t font_medials[4][22][32];
extern uint8_t font_finals[4][28][32];

inline constexpr size_t HANGUL_FONT_SIZE = sizeof font_initials + sizeof font_medials + sizeof font_finals;
inline constexpr size_t ASCII_FONT_SIZE = sizeof font_ascii;
static_assert(HANGUL_FONT_SIZE == 5120 + 2816 + 3584);
static_assert(ASCII_FONT_SIZE == 4096);

extern int16_t text_x;  // where the next glyph goes
extern int16_t text_y;
extern uint8_t* locked_pixels;  // the back buffer's pixels while print_text draws
extern char print_buffer[84];   // the formatted text: at most 83 characters and the terminator

extern uint8_t typewriter_text[80];
extern int16_t typewriter_length;   // bytes in typewriter_text (at most 79)
extern int16_t typewriter_visible;  // bytes shown
extern int16_t typewriter_tick;     // 0 or 1: one more byte every second frame
extern int16_t typewriter_busy;     // 1 while a line is being revealed; also the dialogue's hold flag

// Fills the three Hangul tables from a "hangul.fnt" image (initials, medials, finals in that
// order, no header); false, tables untouched, when fewer than HANGUL_FONT_SIZE bytes are given.
bool read_hangul_font(std::span<const uint8_t> bytes);
// Fills font_ascii from an "english.fnt" image; false, table untouched, when it is too short.
bool read_ascii_font(std::span<const uint8_t> bytes);
// Reads both font files through the file layer. A missing or short file is reported in a
// message box naming it and ends the program with exit code 1.
void load_fonts(const char* hangul_name, const char* ascii_name);

// ---- Kernels ----

// 16 rows of 8 pixels from glyph (16 bytes) at (x, y): set bits write colour, clear bits leave.
void draw_glyph8(const PixelView& view, int x, int y, const uint8_t* glyph, uint8_t colour);
// 16 rows of 16 pixels from glyph (32 bytes, two a row) at (x, y).
void draw_glyph16(const PixelView& view, int x, int y, const uint8_t* glyph, uint8_t colour);
// The character's glyph at (text_x, text_y); text_x advances by 9 (4 for a space), or by 8 for
// every character in the Korean edition.
void draw_ascii_char(const PixelView& view, uint8_t character, uint8_t colour);
// Composes the syllable of the three 5-bit Johab fields into out (32 bytes).
void compose_hangul_syllable(int initial_field, int medial_field, int final_field, uint8_t out[32]);
// Composes and draws the syllable at (text_x, text_y); text_x advances by 16.
void draw_hangul_syllable(const PixelView& view, int initial_field, int medial_field, int final_field,
                          uint8_t colour);
// Draws the string from (x, y) up to its terminator: bytes up to 0x7F as characters, a byte of
// 0x80 or more with the next byte as one Johab syllable (a terminator there counts as a second
// byte of 0 and ends the string).
void draw_text(const PixelView& view, int x, int y, uint8_t colour, const char* string);
// Draws the revealed part of the typewriter line at (x, y) while typewriter_busy is 1, then
// ticks; the line's last byte is never shown by the typewriter itself.
void draw_typewriter_text(const PixelView& view, int x, int y, uint8_t colour);

// ---- The game's members (back buffer) ----

// draw_text with the destination the caller locked: locked_pixels, rows surface_pitch apart.
void draw_text(int x, int y, uint8_t colour, const char* string);
// Formats into print_buffer (longer results are cut at 83 characters) and draws it into the
// back buffer in one lock; nothing is drawn when the lock fails.
void print_text(int x, int y, uint8_t colour, const char* format, ...) __attribute__((format(printf, 4, 5)));
// Starts revealing a formatted line, unless one is being revealed (typewriter_busy 1). The line
// is cut to 79 bytes; an empty line is finished at once (typewriter_busy stays 0).
void start_typewriter_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The typewriter's frame into the back buffer (see the kernel). Callers call it once a frame
// while typewriter_busy is 1 and print the finished line themselves once it is 0.
void draw_typewriter_text(int x, int y, uint8_t colour);

// The text position, the print buffer and the typewriter line back to empty; the fonts stay as
// loaded.
void reset_bitmap_text_state();
