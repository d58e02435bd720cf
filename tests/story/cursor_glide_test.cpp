// The cursor glide: its steps, its arrival and the system pointer put where the cursor is.

#include "story/cursor_glide.h"

#include <gtest/gtest.h>

#include <vector>

#include "devices/window_messages.h"
#include "platform/window.h"
#include "support/headless_platform.h"

namespace {

TEST(CursorGlide, AStepIsATenthOfTheDistancePlusOneAndNeverOvershoots) {
  // Each row holds the start, the target and the expected new position. {0, 95, 10} steps 95 / 10
  // + 1 = 10; {9, 0, 8} steps 0 + 1 = 1 downwards; equal values stay put.
  const int16_t cases[][3] = {
      {0, 95, 10}, {100, 5, 90},    {0, 9, 1},       {9, 0, 8},       {0, 1, 1},
      {1, 0, 0},   {0, 0, 0},       {7, 7, 7},       {0, 639, 64},    {639, 0, 575},
      {-5, 5, -3}, {470, 479, 471}, {300, 320, 303}, {320, 300, 317},
  };
  for (const auto& c : cases) EXPECT_EQ(glide_step(c[0], c[1]), c[2]) << c[0] << " -> " << c[1];
}

class CursorGlideRun : public test::GameDisplayTest {};

TEST_F(CursorGlideRun, NinetyFivePixelsToTheRightTakeStepsOfTenNineEightAndEndOnThePoint) {
  mouse_x = 100;
  mouse_y = 200;
  cursor_glide_active = 1;
  std::vector<int> steps;
  // The call that clears the flag is not recorded, and the size check below stops a glide that
  // would never arrive.
  while (cursor_glide_active != 0) {
    const int before = mouse_x;
    glide_cursor_to(195, 200, 0);
    if (cursor_glide_active != 0) steps.push_back(mouse_x - before);
    ASSERT_LT(steps.size(), 100u);
  }
  // These 27 steps add up to 95, so the cursor is already on the point when a last call clears the
  // flag. After the first step 85 pixels are left, which gives 85 / 10 + 1 = 9.
  const std::vector<int> expected = {10, 9, 8, 7, 7, 6, 5, 5, 4, 4, 4, 3, 3, 3,
                                     2,  2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(mouse_x, 195);
  EXPECT_EQ(mouse_y, 200);
}

TEST_F(CursorGlideRun, OnArrivalTheSystemPointerIsMovedThere) {
  mouse_x = 40;
  mouse_y = 30;
  cursor_glide_active = 1;
  glide_cursor_to(40, 30, 0);
  EXPECT_EQ(cursor_glide_active, 0);
  // The pointer's move arrives as a message: the real mouse agrees with the game's cursor.
  mouse_x = mouse_y = 0;
  for (int i = 0; i < 4; ++i) pump_messages();
  EXPECT_EQ(mouse_x, 40);
  EXPECT_EQ(mouse_y, 30);
}

TEST_F(CursorGlideRun, BothCoordinatesMoveInOneStep) {
  mouse_x = 300;
  mouse_y = 100;
  cursor_glide_active = 1;
  // Each axis takes its own step: 40 / 10 + 1 = 5 to the left and 150 / 10 + 1 = 16 down.
  glide_cursor_to(260, 250, 0);
  EXPECT_EQ(mouse_x, 295);
  EXPECT_EQ(mouse_y, 116);
  EXPECT_EQ(cursor_glide_active, 1);
}

}  // namespace
