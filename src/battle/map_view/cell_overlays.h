#pragma once
// Cells marked on the battle map: a cell is painted into the map picture itself (the map
// surface) with the pixels under it saved, so that it can be put back, and the map view shows
// it under the figures for as long as it stays. The cell pick picture in image slot 1 tells
// which pixels of a cell take part: code 1 takes the overlay colour, 9 is lightened, 10 is
// kept (but saved and restored with the others), 0 lies outside the cell.
//
// The English edition's movement grid (F7 in the move phase) outlines every cell the same way
// in its own records.

#include <cstdint>
#include <vector>

inline constexpr int CELL_PICK_SLOT = 1;
inline constexpr int CELL_OVERLAY_CAPACITY = 1000;
// The most pixels a cell saves; a larger cell picture saves this many and paints no more.
inline constexpr int CELL_OVERLAY_PIXELS_MAX = 576;
inline constexpr int GRID_CELL_PIXELS_MAX = 96;

inline constexpr uint8_t CELL_CODE_PAINT = 1;
inline constexpr uint8_t CELL_CODE_LIGHTEN = 9;
inline constexpr uint8_t CELL_CODE_KEEP = 10;

struct CellOverlay {
  int16_t x = 0;  // cell
  int16_t y = 0;
  std::vector<uint8_t> saved;  // the map pixels under codes 1, 9 and 10, in scan order
};

struct GridCell {
  int16_t x = 0;  // map pixel of the cell's anchor
  int16_t y = 0;
  std::vector<uint8_t> saved;  // the map pixels under code 1
};

extern CellOverlay cell_overlays[CELL_OVERLAY_CAPACITY];
extern uint16_t cell_overlay_count;
extern uint16_t cell_marks_shown;         // 1 once a shape has painted, 0 after clear_cell_marks
extern std::vector<GridCell> grid_cells;  // one record per grid cell painted
extern uint16_t grid_cell_count;          // 0 while the grid is hidden
extern uint8_t movement_grid_shown;       // 1 while F7's grid is on the map

// Forgets every record without touching the map picture (a new map is loaded over it).
void reset_cell_overlay_state();

// Paints cell (x, y) with the picture of the slot in colour behind the mask layer and records
// it. A cell whose mark bit is set already is left alone; mark 1 sets the bit (also when the
// cell lies too near the picture's edge to be painted). Cells off the grid are skipped; a full
// record table paints nothing more.
void draw_cell_overlay(int x, int y, int slot, uint8_t colour, int mask_layer, int mark);
// Puts record `index`'s saved pixels back at map pixel (px, py) through the slot's codes and
// frees them.
void restore_cell_overlay(int px, int py, int slot, int index);
// Restores every painted cell at its anchor and clears its mark; nothing when none is shown.
void clear_cell_marks();

// One grid cell: skipped when blocked, off the grid or too near the picture's edge.
void draw_grid_cell(int x, int y, int slot, uint8_t colour, int mask_layer);
// Outlines every cell of the map in colour_green (no marks).
void show_movement_grid();
// Restores every grid cell and forgets them.
void hide_movement_grid();
// The move phase's F7: while F7 is held (English edition) the grid is shown or hidden and the
// key's release is awaited. The Korean edition has no grid.
void handle_movement_grid_key();
