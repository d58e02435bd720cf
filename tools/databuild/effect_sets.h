#pragma once
// The effect sets of the data set: what "magics.lfs" holds, and the entries of a sprite set that
// play them (the attack, every special attack and every spell).
#include <cstdint>

#include "databuild/battle_formats.h"

namespace databuild {

// Effect sets of the sprite sets are "magics.lfs" sets plus this base.
inline constexpr uint16_t EFFECT_SET_BASE = 100;
// "magics.lfs" holds one set per choreography kind: set k is played by kind k.
inline constexpr int EFFECT_SET_COUNT = 38;

// The choreography kind that shows a special or spell of this effect kind (its effect kind as
// in the action tables); id picks among the kinds that fit, so the tables use them all.
uint16_t choreography_for(uint16_t effect_kind, int id);

// Fills the attack (entry 1), special (5..30) and spell (31..59) entries of a figure's set: the
// attack plays animation block `action_block` and the target's hit reaction; a special or spell
// plays the block, then the effect set of its choreography; a summon its picture alone.
void fill_action_entries(SpriteSet& set, uint8_t action_block);

}  // namespace databuild
