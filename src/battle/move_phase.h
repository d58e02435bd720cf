#pragma once
// The move phase of one figure (the player's loop, or the computer's plan and walk) and the
// target choice with the cell cursor.

#include <cstdint>

// On return the figure has walked (or not), its state is 1 and battle_substate is 1 when the
// player cancelled.
void run_move_phase(uint16_t actor);
// Target choice for command 0 attack, 1 special, 2 magic, 3 item (the figure itself) or 4 (a
// downed friend); leaves current_target, target_list, targeting_mode and battle_substate.
void select_target(int command);
// Collects the foes (mask & 0xFFF = 0) or friends (= 1) on the rings max down to min + 1 around
// the actor into target_list; returns the last one found, 0 when none. Bit 0x8000 of the mask
// makes a ranged figure search whole rings.
uint16_t find_targets_in_rings(uint16_t actor, uint16_t mask, int min, int max);
// The free cell nearest the actor from which it can hit the target.
bool find_attack_position(uint16_t actor, uint16_t target, int16_t* x, int16_t* y);
// A move shown without walking.
void jump_actor(uint16_t actor);
// The flash with which a clone or summon comes into view and leaves it.
void fade_in_actor(uint16_t actor);
void fade_out_actor(uint16_t actor);
