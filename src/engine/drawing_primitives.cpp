/*
 * Fills, outlines and tints rectangles and draws lines in 8-bit pixels, and records the points of
 * a line. Each drawing kernel works on a given view, and its overload without a view runs it under
 * a back buffer lock. Drawn lines and recorded points share one walk, so their order agrees.
 * Bounds are tested on the linear offset, not on x and y, so a column just past the pitch lands in
 * the next row instead of being cut.
 */
#include "engine/drawing_primitives.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/back_buffer.h"
#include "engine/palette.h"

int16_t line_points_x[LINE_POINT_CAPACITY];
int16_t line_points_y[LINE_POINT_CAPACITY];
int16_t line_point_count = 0;

namespace {

// The part of [offset, offset + count) that lies inside the view, as a start and a count.
struct Span {
  int64_t start;
  int64_t count;
};
Span inside(const PixelView& view, int64_t offset, int64_t count) {
  const int64_t size = static_cast<int64_t>(view.size());
  // Both ends are clamped separately: offset -5 with count 8 gives start 0, end 3, count 3. A span
  // wholly outside gets count 0.
  const int64_t start = std::clamp<int64_t>(offset, 0, size);
  const int64_t end = std::clamp<int64_t>(offset + count, 0, size);
  return {start, std::max<int64_t>(end - start, 0)};
}

inline int64_t offset_of(const PixelView& view, int x, int y) {
  return x + static_cast<int64_t>(y) * view.pitch;
}

inline void put_pixel(const PixelView& view, int x, int y, uint8_t colour) {
  const int64_t offset = offset_of(view, x, y);
  if (offset >= 0 && static_cast<size_t>(offset) < view.size()) view.pixels[offset] = colour;
}

// Calls visit(x, y) for every point of the line walk, in order.
template <typename Visit>
void walk_line(int x0, int y0, int x1, int y1, Visit visit) {
  const bool x_major = std::abs(x1 - x0) >= std::abs(y1 - y0);
  // The loop only ever adds 1 on the longer axis, so the ends are swapped when it would run
  // backwards. A line from (5, 0) to (0, 0) therefore visits columns 0 to 4 and leaves out the
  // given start.
  if (x_major ? x0 > x1 : y0 > y1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const int major = x_major ? x1 - x0 : y1 - y0;
  const int minor_span = std::abs(x_major ? y1 - y0 : x1 - x0);
  const int minor_step = (x_major ? y1 >= y0 : x1 >= x0) ? 1 : -1;
  int x = x0;
  int y = y0;
  // The minor axis moves once the doubled error is above 0. From (0, 0) to (4, 2) it starts at 0
  // and the points are (0, 0), (1, 0), (2, 1), (3, 1).
  int error = 2 * minor_span - major;
  for (int i = 0; i < major; ++i) {
    visit(x, y);
    if (error > 0) {
      (x_major ? y : x) += minor_step;
      error -= 2 * major;
    }
    error += 2 * minor_span;
    (x_major ? x : y) += 1;
  }
}

template <typename Draw>
void with_back_buffer(Draw draw) {
  BackBufferLock lock;
  if (lock.ok()) draw(lock.view());
}

}  // namespace

void fill_rect(const PixelView& view, int x, int y, int width, int height, uint8_t colour) {
  // The cast also refuses small negative sizes: -1 becomes 65535. An over-large rectangle is
  // dropped whole, not cut down.
  if (static_cast<uint16_t>(width) > 640 || static_cast<uint16_t>(height) > 480) return;
  for (int row = 0; row < height; ++row) {
    const Span span = inside(view, offset_of(view, x, y + row), width);
    if (span.count > 0) std::memset(view.pixels + span.start, colour, static_cast<size_t>(span.count));
  }
}

void draw_rect_outline(const PixelView& view, int x, int y, int width, int height, uint8_t colour) {
  for (int column = x; column <= x + width; ++column) {
    put_pixel(view, column, y, colour);
    put_pixel(view, column, y + height, colour);
  }
  for (int row = y; row <= y + height; ++row) {
    put_pixel(view, x, row, colour);
    put_pixel(view, x + width, row, colour);
  }
}

void tint_rect(const PixelView& view, int x, int y, int width, int height, const uint8_t* table) {
  for (int row = 0; row < height; ++row) {
    const Span span = inside(view, offset_of(view, x, y + row), width);
    uint8_t* pixel = view.pixels + span.start;
    // Pixels are replaced in place, so tinting the same area twice applies the table twice.
    for (int64_t i = 0; i < span.count; ++i) pixel[i] = table[pixel[i]];
  }
}

void draw_line(const PixelView& view, int x0, int y0, int x1, int y1, uint8_t colour) {
  walk_line(x0, y0, x1, y1, [&](int x, int y) { put_pixel(view, x, y, colour); });
}

void fill_rect(int x, int y, int width, int height, uint8_t colour) {
  with_back_buffer([&](const PixelView& view) { fill_rect(view, x, y, width, height, colour); });
}

void draw_rect_outline(int x, int y, int width, int height, uint8_t colour) {
  with_back_buffer([&](const PixelView& view) { draw_rect_outline(view, x, y, width, height, colour); });
}

void tint_rect(int x, int y, int width, int height, int table) {
  // Checked before the lock, because the number indexes shade_tables directly.
  if (table < 0 || table >= 10) return;
  with_back_buffer([&](const PixelView& view) { tint_rect(view, x, y, width, height, shade_tables[table]); });
}

void draw_line(int x0, int y0, int x1, int y1, uint8_t colour) {
  with_back_buffer([&](const PixelView& view) { draw_line(view, x0, y0, x1, y1, colour); });
}

void compute_line_cells(int x0, int y0, int x1, int y1) {
  // Points past the capacity are walked but not stored, and not counted: a caller walking
  // line_point_count points never reads past what is there.
  int stored = 0;
  walk_line(x0, y0, x1, y1, [&](int x, int y) {
    if (stored >= LINE_POINT_CAPACITY) return;
    line_points_x[stored] = static_cast<int16_t>(x);
    line_points_y[stored] = static_cast<int16_t>(y);
    ++stored;
  });
  // Set only after the walk; entries from this index on may still hold points of an earlier,
  // longer line.
  line_point_count = static_cast<int16_t>(stored);
}

void reset_drawing_primitives_state() {
  std::memset(line_points_x, 0, sizeof line_points_x);
  std::memset(line_points_y, 0, sizeof line_points_y);
  line_point_count = 0;
}
