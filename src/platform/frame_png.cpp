// Frames as PNG pictures: RGB, 8 bits a component, one zlib stream of filter-0 rows.

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/display.h"
#include "platform/internal.h"

namespace platform {
namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void put_chunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
  put_u32(out, static_cast<uint32_t>(size));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (size > 0) out.insert(out.end(), data, data + size);
  uLong crc = crc32(0, out.data() + start, static_cast<uInt>(size + 4));
  put_u32(out, static_cast<uint32_t>(crc));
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

}  // namespace internal

bool write_frame_png(const CapturedFrame& frame, const char* path) {
  if (frame.pixels.empty() || path == nullptr) return false;
  std::vector<uint8_t> rgb(static_cast<size_t>(WIDTH) * HEIGHT * 3);
  internal::frame_to_rgb(frame, rgb.data());
  std::vector<uint8_t> rows;
  rows.reserve(static_cast<size_t>(WIDTH * 3 + 1) * HEIGHT);
  for (int y = 0; y < HEIGHT; ++y) {
    rows.push_back(0);
    rows.insert(rows.end(), rgb.begin() + static_cast<ptrdiff_t>(y) * WIDTH * 3,
                rgb.begin() + static_cast<ptrdiff_t>(y + 1) * WIDTH * 3);
  }
  uLongf packed_size = compressBound(static_cast<uLong>(rows.size()));
  std::vector<uint8_t> packed(packed_size);
  // Frames are written by the thousand in a headless run: speed over size.
  if (compress2(packed.data(), &packed_size, rows.data(), static_cast<uLong>(rows.size()), 1) != Z_OK)
    return false;

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  uint8_t header[13] = {0, 0, WIDTH >> 8, WIDTH & 0xFF, 0, 0, HEIGHT >> 8, HEIGHT & 0xFF, 8, 2, 0, 0, 0};
  put_chunk(png, "IHDR", header, sizeof header);
  put_chunk(png, "IDAT", packed.data(), packed_size);
  put_chunk(png, "IEND", nullptr, 0);

  FILE* out = std::fopen(path, "wb");
  if (out == nullptr) return false;
  bool written = std::fwrite(png.data(), 1, png.size(), out) == png.size();
  written = std::fclose(out) == 0 && written;
  return written;
}

}  // namespace platform
