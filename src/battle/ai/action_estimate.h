#pragma once
// The AI's estimate of what an action is worth against one figure: the values of the action
// being scored and the damage ratio of a blow, in thousandths of the target's maximum HP.

#include <cstdint>

// The action being scored: 0 a basic action, 1 a special, 2 magic; its power and its cost
// (HP of a special, MP of a spell), both 0 for a basic action.
extern uint16_t eval_action_class;
extern int16_t eval_power;
extern int16_t eval_cost;

void reset_action_estimate_state();

// The values of action code 0..59 (0..4 basic, 5..30 specials, 31..59 spells); a code past the
// spells counts as a basic action.
void set_action_power(int code);

// Figure values: an enemy (side 1) reads its enemy record, with its maxima from the level row
// its param names; any other figure its character row (all 0 without a row).
int16_t current_hp(uint16_t figure);
int16_t current_mp(uint16_t figure);
int16_t max_hp(uint16_t figure);
int16_t max_mp(uint16_t figure);
// MA for class 2, else AP; MD for class 2, else DP.
int16_t attack_stat(uint16_t figure, int action_class_of_blow);
int16_t defence_stat(uint16_t figure, int action_class_of_blow);

// The worth of a blow of attack value `attack` by figure `actor` on `target`, for the action of
// set_action_power. A blow short of the defence is worth a drawn share of the power; one that
// takes all the target's HP is worth 1000; the cost share (none for a summon) is subtracted.
// A target whose maximum HP is 0 or less is weighed as if it were 1. Kept within 16 bits.
int16_t estimate_damage_ratio(int16_t attack, uint16_t target, uint16_t actor);

// Adds a ratio to a running sum of a scorer, stopping at the edge of the score's range.
int16_t add_score(int16_t sum, int16_t ratio);
