#include "data/johab.h"

namespace johab {

std::string to_johab(std::string_view utf8) {
  std::string out(utf8.size(), '\0');  // a three-byte UTF-8 syllable becomes two bytes
  const size_t written = encode(utf8, out.data(), out.size());
  if (written == SIZE_MAX) throw std::invalid_argument("text holds a character that Johab lacks here");
  out.resize(written);
  return out;
}

}  // namespace johab
