// Frames as PNG pictures through libpng: an 8-bit frame as a palette picture of its 256
// colours, an RGB565 frame as 8-bit RGB. A headless run writes thousands of them, so speed
// comes before size, and a frame equal to the one before is not encoded again.

#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/internal.h"

namespace platform {
namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;

void append_to(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}
void flush_nothing(png_structp) {}

// libpng's part, apart so that nothing it may jump out of holds a variable of its own.
bool write_png(std::vector<uint8_t>* out, const uint8_t* rows, size_t row_bytes, const png_color* palette) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, append_to, flush_nothing);
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, palette != nullptr ? PNG_FILTER_NONE : PNG_FILTER_SUB);
  png_set_IHDR(png, info, WIDTH, HEIGHT, 8, palette != nullptr ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  if (palette != nullptr) png_set_PLTE(png, info, palette, 256);
  png_write_info(png, info);
  for (int y = 0; y < HEIGHT; ++y) png_write_row(png, rows + static_cast<size_t>(y) * row_bytes);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The PNG file of a frame; empty when libpng fails.
std::vector<uint8_t> encode_png(const CapturedFrame& frame) {
  const size_t count = static_cast<size_t>(WIDTH) * HEIGHT;
  std::vector<uint8_t> out;
  out.reserve(64 * 1024);
  bool written = false;
  if (frame.bits_per_pixel == 8 && frame.pixels.size() >= count) {
    std::vector<png_color> colours(256, png_color{0, 0, 0});
    for (size_t i = 0; i < colours.size() && i < frame.palette.size(); ++i)
      colours[i] = png_color{frame.palette[i].red, frame.palette[i].green, frame.palette[i].blue};
    written = write_png(&out, frame.pixels.data(), WIDTH, colours.data());
  } else {
    std::vector<uint8_t> rgb(count * 3);
    internal::frame_to_rgb(frame, rgb.data());
    written = write_png(&out, rgb.data(), WIDTH * 3, nullptr);
  }
  if (!written) out.clear();
  return out;
}

bool same_picture(const CapturedFrame& a, const CapturedFrame& b) {
  if (a.bits_per_pixel != b.bits_per_pixel || a.pixels.size() != b.pixels.size() ||
      a.palette.size() != b.palette.size())
    return false;
  if (std::memcmp(a.pixels.data(), b.pixels.data(), a.pixels.size()) != 0) return false;
  for (size_t i = 0; i < a.palette.size(); ++i) {
    if (a.palette[i].red != b.palette[i].red || a.palette[i].green != b.palette[i].green ||
        a.palette[i].blue != b.palette[i].blue)
      return false;
  }
  return true;
}

// The last frame encoded and its file, for the frames that repeat it.
struct LastEncoded {
  CapturedFrame frame;
  std::vector<uint8_t> png;
};
LastEncoded last_encoded;

// Writes the bytes under a temporary name beside the target, then renames it over the target:
// whoever watches the folder sees each file whole or not at all.
bool write_whole(const std::vector<uint8_t>& bytes, const char* path) {
  const std::string part = std::string(path) + ".part";
  FILE* out = std::fopen(part.c_str(), "wb");
  if (out == nullptr) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  written = std::fclose(out) == 0 && written;
  if (written && std::rename(part.c_str(), path) == 0) return true;
  std::remove(part.c_str());
  return false;
}

}  // namespace

namespace internal {

void frame_to_rgb(const CapturedFrame& frame, uint8_t* rgb) {
  const size_t count = static_cast<size_t>(WIDTH) * HEIGHT;
  if (frame.bits_per_pixel == 8 && frame.pixels.size() >= count) {
    for (size_t i = 0; i < count; ++i) {
      uint8_t index = frame.pixels[i];
      PaletteColour c = index < frame.palette.size() ? frame.palette[index] : PaletteColour{0, 0, 0, 0};
      rgb[i * 3] = c.red;
      rgb[i * 3 + 1] = c.green;
      rgb[i * 3 + 2] = c.blue;
    }
  } else if (frame.bits_per_pixel == 16 && frame.pixels.size() >= count * 2) {
    for (size_t i = 0; i < count; ++i) {
      unsigned v = frame.pixels[i * 2] | (frame.pixels[i * 2 + 1] << 8);
      unsigned r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
      rgb[i * 3] = static_cast<uint8_t>((r << 3) | (r >> 2));
      rgb[i * 3 + 1] = static_cast<uint8_t>((g << 2) | (g >> 4));
      rgb[i * 3 + 2] = static_cast<uint8_t>((b << 3) | (b >> 2));
    }
  } else {
    std::memset(rgb, 0, count * 3);
  }
}

void reset_frame_png() { last_encoded = LastEncoded{}; }

}  // namespace internal

bool write_frame_png(const CapturedFrame& frame, const char* path) {
  if (frame.pixels.empty() || path == nullptr) return false;
  if (last_encoded.png.empty() || !same_picture(frame, last_encoded.frame)) {
    std::vector<uint8_t> png = encode_png(frame);
    if (png.empty()) return false;
    last_encoded.frame = frame;
    last_encoded.png = std::move(png);
  }
  return write_whole(last_encoded.png, path);
}

}  // namespace platform
