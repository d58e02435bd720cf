#pragma once
// Puts the loaded sprite kinds and the image slots they took back to a fresh start.

#include <cstring>

#include "battle/sprite_kinds.h"
#include "engine/image_slots.h"

namespace test {

inline void reset_sprite_kind_state() {
  for (int slot = 0; slot < IMAGE_SLOT_COUNT; ++slot) free_image_block(slot);
  sprite_kind_count = 0;
  next_unit_image_slot = FIRST_UNIT_IMAGE_SLOT;
  next_effect_image_slot = FIRST_EFFECT_IMAGE_SLOT;
  std::memset(sprite_kind_table, 0, sizeof sprite_kind_table);
}

}  // namespace test
