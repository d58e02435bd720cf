#pragma once
// Where the town's ring menu puts its six icons: home along the bottom edge, open in a column
// at the right, and the rectangles a click chooses an icon by (inclusive). The builder draws
// "tdata\icon.spr" to these places.

#include <cstdint>

inline constexpr int RING_ICONS = 6;  // 0 items, 1 equipment, 2 load, 3 save, 4 options, 5 quit
inline constexpr int RING_ICON_FRAMES = 15;
inline constexpr int RING_ICON_FIRST_SLOT = 80;  // icon k: slots 80 + 15 k .. + 14

inline constexpr int16_t ring_icon_closed_x[RING_ICONS] = {0, 100, 200, 300, 400, 500};
inline constexpr int16_t ring_icon_closed_y = 480;
inline constexpr int16_t ring_icon_open_x = 551;
inline constexpr int16_t ring_icon_open_y[RING_ICONS] = {38, 77, 116, 155, 194, 233};

struct RingIconBox {
  int16_t left, top, right, bottom;  // inclusive
};
inline constexpr RingIconBox ring_icon_boxes[RING_ICONS] = {
    {555, 46, 585, 76},   {555, 85, 585, 115},  {555, 124, 585, 154},
    {555, 163, 585, 193}, {555, 202, 585, 232}, {555, 241, 585, 271},
};

// The icon whose box holds (x, y), or -1.
constexpr int ring_icon_at(int x, int y) {
  for (int k = 0; k < RING_ICONS; ++k) {
    const RingIconBox& b = ring_icon_boxes[k];
    if (x >= b.left && x <= b.right && y >= b.top && y <= b.bottom) return k;
  }
  return -1;
}

// One frame's move of an icon coordinate toward its target: the distance / 8, at least 1.
constexpr int16_t ring_icon_move(int16_t from, int16_t to) {
  const int distance = to - from;
  if (distance == 0) return from;
  int step = (distance < 0 ? -distance : distance) / 8;
  if (step < 1) step = 1;
  return static_cast<int16_t>(distance < 0 ? from - step : from + step);
}
