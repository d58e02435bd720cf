// The PCX picture decoder. A picture is sized by its header alone; one that the decoder would
// take but that holds more than 128 x 128 pixels is skipped, so that each run stays small (the
// decoding is the same at any size, and the refusals of larger ones are still tried).
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 12) {
    const uint64_t width = (data[8] | data[9] << 8) + 1u, height = (data[10] | data[11] << 8) + 1u;
    const uint64_t pixels = width * height;
    if (pixels > 128 * 128 && pixels <= 4096 * 4096 && width <= 0xFFFF && height <= 0xFFFF) return 0;
  }
  const char* damage = nullptr;
  decode_pcx_image(std::span<const uint8_t>(data, size), 600, &damage);
  fuzz::exercise_and_free_slots(600, 1);
  return 0;
}
