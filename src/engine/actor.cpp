#include "engine/actor.h"

ActorRecord actor_table[ACTOR_COUNT_MAX];
uint16_t actor_count = 0;
uint16_t occupancy_grid[150 * 150];
uint16_t camera_path_search = 0;
uint16_t units_block_paths = 0;
uint8_t actor_large[ACTOR_COUNT_MAX];
