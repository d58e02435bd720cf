#pragma once
// Hand-made WAVE files and sound packs for the sound tests, laid out by the data-set builder's
// encoders (databuild/wave_format.h).

#include <cstdint>
#include <vector>

#include "databuild/wave_format.h"

namespace test {

using WaveShape = databuild::WaveShape;

// A complete RIFF WAVE file holding the samples.
inline std::vector<unsigned char> wave_bytes(const std::vector<unsigned char>& samples,
                                             const WaveShape& shape = {}) {
  return databuild::encode_wave(samples, shape);
}
// `count` samples of a square tone (8-bit: around 0x80; 16-bit: little-endian) whose bytes
// differ with `seed`.
std::vector<unsigned char> tone_samples(uint32_t count, int seed, const WaveShape& shape = {});
// A sound pack: a u16, the u32 offsets of the entries at 2 + 4 i, then the entries.
inline std::vector<unsigned char> sound_pack(const std::vector<std::vector<unsigned char>>& entries) {
  return databuild::encode_sound_pack(entries);
}

}  // namespace test
