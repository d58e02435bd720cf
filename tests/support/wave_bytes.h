#pragma once
// Hand-made WAVE files and sound packs for the sound tests, byte for byte.

#include <cstdint>
#include <vector>

namespace test {

struct WaveShape {
  uint16_t channels = 1;
  uint32_t rate = 11025;
  uint16_t bits = 8;
  uint32_t fmt_size = 18;    // 16 or 18 (or anything, to make broken files)
  bool extra_chunk = false;  // a "LIST" chunk of odd size (with its pad byte) before "data"
  uint16_t format_tag = 1;
};

// A complete RIFF WAVE file holding the samples.
std::vector<unsigned char> wave_bytes(const std::vector<unsigned char>& samples, const WaveShape& shape = {});
// `count` samples of a square tone (8-bit: around 0x80; 16-bit: little-endian) whose bytes
// differ with `seed`.
std::vector<unsigned char> tone_samples(uint32_t count, int seed, const WaveShape& shape = {});
// A sound pack: a u16, the u32 offsets of the entries at 2 + 4 i, then the entries.
std::vector<unsigned char> sound_pack(const std::vector<std::vector<unsigned char>>& entries);

}  // namespace test
