/*
 * Draws shapes and text into palette-indexed pictures, builds palettes with their colour cubes,
 * and turns both into the bytes of the game's files. The drawing calls all end up in at(): text
 * becomes one small rectangle per ink pixel, so clipping stays in the shape loops. The sprite
 * encoders share one path, from the row coder through put_rle_frame to the file functions, which
 * put a u16 count first. Values that do not fit their field throw instead of being cut off. Two
 * function-local statics outlive a call: the glyph table, loaded once, and the colour cubes
 * already made, guarded by a mutex.
 */
#include "databuild/picture_formats.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>

#include "platform/byte_writer.h"

namespace databuild {
namespace {

// The ASCII glyphs of GNU Unifont: 16 rows of 8 bits per character.
using Glyph = std::array<uint8_t, 16>;
// Loaded on the first call and shared from then on; the language makes the static's initialisation
// thread-safe. If the font file cannot be opened the exception leaves the static uninitialised, so
// the next call tries again.
const std::array<Glyph, 128>& ascii_glyphs() {
  static const std::array<Glyph, 128> glyphs = [] {
    std::array<Glyph, 128> table{};
    std::ifstream in("/usr/share/unifont/unifont.hex");
    if (!in) throw std::runtime_error("cannot read /usr/share/unifont/unifont.hex (package unifont)");
    std::string line;
    while (std::getline(in, line)) {
      const size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      const unsigned long code = std::strtoul(line.substr(0, colon).c_str(), nullptr, 16);
      const std::string bits = line.substr(colon + 1);
      // An 8-pixel-wide glyph is 32 hex digits, two for each of 16 rows. Shorter entries and codes
      // past ASCII are passed over, which also keeps the table index in range.
      if (code >= 128 || bits.size() < 32) continue;
      for (int row = 0; row < 16; ++row) {
        // The highest bit is the leftmost pixel: the digits "18" give 0x18, ink in columns 3 and
        // 4.
        table[code][row] = static_cast<uint8_t>(std::strtoul(bits.substr(row * 2, 2).c_str(), nullptr, 16));
      }
    }
    return table;
  }();
  return glyphs;
}

}  // namespace

void Picture::fill_rect(int x, int y, int w, int h, uint8_t colour) {
  // The loop bounds do the clipping, so a rectangle partly or wholly outside the picture is fine,
  // and a zero or negative size draws nothing.
  for (int j = std::max(0, y); j < std::min(height, y + h); ++j) {
    for (int i = std::max(0, x); i < std::min(width, x + w); ++i) at(i, j) = colour;
  }
}

// The frame grows inward from the rectangle's edge, so the outer size stays w x h whatever the
// thickness.
void Picture::frame_rect(int x, int y, int w, int h, uint8_t colour, int thickness) {
  fill_rect(x, y, w, thickness, colour);
  fill_rect(x, y + h - thickness, w, thickness, colour);
  fill_rect(x, y, thickness, h, colour);
  fill_rect(x + w - thickness, y, thickness, h, colour);
}

void Picture::fill_ellipse(int x, int y, int w, int h, uint8_t colour) {
  const double cx = x + w / 2.0, cy = y + h / 2.0, rx = w / 2.0, ry = h / 2.0;
  for (int j = std::max(0, y); j < std::min(height, y + h); ++j) {
    for (int i = std::max(0, x); i < std::min(width, x + w); ++i) {
      // The test uses pixel centres, hence the 0.5, which keeps the shape symmetric in its box.
      // With w or h at 0 the loops never get here, so there is no division by zero.
      const double dx = (i + 0.5 - cx) / rx, dy = (j + 0.5 - cy) / ry;
      if (dx * dx + dy * dy <= 1.0) at(i, j) = colour;
    }
  }
}

void Picture::draw_text(int x, int y, const std::string& text, uint8_t colour) {
  draw_text_scaled(x, y, text, colour, 1);
}

void Picture::draw_text_scaled(int x, int y, const std::string& text, uint8_t colour, int scale) {
  const auto& glyphs = ascii_glyphs();
  for (size_t n = 0; n < text.size(); ++n) {
    const auto c = static_cast<unsigned char>(text[n]);
    // The position comes from n, so a skipped byte still leaves a blank 8-pixel column. This
    // agrees with text_width, which counts bytes.
    if (c >= 128) continue;
    for (int row = 0; row < 16; ++row) {
      for (int bit = 0; bit < 8; ++bit) {
        if ((glyphs[c][row] & (0x80 >> bit)) == 0) continue;
        fill_rect(x + (static_cast<int>(n) * 8 + bit) * scale, y + row * scale, scale, scale, colour);
      }
    }
  }
}

void Picture::draw_text_centred(int x, int y, int w, int h, const std::string& text, uint8_t colour,
                                int scale) {
  // For 24 characters at scale 2 in a 600-wide box the text is 384 wide and starts 108 in. Text
  // larger than the box gets a negative offset and sticks out on both sides.
  draw_text_scaled(x + (w - text_width(text, scale)) / 2, y + (h - 16 * scale) / 2, text, colour, scale);
}

int text_width(const std::string& text, int scale) { return static_cast<int>(text.size()) * 8 * scale; }

Palette6 standard_palette() {
  Palette6 p{};
  p[1] = {6, 6, 6};
  p[2] = {10, 10, 10};
  p[3] = {14, 14, 14};
  for (int k = 0; k < 16; ++k) {
    // Integer steps from 0 to 63: k = 1 gives 4, k = 15 gives 63.
    const auto v = static_cast<uint8_t>(k * 63 / 15);
    p[4 + k] = {v, v, v};
  }
  static constexpr uint8_t hues[14][3] = {
      {63, 0, 0},   {63, 32, 0},  {63, 63, 0},  {0, 52, 0},   {0, 56, 56},  {8, 16, 63}, {44, 8, 63},
      {40, 24, 10}, {63, 48, 36}, {36, 60, 36}, {36, 48, 63}, {60, 50, 12}, {40, 4, 8},  {4, 40, 36},
  };
  for (int h = 0; h < 14; ++h) {
    for (int k = 0; k < 16; ++k) {
      std::array<uint8_t, 3> c;
      for (int i = 0; i < 3; ++i) {
        const int full = hues[h][i];
        // Twelve shades up to the full colour, then four toward white.
        const int v = k < 12 ? full * (k + 1) / 12 : full + (63 - full) * (k - 11) / 5;
        // A full component of 63 runs from 5 at k = 0 to 63 at k = 11 and stays there. A component
        // of 0 stays 0 up to k = 11, then climbs 12, 25, 37, 50, so the brightest shade stops
        // short of white.
        c[i] = static_cast<uint8_t>(v);
      }
      // The last ramp ends at 20 + 13 * 16 + 15 = 243, just below the mixed colours at 244.
      p[20 + h * 16 + k] = c;
    }
  }
  // The last twelve: a few mixed colours for variety.
  static constexpr uint8_t mix[12][3] = {
      {63, 20, 40}, {20, 63, 40}, {40, 20, 63}, {63, 40, 20}, {20, 40, 63}, {40, 63, 20},
      {30, 30, 40}, {40, 30, 30}, {30, 40, 30}, {50, 50, 56}, {56, 50, 50}, {50, 56, 50},
  };
  for (int i = 0; i < 12; ++i) p[244 + i] = {mix[i][0], mix[i][1], mix[i][2]};
  return p;
}

std::vector<uint8_t> colour_cube_for(const Palette6& palette) {
  // Writers ask for the same palettes more than once; the cube takes a while.
  // Writers may make palettes on several threads at once.
  static std::mutex made_lock;
  static std::map<Palette6, std::vector<uint8_t>> made;
  {
    // The lock covers the lookup but not the computation. Two threads may therefore build the same
    // cube at once, which costs time but stores equal results.
    std::lock_guard<std::mutex> hold(made_lock);
    if (auto it = made.find(palette); it != made.end()) return it->second;
  }
  std::vector<uint8_t> cube(64 * 64 * 64);
  int rg[256];
  for (int r = 0; r < 64; ++r) {
    for (int g = 0; g < 64; ++g) {
      // Red and green distances are fixed for the whole blue loop, so they are summed once per (r,
      // g) pair.
      for (int i = 0; i < 256; ++i) rg[i] = std::abs(palette[i][0] - r) + std::abs(palette[i][1] - g);
      for (int b = 0; b < 64; ++b) {
        int best = 0, best_distance = 1 << 30;
        for (int i = 0; i < 256; ++i) {
          const int distance = rg[i] + std::abs(palette[i][2] - b);
          // Strictly less, so the lowest index wins a tie; stopping at distance 0 keeps that,
          // since no later entry can be nearer.
          if (distance < best_distance) {
            best_distance = distance;
            best = i;
            if (distance == 0) break;
          }
        }
        cube[static_cast<size_t>(r * 4096 + g * 64 + b)] = static_cast<uint8_t>(best);
      }
    }
  }
  std::lock_guard<std::mutex> hold(made_lock);
  made[palette] = cube;
  return cube;
}

uint16_t fit_u16(size_t value) {
  if (value > 0xFFFF) throw std::runtime_error("value does not fit 16 bits");
  return static_cast<uint16_t>(value);
}

std::vector<uint8_t> encode_palette_colours(const Palette6& palette) {
  platform::ByteWriter out(768);
  for (const auto& c : palette) {
    for (uint8_t v : c) {
      if (v > 63) throw std::runtime_error("palette component above 63");
      out.put_u8(v);
    }
  }
  return out.take();
}

std::vector<uint8_t> encode_palette_file(const Palette6& palette) {
  platform::ByteWriter out;
  out.put_bytes(encode_palette_colours(palette));
  out.put_bytes(colour_cube_for(palette));
  return out.take();
}

// Transparent pixels are only counted until a coloured one follows, so those at a row's end are
// never written and an empty row is just 254.
std::vector<uint8_t> encode_rle_image(const Picture& picture) {
  platform::ByteWriter out;
  for (int y = 0; y < picture.height; ++y) {
    int skip = 0;
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t p = picture.at(x, y);
      // These values are codes in the stream: 253 ends the picture, 254 a row, and 255 skips one
      // pixel.
      if (p >= 253) throw std::runtime_error("sprite pixel 253 .. 255 cannot be encoded");
      if (p == 0) {
        ++skip;
        continue;
      }
      // Skip counts stay at most 252 so that no count byte reads as an end code.
      while (skip > 0) {
        const int n = std::min(skip, 252);
        // One skipped pixel takes a single byte, longer skips two. A skip of 253 becomes 0, 252,
        // 255; a skip of 300 becomes 0, 252, 0, 48.
        if (n == 1) {
          out.put_u8(255);
        } else {
          out.put_u8(0);
          out.put_u8(static_cast<uint8_t>(n));
        }
        skip -= n;
      }
      out.put_u8(p);
    }
    out.put_u8(254);
  }
  out.put_u8(253);
  return out.take();
}

void put_rle_frame(platform::ByteWriter& out, const RleFrame& frame, bool long_size) {
  // The flag widens only the stream size; width and height are 16 bits in both forms.
  if (long_size)
    out.put_u32(static_cast<uint32_t>(frame.stream.size()));
  else
    out.put_u16(fit_u16(frame.stream.size()));
  out.put_u16(frame.width);
  out.put_u16(frame.height);
  out.put_bytes(frame.stream);
}

void put_rle_frame(platform::ByteWriter& out, const Picture& frame, bool long_size) {
  put_rle_frame(out,
                RleFrame{fit_u16(static_cast<size_t>(frame.width)),
                         fit_u16(static_cast<size_t>(frame.height)), encode_rle_image(frame)},
                long_size);
}

std::vector<uint8_t> encode_sprite_file(const std::vector<RleFrame>& frames, bool long_form) {
  platform::ByteWriter out;
  out.put_u16(fit_u16(frames.size()));
  for (const RleFrame& frame : frames) put_rle_frame(out, frame, long_form);
  return out.take();
}

namespace {

std::vector<uint8_t> encode_picture_sprite_file(const std::vector<Picture>& frames, bool long_form) {
  platform::ByteWriter out;
  out.put_u16(fit_u16(frames.size()));
  for (const Picture& frame : frames) put_rle_frame(out, frame, long_form);
  return out.take();
}

}  // namespace

std::vector<uint8_t> encode_sprite_file_long(const std::vector<Picture>& frames) {
  return encode_picture_sprite_file(frames, true);
}

std::vector<uint8_t> encode_sprite_file_short(const std::vector<Picture>& frames) {
  return encode_picture_sprite_file(frames, false);
}

// No data size is stored: a reader must take width * height bytes after each pair of sizes, so
// pixels has to hold exactly that many.
std::vector<uint8_t> encode_raw_sprite_file(const std::vector<Picture>& images) {
  platform::ByteWriter out;
  out.put_u16(fit_u16(images.size()));
  for (const Picture& image : images) {
    out.put_u16(fit_u16(static_cast<size_t>(image.width)));
    out.put_u16(fit_u16(static_cast<size_t>(image.height)));
    out.put_bytes(image.pixels);
  }
  return out.take();
}

std::vector<uint8_t> encode_pcx(const Picture& picture, const Palette6& palette) {
  // The game takes every row to be exactly width bytes: the width must be even so that the
  // bytes per line, which PCX keeps even, equal it.
  if (picture.width <= 0 || picture.height <= 0 || picture.width % 2 != 0) {
    throw std::runtime_error("PCX pictures need a positive even width");
  }
  // Room for the header, the worst run coding and the palette up front (GCC's -O3 also stops
  // reading the header's growth as a write past its end).
  platform::ByteWriter out(
      128 + 2 * static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) + 769);
  out.put_u8(0x0A);  // maker
  out.put_u8(5);     // version
  out.put_u8(1);     // run-length encoding
  out.put_u8(8);     // bits per pixel
  out.pad_to(8);     // xmin, ymin
  out.put_u16(fit_u16(static_cast<size_t>(picture.width - 1)));
  out.put_u16(fit_u16(static_cast<size_t>(picture.height - 1)));
  out.put_u16(72);  // dots per inch
  out.put_u16(72);
  // Passes over the header's 16-colour palette and reserved byte, as the plane count belongs at
  // offset 65.
  out.pad_to(65);
  out.put_u8(1);  // planes
  out.put_u16(fit_u16(static_cast<size_t>(picture.width)));
  out.put_u16(1);  // colour palette
  out.pad_to(128);
  for (int y = 0; y < picture.height; ++y) {
    int x = 0;
    while (x < picture.width) {
      const uint8_t v = picture.at(x, y);
      int run = 1;
      while (x + run < picture.width && run < 63 && picture.at(x + run, y) == v) ++run;
      // A byte with both top bits set is a run count, its low six bits the length, hence the limit
      // of 63. A single pixel of 200 (0xC8) would read as a count, so it is written C1 C8; five
      // pixels of 7 become C5 07. Runs stop at the row's end.
      if (run > 1 || (v & 0xC0) == 0xC0) out.put_u8(static_cast<uint8_t>(0xC0 | run));
      out.put_u8(v);
      x += run;
    }
  }
  // Readers find the palette by this marker, 769 bytes before the end of the file, so nothing may
  // follow the colours.
  out.put_u8(0x0C);
  for (const auto& c : palette) {
    for (uint8_t v : c) out.put_u8(static_cast<uint8_t>((v & 63) * 4));
  }
  return out.take();
}

}  // namespace databuild
