// The palette file decoders, then every table built from what they took. A palette file is
// 263 KB; the input gives its 768 colour bytes and a cube pattern that is repeated to fill the
// cube, so that small inputs reach every table and a run stays quick. The last input byte picks
// the whole file or the colours alone (bit 0) and whether the 256 x 256 half-blend table is
// built too (bits 1 to 3 all set: one input in eight, as it is 65536 lookups).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/palette.h"
#include "engine/sprite_blitters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static std::vector<uint8_t> file(PALETTE_FILE_BYTES);
  const size_t given = size - 1;
  const bool colours_only = (data[size - 1] & 1) != 0;
  // A short input is a short file: it must be refused.
  const size_t length = given < PALETTE_COLOUR_BYTES ? given
                        : colours_only               ? PALETTE_COLOUR_BYTES
                                                     : file.size();
  const size_t colours = std::min(given, PALETTE_COLOUR_BYTES);
  std::copy(data, data + colours, file.begin());
  // The cube: the pattern, then copies of what is there already, doubling each time.
  const size_t pattern = std::min(given - colours, COLOUR_CUBE_BYTES);
  uint8_t* cube = file.data() + PALETTE_COLOUR_BYTES;
  if (pattern == 0) {
    std::fill(cube, cube + COLOUR_CUBE_BYTES, 0);
  } else {
    std::copy(data + colours, data + colours + pattern, cube);
    for (size_t filled = pattern; filled < COLOUR_CUBE_BYTES; filled *= 2)
      std::copy(cube, cube + std::min(filled, COLOUR_CUBE_BYTES - filled), cube + filled);
  }
  std::span<const uint8_t> bytes(file.data(), length);
  if (colours_only || !decode_palette_file(bytes)) {
    decode_palette_colours(bytes);
    return 0;
  }
  build_shade_tables();
  build_colour_remaps();
  if ((data[size - 1] & 0x0E) == 0x0E) build_half_blend_table();
  for (int j = 0; j < 256; ++j) {
    fade_red[j] = static_cast<int16_t>(palette_red[j] >> 2);
    fade_green[j] = static_cast<int16_t>(palette_green[j] >> 2);
    fade_blue[j] = static_cast<int16_t>(palette_blue[j] >> 2);
    fade_grey[j] = static_cast<int16_t>((fade_red[j] + fade_green[j] + fade_blue[j]) / 3);
  }
  static std::vector<uint8_t> pixels(64 * 64);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i);
  fade_to_grey_pixels(pixels, pixels, colour_cube);
  // A tinted and a shadow draw read the components and the cube at every colour.
  std::vector<uint8_t> stream;
  for (int c = 4; c < 253; ++c) stream.push_back(static_cast<uint8_t>(c));
  stream.push_back(253);
  PixelView view{pixels.data(), 64, 64, 64};
  TintParameters tint;
  tint.alpha = 100;
  tint.red_delta = static_cast<int8_t>(data[0]);
  tint.ignore_mask = true;
  draw_rle_tinted(view, stream, 0, tint, current_colour_space());
  draw_rle_shadow_from(view, stream, 64, pixels, current_colour_space());
  return 0;
}
