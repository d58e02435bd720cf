#pragma once
// The battle driver: a battle from its stage file through its rounds (the party phase by speed,
// the enemy phase in placement order) to victory, defeat, restart or quit, with the healing and
// resting rules, the hit of a whole target list and the end of a battle.

#include <cstdint>

// 1 when the battle is lost (no party figure left, or the rule of the battle being fought).
uint16_t is_battle_lost();
// The party-side figure that acts next, 0 when none.
uint16_t next_party_actor();
// Clears `acted` of every party-side figure.
void start_new_round();
// Every figure of target_list takes the acting figure's blow. base_kind_count: the kind count
// noted before the action loaded its sets.
void hit_target_list(uint16_t base_kind_count);
// The healing rule: action_power percent of the figure's maximum HP.
void heal_figure(uint16_t figure);
// mode 0 heals the figure, 1 and 2 every figure of target_list.
void heal_targets(uint16_t figure, int mode);
// The REST command.
void rest_actor(uint16_t figure);
// Side 2 and its character's condition 3 or 4 (clone or summon); 4 only.
uint16_t is_clone_or_summon(uint16_t figure);
uint16_t is_summon(uint16_t figure);
// For the effect kinds without a target choice: fills target_list and returns 1, else 0.
uint16_t setup_area_targets();
// Releases the battle's resources.
void end_battle();
