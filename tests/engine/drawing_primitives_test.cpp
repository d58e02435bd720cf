/*
 * Checks the rectangle, line and snapshot routines on small canvases with a background of 0,
 * mostly by comparing which pixels were changed. The line walk is tested twice: through draw_line
 * as a set of pixels, and through compute_line_cells, which leaves its points and their count in
 * globals, where the order can be checked too. Sizes and positions beyond the view are tried as
 * well, since some are refused outright and others are clipped.
 */
#include "engine/drawing_primitives.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "engine/screen_buffer.h"

namespace {

struct Canvas {
  Canvas(int width, int height, uint8_t fill = 0) : pixels(static_cast<size_t>(width) * height, fill) {
    // As the view points into pixels, the vector must keep its size while the view is in use.
    view = PixelView{pixels.data(), width, width, height};
  }
  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * view.pitch + x]; }
  // The set pixels (not the background 0) as (x, y) pairs.
  std::set<std::pair<int, int>> marked() const {
    // A set forgets the drawing order and repeated writes, so tests using it compare coverage
    // alone. Drawing with colour 0 would not show.
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < view.height; ++y) {
      for (int x = 0; x < view.width; ++x) {
        if (at(x, y) != 0) out.insert({x, y});
      }
    }
    return out;
  }
  std::vector<uint8_t> pixels;
  PixelView view;
};

using Points = std::set<std::pair<int, int>>;

TEST(FillRect, FillsItsRowsAndColumnsAndRefusesOverLargeSizes) {
  // The limit is on the size itself, not on what fits: 641 x 1 at (0, 0) would cross the 16 pixels
  // of the top row, yet nothing is drawn.
  struct Case {
    int x, y, width, height;
    size_t filled;
  } cases[] = {
      {2, 3, 4, 2, 8},   {0, 0, 1, 1, 1},   {5, 5, 0, 3, 0},  {5, 5, 3, 0, 0},
      {0, 0, 641, 1, 0}, {0, 0, 1, 481, 0}, {0, 0, -1, 1, 0}, {0, 0, 1, -5, 0},
  };
  for (const Case& c : cases) {
    Canvas canvas(16, 16);
    fill_rect(canvas.view, c.x, c.y, c.width, c.height, 7);
    EXPECT_EQ(canvas.marked().size(), c.filled) << c.x << "," << c.y << " " << c.width << "x" << c.height;
  }
  Canvas canvas(16, 16);
  // Covers columns 2 to 5 and rows 3 to 4; the checks take both corners and the first pixel beyond
  // each edge.
  fill_rect(canvas.view, 2, 3, 4, 2, 7);
  EXPECT_EQ(canvas.at(2, 3), 7);
  EXPECT_EQ(canvas.at(5, 4), 7);
  EXPECT_EQ(canvas.at(6, 4), 0);
  EXPECT_EQ(canvas.at(2, 5), 0);
}

// 640 x 480 is still accepted; 641 or 481, tested above, is not.
TEST(FillRect, TheLargestSizeStillDraws) {
  Canvas canvas(640, 480);
  fill_rect(canvas.view, 0, 0, 640, 480, 3);
  EXPECT_EQ(canvas.at(639, 479), 3);
}

TEST(DrawRectOutline, CoversWidthPlusOneByHeightPlusOne) {
  Canvas single(16, 16);
  draw_rect_outline(single.view, 10, 10, 0, 0, 5);
  EXPECT_EQ(single.marked(), (Points{{10, 10}}));

  Canvas box(16, 16);
  // The far sides lie at x + width and y + height: columns 2 to 5 and rows 3 to 5, a ring of 10
  // pixels. With 0 x 0 both sides meet in a single pixel.
  draw_rect_outline(box.view, 2, 3, 3, 2, 5);
  EXPECT_EQ(box.marked(),
            (Points{{2, 3}, {3, 3}, {4, 3}, {5, 3}, {2, 4}, {5, 4}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));
}

TEST(TintRect, EveryPixelGoesThroughTheTableAboveAndBelow127) {
  uint8_t table[256];
  // No value maps to itself, since 255 - i never equals i, so a skipped pixel shows.
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(255 - i);
  Canvas canvas(8, 4);
  // Inside the rectangle, row 1 holds 81 to 126 and row 2 holds 153 to 198, one row on each side
  // of 127.
  for (size_t i = 0; i < canvas.pixels.size(); ++i) canvas.pixels[i] = static_cast<uint8_t>(i * 9);
  const std::vector<uint8_t> before = canvas.pixels;
  tint_rect(canvas.view, 1, 1, 6, 2, table);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      const uint8_t old = before[static_cast<size_t>(y) * 8 + x];
      const bool inside = x >= 1 && x <= 6 && y >= 1 && y <= 2;
      EXPECT_EQ(canvas.at(x, y), inside ? 255 - old : old) << x << "," << y;
    }
  }
}

TEST(DrawLine, WalksTheLongerAxisAndLeavesTheLastPointOut) {
  // The walk runs from the smaller end of the longer axis, so swapping the ends gives the same
  // points and the larger end is left out. The other coordinate drops its fraction toward the
  // start: from (3, 0) to (1, 4), x moves by 0, -0.5, -1 and -1.5, giving 3, 3, 2, 2.
  struct Case {
    int x0, y0, x1, y1;
    Points points;
  } cases[] = {
      {0, 0, 4, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {4, 0, 0, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {0, 0, 0, 3, {{0, 0}, {0, 1}, {0, 2}}},
      {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {3, 3, 0, 0, {{0, 0}, {1, 1}, {2, 2}}},
      {1, 4, 3, 0, {{3, 0}, {3, 1}, {2, 2}, {2, 3}}},
      {5, 5, 5, 5, {}},
  };
  for (const Case& c : cases) {
    Canvas canvas(8, 8);
    draw_line(canvas.view, c.x0, c.y0, c.x1, c.y1, 1);
    EXPECT_EQ(canvas.marked(), c.points) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
  }
}

TEST(ComputeLineCells, StoresTheWalkInItsOrderFromTheSmallerEnd) {
  // The ends are swapped to start at (6, 5); y then gains half a pixel per step, 5, 5.5, 6, 6.5,
  // stored as 5, 5, 6, 6.
  compute_line_cells(10, 7, 6, 5);
  ASSERT_EQ(line_point_count, 4);
  const int16_t xs[] = {6, 7, 8, 9};
  const int16_t ys[] = {5, 5, 6, 6};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(line_points_x[i], xs[i]);
    EXPECT_EQ(line_points_y[i], ys[i]);
  }
  // An empty walk must also replace the count of 4 left by the one before.
  compute_line_cells(3, 3, 3, 3);
  EXPECT_EQ(line_point_count, 0);
}

TEST(ComputeLineCells, NeverReportsMorePointsThanItStored) {
  // The walk would need 2000 points. It starts at x = 0 and moves one column per point, so the
  // last stored x is the capacity less one.
  compute_line_cells(0, 0, 2000, 100);
  EXPECT_EQ(line_point_count, LINE_POINT_CAPACITY);
  EXPECT_EQ(line_points_x[LINE_POINT_CAPACITY - 1], LINE_POINT_CAPACITY - 1);
}

TEST(DrawingKernels, NeverWriteOutsideTheirView) {
  Canvas canvas(8, 8);
  fill_rect(canvas.view, 6, 6, 10, 10, 1);
  fill_rect(canvas.view, -20, -3, 10, 4, 1);
  // The sides fall at -2 and 18, so the outline surrounds the 8x8 view without touching it.
  draw_rect_outline(canvas.view, -2, -2, 20, 20, 1);
  draw_line(canvas.view, -5, -5, 30, 12, 1);
  uint8_t table[256] = {};
  tint_rect(canvas.view, 4, 4, 100, 100, table);
  fill_rect(PixelView{}, 0, 0, 4, 4, 1);
  SUCCEED();
}

TEST(SnapshotScreen, CopiesRowsOfTheViewsPitchIntoRowsOf640) {
  std::vector<uint8_t> back(static_cast<size_t>(700) * 480);
  // Rows start at different values, so copying one solid block would show: saved[640] has to be
  // back[700], 198, and not back[640], 138.
  for (size_t i = 0; i < back.size(); ++i) back[i] = static_cast<uint8_t>(i % 251);
  std::vector<uint8_t> saved(640 * 480, 0);
  snapshot_screen(PixelView{back.data(), 700, 640, 480}, saved.data());
  for (int y : {0, 1, 239, 479}) {
    for (int x : {0, 1, 638, 639}) {
      EXPECT_EQ(saved[static_cast<size_t>(y) * 640 + x], back[static_cast<size_t>(y) * 700 + x])
          << x << "," << y;
    }
  }
  std::vector<uint8_t> small(16 * 4, 9);
  snapshot_screen(PixelView{small.data(), 16, 16, 4}, saved.data());
  EXPECT_EQ(saved[3 * 640 + 15], 9);
  // Row 4 still holds the first snapshot, so this check relies on the earlier call.
  EXPECT_EQ(saved[4 * 640], back[4 * 700]) << "rows the view lacks are left";
}

}  // namespace
