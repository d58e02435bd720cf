// A save slot's head on any bytes (a file shorter than a head leaves the rest zero), and the
// head the save screen builds from its caption.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <span>

#include "story/save_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const SaveHeader header = decode_save_header(std::span<const uint8_t>(data, size));
  const size_t kept = size < sizeof header ? size : sizeof header;
  if (std::memcmp(&header, data, kept) != 0) __builtin_trap();
  char caption[sizeof header.caption + 1] = {};
  std::memcpy(caption, header.caption, sizeof header.caption);
  std::tm game_time{};
  game_time.tm_mon = static_cast<int32_t>(header.month) % 12;
  make_save_header(header.step, caption, game_time);
  return 0;
}
