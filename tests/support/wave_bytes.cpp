/*
 * Computes a square wave, writing each time step once per channel, so stereo output holds 2 x
 * count values.
 */
#include "support/wave_bytes.h"

#include "platform/byte_writer.h"

namespace test {

std::vector<unsigned char> tone_samples(uint32_t count, int seed, const WaveShape& shape) {
  platform::ByteWriter out;
  // Even, so both halves are equal: seed 3 gives 14, seven steps high, then seven low.
  const uint32_t period = 8 + static_cast<uint32_t>(seed % 17) * 2;
  for (uint32_t i = 0; i < count; ++i) {
    for (uint16_t c = 0; c < shape.channels; ++c) {
      bool high = (i / (period / 2)) % 2 == 0;
      // The swing is at most 89 around 0x80, which fits a byte.
      if (shape.bits == 8)
        out.put_u8(static_cast<uint8_t>(high ? 0x80 + 40 + seed % 50 : 0x80 - 40 - seed % 50));
      else
        out.put_i16(static_cast<int16_t>(high ? 8000 + seed * 10 : -8000 - seed * 10));
    }
  }
  return out.take();
}

}  // namespace test
