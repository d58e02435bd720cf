/*
 * Holds a surface's pixels in tightly packed memory, refuses access while it is marked lost, and
 * can swap that memory with another surface.
 */
#include <cstring>
#include <utility>

#include "platform/display.h"

namespace platform {

Surface::Surface(int width, int height, int bits_per_pixel)
    : width_(width),
      height_(height),
      bits_(bits_per_pixel),
      pixels_(static_cast<size_t>(width) * height * (bits_per_pixel / 8), 0) {}

uint8_t* Surface::lock() { return lost_ ? nullptr : pixels_.data(); }

DisplayResult Surface::restore() {
  // The pixels are not touched.
  lost_ = false;
  return DisplayResult::ok;
}

DisplayResult Surface::fill(uint32_t colour) {
  if (lost_) return DisplayResult::surface_lost;
  if (bits_ == 8) {
    std::memset(pixels_.data(), static_cast<int>(colour & 0xFF), pixels_.size());
  } else {
    for (size_t i = 0; i + 1 < pixels_.size(); i += 2) {
      // Stored low byte first: 0xF81F becomes 1F F8.
      pixels_[i] = static_cast<uint8_t>(colour & 0xFF);
      pixels_[i + 1] = static_cast<uint8_t>((colour >> 8) & 0xFF);
    }
  }
  return DisplayResult::ok;
}

// Dimensions stay behind, so both surfaces must match in size and depth.
void swap_surface_memory(Surface& a, Surface& b) { std::swap(a.pixels_, b.pixels_); }

}  // namespace platform
