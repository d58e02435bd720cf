#pragma once
// The Johab tables that turn the three 5-bit fields of a Johab code into jamo glyph numbers,
// and the tables that choose, from the vowel, which of the font's glyph sets each jamo is drawn
// from (an initial sits higher and narrower when a final follows, a vowel is shaped around the
// initial's tail, a final is shaped to the vowel above it).

#include <cstdint>

namespace hangul_tables {

// Initial consonant field -> glyph 1 .. 19 (0: the fill code or unused: no initial).
inline constexpr uint8_t johab_initial_map[32] = {0,  0,  1,  2,  3,  4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                                                  15, 16, 17, 18, 19, 0, 0, 0, 0, 0, 0, 0,  0,  0,  0,  0};
// Vowel field -> glyph 1 .. 21 (0: the fill code or unused: no vowel).
inline constexpr uint8_t johab_medial_map[32] = {0, 0, 0,  1,  2,  3,  4,  5,  0, 0, 6,  7,  8,  9,  10, 11,
                                                 0, 0, 12, 13, 14, 15, 16, 17, 0, 0, 18, 19, 20, 21, 0,  0};
// Final consonant field -> glyph 1 .. 27 (0: the fill code or unused: no final).
inline constexpr uint8_t johab_final_map[32] = {0,  0,  1, 2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                                15, 16, 0, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 0,  0};

// Vowel glyph 0 .. 21 -> the initial's glyph set (0 .. 7) when a final follows.
inline constexpr uint8_t initial_set_with_final[22] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 6, 7,
                                                       7, 7, 6, 6, 7, 7, 7, 6, 6, 7, 5};
// Vowel glyph 0 .. 21 -> the initial's glyph set (0 .. 7) without a final.
inline constexpr uint8_t initial_set_without_final[22] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 3,
                                                          3, 3, 1, 2, 4, 4, 4, 2, 1, 3, 0};
// Vowel glyph 0 .. 21 -> the final's glyph set (0 .. 3).
inline constexpr uint8_t final_set_by_medial[22] = {0, 0, 2, 0, 2, 1, 2, 1, 2, 3, 0,
                                                    2, 1, 3, 3, 1, 2, 1, 3, 3, 1, 1};

// The vowel's glyph set (0 .. 3): 2 more with a final, 1 more unless the initial is none,
// the first consonant or the sixteenth (whose tails reach down into the vowel's place).
constexpr int medial_set(int initial_glyph, int final_glyph) {
  return (final_glyph != 0 ? 2 : 0) +
         (initial_glyph == 0 || initial_glyph == 1 || initial_glyph == 16 ? 0 : 1);
}
// The initial's glyph set (0 .. 7) for the vowel and whether a final follows.
constexpr int initial_set(int medial_glyph, int final_glyph) {
  return final_glyph != 0 ? initial_set_with_final[medial_glyph] : initial_set_without_final[medial_glyph];
}

}  // namespace hangul_tables
