#pragma once
// The small drawing operations of the windows and the map view: filled, outlined and tinted
// rectangles, lines, and the line of points a projectile follows. The pixel at (x, y) is
// x + y x pitch; nothing clips (fill_rect only refuses over-large sizes), but no kernel writes
// outside its view's pitch x height bytes.

#include <cstdint>

#include "engine/sprite_blitters.h"

inline constexpr int LINE_POINT_CAPACITY = 800;

extern int16_t line_points_x[LINE_POINT_CAPACITY];  // the points of the last line computed
extern int16_t line_points_y[LINE_POINT_CAPACITY];
extern int16_t line_point_count;  // how many of them are stored

// ---- Kernels ----

// Rows y .. y + height - 1, columns x .. x + width - 1 become colour; nothing when width is more
// than 640 or height more than 480, both taken as unsigned 16-bit values.
void fill_rect(const PixelView& view, int x, int y, int width, int height, uint8_t colour);
// Rows y and y + height from column x to x + width, and columns x and x + width from row y to
// y + height, all ends included: width + 1 by height + 1 pixels.
void draw_rect_outline(const PixelView& view, int x, int y, int width, int height, uint8_t colour);
// Every pixel p of rows y .. y + height - 1, columns x .. x + width - 1 becomes table[p].
void tint_rect(const PixelView& view, int x, int y, int width, int height, const uint8_t* table);
// Bresenham's line from the end with the smaller coordinate on the longer axis toward the
// other, one pixel a step on that axis; the last point is left out (length 0 draws nothing).
void draw_line(const PixelView& view, int x0, int y0, int x1, int y1, uint8_t colour);

// ---- The game's members: each locks the back buffer, draws, unlocks; nothing when the lock
// fails ----

void fill_rect(int x, int y, int width, int height, uint8_t colour);
void draw_rect_outline(int x, int y, int width, int height, uint8_t colour);
// Through shade_tables[table]; a table number outside 0 .. 9 draws nothing.
void tint_rect(int x, int y, int width, int height, int table);
void draw_line(int x0, int y0, int x1, int y1, uint8_t colour);
// The points draw_line would draw, in its order, into line_points_x and line_points_y from
// index 0; line_point_count = how many were stored (at most LINE_POINT_CAPACITY).
void compute_line_cells(int x0, int y0, int x1, int y1);

// No line points stored.
void reset_drawing_primitives_state();
