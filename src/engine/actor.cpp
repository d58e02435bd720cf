/*
 * Holds the map view's actor and occupancy globals; its one function returns all six to the zeros
 * they had at program start.
 */
#include "engine/actor.h"

#include <cstring>

ActorRecord actor_table[ACTOR_COUNT_MAX];
uint16_t actor_count = 0;
uint16_t occupancy_grid[150 * 150];
uint16_t camera_path_search = 0;
uint16_t units_block_paths = 0;
uint8_t actor_large[ACTOR_COUNT_MAX];

void reset_actor_state() {
  for (ActorRecord& actor : actor_table) actor = ActorRecord{};
  actor_count = 0;
  std::memset(occupancy_grid, 0, sizeof occupancy_grid);
  camera_path_search = 0;
  units_block_paths = 0;
  std::memset(actor_large, 0, sizeof actor_large);
}
