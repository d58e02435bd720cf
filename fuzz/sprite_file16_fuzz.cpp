// The short-form RLE sprite file decoders (load_sprite_file16 and load_rle_image_file); the
// first input byte picks the loader and all frames or one.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool flagged = (data[0] & 1) != 0;
  const uint16_t which = (data[0] & 2) == 0 || !flagged ? ALL_FRAMES : static_cast<uint16_t>(data[0] >> 4);
  std::span<const uint8_t> bytes(data + 1, size - 1);
  int count = 0;
  decode_sprite_file(bytes, 20, which, false, flagged, &count);
  fuzz::exercise_and_free_slots(20, which == ALL_FRAMES ? count : 1);
  return 0;
}
