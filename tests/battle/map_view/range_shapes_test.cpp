// The range shapes on a free lattice: the ring walk's order, rays that close at a blocked
// cell while rings pass behind it, what the shapes collect, the beam, the movable range with
// its closed ring, and the painted cells put back as they were.

#include "battle/map_view/range_shapes.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "battle/map_view/map_view_fixture.h"
#include "engine/palette.h"

namespace {

using namespace map_view_test;

int marked_cells() {
  int n = 0;
  for (uint16_t word : occupancy_grid) n += (word & OCCUPANCY_MARK) != 0;
  return n;
}

bool marked(int x, int y) { return (occupancy_grid[cell_index(x, y)] & OCCUPANCY_MARK) != 0; }

TEST(RingWalk, RingOneIsVisitedInTheGamesOrder) {
  std::vector<std::pair<int, int>> seen;
  walk_ring(10, 20, 1, [&](int x, int y) { seen.emplace_back(x, y); });
  const std::vector<std::pair<int, int>> expected = {{11, 19}, {10, 19}, {9, 19},  {9, 20},
                                                     {9, 21},  {10, 21}, {11, 21}, {11, 20}};
  EXPECT_EQ(seen, expected);
}

TEST(RingWalk, EveryRingHoldsItsEightRCellsOnceFromTheTopCorner) {
  for (int r = 1; r <= 13; ++r) {
    std::vector<std::pair<int, int>> seen;
    walk_ring(75, 75, r, [&](int x, int y) { seen.emplace_back(x, y); });
    ASSERT_EQ(seen.size(), static_cast<size_t>(8 * r));
    EXPECT_EQ(seen.front(), std::make_pair(75 + r, 75 - r));
    std::set<std::pair<int, int>> distinct(seen.begin(), seen.end());
    EXPECT_EQ(distinct.size(), seen.size());
    for (auto [x, y] : seen) EXPECT_EQ(std::max(std::abs(x - 75), std::abs(y - 75)), r);
    // Each step of the walk is a step to a neighbour.
    for (size_t i = 1; i < seen.size(); ++i)
      EXPECT_EQ(std::abs(seen[i].first - seen[i - 1].first) + std::abs(seen[i].second - seen[i - 1].second),
                1);
  }
  int visits = 0;
  walk_ring(75, 75, 0, [&](int, int) { ++visits; });
  EXPECT_EQ(visits, 0);
}

class RangeShapes : public MapViewTest {};

TEST_F(RangeShapes, RaysCloseAtABlockedCellWhileRingsGoOnBehindIt) {
  put_figure(1, 50, 50, SIDE_PARTY);
  cell_attributes[cell_index(51, 49)].blocked = 1;  // ring 1 of the first ray
  mark_ring_range(3, 1, colour_white, 1, 1, 0);
  EXPECT_EQ(marked_cells(), 7 * 3);
  EXPECT_FALSE(marked(52, 48));
  EXPECT_FALSE(marked(53, 47));
  EXPECT_TRUE(marked(50, 47));
  EXPECT_FALSE(marked(50, 50));  // first ring 1: not the centre
  EXPECT_EQ(cell_marks_shown, 1);
  clear_cell_marks();
  EXPECT_EQ(marked_cells(), 0);

  mark_ring_range(3, 1, colour_white, 0, 0, 0);
  EXPECT_EQ(marked_cells(), 1 + 8 + 16 + 24 - 1);
  EXPECT_TRUE(marked(52, 48));
  clear_cell_marks();

  // A ray closed on ring 1 stays closed when painting starts further out.
  mark_ring_range(3, 1, colour_white, 1, 2, 0);
  EXPECT_EQ(marked_cells(), 7 * 2);
  EXPECT_FALSE(marked(52, 48));
  clear_cell_marks();
}

TEST_F(RangeShapes, RingsCollectFoesOrFriendsByTheSideFlag) {
  put_figure(1, 50, 50, SIDE_PARTY);
  put_figure(2, 51, 50, SIDE_ENEMY);
  put_figure(3, 50, 52, SIDE_COMPUTER);
  put_figure(4, 48, 50, SIDE_INERT);
  actor_highlight[4] = 77;
  mark_ring_range(2, 1, colour_white, 0, 0, 0);
  ASSERT_EQ(target_count, 1);
  EXPECT_EQ(target_list[0], 2);
  EXPECT_EQ(actor_highlight[2], colour_red);
  EXPECT_EQ(actor_highlight[3], 0);
  EXPECT_EQ(actor_highlight[4], 0);  // every outline is cleared first
  clear_cell_marks();

  mark_ring_range(2, 1, colour_white, 0, 0, 1);
  ASSERT_EQ(target_count, 2);
  EXPECT_EQ(target_list[0], 1);  // the centre first, then in the walk's order
  EXPECT_EQ(target_list[1], 3);
  EXPECT_EQ(actor_highlight[3], colour_green);
  clear_cell_marks();

  // A first ring past the radius paints nothing but still clears the outlines and the list.
  mark_ring_range(2, 1, colour_white, 0, 3, 1);
  EXPECT_EQ(target_count, 0);
  EXPECT_EQ(actor_highlight[3], 0);
  EXPECT_EQ(marked_cells(), 0);
}

TEST_F(RangeShapes, AMarkedCellIsNotPaintedAgainButItsFigureIsStillCollected) {
  put_figure(1, 50, 50, SIDE_PARTY);
  put_figure(2, 51, 50, SIDE_ENEMY);
  occupancy_grid[cell_index(51, 50)] |= OCCUPANCY_MARK;
  mark_ring_range(1, 1, colour_white, 0, 1, 0);
  EXPECT_EQ(cell_overlay_count, 7);
  ASSERT_EQ(target_count, 1);
  EXPECT_EQ(target_list[0], 2);
}

TEST_F(RangeShapes, ShapesSkipCellsOffTheGrid) {
  put_figure(1, 0, 0, SIDE_PARTY);
  mark_ring_range(3, 1, colour_white, 0, 0, 0);
  mark_ring_range(3, 1, colour_white, 1, 0, 0);
  mark_axis_lines(5, 1, colour_white);
  mark_direction_beam(0, 0, 0, 1, 6, 1);
  compute_movable_map(4, 1, 0);
  block_ring(1, 3);
  unblock_ring(1, 3);
  SUCCEED();  // the sanitizers would have stopped an index off the grid
}

TEST_F(RangeShapes, AxisLinesEndBeforeABlockedCellAndKeepEarlierOutlines) {
  put_figure(1, 50, 50, SIDE_PARTY);
  put_figure(2, 50, 48, SIDE_ENEMY);
  put_figure(3, 53, 50, SIDE_ENEMY);
  cell_attributes[cell_index(48, 50)].blocked = 1;
  actor_highlight[5] = 9;
  mark_axis_lines(3, 1, colour_white);
  EXPECT_TRUE(marked(50, 47));  // a figure does not end a line
  EXPECT_FALSE(marked(49, 50) && marked(48, 50));
  EXPECT_TRUE(marked(49, 50));
  EXPECT_FALSE(marked(47, 50));
  EXPECT_EQ(marked_cells(), 3 + 1 + 3 + 3);
  ASSERT_EQ(target_count, 2);
  EXPECT_EQ(target_list[0], 2);
  EXPECT_EQ(target_list[1], 3);
  EXPECT_EQ(actor_highlight[5], 9);
  clear_cell_marks();
}

TEST_F(RangeShapes, TheBeamCarriesNoMarksAndItsSideLinesRunBesideIt) {
  put_figure(1, 50, 50, SIDE_PARTY);
  put_figure(2, 50, 49, SIDE_ENEMY);  // the neighbour of direction index 0
  put_figure(3, 51, 47, SIDE_ENEMY);  // on a side line
  mark_direction_beam(50, 50, 8, 1, 5, 1);
  EXPECT_EQ(marked_cells(), 4);  // only the axis neighbours in mode 1
  EXPECT_EQ(target_count, 0);
  clear_cell_marks();

  mark_direction_beam(50, 50, 0, 1, 5, 1);
  EXPECT_EQ(marked_cells(), 4);
  EXPECT_EQ(cell_overlay_count, 4 + 3 * 4 - 1);  // the first main cell is the marked neighbour
  ASSERT_EQ(target_count, 2);
  EXPECT_EQ(target_list[0], 2);
  EXPECT_EQ(target_list[1], 3);
  clear_cell_marks();

  // A blocked cell ends its own line for good.
  cell_attributes[cell_index(50, 47)].blocked = 1;
  mark_direction_beam(50, 50, 0, 1, 5, 0);
  EXPECT_EQ(cell_overlay_count, 8 + 1);
  clear_cell_marks();
}

TEST_F(RangeShapes, TheMovableRangeStaysInsideItsSquareAndCountsHeldCells) {
  units_block_paths = OCCUPANCY_MARK;
  put_figure(1, 50, 50, SIDE_PARTY);
  put_figure(2, 48, 50, SIDE_ENEMY);
  // (52, 50) on ring 2 is walled in on the inside; its way round leads over ring 3.
  for (auto [x, y] : {std::pair{51, 49}, {51, 50}, {51, 51}, {52, 49}, {52, 51}})
    cell_attributes[cell_index(x, y)].blocked = 1;
  compute_movable_map(2, 1, 0);
  EXPECT_EQ(movable_map[cell_index(52, 50)], 0);
  EXPECT_EQ(movable_map[cell_index(52, 48)], 1);
  EXPECT_EQ(movable_map[cell_index(48, 50)], 1);
  EXPECT_EQ(movable_map[cell_index(50, 50)], 1);
  EXPECT_EQ(movable_map[cell_index(51, 50)], 0);
  EXPECT_EQ(movable_map[cell_index(53, 50)], 0);
  int reachable = 0;
  for (uint8_t v : movable_map) reachable += v;
  EXPECT_EQ(reachable, 25 - 5 - 1);
  EXPECT_EQ(marked_cells(), 0);  // the ring is open again
  EXPECT_EQ(actor_table[1].state, 1);
  EXPECT_EQ(move_queue_length[1], 1);

  // Without the first rings the own cell and ring 1 stay 0.
  compute_movable_map(2, 1, 2);
  EXPECT_EQ(movable_map[cell_index(50, 50)], 0);
  EXPECT_EQ(movable_map[cell_index(52, 48)], 1);

  compute_movable_map(2, 1, 0);
  show_movable_map(colour_white);
  EXPECT_EQ(marked_cells(), reachable);
  ASSERT_EQ(target_count, 1);
  EXPECT_EQ(target_list[0], 2);
  EXPECT_EQ(actor_highlight[2], 0);
  clear_cell_marks();
}

TEST_F(RangeShapes, BlockRingClosesTheRingJustOutside) {
  put_figure(1, 50, 50, SIDE_PARTY);
  occupancy_grid[cell_index(53, 50)] = 7;
  block_ring(1, 2);
  EXPECT_EQ(marked_cells(), 24);
  EXPECT_TRUE(marked(53, 47));
  EXPECT_FALSE(marked(52, 50));
  unblock_ring(1, 2);
  EXPECT_EQ(marked_cells(), 0);
  EXPECT_EQ(occupancy_grid[cell_index(53, 50)], 7);
}

TEST_F(RangeShapes, PaintedCellsTakeTheColourAndGiveTheMapBackWhole) {
  put_figure(1, 75, 75, SIDE_PARTY);
  put_figure(2, 76, 75, SIDE_ENEMY);
  const std::vector<uint8_t> before(map_surface->bytes().begin(), map_surface->bytes().end());
  mark_ring_range(1, 1, colour_yellow, 0, 0, 0);
  EXPECT_EQ(cell_overlay_count, 9);
  const CellPosition a = cell_positions[cell_index(75, 74)];  // an empty cell
  const uint8_t* map = map_surface->bytes().data();
  // Row 11 of the pick picture starts with two outline pixels at column 1.
  EXPECT_EQ(map[(a.y + 11) * 2400 + a.x + 1], colour_yellow);
  const CellPosition e = cell_positions[cell_index(76, 75)];
  EXPECT_EQ(map[(e.y + 11) * 2400 + e.x + 1], colour_red);
  const CellPosition c = cell_positions[cell_index(75, 75)];
  EXPECT_EQ(map[(c.y + 11) * 2400 + c.x + 1], colour_green);
  EXPECT_NE(std::vector<uint8_t>(map_surface->bytes().begin(), map_surface->bytes().end()), before);
  for (int i = 0; i < cell_overlay_count; ++i) EXPECT_EQ(cell_overlays[i].saved.size(), 576u);
  clear_cell_marks();
  EXPECT_EQ(std::vector<uint8_t>(map_surface->bytes().begin(), map_surface->bytes().end()), before);
  EXPECT_EQ(cell_marks_shown, 0);
  EXPECT_EQ(cell_overlay_count, 0);
  clear_cell_marks();  // nothing shown: nothing happens
}

TEST_F(RangeShapes, AHiddenPixelIsSavedButNotPainted) {
  put_figure(1, 75, 75, SIDE_PARTY);
  const CellPosition a = cell_positions[cell_index(75, 75)];
  const int o = (a.y + 11) * 2400 + a.x + 1;
  occlusion_masks[0][o / 8] |= static_cast<uint8_t>(0x80 >> (o % 8));
  draw_cell_overlay(75, 75, CELL_PICK_SLOT, colour_yellow, 0, 1);
  EXPECT_EQ(map_surface->bytes()[static_cast<size_t>(o)], GROUND);
  EXPECT_EQ(map_surface->bytes()[static_cast<size_t>(o + 1)], colour_yellow);
  cell_marks_shown = 1;
  clear_cell_marks();
}

TEST_F(RangeShapes, ACellPictureLargerThanTheBuffersSavesNoMoreThanTheyHold) {
  free_image_block(CELL_PICK_SLOT);
  ASSERT_TRUE(alloc_image_slot(CELL_PICK_SLOT, 48 * 40));
  image_width[CELL_PICK_SLOT] = 48;
  image_height[CELL_PICK_SLOT] = 40;
  std::fill(image_pixels[CELL_PICK_SLOT], image_pixels[CELL_PICK_SLOT] + 48 * 40, CELL_CODE_PAINT);
  put_figure(1, 75, 75, SIDE_PARTY);
  draw_cell_overlay(75, 75, CELL_PICK_SLOT, colour_yellow, 0, 1);
  ASSERT_EQ(cell_overlay_count, 1);
  EXPECT_EQ(cell_overlays[0].saved.size(), static_cast<size_t>(CELL_OVERLAY_PIXELS_MAX));
  draw_grid_cell(70, 70, CELL_PICK_SLOT, colour_green, 0);
  ASSERT_EQ(grid_cell_count, 1);
  EXPECT_EQ(grid_cells[0].saved.size(), static_cast<size_t>(GRID_CELL_PIXELS_MAX));
  hide_movement_grid();
  cell_marks_shown = 1;
  clear_cell_marks();
  free_image_slot(CELL_PICK_SLOT);
}

TEST_F(RangeShapes, TheMovementGridOutlinesFreeCellsWithoutMarks) {
  cell_attributes[cell_index(75, 75)].blocked = 1;
  const std::vector<uint8_t> before(map_surface->bytes().begin(), map_surface->bytes().end());
  show_movement_grid();
  int free_cells = 0;
  for (const CellAttributes& c : cell_attributes) free_cells += c.blocked == 0;
  EXPECT_EQ(grid_cell_count, free_cells);
  EXPECT_EQ(marked_cells(), 0);
  hide_movement_grid();
  EXPECT_EQ(grid_cell_count, 0);
  EXPECT_EQ(std::vector<uint8_t>(map_surface->bytes().begin(), map_surface->bytes().end()), before);
}

}  // namespace
