/*
 * Works out sets of cells around a figure, paints them and gathers the figures standing on them. A
 * painting shape begins with start_shape, passes its cells to paint and then to one of the
 * collectors, which fill target_list and may set actor_highlight, and ends by setting
 * cell_marks_shown. compute_movable_map paints nothing: it fills movable_map by path searches, and
 * show_movable_map draws the result later. The target and overlay counts are shared, so a new
 * shape replaces the lists of the one before.
 */
#include "battle/map_view/range_shapes.h"

#include <cstring>

#include "battle/battle_state.h"
#include "battle/map_view/cell_overlays.h"
#include "battle/map_view/draw_list.h"
#include "engine/actor.h"
#include "engine/map_files.h"
#include "engine/palette.h"
#include "engine/path_search.h"

uint8_t movable_map[MAP_CELL_COUNT];
uint16_t target_list[TARGET_LIST_CAPACITY];
uint16_t target_count = 0;

void reset_range_shape_state() {
  std::memset(movable_map, 0, sizeof movable_map);
  std::memset(target_list, 0, sizeof target_list);
  target_count = 0;
}

bool is_shape_blocked(int x, int y) {
  // The grid test comes first because a cell off the grid has no entry in cell_attributes.
  return !is_on_grid(x, y) || cell_attributes[cell_index(x, y)].blocked != 0;
}

void append_target(int actor) {
  // Once the list is full, further actors are dropped without notice.
  if (target_count < TARGET_LIST_CAPACITY) target_list[target_count++] = static_cast<uint16_t>(actor);
}

namespace {

// The actor standing on a cell on the grid (0 none) and its side.
int occupant(int x, int y) {
  // The low 12 bits of the word hold the actor and the upper ones the marks. A number past the
  // actor table counts as an empty cell.
  const int a = occupancy_grid[cell_index(x, y)] & 0x0FFF;
  return a < ACTOR_COUNT_MAX ? a : 0;
}

bool party_side(int actor) {
  const uint16_t side = battle_status_table[actor].side;
  return side == SIDE_PARTY || side == SIDE_COMPUTER;
}

// An occupant that is not on the party's side is painted red, inert ones included, or white on the
// centre cell.
uint8_t cell_colour(int x, int y, uint8_t colour, bool centre) {
  const int a = occupant(x, y);
  if (a == 0) return colour;
  if (party_side(a)) return colour_green;
  return centre ? colour_white : colour_red;
}

void paint(int x, int y, uint8_t colour, int mark) {
  draw_cell_overlay(x, y, CELL_PICK_SLOT, colour, cell_attributes[cell_index(x, y)].mask_layer, mark);
}

// An occupant of the side not asked for, or an inert one, has its cell painted but is neither
// outlined nor listed.
void collect(int x, int y, int side_flag) {
  const int a = occupant(x, y);
  if (a == 0) return;
  const uint16_t side = battle_status_table[a].side;
  if (side == SIDE_ENEMY && side_flag == 0) {
    actor_highlight[a] = colour_red;
    append_target(a);
  } else if ((side == SIDE_PARTY || side == SIDE_COMPUTER) && side_flag == 1) {
    actor_highlight[a] = colour_green;
    append_target(a);
  }
}

void collect_enemy(int x, int y, bool outline) {
  const int a = occupant(x, y);
  if (a == 0 || battle_status_table[a].side != SIDE_ENEMY) return;
  if (outline) actor_highlight[a] = colour_red;
  append_target(a);
}

// Just the counts restart; nothing painted or marked before is undone here. That is why
// choose_direction calls clear_cell_marks before it draws another beam.
void start_shape(bool clear_outlines) {
  if (clear_outlines) std::memset(actor_highlight, 0, sizeof actor_highlight);
  cell_overlay_count = 0;
  target_count = 0;
}

}  // namespace

void mark_ring_range(int radius, int actor, uint8_t colour, int mode, int first_ring, int side_flag) {
  start_shape(true);
  const int cx = actor_table[actor].cell_x;
  const int cy = actor_table[actor].cell_y;
  int m = first_ring;
  if (m == 0) {
    if (!is_shape_blocked(cx, cy)) {
      paint(cx, cy, cell_colour(cx, cy, colour, true), 1);
      collect(cx, cy, side_flag);
    }
    // The centre is done, so the outer loop takes over from ring 1.
    m = 1;
  }
  // Used by the rays alone: a blocked cell closes its ray for all larger r. In ring mode each cell
  // is tested by itself, so cells behind an obstacle are still painted.
  bool closed[8] = {};
  constexpr CellStep rays[8] = {{1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}};
  for (int r = 1; r <= radius; ++r) {
    if (mode == 0) {
      if (r < m) continue;
      walk_ring(cx, cy, r, [&](int x, int y) {
        if (is_shape_blocked(x, y)) return;
        paint(x, y, cell_colour(x, y, colour, false), 1);
        collect(x, y, side_flag);
      });
    } else {
      for (int k = 0; k < 8; ++k) {
        if (closed[k]) continue;
        const int x = cx + rays[k].dx * r;
        const int y = cy + rays[k].dy * r;
        if (is_shape_blocked(x, y)) {
          closed[k] = true;
          continue;
        }
        // Tested after the blocking check on purpose: with first_ring 3, a blocked cell at r = 1
        // still closes the ray before anything on it is painted.
        if (r < m) continue;
        paint(x, y, cell_colour(x, y, colour, false), 1);
        collect(x, y, side_flag);
      }
    }
  }
  cell_marks_shown = 1;
}

void mark_axis_lines(int length, int actor, uint8_t colour) {
  // Outlines already set are kept here, unlike in the other shapes.
  start_shape(false);
  const int cx = actor_table[actor].cell_x;
  const int cy = actor_table[actor].cell_y;
  constexpr CellStep axes[4] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
  for (const CellStep& axis : axes)
    for (int s = 1; s <= length; ++s) {
      const int x = cx + axis.dx * s;
      const int y = cy + axis.dy * s;
      if (is_shape_blocked(x, y)) break;
      paint(x, y, cell_colour(x, y, colour, false), 1);
      collect_enemy(x, y, true);
    }
  cell_marks_shown = 1;
}

void mark_direction_beam(int cx, int cy, int direction, int first_step, int length, int mode) {
  start_shape(true);
  for (int k = 0; k < 8; ++k) {
    // k counts from 0 and direction_step from 1, so the even k are directions 1, 3, 5 and 7, the
    // ones along the axes.
    if (mode == 1 && k % 2 == 1) continue;
    const CellStep step = direction_step(k + 1);
    const int x = cx + step.dx;
    const int y = cy + step.dy;
    if (!is_on_grid(x, y)) continue;
    paint(x, y, colour_blue, 1);
    if (k == direction) collect_enemy(x, y, false);
  }
  if (direction >= 0 && direction <= 7 && length > 1) {
    // The beam starts again at the neighbour (s = 1), so an enemy collected there by the loop
    // above has to be dropped first, or it could be listed twice.
    target_count = 0;
    const CellStep d = direction_step(direction + 1);
    bool open[3] = {true, mode == 1, mode == 1};
    int x = cx;
    int y = cy;
    for (int s = 1; s < length; ++s) {
      x += d.dx;
      y += d.dy;
      // The side lines are offset by the step turned a quarter: for (0, -1) they run through (x +
      // 1, y) and (x - 1, y).
      const int lx[3] = {x, x - d.dy, x + d.dy};
      const int ly[3] = {y, y - d.dx, y + d.dx};
      for (int line = 0; line < 3; ++line) {
        if (!open[line]) continue;
        if (is_shape_blocked(lx[line], ly[line])) {
          // Each of the three lines ends at its own first blocked cell, and the others go on.
          open[line] = false;
          continue;
        }
        if (s < first_step) continue;
        // Mark 0 keeps the beam out of the mark bits. choose_direction accepts clicks on marked
        // cells, so the neighbours stay the ones that can be clicked.
        paint(lx[line], ly[line], colour_blue, 0);
        collect_enemy(lx[line], ly[line], true);
      }
    }
  }
  cell_marks_shown = 1;
}

void compute_movable_map(int range, int actor, int first_ring) {
  // The marked ring just outside the range acts as a wall for find_path, which keeps the paths
  // inside the square.
  block_ring(actor, range);
  std::memset(movable_map, 0, sizeof movable_map);
  const int cx = actor_table[actor].cell_x;
  const int cy = actor_table[actor].cell_y;
  const auto consider = [&](int x, int y) {
    if (is_shape_blocked(x, y)) return;
    // A held cell is entered without a path search, so a 1 in the map does not promise that the
    // cell is free or can be walked to.
    if ((occupancy_grid[cell_index(x, y)] & 0x0FFF) != 0) {
      movable_map[cell_index(x, y)] = 1;
      return;
    }
    if (find_path(cx, cy, x, y, actor, 1) == 0) movable_map[cell_index(x, y)] = 1;
  };
  for (int r = first_ring; r <= range; ++r) {
    if (r == 0)
      consider(cx, cy);
    else
      walk_ring(cx, cy, r, consider);
  }
  // The searches can leave the actor with a path; queue length 1 and state 1 put it back to
  // standing.
  if (actor >= 0 && actor < MOVE_QUEUE_ACTORS) move_queue_length[actor] = 1;
  actor_table[actor].state = 1;
  // Must use the same range, with the actor still on the same cell, or marks would stay behind as
  // walls.
  unblock_ring(actor, range);
}

void show_movable_map(uint8_t colour) {
  start_shape(true);
  for (int x = 0; x < MAP_CELLS; ++x)
    for (int y = 0; y < MAP_CELLS; ++y) {
      if (movable_map[cell_index(x, y)] != 1) continue;
      paint(x, y, cell_colour(x, y, colour, false), 1);
      collect_enemy(x, y, false);
    }
  cell_marks_shown = 1;
}

void block_ring(int actor, int radius) {
  walk_ring(actor_table[actor].cell_x, actor_table[actor].cell_y, radius + 1, [](int x, int y) {
    if (is_on_grid(x, y)) occupancy_grid[cell_index(x, y)] |= OCCUPANCY_MARK;
  });
}

void unblock_ring(int actor, int radius) {
  walk_ring(actor_table[actor].cell_x, actor_table[actor].cell_y, radius + 1, [](int x, int y) {
    // Clears all four upper bits, so a mark that a shape had set on this ring goes as well.
    if (is_on_grid(x, y)) occupancy_grid[cell_index(x, y)] &= 0x0FFF;
  });
}
