#pragma once
// The writing side of ByteCursor: little-endian puts into a growing buffer, and patches at a
// position already written (a size field filled in after its block). Every writer of the game
// and of the data-set builder lays its bytes out with it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

class ByteWriter {
 public:
  ByteWriter() = default;
  explicit ByteWriter(size_t reserve) { bytes_.reserve(reserve); }

  size_t size() const { return bytes_.size(); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t> take() { return std::move(bytes_); }

  void put_u8(uint8_t value) { bytes_.push_back(value); }
  void put_u16(uint16_t value) {
    bytes_.push_back(static_cast<uint8_t>(value));
    bytes_.push_back(static_cast<uint8_t>(value >> 8));
  }
  void put_u32(uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<uint8_t>(value >> shift));
  }
  void put_i8(int8_t value) { put_u8(static_cast<uint8_t>(value)); }
  void put_i16(int16_t value) { put_u16(static_cast<uint16_t>(value)); }
  void put_i32(int32_t value) { put_u32(static_cast<uint32_t>(value)); }
  void put_bytes(std::span<const uint8_t> data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
  void put_bytes(const void* data, size_t count) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + count);
  }
  // Four-character codes ("RIFF") and other texts, without a terminator.
  void put_text(std::string_view text) { put_bytes(text.data(), text.size()); }
  // A text in a fixed field of size bytes: cut to fit, the rest filled with zeros.
  void put_fixed_text(std::string_view text, size_t size) {
    size_t n = text.size() < size ? text.size() : size;
    put_bytes(text.data(), n);
    fill(0, size - n);
  }
  void fill(uint8_t value, size_t count) { bytes_.insert(bytes_.end(), count, value); }
  // Pads with zeros up to an absolute size (nothing when already there or past it).
  void pad_to(size_t size) {
    if (bytes_.size() < size) fill(0, size - bytes_.size());
  }

  // Patches bytes already written; false (nothing changed) when the field runs past the end.
  bool patch_u16(size_t at, uint16_t value) {
    if (at > bytes_.size() || bytes_.size() - at < 2) return false;
    bytes_[at] = static_cast<uint8_t>(value);
    bytes_[at + 1] = static_cast<uint8_t>(value >> 8);
    return true;
  }
  bool patch_u32(size_t at, uint32_t value) {
    if (at > bytes_.size() || bytes_.size() - at < 4) return false;
    for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<uint8_t>(value >> (8 * i));
    return true;
  }
  bool patch_bytes(size_t at, std::span<const uint8_t> data) {
    if (at > bytes_.size() || bytes_.size() - at < data.size()) return false;
    std::copy(data.begin(), data.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at));
    return true;
  }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace platform
