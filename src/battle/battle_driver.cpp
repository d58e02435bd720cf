#include "battle/battle_driver.h"

// PLACEHOLDERS until the driver is written: no figure acts, nothing is lost.
uint16_t is_battle_lost() { return 0; }
uint16_t next_party_actor() { return 0; }
void start_new_round() {}
void hit_target_list(uint16_t) {}
void heal_figure(uint16_t) {}
void heal_targets(uint16_t, int) {}
void rest_actor(uint16_t) {}
uint16_t is_clone_or_summon(uint16_t) { return 0; }
uint16_t is_summon(uint16_t) { return 0; }
uint16_t setup_area_targets() { return 0; }
void end_battle() {}
