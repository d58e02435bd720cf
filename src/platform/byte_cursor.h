#pragma once
// A bounded reader over the bytes of a file: every read is checked against the end, values are
// little-endian, and a read that would run past the end fails (and leaves the cursor where it
// was) instead of touching memory beyond the data. Every file reader of the game uses it.

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

class ByteCursor {
 public:
  explicit ByteCursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t position() const { return position_; }
  size_t size() const { return bytes_.size(); }
  size_t remaining() const { return bytes_.size() - position_; }
  bool at_end() const { return position_ == bytes_.size(); }

  // Each read: false (nothing consumed) when fewer bytes than needed remain.
  bool read_u8(uint8_t* out) {
    if (remaining() < 1) return false;
    *out = bytes_[position_++];
    return true;
  }
  bool read_u16(uint16_t* out) {
    if (remaining() < 2) return false;
    *out = static_cast<uint16_t>(bytes_[position_] | bytes_[position_ + 1] << 8);
    position_ += 2;
    return true;
  }
  bool read_u32(uint32_t* out) {
    if (remaining() < 4) return false;
    *out = static_cast<uint32_t>(bytes_[position_]) | static_cast<uint32_t>(bytes_[position_ + 1]) << 8 |
           static_cast<uint32_t>(bytes_[position_ + 2]) << 16 |
           static_cast<uint32_t>(bytes_[position_ + 3]) << 24;
    position_ += 4;
    return true;
  }
  bool read_i16(int16_t* out) {
    uint16_t value;
    if (!read_u16(&value)) return false;
    *out = static_cast<int16_t>(value);
    return true;
  }
  bool read_i32(int32_t* out) {
    uint32_t value;
    if (!read_u32(&value)) return false;
    *out = static_cast<int32_t>(value);
    return true;
  }
  // The next count bytes as a view into the data.
  bool read_bytes(size_t count, std::span<const uint8_t>* out) {
    if (remaining() < count) return false;
    *out = bytes_.subspan(position_, count);
    position_ += count;
    return true;
  }
  bool skip(size_t count) {
    if (remaining() < count) return false;
    position_ += count;
    return true;
  }
  // Moves to an absolute position (at most the size).
  bool seek(size_t position) {
    if (position > bytes_.size()) return false;
    position_ = position;
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
};

}  // namespace platform
