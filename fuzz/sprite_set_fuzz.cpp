// The sprite-set reader: the action table, then the block that the first input byte picks
// (bit 7: keep the restored header). Every loaded frame is drawn and freed.
#include <cstddef>
#include <cstdint>
#include <span>

#include "battle/sprite_kinds.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::span<const uint8_t> bytes(data + 1, size - 1);
  uint16_t base;
  ActionEntry entries[ACTION_ENTRY_COUNT];
  decode_action_table(bytes, &base, entries);
  sprite_kind_count = 0;
  sprite_kind_table[0] = {};
  sprite_kind_table[0].frames_per_direction = 3;
  uint16_t counter = FIRST_UNIT_IMAGE_SLOT;
  decode_animation_block(bytes, NFS_LAYOUT, data[0] & 0x7F, &counter, (data[0] & 0x80) == 0);
  fuzz::exercise_and_free_slots(FIRST_UNIT_IMAGE_SLOT, counter - FIRST_UNIT_IMAGE_SLOT);
  return 0;
}
