#include "platform/audio_length.h"

#include "platform/byte_cursor.h"

namespace platform {
namespace {

uint64_t rounded_microseconds(uint64_t samples, uint64_t rate) {
  return (samples * 1000000 + rate / 2) / rate;
}

uint32_t tag_of(std::span<const uint8_t> b) {
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[3]) << 24;
}
constexpr uint32_t tag(const char (&c)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(c[0])) |
         static_cast<uint32_t>(static_cast<uint8_t>(c[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(c[2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(c[3])) << 24;
}

// PCM only: its sample count is the data size over the frame; a data chunk that claims more
// than the file holds (a stream written without its final size, or a file cut short) is left
// to the demuxer, and *cut_short says so.
bool wave_length(std::span<const uint8_t> head, uint64_t file_size, uint64_t* microseconds, bool* cut_short) {
  *cut_short = false;
  ByteCursor in(head);
  std::span<const uint8_t> id;
  uint32_t riff_size = 0;
  if (!in.read_bytes(4, &id) || tag_of(id) != tag("RIFF") || !in.read_u32(&riff_size) ||
      !in.read_bytes(4, &id) || tag_of(id) != tag("WAVE"))
    return false;
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  bool have_format = false;
  for (;;) {
    uint32_t size = 0;
    if (!in.read_bytes(4, &id) || !in.read_u32(&size)) return false;
    const uint32_t chunk = tag_of(id);
    if (chunk == tag("fmt ")) {
      uint32_t byte_rate = 0;
      uint16_t block_align = 0;
      const size_t start = in.position();
      if (size < 16 || !in.read_u16(&format) || !in.read_u16(&channels) || !in.read_u32(&rate) ||
          !in.read_u32(&byte_rate) || !in.read_u16(&block_align) || !in.read_u16(&bits))
        return false;
      if (!in.seek(start) || !in.skip(size + (size & 1))) return false;
      have_format = true;
    } else if (chunk == tag("data")) {
      if (!have_format || format != 1 || channels == 0 || rate == 0 || bits == 0 || bits % 8 != 0)
        return false;
      if (in.position() + static_cast<uint64_t>(size) > file_size) {
        *cut_short = true;
        return false;
      }
      const uint64_t frame_bytes = static_cast<uint64_t>(channels) * (bits / 8);
      *microseconds = rounded_microseconds(size / frame_bytes, rate);
      return true;
    } else if (chunk == tag("LIST") || chunk == tag("fact")) {
      // The demuxer refuses a list too short for its type; any other chunk it may read for
      // itself is left to it.
      if ((chunk == tag("LIST") && size < 4) || !in.skip(static_cast<size_t>(size) + (size & 1)))
        return false;
    } else {
      return false;
    }
  }
}

// STREAMINFO, the first metadata block: 20 bits of sample rate and 36 of total samples
// (0: not known).
bool flac_length(std::span<const uint8_t> head, uint64_t* microseconds) {
  ByteCursor in(head);
  std::span<const uint8_t> id, info;
  uint8_t block_type = 0;
  std::span<const uint8_t> block_size;
  if (!in.read_bytes(4, &id) || tag_of(id) != tag("fLaC") || !in.read_u8(&block_type) ||
      (block_type & 0x7F) != 0 || !in.read_bytes(3, &block_size) || !in.read_bytes(34, &info))
    return false;
  const uint64_t rate =
      static_cast<uint64_t>(info[10]) << 12 | static_cast<uint64_t>(info[11]) << 4 | info[12] >> 4;
  const uint64_t samples = static_cast<uint64_t>(info[13] & 0x0F) << 32 |
                           static_cast<uint64_t>(info[14]) << 24 | static_cast<uint64_t>(info[15]) << 16 |
                           static_cast<uint64_t>(info[16]) << 8 | info[17];
  if (rate == 0 || samples == 0) return false;
  *microseconds = rounded_microseconds(samples, rate);
  return true;
}

}  // namespace

bool audio_header_length(std::span<const uint8_t> head, uint64_t file_size, uint64_t* microseconds) {
  bool cut_short = false;
  return wave_length(head, file_size, microseconds, &cut_short) || flac_length(head, microseconds);
}

bool wave_data_cut_short(std::span<const uint8_t> head, uint64_t file_size) {
  bool cut_short = false;
  uint64_t microseconds = 0;
  wave_length(head, file_size, &microseconds, &cut_short);
  return cut_short;
}

}  // namespace platform
