#pragma once
// Small AVI files for the movie tests, made with the data set builder's own AVI writer.

#include <cstdint>
#include <string>
#include <vector>

#include "databuild/avi_builder.h"

namespace test {

// The RGB565 value of a 0x00RRGGBB colour, as the movie decoder makes it.
uint16_t rgb565(uint32_t rgb);

// A movie of `frames` frames of width x height, frame n filled with palette index n % 8 of
// flat_palette(); optional sound.
avi_builder::VideoTrack flat_video(int frames, int width = 16, int height = 8, uint32_t rate = 15,
                                   uint32_t scale = 1);
// Eight colours whose RGB565 values are exact.
uint32_t flat_colour(int index);

// Sound of `seconds` x rate blocks whose bytes count up (byte i is i mod 251), so that any
// offset's content is known.
avi_builder::AudioTrack counting_sound(uint16_t channels, uint16_t bits, uint32_t rate, double seconds,
                                       uint32_t initial_frames = 0);
inline uint8_t counting_byte(uint64_t i) { return static_cast<uint8_t>(i % 251); }

}  // namespace test
