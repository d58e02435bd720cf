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
  bool has_memory() const { return decoder.blocks[current_].memory != nullptr; }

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

// The fast path: while the current block has room for a whole group of the longest
// references and the input holds a whole group, eight items are decoded per flag byte straight
// into the block, without a per-item test of room or input and without writing the ring. A
// reference reads the bytes this run has written from the block itself and older ones from the
// ring, which is brought up to date when the run ends. Returns the bytes written; the flag
// register is left as after a whole group.
constexpr size_t kGroupOutput = 8 * LZSS_MAX_LENGTH;

size_t decode_groups(Input& in, uint8_t* const base, size_t room, unsigned* flags) {
  const uint8_t* const ring = decoder.ring;
  const unsigned w0 = decoder.write_pos;
  uint8_t* out = base;
  uint8_t* const last = base + room - kGroupOutput;  // a group may start up to here
  for (;;) {
    in.top_up();
    if (in.available() < Input::kGroup || out > last) break;
    // A copy of the longest length writes past a shorter reference's end; that is safe only
    // where the two groups after this one are sure to run and write those bytes again.
    const bool exact = in.available() < 3 * Input::kGroup || out + 2 * kGroupOutput > last;
    const uint8_t* p = in.pos_ptr();
    const unsigned f = *p++;
    for (int item = 0; item < 8; ++item) {
      if (f & (1u << item)) {
        *out++ = *p++;
        continue;
      }
      const unsigned position = p[0] | ((p[1] & 0xF0u) << 4);
      const unsigned length = (p[1] & 0x0Fu) + LZSS_MIN_LENGTH;
      p += 2;
      const size_t written = static_cast<size_t>(out - base);
      const unsigned w = (w0 + static_cast<unsigned>(written)) & (LZSS_RING_SIZE - 1);
      // How far back the reference reads: a distance of 0 is the byte the ring is about to
      // lose, written a whole ring ago.
      unsigned distance = (w - position) & (LZSS_RING_SIZE - 1);
      if (distance == 0) distance = LZSS_RING_SIZE;
      if (distance <= written) {
        const uint8_t* from = out - distance;
        if (distance >= LZSS_MAX_LENGTH && !exact) {
          std::memcpy(out, from, LZSS_MAX_LENGTH);
        } else if (distance >= length) {
          std::memcpy(out, from, length);
        } else {
          for (unsigned i = 0; i < length; ++i) out[i] = from[i];
        }
      } else {
        // Bytes from before this run are in the ring, the rest already in the block.
        for (unsigned i = 0; i < length; ++i) {
          out[i] = distance > written + i ? ring[(position + i) & (LZSS_RING_SIZE - 1)]
                                          : out[static_cast<ptrdiff_t>(i) - static_cast<ptrdiff_t>(distance)];
        }
      }
      out += length;
    }
    in.advance(static_cast<size_t>(p - in.pos_ptr()));
    *flags = (f | 0xFF00u) >> 7;
  }
  const size_t written = static_cast<size_t>(out - base);
  // The ring gets the newest bytes of the run at their positions.
  const size_t kept = std::min<size_t>(written, LZSS_RING_SIZE);
  unsigned at = (w0 + static_cast<unsigned>(written - kept)) & (LZSS_RING_SIZE - 1);
  const uint8_t* from = out - kept;
  size_t left = kept;
  while (left > 0) {
    const size_t n = std::min<size_t>(left, LZSS_RING_SIZE - at);
    std::memcpy(decoder.ring + at, from, n);
    from += n;
    left -= n;
    at = (at + static_cast<unsigned>(n)) & (LZSS_RING_SIZE - 1);
  }
  decoder.write_pos = (w0 + static_cast<unsigned>(written)) & (LZSS_RING_SIZE - 1);
  return written;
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
    // At a group's start, with room in a block of real memory, a whole group at once.
    if (((flags >> 1) & 0x100) == 0 && out.room() >= kGroupOutput + LZSS_MAX_LENGTH && out.has_memory()) {
      const size_t n = decode_groups(in, out.target(), out.room(), &flags);
      if (n > 0) {
        out.wrote(n);
        continue;
      }
    }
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
