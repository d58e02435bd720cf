// The AVI header list: 'RIFF' 'AVI ' { 'LIST' 'hdrl' { 'avih', 'LIST' 'strl' { 'strh', 'strf',
// ... } ... } ... }. Chunks are padded to even sizes; unknown chunks are skipped.
#include <cstring>

#include "platform/byte_cursor.h"
#include "platform/movie.h"

namespace platform {
namespace {

// Turns the leading bytes of an AVI file into the main header fields and one entry per stream, and
// decodes the stream format blocks and frame rates on request. Control descends the nesting:
// read_avi_headers walks the top-level chunks to the header list, then hands the main header and
// each stream list to its own reader, with next_chunk stepping the cursor at each level. Chunk
// bodies are views into the caller's bytes; just the format block is copied out. A failing reader
// writes its reason to *error, which must not be null, and the false passes straight up.
struct Chunk {
  uint32_t id = 0;
  std::span<const uint8_t> body;
};

// Reads one chunk header and body, and steps over the pad byte of an odd size (a missing pad
// byte at the very end is tolerated).
bool next_chunk(ByteCursor& cursor, Chunk* chunk, std::string* error) {
  uint32_t size;
  if (!cursor.read_u32(&chunk->id) || !cursor.read_u32(&size)) {
    *error = "truncated chunk header";
    return false;
  }
  // The size comes from the file, so this check bounds it; a header list that is only partly in
  // the buffer fails here.
  if (!cursor.read_bytes(size, &chunk->body)) {
    *error = "chunk runs past the end of the data";
    return false;
  }
  // A body of 5 bytes moves the cursor by 8 + 5 + 1 = 14; without the pad step the next id would
  // be read one byte early.
  if ((size & 1) != 0 && cursor.remaining() > 0) cursor.skip(1);
  return true;
}

constexpr uint32_t FOURCC_RIFF = make_fourcc('R', 'I', 'F', 'F');
// The trailing space counts, since ids are compared as whole 32-bit values.
constexpr uint32_t FOURCC_AVI = make_fourcc('A', 'V', 'I', ' ');
constexpr uint32_t FOURCC_LIST = make_fourcc('L', 'I', 'S', 'T');
constexpr uint32_t FOURCC_HDRL = make_fourcc('h', 'd', 'r', 'l');
constexpr uint32_t FOURCC_AVIH = make_fourcc('a', 'v', 'i', 'h');
constexpr uint32_t FOURCC_STRL = make_fourcc('s', 't', 'r', 'l');
constexpr uint32_t FOURCC_STRH = make_fourcc('s', 't', 'r', 'h');
constexpr uint32_t FOURCC_STRF = make_fourcc('s', 't', 'r', 'f');

bool read_stream_header(std::span<const uint8_t> body, AviStreamInfo* info, std::string* error) {
  ByteCursor c(body);
  // The frame rectangle is missing from some old writers' 48-byte headers.
  bool ok = c.read_u32(&info->type) && c.read_u32(&info->handler) && c.read_u32(&info->flags) &&
            c.read_u16(&info->priority) && c.read_u16(&info->language) && c.read_u32(&info->initial_frames) &&
            c.read_u32(&info->scale) && c.read_u32(&info->rate) && c.read_u32(&info->start) &&
            c.read_u32(&info->length) && c.read_u32(&info->suggested_buffer_size) &&
            c.read_u32(&info->quality) && c.read_u32(&info->sample_size);
  if (!ok) {
    *error = "stream header shorter than 48 bytes";
    return false;
  }
  // The rectangle is four 16-bit values, so it is taken whole or its fields keep their previous
  // values.
  if (c.remaining() >= 8) {
    c.read_i16(&info->frame_left);
    c.read_i16(&info->frame_top);
    c.read_i16(&info->frame_right);
    c.read_i16(&info->frame_bottom);
  }
  return true;
}

bool read_stream_list(std::span<const uint8_t> body, AviStreamHeaders* stream, std::string* error) {
  ByteCursor c(body);
  bool have_header = false;
  // Fewer than 8 trailing bytes cannot hold a chunk header and are ignored rather than reported.
  while (c.remaining() >= 8) {
    Chunk chunk;
    if (!next_chunk(c, &chunk, error)) return false;
    if (chunk.id == FOURCC_STRH) {
      if (!read_stream_header(chunk.body, &stream->info, error)) return false;
      have_header = true;
    } else if (chunk.id == FOURCC_STRF) {
      // Copied, so the format outlives the input buffer. It may come before or after the stream
      // header, and a repeated one replaces the earlier.
      stream->format.assign(chunk.body.begin(), chunk.body.end());
    }
  }
  if (!have_header) {
    *error = "stream list without a stream header";
    return false;
  }
  return true;
}

bool read_main_header(std::span<const uint8_t> body, AviHeaders* out, std::string* error) {
  ByteCursor c(body);
  // Read only to move the cursor on to the fields that are kept: width lies at byte 32, height at
  // 36.
  uint32_t max_bytes_per_sec, padding, flags, initial, streams, buffer;
  if (!(c.read_u32(&out->micro_seconds_per_frame) && c.read_u32(&max_bytes_per_sec) && c.read_u32(&padding) &&
        c.read_u32(&flags) && c.read_u32(&out->total_frames) && c.read_u32(&initial) &&
        c.read_u32(&streams) && c.read_u32(&buffer) && c.read_u32(&out->width) && c.read_u32(&out->height))) {
    *error = "main header shorter than 40 bytes";
    return false;
  }
  return true;
}

}  // namespace

// On failure *out may hold the fields and streams read so far.
bool read_avi_headers(std::span<const uint8_t> bytes, AviHeaders* out, std::string* error) {
  *out = AviHeaders{};
  ByteCursor file(bytes);
  uint32_t riff, riff_size, form;
  if (!file.read_u32(&riff) || !file.read_u32(&riff_size) || !file.read_u32(&form) || riff != FOURCC_RIFF ||
      form != FOURCC_AVI) {
    *error = "not a RIFF AVI file";
    return false;
  }
  // The RIFF size may claim more than was read: only the header list is needed.
  while (file.remaining() >= 8) {
    Chunk chunk;
    if (!next_chunk(file, &chunk, error)) return false;
    // The size test guarantees the 4-byte list type, which is why the read below goes unchecked.
    if (chunk.id != FOURCC_LIST || chunk.body.size() < 4) continue;
    ByteCursor list(chunk.body);
    uint32_t kind;
    list.read_u32(&kind);
    if (kind != FOURCC_HDRL) continue;
    bool have_main = false;
    while (list.remaining() >= 8) {
      Chunk inner;
      if (!next_chunk(list, &inner, error)) return false;
      if (inner.id == FOURCC_AVIH) {
        if (!read_main_header(inner.body, out, error)) return false;
        have_main = true;
      } else if (inner.id == FOURCC_LIST && inner.body.size() >= 4) {
        ByteCursor sub(inner.body);
        uint32_t sub_kind;
        sub.read_u32(&sub_kind);
        if (sub_kind != FOURCC_STRL) continue;
        AviStreamHeaders stream;
        // Skips the list type already read, so the walk starts at the first chunk inside.
        if (!read_stream_list(inner.body.subspan(4), &stream, error)) return false;
        // Streams are kept in file order.
        out->streams.push_back(std::move(stream));
      }
    }
    if (!have_main) {
      *error = "header list without a main header";
      return false;
    }
    // Stops at the first header list, even one without streams; whatever follows is not examined.
    return true;
  }
  *error = "no header list";
  return false;
}

// Needs 40 bytes: 24 in named fields, and 16 that are skipped but must be present. The stored size
// is not compared with the block, and a negative height is passed on as it is.
std::optional<AviVideoFormat> parse_video_format(std::span<const uint8_t> strf) {
  ByteCursor c(strf);
  uint32_t size;
  AviVideoFormat f;
  if (!(c.read_u32(&size) && c.read_i32(&f.width) && c.read_i32(&f.height) && c.read_u16(&f.planes) &&
        c.read_u16(&f.bit_count) && c.read_u32(&f.compression) && c.read_u32(&f.size_image) && c.skip(16))) {
    return std::nullopt;
  }
  return f;
}

std::optional<AviAudioFormat> parse_audio_format(std::span<const uint8_t> strf) {
  ByteCursor c(strf);
  AviAudioFormat f;
  if (!(c.read_u16(&f.format_tag) && c.read_u16(&f.channels) && c.read_u32(&f.samples_per_sec) &&
        c.read_u32(&f.avg_bytes_per_sec) && c.read_u16(&f.block_align))) {
    return std::nullopt;
  }
  // A 14-byte wave format has no bit count; PCM of that age is 8 bits.
  if (!c.read_u16(&f.bits_per_sample)) f.bits_per_sample = 8;
  return f;
}

uint32_t avi_frames_per_second(const AviStreamInfo& info) {
  if (info.scale == 0 || info.rate == 0) return 0;
  // Rounds down: 30000 / 1001 gives 29. A rate below one frame per second gives 0, the same as an
  // unknown rate.
  return info.rate / info.scale;
}

uint32_t avi_frame_period_ms(const AviStreamInfo& info) {
  if (info.scale == 0 || info.rate == 0) return 0;
  // Half the divisor is added to round to nearest: scale 1, rate 15 gives (1000 + 7) / 15 = 67.
  // The 64-bit constant keeps the product from wrapping at large scales.
  uint64_t period = (1000ull * info.scale + info.rate / 2) / info.rate;
  return static_cast<uint32_t>(period);
}

}  // namespace platform
