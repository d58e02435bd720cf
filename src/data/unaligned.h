#pragma once
// A number kept as its little-endian bytes, for the few fields of the game's records that lie
// at offsets their type's alignment does not allow (a u32 at 230 of the character record, the
// i32 fields of the save head). The records then need no packing, and reading or writing such
// a field is never a misaligned access.

#include <bit>
#include <cstdint>
#include <type_traits>

static_assert(std::endian::native == std::endian::little, "the game's records are little-endian");

template <typename T>
struct Unaligned {
  static_assert(std::is_integral_v<T>);
  uint8_t bytes[sizeof(T)] = {};

  constexpr Unaligned() = default;
  constexpr Unaligned(T value) { store(value); }  // NOLINT: used like the number it holds
  constexpr operator T() const { return std::bit_cast<T>(to_array()); }
  constexpr Unaligned& operator=(T value) {
    store(value);
    return *this;
  }
  constexpr Unaligned& operator+=(T value) { return *this = static_cast<T>(T(*this) + value); }
  constexpr Unaligned& operator-=(T value) { return *this = static_cast<T>(T(*this) - value); }

 private:
  struct Bytes {
    uint8_t b[sizeof(T)];
  };
  constexpr Bytes to_array() const {
    Bytes out{};
    for (size_t i = 0; i < sizeof(T); ++i) out.b[i] = bytes[i];
    return out;
  }
  constexpr void store(T value) {
    const Bytes in = std::bit_cast<Bytes>(value);
    for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = in.b[i];
  }
};

using u16_le = Unaligned<uint16_t>;
using i16_le = Unaligned<int16_t>;
using u32_le = Unaligned<uint32_t>;
using i32_le = Unaligned<int32_t>;
static_assert(sizeof(u32_le) == 4 && alignof(u32_le) == 1);
