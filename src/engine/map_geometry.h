#pragma once
// The geometry every map shares: 150 x 150 cells, each a 48 x 24 diamond on a 2400 x 1800
// picture, and the eight directions between neighbouring cells.

#include <cstdint>

inline constexpr int MAP_CELLS = 150;  // columns and rows of the cell grid
inline constexpr int MAP_CELL_COUNT = MAP_CELLS * MAP_CELLS;
inline constexpr int MAP_PICTURE_WIDTH = 2400;
inline constexpr int MAP_PICTURE_HEIGHT = 1800;
inline constexpr int MAP_MASK_PITCH = MAP_PICTURE_WIDTH / 8;  // bytes per mask row
inline constexpr int MAP_MASK_BYTES = MAP_MASK_PITCH * MAP_PICTURE_HEIGHT;
inline constexpr int MAP_PICTURE_BYTES = MAP_PICTURE_WIDTH * MAP_PICTURE_HEIGHT;
inline constexpr int CELL_WIDTH = 48;
inline constexpr int CELL_HEIGHT = 24;

struct CellStep {
  int dx, dy;
};

// The cell step of direction 1..8; {0, 0} for any other value.
constexpr CellStep direction_step(int direction) {
  constexpr CellStep steps[9] = {{0, 0}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1},
                                 {0, 1}, {1, 1},  {1, 0},   {1, -1}};
  return direction >= 1 && direction <= 8 ? steps[direction] : steps[0];
}

// The picture offset in pixels of a cell step: (24 (dy - dx), 12 (dx + dy)).
constexpr CellStep step_pixel_offset(CellStep step) {
  return {24 * (step.dy - step.dx), 12 * (step.dx + step.dy)};
}

// The opposite of direction 1..8: d + 4 wrapped into 1..8.
constexpr int opposite_direction(int direction) { return (direction + 3) % 8 + 1; }

// True for a cell inside the 150 x 150 grid.
constexpr bool is_on_grid(int x, int y) { return x >= 0 && x < MAP_CELLS && y >= 0 && y < MAP_CELLS; }

// The row-major index y * 150 + x of a cell on the grid.
constexpr int cell_index(int x, int y) { return y * MAP_CELLS + x; }
