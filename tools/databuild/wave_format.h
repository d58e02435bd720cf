#pragma once
// The layouts of the sound files: RIFF WAVE files and the sound packs (".snf": a u16 the game
// does not read, the u32 offset of sound i at byte 2 + 4 i, then the WAVE files one after the
// other). Header only, so that the tests make their sound files with the same encoders.

#include <cstdint>
#include <vector>

#include "platform/byte_writer.h"

namespace databuild {

struct WaveShape {
  uint16_t channels = 1;
  uint32_t rate = 11025;
  uint16_t bits = 8;
  uint32_t fmt_size = 18;    // the game's files have 18; tests write 16 or odd sizes too
  bool extra_chunk = false;  // a "LIST" chunk of odd size (with its pad byte) before "data"
  uint16_t format_tag = 1;   // PCM
};

// A complete RIFF WAVE file holding the sample bytes (interleaved, little-endian).
inline std::vector<uint8_t> encode_wave(const std::vector<uint8_t>& samples, const WaveShape& shape = {}) {
  const uint16_t block = static_cast<uint16_t>(shape.channels * shape.bits / 8);
  platform::ByteWriter out;
  out.put_text("RIFF");
  const size_t riff_size = out.size();
  out.put_u32(0);
  out.put_text("WAVE");
  out.put_text("fmt ");
  out.put_u32(shape.fmt_size);
  platform::ByteWriter fmt;
  fmt.put_u16(shape.format_tag);
  fmt.put_u16(shape.channels);
  fmt.put_u32(shape.rate);
  fmt.put_u32(shape.rate * block);
  fmt.put_u16(block);
  fmt.put_u16(shape.bits);
  fmt.put_u16(0);  // no extra format bytes
  // The chunk holds fmt_size bytes: cut or padded with zeros, then the pad byte of an odd size.
  const size_t kept = fmt.size() < shape.fmt_size ? fmt.size() : shape.fmt_size;
  out.put_bytes(fmt.bytes().data(), kept);
  out.fill(0, shape.fmt_size - kept);
  if (shape.fmt_size & 1) out.put_u8(0);
  if (shape.extra_chunk) {
    out.put_text("LIST");
    out.put_u32(5);
    out.put_text("INFO");
    out.put_u8('x');
    out.put_u8(0);  // pad byte
  }
  out.put_text("data");
  out.put_u32(static_cast<uint32_t>(samples.size()));
  out.put_bytes(samples);
  if (samples.size() & 1) out.put_u8(0);
  out.patch_u32(riff_size, static_cast<uint32_t>(out.size() - 8));
  return out.take();
}

// A sound pack of the WAVE files given.
inline std::vector<uint8_t> encode_sound_pack(const std::vector<std::vector<uint8_t>>& sounds) {
  platform::ByteWriter out;
  out.put_u16(static_cast<uint16_t>(sounds.size()));
  uint32_t offset = static_cast<uint32_t>(2 + 4 * sounds.size());
  for (const auto& s : sounds) {
    out.put_u32(offset);
    offset += static_cast<uint32_t>(s.size());
  }
  for (const auto& s : sounds) out.put_bytes(s);
  return out.take();
}

}  // namespace databuild
