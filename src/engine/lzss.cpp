#include "engine/lzss.h"

#include <algorithm>
#include <cstring>

#include "engine/map_files.h"
#include "platform/display.h"

namespace {

struct Block {
  uint8_t* memory;
  size_t length;
};

struct Decoder {
  uint8_t ring[LZSS_RING_SIZE];
  unsigned write_pos = LZSS_RING_START;
  unsigned flags = 0;
  Block blocks[LZSS_MAX_BLOCKS];
  int block_count = 0;
};

Decoder decoder;

// The input as a window of contiguous bytes that holds at least one whole group (a flag byte
// and eight references) unless the input is nearly used up, so that the decoding loop needs
// no per-byte calls.
class Input {
 public:
  static constexpr size_t kGroup = 17;

  explicit Input(std::span<const uint8_t> bytes) : pos_(bytes.data()), end_(bytes.data() + bytes.size()) {}
  Input(FileHandle file, uint8_t* buffer) : file_(file), buffer_(buffer), pos_(buffer), end_(buffer) {
    int32_t length = file_length(file);
    left_ = length > 0 ? static_cast<size_t>(length) : 0;
  }

  size_t available() const { return static_cast<size_t>(end_ - pos_); }
  void top_up() {
    if (available() >= kGroup || left_ == 0 || buffer_ == nullptr) return;
    size_t kept = available();
    std::memmove(buffer_, pos_, kept);
    size_t want = std::min<size_t>(left_, LZSS_CHUNK_SIZE);
    size_t got = file_read(buffer_ + kept, 1, want, file_);
    // A file that is shorter than the file system said ends the input.
    left_ = got < want ? 0 : left_ - got;
    pos_ = buffer_;
    end_ = buffer_ + kept + got;
  }
  const uint8_t* pos_ptr() const { return pos_; }
  void advance(size_t n) { pos_ += n; }

 private:
  FileHandle file_ = 0;
  uint8_t* buffer_ = nullptr;
  const uint8_t* pos_;
  const uint8_t* end_;
  size_t left_ = 0;
};

class Output {
 public:
  Output(LzssBlockCheck check, void* context) : check_(check), context_(context) { settle(); }

  bool done() const { return current_ >= decoder.block_count; }
  // Room left in the current block.
  size_t room() const { return decoder.blocks[current_].length - offset_; }
  // Where the next bytes of the current block go (a scratch area for a dropped block).
  uint8_t* target() {
    uint8_t* memory = decoder.blocks[current_].memory;
    return memory != nullptr ? memory + offset_ : scratch_;
  }
  // Counts n bytes written into the current block; moves on when it is full.
  void wrote(size_t n) {
    offset_ += n;
    produced_ += n;
    if (offset_ == decoder.blocks[current_].length) {
      if (check_ != nullptr && !check_(current_, context_)) {
        current_ = decoder.block_count;
        return;
      }
      ++current_;
      offset_ = 0;
      settle();
    }
  }
  size_t produced() const { return produced_; }

 private:
  // Skips empty blocks so that the current block always has room.
  void settle() {
    while (current_ < decoder.block_count && decoder.blocks[current_].length == 0) {
      if (check_ != nullptr && !check_(current_, context_)) {
        current_ = decoder.block_count;
        return;
      }
      ++current_;
    }
  }

  LzssBlockCheck check_;
  void* context_;
  int current_ = 0;
  size_t offset_ = 0;
  size_t produced_ = 0;
  uint8_t scratch_[LZSS_MAX_LENGTH];
};

// Produces one run of ring bytes (a literal is a run of one byte already in the ring).
// Returns false when the last block is full.
inline bool emit_run(Output& out, unsigned position, unsigned length) {
  uint8_t* ring = decoder.ring;
  unsigned w = decoder.write_pos;
  while (length > 0) {
    size_t n = std::min<size_t>(length, out.room());
    uint8_t* target = out.target();
    // A run that reads none of its own bytes and wraps nowhere is two plain copies; a run at
    // a distance of 1 .. n - 1 repeats the bytes it has just written, one at a time.
    const unsigned distance = (w - position) & (LZSS_RING_SIZE - 1);
    if (position + n <= LZSS_RING_SIZE && w + n <= LZSS_RING_SIZE && (distance == 0 || distance >= n)) {
      std::memcpy(target, ring + position, n);
      if (distance != 0) std::memcpy(ring + w, target, n);
      position = (position + static_cast<unsigned>(n)) & (LZSS_RING_SIZE - 1);
      w = (w + static_cast<unsigned>(n)) & (LZSS_RING_SIZE - 1);
    } else {
      for (size_t i = 0; i < n; ++i) {
        uint8_t c = ring[position];
        ring[w] = c;
        target[i] = c;
        position = (position + 1) & (LZSS_RING_SIZE - 1);
        w = (w + 1) & (LZSS_RING_SIZE - 1);
      }
    }
    length -= static_cast<unsigned>(n);
    decoder.write_pos = w;
    out.wrote(n);
    if (out.done()) return false;
  }
  return true;
}

size_t decode(Input& in, int mode, LzssBlockCheck check, void* context) {
  // Surface mode: the picture block is written straight into the locked map surface.
  Block saved{};
  bool surface_locked = false;
  if (mode == LZSS_MODE_SURFACE && decoder.block_count > LZSS_SURFACE_BLOCK) {
    saved = decoder.blocks[LZSS_SURFACE_BLOCK];
    uint8_t* pixels = nullptr;
    if (map_surface != nullptr && map_surface->width() == MAP_PICTURE_WIDTH &&
        map_surface->height() == MAP_PICTURE_HEIGHT && map_surface->bits_per_pixel() == 8 &&
        saved.length <= static_cast<size_t>(MAP_PICTURE_BYTES)) {
      pixels = map_surface->lock();
      surface_locked = pixels != nullptr;
    }
    decoder.blocks[LZSS_SURFACE_BLOCK].memory = pixels;
  }

  Output out(check, context);
  unsigned flags = decoder.flags;
  while (!out.done()) {
    in.top_up();
    size_t available = in.available();
    const uint8_t* p = in.pos_ptr();
    flags >>= 1;
    if ((flags & 0x100) == 0) {
      if (available == 0) break;
      flags = *p++ | 0xFF00u;
      in.advance(1);
      --available;
    }
    if (flags & 1) {
      if (available == 0) break;
      unsigned w = decoder.write_pos;
      decoder.ring[w] = *p;
      in.advance(1);
      if (!emit_run(out, w, 1)) break;
    } else {
      if (available < 2) break;  // the input ends inside a reference
      unsigned b1 = p[0], b2 = p[1];
      in.advance(2);
      unsigned position = b1 | ((b2 & 0xF0u) << 4);
      unsigned length = (b2 & 0x0Fu) + LZSS_MIN_LENGTH;
      if (!emit_run(out, position, length)) break;
    }
  }
  decoder.flags = flags;

  if (mode == LZSS_MODE_SURFACE && decoder.block_count > LZSS_SURFACE_BLOCK) {
    decoder.blocks[LZSS_SURFACE_BLOCK] = saved;
    if (surface_locked) map_surface->unlock();
  }
  return out.produced();
}

}  // namespace

void lzss_reset() {
  std::memset(decoder.ring, ' ', LZSS_RING_START);
  decoder.write_pos = LZSS_RING_START;
  decoder.flags = 0;
  decoder.block_count = 0;
}

bool lzss_add_block(void* memory, size_t length) {
  if (decoder.block_count >= LZSS_MAX_BLOCKS) return false;
  decoder.blocks[decoder.block_count++] = {static_cast<uint8_t*>(memory), length};
  return true;
}

size_t lzss_decode_blocks(FileHandle file, int mode, LzssBlockCheck check, void* context) {
  if (file == 0) return 0;
  static uint8_t buffer[LZSS_CHUNK_SIZE + Input::kGroup];
  Input in(file, buffer);
  return decode(in, mode, check, context);
}

size_t lzss_decode_bytes(std::span<const uint8_t> input, int mode, LzssBlockCheck check, void* context) {
  Input in(input);
  return decode(in, mode, check, context);
}
