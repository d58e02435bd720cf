#include "battle/ai/ai_targets.h"

#include "battle/map_view/range_shapes.h"

// PLACEHOLDERS until the AI's collectors are written: nothing is found.
void collect_visible_units_of_side(uint16_t, int) { target_count = 0; }
void collect_ray_targets(uint16_t, int, int) { target_count = 0; }
void build_ai_target_list(uint16_t, int, int) { target_count = 0; }
