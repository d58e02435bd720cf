// The figures' motion: frames per cell in every direction at each speed, the cells a walker
// holds, a walk along a found path with its turns, flying objects, the animation phases, the
// free scroll at the map's edges and the slots of temporary actors.

#include "battle/map_view/actor_motion.h"

#include <gtest/gtest.h>

#include "battle/map_view/map_view_fixture.h"
#include "edition.h"

namespace {

using namespace map_view_test;

// The tests build a small scene by hand, call the motion functions once per frame and read the
// result from the shared tables. The step size comes from scroll_step_x and scroll_step_y, so a
// test sets both before it moves a walker or scrolls the camera. A walk along a path pairs
// next_move_direction, which chooses current_direction and the facing, with step_actor, which
// moves the figure and updates occupancy_grid. The animation tests fill a live sprite record
// instead and compare the image slots returned frame by frame.
class ActorMotion : public MapViewTest {};

TEST_F(ActorMotion, AWalkerCrossesACellInTwelveOverTheVerticalStepFramesTwiceOnFourAndEight) {
  struct Speed {
    int16_t sx, sy;
    int frames;
  };
  // The frame counts are 12 / sy: 12 / 1 = 12, 12 / 4 = 3 and 12 / 12 = 1. Each vertical step
  // divides 12 exactly, so a cell is crossed without a remainder.
  for (const Speed speed : {Speed{2, 1, 12}, Speed{8, 4, 3}, Speed{24, 12, 1}})
    for (int d = 1; d <= 8; ++d) {
      // Every round starts from empty tables, so the figure and the occupied cells of the previous
      // direction cannot affect this one.
      reset_battle_tables();
      scroll_step_x = speed.sx;
      scroll_step_y = speed.sy;
      put_figure(3, 75, 75, SIDE_PARTY);
      const CellStep cell = direction_step(d);
      const CellStep pixels = step_pixel_offset(cell);
      const int frames = d == 4 || d == 8 ? 2 * speed.frames : speed.frames;
      // All steps but the last must leave the cell unchanged. At step 12 a direction other than 4
      // and 8 needs one frame, so this loop does not run at all.
      for (int f = 1; f < frames; ++f) {
        step_actor(d, 3);
        ASSERT_EQ(actor_table[3].cell_x, 75) << d;
        ASSERT_EQ(actor_table[3].cell_y, 75) << d;
      }
      step_actor(d, 3);
      EXPECT_EQ(actor_table[3].cell_x, 75 + cell.dx) << "direction " << d << " step " << speed.sy;
      EXPECT_EQ(actor_table[3].cell_y, 75 + cell.dy) << d;
      // On arrival the picture has moved by exactly the pixel offset between the two cells, so no
      // rounding error is carried from cell to cell.
      EXPECT_EQ(actor_table[3].x, cell_positions[cell_index(75, 75)].x + pixels.dx) << d;
      EXPECT_EQ(actor_table[3].y, cell_positions[cell_index(75, 75)].y + pixels.dy) << d;
      // Progress within the cell is back at 0 on both axes, so the next cell begins with a full
      // count of frames.
      EXPECT_EQ(actor_table[3].progress_x, 0);
      EXPECT_EQ(actor_table[3].progress_y, 0);
    }
}

TEST_F(ActorMotion, TheNewCellIsTakenOnArrivalAndTheOldOneFreed) {
  scroll_step_x = 2;
  scroll_step_y = 1;
  put_figure(3, 75, 75, SIDE_PARTY);
  // Eleven of the twelve frames: the figure is drawn between the cells but still holds the one it
  // left.
  for (int f = 0; f < 11; ++f) step_actor(5, 3);
  EXPECT_EQ(occupancy_grid[cell_index(75, 75)], 3);
  EXPECT_EQ(occupancy_grid[cell_index(75, 76)], 0);
  step_actor(5, 3);
  EXPECT_EQ(occupancy_grid[cell_index(75, 76)], 3);
  EXPECT_EQ(occupancy_grid[cell_index(75, 75)], 0);
  // Direction 0 is a step on the spot, which keeps the cell held.
  step_actor(0, 3);
  EXPECT_EQ(occupancy_grid[cell_index(75, 76)], 3);

  // A marked cell or one held by another is not taken.
  occupancy_grid[cell_index(75, 77)] = OCCUPANCY_MARK;
  for (int f = 0; f < 12; ++f) step_actor(5, 3);
  EXPECT_EQ(actor_table[3].cell_y, 77);
  EXPECT_EQ(occupancy_grid[cell_index(75, 77)], OCCUPANCY_MARK);

  // The camera actor never holds a cell; nothing moves while movement is frozen.
  put_figure(0, 60, 60, SIDE_PARTY);
  // The start cell is cleared by hand, then twelve steps take actor 0 one cell on. An entry in the
  // new cell could only have been written by the walk.
  occupancy_grid[cell_index(60, 60)] = 0;
  for (int f = 0; f < 12; ++f) step_actor(5, 0);
  EXPECT_EQ(occupancy_grid[cell_index(60, 61)], 0);
  movement_frozen = 1;
  step_actor(5, 3);
  // Progress was 0 after the arrival on row 77, so a 0 here means that the frozen step added
  // nothing.
  EXPECT_EQ(actor_table[3].progress_y, 0);
}

TEST_F(ActorMotion, ALargeFigureHoldsItsBlockOfFourCells) {
  put_figure(4, 75, 75, SIDE_ENEMY);
  actor_large[4] = 1;
  step_actor(0, 4);
  // The block is the anchor cell, the cell at x - 1, and the same two cells on row y + 1.
  for (auto [x, y] : {std::pair{75, 75}, {74, 75}, {74, 76}, {75, 76}})
    EXPECT_EQ(occupancy_grid[cell_index(x, y)], 4);
  // The anchor is changed directly, not by walking, so the standing steps that follow have to free
  // the old block and take the new one by themselves.
  actor_table[4].cell_x = 80;
  actor_table[4].cell_y = 80;
  step_actor(0, 4);
  step_actor(0, 4);
  for (auto [x, y] : {std::pair{75, 75}, {74, 75}, {74, 76}, {75, 76}})
    EXPECT_EQ(occupancy_grid[cell_index(x, y)], 0);
  // One cell stands for the new block: (80 - 1, 80 + 1), the corner diagonally opposite the
  // anchor.
  EXPECT_EQ(occupancy_grid[cell_index(79, 81)], 4);
}

TEST_F(ActorMotion, AFigureWalksItsPathTurningToEveryRunsDirection) {
  scroll_step_x = 2;
  scroll_step_y = 1;
  put_figure(2, 70, 70, SIDE_PARTY);
  actor_table[2].state = 0;
  // A result of 0 means that a path was found. Without one the loop below would have nothing to
  // follow.
  ASSERT_EQ(find_path(70, 70, 73, 72, 2, 12), 0);
  std::vector<int> facings;
  int frames = 0;
  // State 0 means walking and 255 means finished. The limit of 1000 frames turns a walk that never
  // finishes into a failed check instead of a hang.
  while (actor_table[2].state == 0 && frames < 1000) {
    next_move_direction(2);
    // A facing is noted only when it differs from the last one, so the list holds one entry for
    // each run of equal facings.
    if (facings.empty() || facings.back() != actor_table[2].facing) facings.push_back(actor_table[2].facing);
    step_actor(current_direction, 2);
    ++frames;
  }
  EXPECT_EQ(actor_table[2].state, 255);
  EXPECT_EQ(actor_table[2].cell_x, 73);
  EXPECT_EQ(actor_table[2].cell_y, 72);
  EXPECT_EQ(actor_table[2].x, cell_positions[cell_index(73, 72)].x);
  EXPECT_EQ(actor_table[2].y, cell_positions[cell_index(73, 72)].y);
  // Three cells: two diagonal steps (6) and one along x (7), in the search's order.
  EXPECT_EQ(frames, 3 * 12 + 1);
  ASSERT_FALSE(facings.empty());
  for (int f : facings) EXPECT_TRUE(f == 6 || f == 7) << f;
  // The end of the path also clears the direction, so a further step_actor call with it would
  // leave the figure standing.
  EXPECT_EQ(current_direction, 0);
}

TEST_F(ActorMotion, AFlyingObjectCoversATenthOfWhatIsLeftAndArrivesExactly) {
  launch_flying_object(0, 0, 100, 0, 5, 1200);
  EXPECT_EQ(actor_table[5].motion, MOTION_FLYING);
  EXPECT_EQ(actor_table[5].facing, 10);
  std::vector<int> xs;
  for (int f = 0; f < 60 && actor_table[5].state == 0; ++f) {
    step_flying_object(5);
    // For a flying object cell_x and cell_y hold a pixel position, not a map cell; the queued
    // entry further down is at camera_x plus this value.
    xs.push_back(actor_table[5].cell_x);
    // Each step queues a sprite, so the list is emptied here to keep it from filling up during the
    // flight.
    draw_list_count = 0;
  }
  ASSERT_GE(xs.size(), 3u);
  EXPECT_EQ(xs[0], 10);
  EXPECT_EQ(xs[1], 19);
  // From 19 there are 81 pixels left and the object moves 9, not 8, so a fraction counts upward.
  // Dropping it would stop the object once fewer than ten pixels were left.
  EXPECT_EQ(xs[2], 28);
  EXPECT_EQ(actor_table[5].state, 255);
  EXPECT_EQ(actor_table[5].cell_x, 100);
  EXPECT_EQ(actor_table[5].cell_y, 0);
  for (size_t i = 1; i < xs.size(); ++i) EXPECT_GE(xs[i], xs[i - 1]);

  // Backwards and on both axes it lands on its target too, and is queued at its point.
  launch_flying_object(300, 200, 17, 451, 6, 1201);
  // Here the list is emptied before the step instead of after it, so the entry of the last frame
  // remains for the checks below.
  for (int f = 0; f < 100 && actor_table[6].state == 0; ++f) {
    draw_list_count = 0;
    step_flying_object(6);
  }
  EXPECT_EQ(actor_table[6].cell_x, 17);
  EXPECT_EQ(actor_table[6].cell_y, 451);
  ASSERT_EQ(draw_list_count, 1);
  EXPECT_EQ(draw_list[0].x, camera_x + 17);
  EXPECT_EQ(draw_list[0].draw_kind, DRAW_FLYING);
  EXPECT_EQ(draw_list[0].depth, 32767);
}

// A live record with phase lengths (start, loop, end) whose images are 10 + i, 20 + i, 30 + i.
void give_phases(int actor, int start, int loop, int end) {
  SpriteKindRecord& live = actor_sprite_table[actor];
  live = SpriteKindRecord{};
  // The slot shown is anim_base_slot + (facing - 1) * 40 + image. With 40 images a direction, the
  // short phases used here stay inside one direction's range.
  live.frames_per_direction = 40;
  const int counts[3] = {start, loop, end};
  for (int p = 0; p < 3; ++p) {
    // Each phase takes 30 words of the animation array: its image count first, then up to 29 image
    // numbers. The loop phase therefore starts at word 30 and the end phase at word 60.
    live.animation[p * 30] = static_cast<uint16_t>(counts[p]);
    for (int i = 0; i < counts[p]; ++i)
      live.animation[p * 30 + 1 + i] = static_cast<uint16_t>(10 * (p + 1) + i);
  }
  live.anim_state = 1;
  live.anim_base_slot = 1000;
  actor_speed[actor] = 1;
}

// Runs the rule frame by frame like update_actors; the images shown.
std::vector<int> play(int actor, int frames, int facing = 1) {
  std::vector<int> images;
  for (int f = 0; f < frames; ++f) {
    // The counter rises before the image is chosen, and only while the animation runs. At speed 1
    // the first call therefore already sees a count of one whole image.
    if (actor_sprite_table[actor].anim_state == 1) ++actor_table[actor].anim_counter;
    images.push_back(advance_actor_animation(actor, facing));
  }
  return images;
}

// State 0 keeps the figure in its loop phase: nine frames over three images give three full
// rounds, and the end image 1030 does not appear.
TEST_F(ActorMotion, TheLoopPhaseRepeatsWhileTheFigureWalks) {
  put_figure(2, 70, 70, SIDE_PARTY);
  actor_table[2].state = 0;
  give_phases(2, 1, 3, 1);
  const std::vector<int> images = play(2, 9);
  // At one frame an image the start's only image passes with the first frame's count.
  const std::vector<int> expected = {1020, 1021, 1022, 1020, 1021, 1022, 1020, 1021, 1022};
  EXPECT_EQ(images, expected);
}

TEST_F(ActorMotion, AShortLoopFinishesWhenTheWalkEndsALongOneEndsAtOnce) {
  put_figure(2, 70, 70, SIDE_PARTY);
  actor_table[2].state = 0;
  give_phases(2, 1, 4, 1);
  play(2, 3);  // into the loop
  actor_table[2].state = 255;
  // Three frames have shown 1020 to 1022. The loop of four still shows its last image, 1023, then
  // the end phase's 1030, and then no phase image is left.
  std::vector<int> images = play(2, 3);
  EXPECT_EQ(images, (std::vector<int>{1023, 1030, 0}));

  put_figure(3, 71, 70, SIDE_PARTY);
  actor_table[3].state = 0;
  // Five images are one more than the loop above, which is enough to change the rule: after 1022
  // the rest is skipped and 1030 follows at once.
  give_phases(3, 1, 5, 1);
  play(3, 3);
  actor_table[3].state = 255;
  images = play(3, 1);
  EXPECT_EQ(images, std::vector<int>{1030});
}

TEST_F(ActorMotion, AnEndedAnimationFallsBackToTheStandingImageOrHoldsItsLastWithTheHoldFlag) {
  put_figure(2, 70, 70, SIDE_PARTY);
  actor_table[2].state = 255;
  actor_table[2].first_slot = 500;
  // These values give the standing image its slot: first_slot 500 plus two images for each
  // direction before the current one.
  actor_table[2].frames_per_direction = 2;
  sprite_kind_table[0].frames_per_direction = 2;
  give_phases(2, 1, 0, 1);
  const std::vector<int> images = play(2, 2, 3);
  // Facing 3 lies two directions after the first, so end image 30 is in slot 1000 + 2 * 40 + 30 =
  // 1110.
  EXPECT_EQ(images[0], 1030 + 40 * 2);
  EXPECT_EQ(images[1], 500 + 2 * 2);  // the kind's fresh record: standing, facing 3
  EXPECT_EQ(+actor_sprite_table[2].anim_state, 0);

  put_figure(3, 71, 70, SIDE_PARTY);
  actor_table[3].state = 255;
  give_phases(3, 2, 0, 2);
  // This flag makes the ended animation hold its last image. Two start and two end images are over
  // well within the eight frames played, so the last result is a held one.
  actor_sprite_table[3].single_direction = 1;
  const std::vector<int> held = play(3, 8);
  EXPECT_EQ(held.back(), 1031);
  EXPECT_EQ(+actor_sprite_table[3].anim_state, 255);
  EXPECT_EQ(actor_table[3].hidden, 1);
  sprite_kind_table[0] = SpriteKindRecord{};
}

TEST_F(ActorMotion, TheFreeScrollNeverLeavesTheMapPicture) {
  scroll_step_x = 8;
  scroll_step_y = 4;
  camera_x = 8;
  camera_y = 4;
  // The camera is one step from the top left corner. A step would reach 0 and still be on the
  // picture, yet it is refused: the free scroll keeps a margin of one step.
  for (int d : {1, 2, 8}) scroll_camera(d, 255);
  EXPECT_EQ(camera_x, 8);
  EXPECT_EQ(camera_y, 4);
  // The map picture is 2400 x 1800 and the view 640 x 480, so the furthest corner is (1760, 1320).
  // One step less gives (1752, 1316).
  camera_x = 2400 - 640 - 8;
  camera_y = 1800 - 480 - 4;
  for (int d : {4, 5, 6}) scroll_camera(d, 255);
  EXPECT_EQ(camera_x, 2400 - 640 - 8);
  EXPECT_EQ(camera_y, 1800 - 480 - 4);
  camera_x = 1000;
  camera_y = 700;
  scroll_camera(2, 255);
  EXPECT_EQ(camera_y, 692);  // straight up moves twice the step
  scroll_camera(4, 255);
  EXPECT_EQ(camera_x, 1008);
  scroll_camera(7, 255);
  EXPECT_EQ(camera_x, 1000);
  EXPECT_EQ(camera_y, 696);
}

TEST_F(ActorMotion, AFollowedFigureIsHeldAtItsScreenPoint) {
  scroll_step_x = 2;
  scroll_step_y = 1;
  put_figure(1, 75, 75, SIDE_PARTY);
  camera_x = 1000;
  camera_y = 700;
  // The follow offset is the figure's position on the screen at this moment, which the camera then
  // has to preserve.
  follow_offset_x = static_cast<int16_t>(actor_table[1].x - camera_x);
  follow_offset_y = static_cast<int16_t>(actor_table[1].y - camera_y);
  for (int f = 0; f < 12; ++f) {
    // Camera and figure each take one step per frame, so after a whole cell their distance must be
    // what it was.
    scroll_camera(6, 1);
    step_actor(6, 1);
  }
  EXPECT_EQ(actor_table[1].y - camera_y, follow_offset_y);
  EXPECT_EQ(actor_table[1].x - camera_x, follow_offset_x);
  // Off its point, the camera waits.
  follow_offset_x = static_cast<int16_t>(follow_offset_x + 50);
  // The figure now stands 50 pixels left of its point, and moving the camera right would widen
  // that gap.
  scroll_camera(4, 1);
  EXPECT_EQ(camera_x, 1000);
}

TEST_F(ActorMotion, TheCameraSetFromDataIsKeptOnThePicture) {
  // Each axis is limited separately. Unlike the free scroll, this call may put the camera on the
  // very edge of the picture.
  set_camera_position(-100, 5000);
  EXPECT_EQ(camera_x, 0);
  EXPECT_EQ(camera_y, 1800 - 480);
  set_camera_position(90000, -3);
  EXPECT_EQ(camera_x, 2400 - 640);
  EXPECT_EQ(camera_y, 0);
}

TEST_F(ActorMotion, TemporaryActorsNeverTakeTheFixedSlotsOrGoPastTheTable) {
  actor_count = 10;
  // The new slot is actor_count itself. Once the count has reached a reserved slot or the table's
  // end the result is -1, which a caller must check before using it as an index.
  EXPECT_EQ(free_temporary_actor_slot(), 10);
  actor_count = POINT_ACTOR;
  EXPECT_EQ(free_temporary_actor_slot(), -1);
  actor_count = PROBE_ACTOR;
  EXPECT_EQ(free_temporary_actor_slot(), -1);
  actor_count = ACTOR_COUNT_MAX;
  EXPECT_EQ(free_temporary_actor_slot(), -1);
}

TEST_F(ActorMotion, PlacingAFigureForAnEffectStandsItOnTheAnchorHoldingItsLastImage) {
  // The actor entry must take over this count from the live sprite record. The param of 12 is set
  // so that its reset to 0 can be seen.
  actor_sprite_table[7].frames_per_direction = 3;
  actor_table[7].param = 12;
  place_actor_on_cell(40, 41, 7);
  EXPECT_EQ(actor_table[7].x, cell_positions[cell_index(40, 41)].x);
  EXPECT_EQ(actor_table[7].y, cell_positions[cell_index(40, 41)].y);
  EXPECT_EQ(actor_table[7].frames_per_direction, 3);
  EXPECT_EQ(actor_table[7].state, 2);
  EXPECT_EQ(actor_table[7].param, 0);
  EXPECT_EQ(+actor_sprite_table[7].single_direction, 1);
}

}  // namespace

namespace {

using namespace map_view_test;

class QueueActors : public MapViewTest {};

TEST_F(QueueActors, QueueingAloneMovesTheWalkersOnlyInTheKoreanEdition) {
  scroll_step_x = 2;
  scroll_step_y = 1;
  put_figure(2, 70, 70, SIDE_PARTY);
  ASSERT_EQ(find_path(70, 70, 70, 72, 2, 12), 0);
  const int16_t y = actor_table[2].y;
  // The camera is placed so that the figure appears at (300, 200), well inside the clip rectangle.
  // Otherwise it might not be queued.
  camera_x = static_cast<int16_t>(actor_table[2].x - 300);
  camera_y = static_cast<int16_t>(actor_table[2].y - 200);
  set_clip_rect(0, 0, 639, 479);
  queue_actors();
  // The check compares with the edition constant, so one test covers both behaviours: the figure
  // has moved in one edition and stands still in the other.
  EXPECT_EQ(actor_table[2].y != y, kKoreanEdition);
  EXPECT_EQ(draw_list_count, 1);
  EXPECT_EQ(draw_list[0].actor, 2);
}

}  // namespace
