#pragma once
// The sample map of the data set ("map\sample.map"): a field of cells with a pond and a wall
// that block, exits of each kind, and a tower and a tree that stand in front of the figures
// behind them through the two occlusion masks. Laid out here so that the tests can check the
// loaded map against what was written.

#include "map_format.h"

namespace databuild {

namespace sample_colours {
inline constexpr uint8_t kBackground = 16;
inline constexpr uint8_t kGround = 90;
inline constexpr uint8_t kGroundAlt = 91;
inline constexpr uint8_t kOutline = 18;
inline constexpr uint8_t kWater = 150;
inline constexpr uint8_t kRock = 24;
inline constexpr uint8_t kExit = 176;
inline constexpr uint8_t kTower = 64;
inline constexpr uint8_t kTree = 100;
}  // namespace sample_colours

inline MapLayout make_sample_map() {
  using namespace sample_colours;
  MapLayout map;
  map.fill_picture(kBackground);
  for (int y = 0; y < MAP_CELLS; ++y)
    for (int x = 0; x < MAP_CELLS; ++x)
      if (map.on_picture(x, y)) map.paint_cell(x, y, (x + y) % 2 ? kGroundAlt : kGround, kOutline);

  // A round pond.
  for (int y = 74; y <= 86; ++y)
    for (int x = 64; x <= 76; ++x)
      if ((x - 70) * (x - 70) + (y - 80) * (y - 80) <= 16) {
        map.set_blocked(x, y);
        map.paint_cell(x, y, kWater);
      }
  // A wall along column 60 with a gap at row 75.
  for (int y = 60; y <= 90; ++y)
    if (y != 75) {
      map.set_blocked(60, y);
      map.paint_cell(60, y, kRock, kOutline);
    }
  // Exits: a battle exit row and two town exits.
  for (int x = 100; x <= 103; ++x) {
    map.set_exit(x, 100, EXIT_BATTLE);
    map.paint_cell(x, 100, kExit, kOutline);
  }
  map.set_exit(55, 95, EXIT_TOWN);
  map.paint_cell(55, 95, kExit);
  map.set_exit(56, 95, EXIT_TOWN_OTHER);
  map.paint_cell(56, 95, kExit);

  // A tower on cell (85, 70): it blocks its cell and hides, through mask 0, figures on the
  // cells behind it.
  {
    const CellPosition a = map.anchor(85, 70);
    map.set_blocked(85, 70);
    map.fill_rect(a.x + 8, a.y - 72, 32, 90, kTower);
    map.mask_rect(0, a.x + 8, a.y - 72, 32, 90);
  }
  // A tree on cell (75, 90) whose crown covers, through mask 1, the cells around it.
  {
    const CellPosition a = map.anchor(75, 90);
    map.set_blocked(75, 90);
    map.fill_rect(a.x - 8, a.y - 56, 64, 48, kTree);
    map.mask_rect(1, a.x - 8, a.y - 56, 64, 48);
    for (int y = 87; y <= 90; ++y)
      for (int x = 72; x <= 75; ++x) map.set_mask_layer(x, y, 1);
  }
  return map;
}

}  // namespace databuild
