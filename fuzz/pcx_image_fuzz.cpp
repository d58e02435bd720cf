// The PCX picture decoder.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  decode_pcx_image(std::span<const uint8_t>(data, size), 600);
  fuzz::exercise_and_free_slots(600, 1);
  return 0;
}
