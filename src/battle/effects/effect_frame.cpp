#include "battle/effects/effect_frame.h"

// PLACEHOLDERS until the effect frame is written: an action shows no effect.
void play_action_effect(uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t) {}
void draw_effect_frame() {}
void build_visible_cell_list(int) {}
void wait_for_effect_actors(uint16_t, uint16_t) {}
