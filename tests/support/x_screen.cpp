/*
 * Turns screenshots and captured frames into the same form, tightly packed 8-bit RGB rows from the
 * top, so that the two can be compared byte for byte. Both readers load the whole file first; an
 * unreadable one comes back empty and so ends as an empty picture.
 */
#include "support/x_screen.h"

#include <png.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace test {
namespace {

std::vector<uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint32_t big_u32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// Counts the zero bits below the mask: 0x00FF00 gives 8. A zero mask gives 0 instead of looping
// forever.
int shift_of(uint32_t mask) {
  int s = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++s;
  }
  return s;
}

}  // namespace

std::vector<uint8_t> read_xwd(const std::filesystem::path& path, int* width, int* height) {
  const std::vector<uint8_t> b = read_file(path);
  // The header fields read below reach byte 79, so this check must come first. It leaves width and
  // height unset, while the later rejection has already set them: test the result for emptiness.
  if (b.size() < 100) return {};
  uint32_t header_size = big_u32(b, 0), format = big_u32(b, 8);
  *width = static_cast<int>(big_u32(b, 16));
  *height = static_cast<int>(big_u32(b, 20));
  uint32_t byte_order = big_u32(b, 28), bits = big_u32(b, 44), line = big_u32(b, 48);
  uint32_t masks[3] = {big_u32(b, 56), big_u32(b, 60), big_u32(b, 64)};
  uint32_t colours = big_u32(b, 76);
  // Pixels follow the header and 12 bytes per colour map entry: 100 + 256 * 12 = 3172.
  size_t data = header_size + static_cast<size_t>(colours) * 12;
  if (format != 2 || (bits != 24 && bits != 32) || *width <= 0 || *height <= 0 ||
      data + static_cast<size_t>(line) * *height > b.size())
    return {};
  std::vector<uint8_t> rgb;
  rgb.reserve(static_cast<size_t>(*width) * *height * 3);
  for (int y = 0; y < *height; ++y) {
    for (int x = 0; x < *width; ++x) {
      const uint8_t* p = &b[data + static_cast<size_t>(y) * line + static_cast<size_t>(x) * (bits / 8)];
      uint32_t v = 0;
      for (uint32_t i = 0; i < bits / 8; ++i) {
        // Order 0 puts the low byte first: 56 34 12 becomes 0x123456.
        v |= byte_order == 0 ? uint32_t{p[i]} << (8 * i) : uint32_t{p[i]} << (8 * (bits / 8 - 1 - i));
      }
      for (uint32_t m : masks) rgb.push_back(static_cast<uint8_t>((v & m) >> shift_of(m)));
    }
  }
  return rgb;
}

std::vector<uint8_t> read_frame_rgb(const std::filesystem::path& path, int* width, int* height) {
  std::vector<uint8_t> png = read_file(path);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png.empty() || !png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
  // Must precede PNG_IMAGE_SIZE, which computes the buffer size from this format.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return {};
  }
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  return rgb;
}

bool tool_on_path(const char* tool) {
  const std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

}  // namespace test
