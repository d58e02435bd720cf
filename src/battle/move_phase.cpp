#include "battle/move_phase.h"

// PLACEHOLDERS until the move phase and the targeting are written: nobody moves or is found.
void run_move_phase(uint16_t) {}
void select_target(int) {}
uint16_t find_targets_in_rings(uint16_t, uint16_t, int, int) { return 0; }
bool find_attack_position(uint16_t, uint16_t, int16_t*, int16_t*) { return false; }
void jump_actor(uint16_t) {}
void fade_in_actor(uint16_t) {}
void fade_out_actor(uint16_t) {}
