/*
 * Takes a fallen figure off the field in place: its table entries stay where they are, so the
 * numbers of the other figures do not change.
 */
#include "battle/clone_removal.h"

#include <cstring>

#include "battle/battle_state.h"
#include "data/character_table.h"
#include "engine/actor.h"
#include "engine/map_geometry.h"

void remove_fallen_clone_or_summon(uint16_t figure) {
  if (figure >= ACTOR_COUNT_MAX) return;
  ActorRecord& actor = actor_table[figure];
  actor.hidden = 1;
  const int count = actor_large[figure] != 0 ? 4 : 1;
  constexpr CellStep block[4] = {{0, 0}, {-1, 0}, {-1, 1}, {0, 1}};
  for (int i = 0; i < count; ++i) {
    const int x = actor.cell_x + block[i].dx;
    const int y = actor.cell_y + block[i].dy;
    // A large figure at (5, 5) covers (5, 5), (4, 5), (4, 6) and (5, 6). Cells that hold another
    // number are left alone.
    if (is_on_grid(x, y) && occupancy_grid[cell_index(x, y)] == figure) occupancy_grid[cell_index(x, y)] = 0;
  }
  BattleStatus& status = battle_status_table[figure];
  status.status = STATUS_OUT;
  const uint16_t row = status.ref;
  if (row >= FIRST_SUMMON_ROW && row < CHARACTER_ROWS) {
    CharacterRecord& c = character_table[row];
    std::memset(c.name, 0, sizeof c.name);
    // free_clone_row recognises a free row by this name.
    std::strcpy(c.name, "empty");
    c.condition = CONDITION_NORMAL;
  }
}
