#pragma once
// Writes AVI files: a RIFF 'AVI ' form with its header list, one video stream of 8-bit
// palette frames (run-length coded or stored), an optional PCM sound stream interleaved one
// chunk per frame, and the old-style index. Header-only so that the tests can make their own
// movies with it. Output is deterministic.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/byte_writer.h"

namespace avi_builder {

inline constexpr uint32_t fourcc(const char (&s)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(s[0])) |
         static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[3])) << 24;
}

inline constexpr uint32_t BI_RGB = 0;
inline constexpr uint32_t BI_RLE8 = 1;

struct VideoTrack {
  int width = 320;
  int height = 240;
  uint32_t rate = 15;  // rate / scale frames per second
  uint32_t scale = 1;
  uint32_t compression = BI_RLE8;  // BI_RLE8 or BI_RGB (8 bits a pixel, palette below)
  uint32_t palette[256] = {};      // 0x00RRGGBB
  int palette_size = 256;
  std::vector<std::vector<uint8_t>> frames;  // width x height palette indices, top row first
  uint32_t suggested_buffer_size = 0;        // 0: the largest frame chunk
  // 0: the number of frames. Tests set another length to try the players on odd headers.
  uint32_t length_override = 0;
};

struct AudioTrack {
  uint16_t channels = 1;
  uint32_t samples_per_sec = 22050;
  uint16_t bits_per_sample = 16;
  std::vector<uint8_t> pcm;  // interleaved samples, little-endian
  uint32_t initial_frames = 0;
};

// RIFF chunks over the byte writer: a chunk's size is patched in when it closes.
class RiffWriter : public platform::ByteWriter {
 public:
  void tag(const char (&s)[5]) { put_u32(fourcc(s)); }
  // Starts a chunk and returns where its size goes.
  size_t open(const char (&id)[5]) {
    tag(id);
    size_t at = size();
    put_u32(0);
    return at;
  }
  void close(size_t at) {
    const uint32_t chunk = static_cast<uint32_t>(size() - at - 4);
    patch_u32(at, chunk);
    if (chunk & 1) put_u8(0);
  }
};

// One frame in the 8-bit run-length code: rows from the bottom up, each as (count, index)
// runs, ended by 0 0; the last row by 0 1.
inline std::vector<uint8_t> encode_rle8(const std::vector<uint8_t>& pixels, int width, int height) {
  platform::ByteWriter out;
  for (int row = height - 1; row >= 0; --row) {
    const uint8_t* line = pixels.data() + static_cast<size_t>(row) * width;
    int x = 0;
    while (x < width) {
      int run = 1;
      while (x + run < width && run < 255 && line[x + run] == line[x]) ++run;
      out.put_u8(static_cast<uint8_t>(run));
      out.put_u8(line[x]);
      x += run;
    }
    out.put_u8(0);
    out.put_u8(row == 0 ? 1 : 0);
  }
  return out.take();
}

// One frame stored: rows from the bottom up, each padded to four bytes.
inline std::vector<uint8_t> store_rgb8(const std::vector<uint8_t>& pixels, int width, int height) {
  int stride = (width + 3) & ~3;
  std::vector<uint8_t> out(static_cast<size_t>(stride) * height, 0);
  for (int row = 0; row < height; ++row) {
    std::memcpy(&out[static_cast<size_t>(height - 1 - row) * stride],
                pixels.data() + static_cast<size_t>(row) * width, static_cast<size_t>(width));
  }
  return out;
}

inline std::vector<uint8_t> build_avi(const VideoTrack& video, const AudioTrack* audio) {
  const bool rle = video.compression == BI_RLE8;
  std::vector<std::vector<uint8_t>> frames;
  uint32_t largest = 0;
  for (const auto& f : video.frames) {
    frames.push_back(rle ? encode_rle8(f, video.width, video.height)
                         : store_rgb8(f, video.width, video.height));
    largest = std::max<uint32_t>(largest, static_cast<uint32_t>(frames.back().size()));
  }
  const uint32_t frame_count = static_cast<uint32_t>(frames.size());
  const uint32_t length = video.length_override ? video.length_override : frame_count;
  const uint32_t fps = std::max<uint32_t>(1, video.rate / std::max<uint32_t>(1, video.scale));
  const uint16_t block = audio ? static_cast<uint16_t>(audio->channels * audio->bits_per_sample / 8) : 0;
  const uint32_t audio_bytes_per_sec = audio ? audio->samples_per_sec * block : 0;
  // Sound chunks: one per frame, each a whole number of blocks; the last takes the rest.
  std::vector<std::pair<size_t, size_t>> sound;  // offset, size in audio->pcm
  if (audio && block > 0) {
    size_t per_frame = (audio_bytes_per_sec / fps) / block * block;
    if (per_frame == 0) per_frame = block;
    size_t at = 0;
    for (uint32_t i = 0; i < frame_count && at < audio->pcm.size(); ++i) {
      size_t n =
          (i + 1 == frame_count) ? audio->pcm.size() - at : std::min(per_frame, audio->pcm.size() - at);
      sound.emplace_back(at, n);
      at += n;
    }
    if (at < audio->pcm.size()) sound.emplace_back(at, audio->pcm.size() - at);
  }
  size_t largest_sound = 0;
  for (auto& s : sound) largest_sound = std::max(largest_sound, s.second);

  RiffWriter b;
  size_t riff = b.open("RIFF");
  b.tag("AVI ");
  size_t hdrl = b.open("LIST");
  b.tag("hdrl");
  size_t avih = b.open("avih");
  b.put_u32(static_cast<uint32_t>(1000000ull * video.scale / std::max<uint32_t>(1, video.rate)));
  b.put_u32(largest * fps + audio_bytes_per_sec);
  b.put_u32(0);
  b.put_u32(0x10 | 0x100);  // has an index, interleaved
  b.put_u32(length);
  b.put_u32(0);
  b.put_u32(audio ? 2 : 1);
  b.put_u32(std::max<uint32_t>(largest, static_cast<uint32_t>(largest_sound)) + 8);
  b.put_u32(static_cast<uint32_t>(video.width));
  b.put_u32(static_cast<uint32_t>(video.height));
  for (int i = 0; i < 4; ++i) b.put_u32(0);
  b.close(avih);

  size_t strl = b.open("LIST");
  b.tag("strl");
  size_t strh = b.open("strh");
  b.tag("vids");
  b.put_u32(rle ? fourcc("mrle") : fourcc("DIB "));
  b.put_u32(0);
  b.put_u16(0);
  b.put_u16(0);
  b.put_u32(0);
  b.put_u32(video.scale);
  b.put_u32(video.rate);
  b.put_u32(0);
  b.put_u32(length);
  b.put_u32(video.suggested_buffer_size ? video.suggested_buffer_size : largest);
  b.put_u32(0xFFFFFFFFu);
  b.put_u32(0);
  b.put_u16(0);
  b.put_u16(0);
  b.put_u16(static_cast<uint32_t>(video.width));
  b.put_u16(static_cast<uint32_t>(video.height));
  b.close(strh);
  size_t strf = b.open("strf");
  b.put_u32(40);
  b.put_u32(static_cast<uint32_t>(video.width));
  b.put_u32(static_cast<uint32_t>(video.height));
  b.put_u16(1);
  b.put_u16(8);
  b.put_u32(video.compression);
  b.put_u32(rle ? largest : static_cast<uint32_t>(((video.width + 3) & ~3) * video.height));
  b.put_u32(0);
  b.put_u32(0);
  b.put_u32(static_cast<uint32_t>(video.palette_size));
  b.put_u32(0);
  for (int i = 0; i < video.palette_size; ++i) b.put_u32(video.palette[i] & 0xFFFFFF);
  b.close(strf);
  b.close(strl);

  if (audio) {
    size_t astrl = b.open("LIST");
    b.tag("strl");
    size_t ah = b.open("strh");
    b.tag("auds");
    b.put_u32(0);
    b.put_u32(0);
    b.put_u16(0);
    b.put_u16(0);
    b.put_u32(audio->initial_frames);
    b.put_u32(block);
    b.put_u32(audio_bytes_per_sec);
    b.put_u32(0);
    b.put_u32(block ? static_cast<uint32_t>(audio->pcm.size() / block) : 0);
    b.put_u32(static_cast<uint32_t>(largest_sound));
    b.put_u32(0xFFFFFFFFu);
    b.put_u32(block);
    for (int i = 0; i < 4; ++i) b.put_u16(0);
    b.close(ah);
    size_t af = b.open("strf");
    b.put_u16(1);
    b.put_u16(audio->channels);
    b.put_u32(audio->samples_per_sec);
    b.put_u32(audio_bytes_per_sec);
    b.put_u16(block);
    b.put_u16(audio->bits_per_sample);
    b.put_u16(0);
    b.close(af);
    b.close(astrl);
  }
  b.close(hdrl);

  struct IndexEntry {
    uint32_t id, flags, offset, size;
  };
  std::vector<IndexEntry> index;
  size_t movi = b.open("LIST");
  size_t movi_base = b.size();
  b.tag("movi");
  auto add = [&](const char(&id)[5], const uint8_t* data, size_t size, uint32_t flags) {
    index.push_back(
        {fourcc(id), flags, static_cast<uint32_t>(b.size() - movi_base), static_cast<uint32_t>(size)});
    size_t at = b.open(id);
    b.put_bytes(data, size);
    b.close(at);
  };
  for (uint32_t i = 0; i < frame_count || i < sound.size(); ++i) {
    if (i < sound.size()) add("01wb", audio->pcm.data() + sound[i].first, sound[i].second, 0x10);
    if (i < frame_count) add(rle ? "00dc" : "00db", frames[i].data(), frames[i].size(), 0x10);
  }
  b.close(movi);
  size_t idx1 = b.open("idx1");
  for (const auto& e : index) {
    b.put_u32(e.id);
    b.put_u32(e.flags);
    b.put_u32(e.offset);
    b.put_u32(e.size);
  }
  b.close(idx1);
  b.close(riff);
  return b.take();
}

}  // namespace avi_builder
