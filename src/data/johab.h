#pragma once
// The Korean edition keeps its texts in Johab, the two-byte Hangul code its font and save files
// use. Our sources keep every Korean text readable as UTF-8; these functions turn it into Johab
// bytes, at compile time for the built-in tables.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace johab {

// Johab's five-bit codes of the 19 initial consonants, 21 vowels and 27 final consonants (plus
// "no final") of a precomposed syllable, in Unicode's order.
inline constexpr uint8_t kInitialCodes[19] = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                              12, 13, 14, 15, 16, 17, 18, 19, 20};
inline constexpr uint8_t kVowelCodes[21] = {3,  4,  5,  6,  7,  10, 11, 12, 13, 14, 15,
                                            18, 19, 20, 21, 22, 23, 26, 27, 28, 29};
inline constexpr uint8_t kFinalCodes[28] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                            15, 16, 17, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29};

inline constexpr char32_t kFirstSyllable = 0xAC00;  // U+AC00 .. U+D7A3: the 11172 syllables
inline constexpr char32_t kLastSyllable = 0xD7A3;

// The Johab code of a precomposed Hangul syllable (U+AC00 .. U+D7A3); 0 for any other character.
constexpr uint16_t syllable_code(char32_t syllable) {
  if (syllable < kFirstSyllable || syllable > kLastSyllable) return 0;
  const uint32_t index = syllable - kFirstSyllable;
  const uint32_t initial = index / (21 * 28);
  const uint32_t vowel = index / 28 % 21;
  const uint32_t final_consonant = index % 28;
  return static_cast<uint16_t>(0x8000 | kInitialCodes[initial] << 10 | kVowelCodes[vowel] << 5 |
                               kFinalCodes[final_consonant]);
}

// Decodes one UTF-8 character at text[*pos] and advances *pos; U+FFFD for a malformed sequence
// (which then consumes one byte).
constexpr char32_t next_code_point(std::string_view text, size_t* pos) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(*pos);
  size_t length = lead < 0x80             ? 1
                  : (lead & 0xE0) == 0xC0 ? 2
                  : (lead & 0xF0) == 0xE0 ? 3
                  : (lead & 0xF8) == 0xF0 ? 4
                                          : 0;
  if (length == 0 || *pos + length > text.size()) {
    *pos += 1;
    return 0xFFFD;
  }
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    const uint8_t next = byte(*pos + i);
    if ((next & 0xC0) != 0x80) {
      *pos += 1;
      return 0xFFFD;
    }
    value = value << 6 | (next & 0x3F);
  }
  *pos += length;
  return value;
}

// Writes the Johab form of UTF-8 text into out[0 .. capacity - 1]: ASCII stays one byte, a
// Hangul syllable becomes two (high byte first). Returns the bytes written, or SIZE_MAX when
// the text holds any other character or does not fit.
constexpr size_t encode(std::string_view utf8, char* out, size_t capacity) {
  size_t pos = 0;
  size_t written = 0;
  while (pos < utf8.size()) {
    const char32_t c = next_code_point(utf8, &pos);
    if (c < 0x80) {
      if (written + 1 > capacity) return SIZE_MAX;
      out[written++] = static_cast<char>(c);
      continue;
    }
    const uint16_t code = syllable_code(c);
    if (code == 0 || written + 2 > capacity) return SIZE_MAX;
    out[written++] = static_cast<char>(code >> 8);
    out[written++] = static_cast<char>(code & 0xFF);
  }
  return written;
}

// The Johab form of UTF-8 text; throws std::invalid_argument for a character Johab lacks here.
std::string to_johab(std::string_view utf8);

}  // namespace johab

// Copies a text of the game into a fixed, zero-padded field: as it stands in the English
// edition's tables, turned into Johab for Korean texts. A text that does not fit (with room
// for the terminating zero when the field must hold one) stops the compile of a built-in table.
template <size_t N>
constexpr void copy_game_text(char (&field)[N], std::string_view utf8, bool terminated = true) {
  for (size_t i = 0; i < N; ++i) field[i] = 0;
  const size_t written = johab::encode(utf8, field, terminated ? N - 1 : N);
  if (written == SIZE_MAX) throw std::length_error("text does not fit its field or is not Hangul");
}
