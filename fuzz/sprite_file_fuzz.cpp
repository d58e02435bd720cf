// The long-form RLE sprite file decoder; the first input byte picks all frames or one.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint16_t which = data[0] < 128 ? ALL_FRAMES : static_cast<uint16_t>(data[0] & 15);
  std::span<const uint8_t> bytes(data + 1, size - 1);
  int count = 0;
  decode_sprite_file(bytes, 70, which, true, true, &count);
  fuzz::exercise_and_free_slots(70, which == ALL_FRAMES ? count : 1);
  return 0;
}
