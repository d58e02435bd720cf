// The town view's fixed tables: the slots of every pose, the idle animations, a person's steps
// on screen, the frames of a cell step and the facing toward a talk partner.
#include "story/town/town_view_tables.h"

#include <gtest/gtest.h>

#include "engine/map_geometry.h"

namespace {

// Walking has six frames for each facing and standing seven, so facing 8, frame 5 is 180 + 7 * 6 +
// 5 = 227. A person has 56 slots, seven for each facing: the standing picture, then six walking
// ones. Person 2 facing 3 thus stands at 486 + 2 * 7 and walks from the slot after it.
TEST(TownViewTables, EveryPoseHasItsSlot) {
  EXPECT_EQ(leader_walk_slot(1, 0), 180);
  EXPECT_EQ(leader_walk_slot(8, 5), 227);
  EXPECT_EQ(leader_stand_slot(1, 0), 228);
  EXPECT_EQ(leader_stand_slot(8, 6), 283);
  EXPECT_EQ(person_first_slot(1), 430);
  EXPECT_EQ(person_first_slot(19), 430 + 56 * 18);
  EXPECT_EQ(person_stand_slot(2, 3), 486 + 14);
  EXPECT_EQ(person_walk_slot(2, 3, 5), 486 + 14 + 6);
  EXPECT_EQ(standing_person_slot(1), 297);
  EXPECT_EQ(standing_person_slot(19), 423);
  const int16_t leader[12] = {0, 1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1};
  // The standing person goes to frame 3 and back to 0, then out to 6 and back to 4, where the
  // leader runs straight up to 6 and down again.
  const int16_t standing[12] = {0, 1, 2, 3, 2, 1, 0, 4, 5, 6, 5, 4};
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(leader_idle_frames[i], leader[i]) << i;
    EXPECT_EQ(standing_person_frames[i], standing[i]) << i;
  }
}

TEST(TownViewTables, APersonCrossesACellIn24FramesOnTheDiagonals) {
  for (int d = 1; d <= 8; ++d) {
    // Adds up the steps of 24 frames; small errors in single frames would show in the total.
    int x = 0, y = 0;
    for (int frame = 0; frame < 24; ++frame) {
      const ScreenStep s = person_screen_step(d, frame);
      x += s.x;
      y += s.y;
    }
    const CellStep pixels = step_pixel_offset(direction_step(d));
    // Odd directions must end exactly one cell away on the screen, or a person would drift from
    // the cell it stands on. For even ones the total must be zero.
    if (d % 2 == 1) {
      EXPECT_EQ(x, pixels.dx) << d;
      EXPECT_EQ(y, pixels.dy) << d;
      EXPECT_EQ(subcell_rule(d, PERSON_SUBCELL_PERIOD).frames, 24) << d;
      // The leader crosses the same cell in half the frames a person needs.
      EXPECT_EQ(subcell_rule(d, LEADER_SUBCELL_PERIOD).frames, 12) << d;
    } else {
      EXPECT_EQ(x, 0) << d;
      EXPECT_EQ(y, 0) << d;
    }
    const SubcellRule rule = subcell_rule(d, PERSON_SUBCELL_PERIOD);
    EXPECT_EQ(rule.cell_dx, direction_step(d).dx) << d;
    EXPECT_EQ(rule.cell_dy, direction_step(d).dy) << d;
  }
  struct Row {
    int direction;
    bool uses_x;
    int sign, frames;
  };
  // The even directions are not alike: 2 and 6 take 12 frames along y, 4 and 8 take 24 along x.
  const Row rows[] = {{2, false, -1, 12}, {4, true, 1, 24},  {6, false, 1, 12}, {8, true, -1, 24},
                      {1, false, -1, 24}, {3, true, -1, 24}, {5, false, 1, 24}, {7, true, 1, 24}};
  for (const Row& r : rows) {
    const SubcellRule rule = subcell_rule(r.direction, PERSON_SUBCELL_PERIOD);
    EXPECT_EQ(rule.uses_x, r.uses_x) << r.direction;
    EXPECT_EQ(rule.sign, r.sign) << r.direction;
    EXPECT_EQ(rule.frames, r.frames) << r.direction;
  }
  // Direction 0 means no step and must give no frames.
  EXPECT_EQ(subcell_rule(0, 12).frames, 0);
}

TEST(TownViewTables, TheLeaderFacesANeighbouringPartner) {
  struct Case {
    int dx, dy, facing;
  };
  // The differences are the leader's cell minus the partner's, so (0, 1) faces 1, whose step is
  // (0, -1). The same cell, or one two cells away, gives 0: no facing.
  const Case cases[] = {{-1, -1, 6}, {-1, 0, 7}, {-1, 1, 8}, {0, -1, 5}, {0, 1, 1}, {1, -1, 4},
                        {1, 0, 3},   {1, 1, 2},  {0, 0, 0},  {2, 0, 0},  {0, -2, 0}};
  for (const Case& c : cases) EXPECT_EQ(facing_toward_partner(c.dx, c.dy), c.facing) << c.dx << "," << c.dy;
  // Each facing is the step from the leader's cell to the partner's.
  for (int d = 1; d <= 8; ++d) {
    const CellStep s = direction_step(d);
    EXPECT_EQ(facing_toward_partner(-s.dx, -s.dy), d);
  }
}

}  // namespace
