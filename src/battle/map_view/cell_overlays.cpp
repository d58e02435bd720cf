/*
 * Paints marks into the map picture itself and takes them off again by putting the covered pixels
 * back. Painting and restoring run the same scan over the cell picture, so the saved bytes need no
 * coordinates: the n-th byte belongs to the n-th pixel visited. That holds only while the cell
 * picture and the map picture keep their size between the two. Marked cells and the movement grid
 * keep separate record tables, and a mark bit in occupancy_grid stops a marked cell from being
 * painted twice.
 */
#include "battle/map_view/cell_overlays.h"

#include <algorithm>

#include "devices/window_messages.h"
#include "edition.h"
#include "engine/actor.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "engine/palette.h"
#include "platform/display.h"
#include "platform/window.h"

CellOverlay cell_overlays[CELL_OVERLAY_CAPACITY];
uint16_t cell_overlay_count = 0;
uint16_t cell_marks_shown = 0;
std::vector<GridCell> grid_cells;
uint16_t grid_cell_count = 0;
uint8_t movement_grid_shown = 0;

void reset_cell_overlay_state() {
  for (CellOverlay& o : cell_overlays) o.saved.clear();
  cell_overlay_count = 0;
  cell_marks_shown = 0;
  grid_cells.clear();
  grid_cell_count = 0;
  movement_grid_shown = 0;
}

namespace {

// The map picture as the painters address it, or empty when there is none.
struct MapPixels {
  // Null means that nothing was locked; the painters test it before they draw, and unlock_map
  // before it unlocks.
  uint8_t* pixels = nullptr;
  int pitch = 0;
  int height = 0;
};

MapPixels lock_map() {
  MapPixels m;
  // The painters store palette indices, one byte per pixel, so a picture of another depth is
  // refused.
  if (map_surface == nullptr || map_surface->bits_per_pixel() != 8) return m;
  m.pixels = map_surface->lock();
  m.pitch = map_surface->pitch();
  m.height = map_surface->height();
  return m;
}

void unlock_map(const MapPixels& m) {
  if (m.pixels != nullptr) map_surface->unlock();
}

// Calls visit(code, pixel pointer, hidden) for every pixel of the cell picture at (px, py)
// whose code is one of those wanted and that lies on the map picture.
template <class Visit>
void scan_cell(const MapPixels& m, int px, int py, int slot, int mask_layer, bool paint_codes_only,
               Visit visit) {
  if (slot < 0 || slot >= IMAGE_SLOT_COUNT || image_pixels[slot] == nullptr) return;
  const int w = image_width[slot];
  const int h = image_height[slot];
  // The picture is read as w * h plain bytes, so a slot holding fewer is skipped.
  if (static_cast<int64_t>(w) * h > static_cast<int64_t>(image_bytes[slot])) return;
  const uint8_t* picture = image_pixels[slot];
  // Only layer 1 picks the second mask; the -1 passed when restoring picks the first, and the
  // restoring visitors ignore the result.
  const uint8_t* mask = occlusion_masks[mask_layer == 1 ? 1 : 0];
  for (int row = 0; row < h; ++row) {
    const int y = py + row;
    for (int col = 0; col < w; ++col) {
      const uint8_t code = picture[row * w + col];
      const bool wanted =
          paint_codes_only ? code == CELL_CODE_PAINT
                           : code == CELL_CODE_PAINT || code == CELL_CODE_LIGHTEN || code == CELL_CODE_KEEP;
      if (!wanted) continue;
      const int x = px + col;
      if (x < 0 || x >= m.pitch || y < 0 || y >= m.height) continue;
      // One mask bit per map pixel, highest bit first: on a map 960 wide, pixel (21, 3) is bit
      // 2901, which is byte 362 tested with 0x80 >> 5.
      const int64_t o = static_cast<int64_t>(y) * map_width + x;
      bool hidden = false;
      if (mask != nullptr && o >= 0 && o / 8 < MAP_MASK_BYTES)
        hidden = (mask[o / 8] & (0x80 >> (o % 8))) != 0;
      if (!visit(code, m.pixels + static_cast<int64_t>(y) * m.pitch + x, hidden)) return;
    }
  }
}

uint8_t lightened(uint8_t p) {
  // Palette values are brought down to the cube's 0..63, made 10 steps brighter and capped: 200
  // gives 60, 240 gives 63.
  const uint8_t c =
      lookup_colour_cube(std::min(palette_red[p] / 4 + 10, 63), std::min(palette_green[p] / 4 + 10, 63),
                         std::min(palette_blue[p] / 4 + 10, 63));
  return c != 0 ? c : lookup_colour_cube(20, 15, 16);
}

// Keeps a 48 by 24 block from the anchor inside the picture: on a map 960 wide, px 911 passes and
// 912 does not.
bool anchor_paintable(int px, int py) {
  return !(px < 0 || px >= map_width - 48 || py < 0 || py >= map_height - 24);
}

}  // namespace

void draw_cell_overlay(int x, int y, int slot, uint8_t colour, int mask_layer, int mark) {
  if (!is_on_grid(x, y)) return;
  uint16_t& word = occupancy_grid[cell_index(x, y)];
  // Painting a marked cell again would save overlay colours as if they were map pixels.
  if ((word & OCCUPANCY_MARK) != 0) return;
  if (mark == 1) word = static_cast<uint16_t>(word | OCCUPANCY_MARK);
  const CellPosition anchor = cell_positions[cell_index(x, y)];
  if (!anchor_paintable(anchor.x, anchor.y)) return;
  if (cell_overlay_count >= CELL_OVERLAY_CAPACITY) return;
  const MapPixels m = lock_map();
  if (m.pixels == nullptr) return;
  CellOverlay& record = cell_overlays[cell_overlay_count];
  record.x = static_cast<int16_t>(x);
  record.y = static_cast<int16_t>(y);
  record.saved.clear();
  scan_cell(m, anchor.x, anchor.y, slot, mask_layer, false, [&](uint8_t code, uint8_t* p, bool hidden) {
    if (record.saved.size() >= CELL_OVERLAY_PIXELS_MAX) return false;
    // Saved before painting, and saved even when hidden, because the restoring scan takes one byte
    // for each wanted pixel without looking at the mask.
    record.saved.push_back(*p);
    if (!hidden) {
      if (code == CELL_CODE_LIGHTEN) *p = lightened(*p);
      if (code == CELL_CODE_PAINT) *p = colour;
    }
    return true;
  });
  unlock_map(m);
  ++cell_overlay_count;
}

void restore_cell_overlay(int px, int py, int slot, int index) {
  if (index < 0 || index >= CELL_OVERLAY_CAPACITY) return;
  CellOverlay& record = cell_overlays[index];
  const MapPixels m = lock_map();
  if (m.pixels != nullptr) {
    size_t next = 0;
    // Restored without the mask: the saved pixels are what lay there, hidden or not.
    scan_cell(m, px, py, slot, -1, false, [&](uint8_t, uint8_t* p, bool) {
      // A cell cut off at CELL_OVERLAY_PIXELS_MAX has fewer bytes than wanted pixels; the rest
      // were not painted.
      if (next >= record.saved.size()) return false;
      *p = record.saved[next++];
      return true;
    });
    unlock_map(m);
  }
  record.saved.clear();
}

void clear_cell_marks() {
  if (cell_marks_shown == 0) return;
  for (int i = 0; i < cell_overlay_count; ++i) {
    const CellOverlay& record = cell_overlays[i];
    if (!is_on_grid(record.x, record.y)) continue;
    const CellPosition anchor = cell_positions[cell_index(record.x, record.y)];
    // The record keeps no slot, so the cell must have been painted with the picture in
    // CELL_PICK_SLOT.
    restore_cell_overlay(anchor.x, anchor.y, CELL_PICK_SLOT, i);
    uint16_t& word = occupancy_grid[cell_index(record.x, record.y)];
    word = static_cast<uint16_t>(word & ~OCCUPANCY_MARK);
  }
  cell_overlay_count = 0;
  cell_marks_shown = 0;
}

void draw_grid_cell(int x, int y, int slot, uint8_t colour, int mask_layer) {
  if (!is_on_grid(x, y)) return;
  if (cell_attributes[cell_index(x, y)].blocked != 0) return;
  const CellPosition anchor = cell_positions[cell_index(x, y)];
  if (!anchor_paintable(anchor.x, anchor.y)) return;
  const MapPixels m = lock_map();
  if (m.pixels == nullptr) return;
  // Hiding the grid leaves its emptied records in the table, so later showings reuse them; the
  // table grows only when the count has reached its size.
  if (grid_cells.size() <= grid_cell_count) grid_cells.resize(grid_cell_count + 1u);
  GridCell& record = grid_cells[grid_cell_count];
  record.x = anchor.x;
  record.y = anchor.y;
  record.saved.clear();
  scan_cell(m, anchor.x, anchor.y, slot, mask_layer, true, [&](uint8_t, uint8_t* p, bool hidden) {
    if (record.saved.size() >= GRID_CELL_PIXELS_MAX) return false;
    record.saved.push_back(*p);
    if (!hidden) *p = colour;
    return true;
  });
  unlock_map(m);
  ++grid_cell_count;
}

void show_movement_grid() {
  grid_cells.reserve(MAP_CELL_COUNT);
  for (int x = 0; x < MAP_CELLS; ++x)
    for (int y = 0; y < MAP_CELLS; ++y)
      draw_grid_cell(x, y, CELL_PICK_SLOT, colour_green, cell_attributes[cell_index(x, y)].mask_layer);
}

void hide_movement_grid() {
  const MapPixels m = lock_map();
  for (int i = 0; i < grid_cell_count && m.pixels != nullptr; ++i) {
    GridCell& record = grid_cells[static_cast<size_t>(i)];
    size_t next = 0;
    scan_cell(m, record.x, record.y, CELL_PICK_SLOT, -1, true, [&](uint8_t, uint8_t* p, bool) {
      if (next >= record.saved.size()) return false;
      *p = record.saved[next++];
      return true;
    });
  }
  unlock_map(m);
  // The records are emptied even when the map could not be locked, so the grid is forgotten either
  // way.
  for (GridCell& record : grid_cells) record.saved.clear();
  grid_cell_count = 0;
}

void handle_movement_grid_key() {
  if constexpr (kKoreanEdition) return;
  if (!is_key_down(platform::KEY_F7)) return;
  if (movement_grid_shown != 0)
    hide_movement_grid();
  else
    show_movement_grid();
  movement_grid_shown = static_cast<uint8_t>(1 - movement_grid_shown);
  // Without this wait, a key held across several calls would toggle the grid each time.
  while (is_key_down(platform::KEY_F7)) {
  }
}
