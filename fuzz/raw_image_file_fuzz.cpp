// The raw sprite file decoder.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int count = 0;
  decode_raw_image_file(std::span<const uint8_t>(data, size), 30, &count);
  fuzz::exercise_and_free_slots(30, count);
  return 0;
}
