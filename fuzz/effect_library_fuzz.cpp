// The effect-library reader: the first input byte picks the library's layout (bit 7: "magics.lfs")
// and the set. Every loaded frame is drawn and freed.
#include <cstddef>
#include <cstdint>
#include <span>

#include "battle/effect_library.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::span<const uint8_t> bytes(data + 1, size - 1);
  sprite_kind_count = 0;
  uint16_t counter = FIRST_EFFECT_IMAGE_SLOT;
  decode_animation_block(bytes, (data[0] & 0x80) != 0 ? MAGICS_LAYOUT : OTHERS_LAYOUT, data[0] & 0x7F,
                         &counter, true);
  fuzz::exercise_and_free_slots(FIRST_EFFECT_IMAGE_SLOT, counter - FIRST_EFFECT_IMAGE_SLOT);
  return 0;
}
