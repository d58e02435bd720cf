#pragma once
// Encoders for the game's picture formats, for every writer of the data set: palette files with
// their colour cube, RLE sprite files (long and short form), raw sprite files and PCX pictures,
// and a small canvas to draw placeholder pictures on (rectangles, frames, text labels).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/byte_writer.h"

namespace databuild {

// 256 colours of 6-bit components (0 .. 63).
using Palette6 = std::array<std::array<uint8_t, 3>, 256>;

// A picture of palette indices, row after row. In sprite pictures index 0 is transparent,
// indices 1 .. 3 are the special pixels (transparent, shadow or outline colour, by blitter) and
// 4 .. 252 are colours.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  Picture() = default;
  Picture(int w, int h, uint8_t fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w * h), fill) {}
  uint8_t& at(int x, int y) { return pixels[static_cast<size_t>(y * width + x)]; }
  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
  // Drawing clips to the picture.
  void fill_rect(int x, int y, int w, int h, uint8_t colour);
  void frame_rect(int x, int y, int w, int h, uint8_t colour, int thickness = 1);
  void fill_ellipse(int x, int y, int w, int h, uint8_t colour);
  // Text in the 8 x 16 glyphs of GNU Unifont (ASCII), 8 pixels a character; ink only.
  void draw_text(int x, int y, const std::string& text, uint8_t colour);
  // The same, each glyph pixel scale x scale.
  void draw_text_scaled(int x, int y, const std::string& text, uint8_t colour, int scale);
  // Text centred in the rectangle.
  void draw_text_centred(int x, int y, int w, int h, const std::string& text, uint8_t colour, int scale = 1);
};

// The width in pixels of text drawn by draw_text_scaled.
int text_width(const std::string& text, int scale = 1);

// The game's standard palette: 0 black, 1 .. 3 dark greys (never drawn as colours by sprites),
// 4 .. 19 a grey ramp, then ramps of 16 shades each for red, orange, yellow, green, cyan, blue,
// violet, brown, skin, pale green, pale blue, gold, dark red and teal, the rest a colour mix.
Palette6 standard_palette();
// Named indices of the standard palette (a ramp's darkest .. brightest is base .. base + 15).
namespace colours {
inline constexpr uint8_t BLACK = 0;
inline constexpr uint8_t GREY = 4;  // 4 .. 19, 19 white
inline constexpr uint8_t WHITE = 19;
inline constexpr uint8_t RED = 20;
inline constexpr uint8_t ORANGE = 36;
inline constexpr uint8_t YELLOW = 52;
inline constexpr uint8_t GREEN = 68;
inline constexpr uint8_t CYAN = 84;
inline constexpr uint8_t BLUE = 100;
inline constexpr uint8_t VIOLET = 116;
inline constexpr uint8_t BROWN = 132;
inline constexpr uint8_t SKIN = 148;
inline constexpr uint8_t PALE_GREEN = 164;
inline constexpr uint8_t PALE_BLUE = 180;
inline constexpr uint8_t GOLD = 196;
inline constexpr uint8_t DARK_RED = 212;
inline constexpr uint8_t TEAL = 228;
}  // namespace colours

// The colour cube of a palette: entry r x 4096 + g x 64 + b is the palette index nearest to the
// 6-bit colour by the sum of absolute component differences, the lowest index among equals
// (the metric of the game's nearest_palette_index).
std::vector<uint8_t> colour_cube_for(const Palette6& palette);
// A palette file: the 768 colour bytes, then the cube.
std::vector<uint8_t> encode_palette_file(const Palette6& palette);
// The 768 colour bytes alone (an effect palette, read without its cube).
std::vector<uint8_t> encode_palette_colours(const Palette6& palette);

// The RLE stream of a sprite picture: skip runs (at most 252 a count), the special codes and
// colours as they are, 254 after every row, 253 at the end. Throws on indices 253 .. 255.
std::vector<uint8_t> encode_rle_image(const Picture& picture);
// A frame already coded (or, in tests, deliberately broken).
struct RleFrame {
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<uint8_t> stream;
};
// A frame as sprite and animation files hold it: the stream's size (u32 with long_size, else
// u16), the width, the height, the stream. Throws where a u16 field would overflow.
void put_rle_frame(platform::ByteWriter& out, const RleFrame& frame, bool long_size);
void put_rle_frame(platform::ByteWriter& out, const Picture& frame, bool long_size);
// An RLE sprite file of frames already coded: the u16 count, then the frames.
std::vector<uint8_t> encode_sprite_file(const std::vector<RleFrame>& frames, bool long_form);
// A count or size for a u16 field; throws past 65535.
uint16_t fit_u16(size_t value);
// RLE sprite files of the pictures (frames in order).
std::vector<uint8_t> encode_sprite_file_long(const std::vector<Picture>& frames);
std::vector<uint8_t> encode_sprite_file_short(
    const std::vector<Picture>& frames);  // throws past 65535 bytes a frame
// A raw sprite file of the pictures.
std::vector<uint8_t> encode_raw_sprite_file(const std::vector<Picture>& images);
// A PCX picture (8 bits, one plane, xmin = ymin = 0, bytes per line = the width, which must be
// even; 0x0C and the palette, 6-bit components x 4, at the end). Throws on an odd width.
std::vector<uint8_t> encode_pcx(const Picture& picture, const Palette6& palette);

// The game's mouse pointer: a white arrow with a grey edge, its tip at the top-left pixel.
inline Picture cursor_picture() {
  Picture p(16, 24, 0);
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x <= y * 2 / 3 && x < 12; ++x)
      p.at(x, y) = (x == 0 || x == y * 2 / 3 || y == 17) ? colours::GREY : colours::WHITE;
  p.fill_rect(5, 17, 3, 6, colours::WHITE);
  return p;
}

}  // namespace databuild
