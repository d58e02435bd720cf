// The raw sprite file decoder.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int count = 0;
  // A refused file may have filled some slots before its error: they are freed all the same.
  decode_raw_image_file(std::span<const uint8_t>(data, size), 30, &count);
  fuzz::exercise_and_free_slots(30, std::min(count, IMAGE_SLOT_COUNT - 30));
  return 0;
}
