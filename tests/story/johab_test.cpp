/*
 * Checks the conversion of UTF-8 text to two-byte Johab codes at three levels: whole strings,
 * single syllable codes and writes into fixed buffers. The expected bytes are spelled out by hand,
 * so the string cases do not lean on the converter they check. Unwritable text, a full buffer and
 * an oversized field fail in different ways: invalid_argument, SIZE_MAX and length_error.
 */
#include "data/johab.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

struct JohabCase {
  const char* utf8;
  std::string johab;
};

TEST(Johab, SyllablesBecomeTheirTwoBytesHighFirstAndAsciiStays) {
  const JohabCase cases[] = {
      {"가", bytes({0x88, 0x61})},  // first syllable: no final consonant
      {"힣", bytes({0xD3, 0xBD})},  // last syllable
      {"한", bytes({0xD0, 0x65})},
      {"각", bytes({0x88, 0x62})},  // first final consonant
      {"갛", bytes({0x88, 0x7D})},  // the final codes skip 18
      {"긔", bytes({0x8B, 0x81})},  // the vowel codes skip 8, 9, 16, 17, 24, 25
      {"A b", "A b"},
      {"드레우스 ", bytes({0x97, 0x61, 0x9D, 0x41, 0xB6, 0x81, 0xAF, 0x61, 0x20})},
      {"", ""},
  };
  for (const JohabCase& c : cases) EXPECT_EQ(johab::to_johab(c.utf8), c.johab) << c.utf8;
}

TEST(Johab, EveryCodeHasItsTopBitAndValidFields) {
  for (char32_t s = johab::kFirstSyllable; s <= johab::kLastSyllable; ++s) {
    const uint16_t code = johab::syllable_code(s);
    ASSERT_EQ(code & 0x8000, 0x8000);
    // Below the top bit lie three five-bit fields. 0xD3BD, the last syllable, splits into initial
    // 20, vowel 29 and final 29.
    const int initial = code >> 10 & 31, vowel = code >> 5 & 31, final_consonant = code & 31;
    ASSERT_GE(initial, 2);
    ASSERT_LE(initial, 20);
    ASSERT_GE(vowel, 3);
    ASSERT_LE(vowel, 29);
    ASSERT_GE(final_consonant, 1);
    ASSERT_NE(final_consonant, 18);
  }
}

TEST(Johab, RefusesWhatItCannotWrite) {
  const char* refused[] = {
      "\xC3\xA9",      // é
      "\xE3\x84\xB1",  // a lone compatibility jamo
      "\xEA\xB0",      // a syllable cut short
      "\xFF",
  };
  for (const char* text : refused) EXPECT_THROW(johab::to_johab(text), std::invalid_argument) << text;
}

TEST(Johab, EncodeStopsAtTheCapacity) {
  char out[3] = {};
  // Two syllables need four bytes, one more than fits. A syllable and a letter fill all three,
  // with no terminator counted.
  EXPECT_EQ(johab::encode("가나", out, 3), SIZE_MAX);
  EXPECT_EQ(johab::encode("가a", out, 3), 3u);
}

TEST(Johab, GameTextFieldsAreZeroPaddedAndKeepTheirTerminator) {
  char field[6];
  // The array starts uninitialised, so the four zeros must come from the call.
  copy_game_text(field, "ab");
  EXPECT_EQ(std::string(field, 6), bytes({'a', 'b', 0, 0, 0, 0}));
  EXPECT_THROW(copy_game_text(field, "abcdef"), std::length_error);
  copy_game_text(field, "abcdef", false);
  EXPECT_EQ(std::string(field, 6), "abcdef");
}

}  // namespace
