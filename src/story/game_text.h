#pragma once
// A text of the story's screens in the bytes print_text takes, made at compile time: the
// English texts as they stand, the Korean ones turned into Johab.

#include <cstddef>

#include "data/johab.h"

template <size_t N>
struct GameText {
  char bytes[N] = {};
  constexpr operator const char*() const { return bytes; }
};

// N is the UTF-8 size with its terminator; Johab never needs more bytes than UTF-8.
template <size_t N>
consteval GameText<N> game_text(const char (&utf8)[N]) {
  GameText<N> text;
  copy_game_text(text.bytes, utf8);
  return text;
}
