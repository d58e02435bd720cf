#pragma once
// The sets of cells the battle shows or tests: diamond rings and eight rays around a figure,
// four axis lines, a beam in one direction, and the cells a figure can reach this turn
// (movable_map). The shapes paint their cells (cell_overlays.h), set the cells' mark bit,
// outline the figures standing on them and collect those figures in target_list.
//
// Ring r >= 1 around a cell is the 8r cells at Chebyshev distance r (a diamond on the screen),
// walked from (cx + r, cy - r) along the sides (-1, 0), (0, +1), (+1, 0), (0, -1). Cells off
// the 150 x 150 grid count as blocked wherever a shape visits them.

#include <cstdint>

#include "engine/map_geometry.h"

inline constexpr int TARGET_LIST_CAPACITY = 52;

extern uint8_t movable_map[MAP_CELL_COUNT];  // index x + 150 y; 1: reachable this turn or held
extern uint16_t target_list[TARGET_LIST_CAPACITY];
extern uint16_t target_count;

// movable_map and target_list empty.
void reset_range_shape_state();

// Calls visit(x, y) for the 8r cells of ring r around (cx, cy) in the walk's order, on the
// grid or not (nothing for r < 1).
template <class Visit>
void walk_ring(int cx, int cy, int r, Visit visit) {
  if (r < 1) return;
  constexpr CellStep sides[4] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
  int x = cx + r;
  int y = cy - r;
  for (const CellStep& side : sides)
    for (int k = 0; k < 2 * r; ++k) {
      visit(x, y);
      x += side.dx;
      y += side.dy;
    }
}

// True for a cell the shapes treat as blocked: off the grid or blocked by the map.
bool is_shape_blocked(int x, int y);
// Appends an actor to target_list unless it is full.
void append_target(int actor);

// Rings (mode 0) or rays (mode 1) of radius 1..n around the actor, from ring m (0 includes
// the actor's own cell); collects side 1 (side_flag 0) or sides 0 and 2 (side_flag 1).
void mark_ring_range(int radius, int actor, uint8_t colour, int mode, int first_ring, int side_flag);
// Four lines of up to n cells along the cell axes, each ending before its first blocked cell.
void mark_axis_lines(int length, int actor, uint8_t colour);
// The neighbours of (cx, cy) (mode 1: the axis ones), then, for a direction 0..7, a beam of
// length - 1 steps (three wide in mode 1) painted from step first_step on, without marks.
void mark_direction_beam(int cx, int cy, int direction, int first_step, int length, int mode);
// The cells the actor can reach within range (from ring first_ring) into movable_map: held
// cells count, free cells need a path that stays inside the square of half-width range.
void compute_movable_map(int range, int actor, int first_ring);
// Paints movable_map with marks by the cell colour rule; collects the enemies on it.
void show_movable_map(uint8_t colour);
// Sets the mark bit of ring radius + 1 around the actor's cell / clears bits 12..15 there.
void block_ring(int actor, int radius);
void unblock_ring(int actor, int radius);
