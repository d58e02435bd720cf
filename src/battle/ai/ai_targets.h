#pragma once
// Who stands where for the AI: the target test every scorer and collector shares and the
// collectors that fill target_list for the AI, the
// effects and the player's area actions.
//
// A side flag selects figures: 0 those of side 1 (the enemies), 1 those of sides 0 and 2 (the
// party's side); side 3 (down figures and objects) never counts, nor does any other flag. Rays
// and lines run along the eight map directions in their order 1..8, or the four axis ones
// (0,-1), (-1,0), (0,+1), (+1,0); each ends at its first cell off the grid or blocked.

#include <cstdint>

#include "battle/battle_state.h"
#include "engine/actor.h"
#include "engine/map_files.h"
#include "engine/map_geometry.h"

// The eight directions of the scorers and collectors, indexed 0..7 (map direction - 1).
inline constexpr CellStep ray_steps[8] = {{0, -1}, {-1, -1}, {-1, 0}, {-1, 1},
                                          {0, 1},  {1, 1},   {1, 0},  {1, -1}};
// The four axis directions, indexed 0..3.
inline constexpr CellStep axis_steps[4] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};

// A cell off the grid or blocked by the map: it ends rays and holds nobody for the scans.
inline bool is_scan_blocked(int x, int y) {
  return !is_on_grid(x, y) || cell_attributes[cell_index(x, y)].blocked != 0;
}
// The figure on a cell on the grid whatever the cell (0 none or off the grid, or a word naming
// no figure slot).
inline int cell_occupant(int x, int y) {
  if (!is_on_grid(x, y)) return 0;
  const int a = occupancy_grid[cell_index(x, y)] & 0x0FFF;
  return a < ACTOR_COUNT_MAX ? a : 0;
}
// The figure standing on a cell for the ring and ray scans: 0 for none, for a cell off the grid
// or blocked, and for a word naming no figure slot.
inline int scan_occupant(int x, int y) { return is_scan_blocked(x, y) ? 0 : cell_occupant(x, y); }
// The figure's side is one of those the flag (its low 12 bits) selects.
inline bool side_selected(int figure, int flag) {
  if (figure <= 0 || figure >= ACTOR_COUNT_MAX) return false;
  const uint16_t side = battle_status_table[figure].side;
  switch (flag & 0x0FFF) {
    case 0:
      return side == SIDE_ENEMY;
    case 1:
      return side == SIDE_PARTY || side == SIDE_COMPUTER;
    default:
      return false;
  }
}

// The once-only marks of one search: a figure is taken the first time only (a 2 x 2 figure
// stands on four cells). Every figure slot has its mark, stamped with the search that took it,
// so that starting a search clears them all without touching them.
extern uint32_t once_marks[ACTOR_COUNT_MAX];
extern uint32_t once_stamp;
void start_once_only();
// True the first time the figure is offered since start_once_only.
inline bool take_once(int figure) {
  if (figure < 0 || figure >= ACTOR_COUNT_MAX || once_marks[figure] == once_stamp) return false;
  once_marks[figure] = once_stamp;
  return true;
}

// The figures of the flagged sides on rings 1..20 around (x, y) whose cells lie in the view
// (anchor minus the camera within 0 .. view_width - 49, 0 .. view_height - 25), each once: how
// many, and with `collect` also into target_list (emptied first).
int scan_visible_cells(int x, int y, int flag, bool collect);
// The first figure of that scan for which accept(figure) holds, without listing them; 0 when none.
int first_visible_figure(int x, int y, int flag, bool (*accept)(int figure));

// Stands an actor slot (POINT_ACTOR, PROBE_ACTOR) on a cell: only its cell fields change.
void stand_point(int slot, int x, int y);

// Collectors: each empties target_list, then appends in visiting order every figure of the
// flagged sides, once each (neither the confused nor the acting figure is left out).
// Rings o down to i + 1 around the origin, on cells on the grid and not blocked.
void collect_ring_targets(uint16_t origin, int flag, int inner, int outer);
// The eight rays of `range` steps from the origin.
void collect_ray_targets(uint16_t origin, int flags, int range);
// The three lines of a beam in axis direction d (0..3): steps i + 1 .. o of the main line and
// the two beside it, each ending for good at its first cell off the grid or blocked.
void collect_beam_targets(uint16_t origin, int flag, int inner, int outer, int direction);
// Steps i + 1 .. o of direction d (0..7) of the eight.
void collect_line_targets(uint16_t origin, int flag, int inner, int outer, int direction);
// The figures on rings 1..20 around the origin whose cells lie in the view (anchor minus the
// camera within 0 .. view_width - 49, 0 .. view_height - 25).
void collect_visible_friends(uint16_t origin, int flag);
// Every figure 1 .. actor_count - 1 that is not hidden, not `excluded`, of the flagged sides,
// whose pixel position minus the camera lies within x -24..615, y 0..527.
void collect_visible_units_of_side(uint16_t excluded, int flag);

// target_list and targeting_mode for the winning action of figure f, aimed from
// (ai_dest_x, ai_dest_y); `shape` is the action's effect kind (254 a basic attack).
void build_ai_target_list(uint16_t f, int b, int shape);
