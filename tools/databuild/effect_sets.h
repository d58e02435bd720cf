#pragma once
// The effect sets of the data set: what "magics.lfs" holds, and the entries of a sprite set that
// play them (the attack, every special attack and every spell).
#include <cstdint>

#include "databuild/battle_formats.h"

namespace databuild {

// Effect sets of the sprite sets are "magics.lfs" sets plus this base.
inline constexpr uint16_t EFFECT_SET_BASE = 100;

// Fills the attack (entry 1), special (5..30) and spell (31..59) entries of a figure's set, each
// playing animation block `action_block` before its effect set.
void fill_action_entries(SpriteSet& set, uint8_t action_block);

}  // namespace databuild
