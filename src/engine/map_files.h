#pragma once
// The map of every scene: the 2400 x 1800 picture on map_surface, two 1-bit occlusion masks,
// and the cell grids with their attributes and picture positions, all read from one
// LZSS-packed map file ("map\" + name under the data root). The decoded stream fills, in
// order: map_cols, map_rows (u16), cell_attributes (22500 x 6 bytes), cell_positions
// (22500 x 4), map_width, map_height (u16), the picture (1800 rows of 2400 bytes), mask 0 and
// mask 1 (1800 rows of 300 bytes each, the leftmost pixel in the top bit): 5625008 bytes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/map_geometry.h"

namespace platform {
class Surface;
}

struct CellAttributes {
  int16_t mask_layer;  // which occlusion mask covers a figure on the cell: 0 or 1
  int16_t blocked;     // not 0: no figure may enter
  int16_t exit_code;   // EXIT_*
};
static_assert(sizeof(CellAttributes) == 6, "cell attributes are read byte for byte");

struct CellPosition {
  int16_t x;  // picture position of the cell's anchor (the top left of its 48 x 48 box)
  int16_t y;
};
static_assert(sizeof(CellPosition) == 4, "cell positions are read byte for byte");

inline constexpr int16_t EXIT_NONE = 0;
inline constexpr int16_t EXIT_BATTLE = 1;
inline constexpr int16_t EXIT_TOWN = 2;
inline constexpr int16_t EXIT_TOWN_OTHER = 3;

inline constexpr size_t MAP_HEADER_BYTES = 2 + 2 + MAP_CELL_COUNT * 6 + MAP_CELL_COUNT * 4 + 2 + 2;
inline constexpr size_t MAP_FILE_BYTES = MAP_HEADER_BYTES + MAP_PICTURE_BYTES + 2 * MAP_MASK_BYTES;
static_assert(MAP_FILE_BYTES == 5625008);
inline constexpr int MAP_NAME_MAX = 12;  // map names come from 12-byte fields of data files

extern uint16_t map_cols;    // cell columns the map uses; the row length of tile picking
extern uint16_t map_rows;    // cell rows the map uses
extern uint16_t map_width;   // picture size the map file states (at most 2400; preset 2400)
extern uint16_t map_height;  // (at most 1800; preset 1800)
extern CellAttributes cell_attributes[MAP_CELL_COUNT];  // index y * 150 + x
extern CellPosition cell_positions[MAP_CELL_COUNT];     // index y * 150 + x

extern platform::Surface* map_surface;  // the 2400 x 1800 picture every map is decoded into
extern uint8_t* occlusion_masks[2];     // 300 x 1800 bytes each
extern uint8_t* map_buffer;             // Korean edition: the towns' and events' plain picture

enum class MapLoadResult { loaded, missing, rejected };

// Start-up: presets map_width 2400 and map_height 1800, makes map_surface (8 bits, colour key
// 0) and both occlusion masks. What exists already is kept.
void create_map_surface_and_masks();

// Loads data root + "map\" + name (at most 12 characters of it are read) onto map_surface and
// the masks, then blocks every cell whose anchor lies off the picture. A file that ends early
// leaves the rest as it was (named once in the log as damaged). The blocks are always laid out
// for 2400 x 1800; a map that states a larger picture, or more than 150 columns or rows, is
// rejected before anything is changed. message (if given) gets
// the reason when the result is not loaded.
MapLoadResult read_map_file(const char* name, std::string* message = nullptr);
// The game's map loader: read_map_file; a missing or rejected map ends the program with a
// message box.
void load_map_file(const char* name);

// Korean edition's towns and event scenes: decodes the map into a freshly allocated map_buffer
// (2400 x 1800 bytes) and fresh masks, without the off-picture blocking.
MapLoadResult load_map_into_buffer(const char* name, std::string* message = nullptr);
// Frees map_buffer and both masks (a town or scene of the Korean edition ends).
void free_map_buffer();

// Sets blocked in every cell whose anchor x < 0 or >= map_width - 48, or y < 0 or
// >= map_height - 48.
void block_cells_off_picture();
