#pragma once
// The collectors that fill target_list for the AI, the effects and the player's area actions.

#include <cstdint>

// Every visible figure of one side around the origin (side 0: sides 0 and 2; 1: side 1).
void collect_visible_units_of_side(uint16_t origin, int side);
// The eight rays from the origin.
void collect_ray_targets(uint16_t origin, int flags, int range);
// target_list and targeting_mode for the winning action.
void build_ai_target_list(uint16_t f, int b, int shape);
