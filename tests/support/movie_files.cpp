/*
 * Builds movie tracks in memory whose pixels and sound bytes can be worked out from their position
 * alone.
 */
#include "support/movie_files.h"

namespace test {

uint16_t rgb565(uint32_t rgb) {
  uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  // Keeps the top 5, 6 and 5 bits: 0xF8FC00 gives 31, 63 and 0, packed as 0xFFE0.
  return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

uint32_t flat_colour(int index) {
  // Red and blue are multiples of 8 and green of 4, so rgb565 drops only zero bits.
  static const uint32_t colours[8] = {0x000000, 0xF80000, 0x00FC00, 0x0000F8,
                                      0xF8FC00, 0x00FCF8, 0xF800F8, 0xF8FCF8};
  return colours[index & 7];
}

avi_builder::VideoTrack flat_video(int frames, int width, int height, uint32_t rate, uint32_t scale) {
  avi_builder::VideoTrack v;
  v.width = width;
  v.height = height;
  v.rate = rate;
  v.scale = scale;
  v.palette_size = 8;
  for (int i = 0; i < 8; ++i) v.palette[i] = flat_colour(i);
  for (int n = 0; n < frames; ++n) {
    v.frames.emplace_back(static_cast<size_t>(width) * height, static_cast<uint8_t>(n % 8));
  }
  return v;
}

avi_builder::AudioTrack counting_sound(uint16_t channels, uint16_t bits, uint32_t rate, double seconds,
                                       uint32_t initial_frames) {
  avi_builder::AudioTrack a;
  a.channels = channels;
  a.bits_per_sample = bits;
  a.samples_per_sec = rate;
  a.initial_frames = initial_frames;
  // The cast cuts to whole sample blocks before the block size is applied: 0.5 s at 11025 is 5512
  // blocks, 22048 bytes in 16-bit stereo.
  size_t bytes = static_cast<size_t>(seconds * rate) * channels * (bits / 8);
  a.pcm.resize(bytes);
  for (size_t i = 0; i < bytes; ++i) a.pcm[i] = counting_byte(i);
  return a;
}

}  // namespace test
