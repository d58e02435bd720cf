// Arbitrary bytes as font files: both readers accept or refuse them whole, and every syllable
// then composes from whatever the tables hold.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/bitmap_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const bool hangul = read_hangul_font(bytes);
  const bool ascii = read_ascii_font(bytes);
  if (hangul != (size >= HANGUL_FONT_SIZE) || ascii != (size >= ASCII_FONT_SIZE)) __builtin_trap();
  uint8_t glyph[32];
  for (int code = 0; code < 0x8000; code += 97) compose_hangul_syllable(code >> 10, code >> 5, code, glyph);
  return 0;
}
