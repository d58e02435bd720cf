// How a party leaves a town, what each door does, the talk-in-order count and the ring menu's
// places.
#include "data/town_rules.h"

#include <gtest/gtest.h>

#include <vector>

#include "story/town/ring_menu_layout.h"

namespace {

// Each row pairs a rule and its flag with an exit code. Code 2 leaves under rule 1, and under rule
// 3 once the flag is 1; code 3 leaves under rule 4. The other rows stay in town.
TEST(TownRules, ExitCellsLeaveByRule) {
  struct Case {
    uint8_t rule, flag;
    int exit_code;
    bool leaves;
  };
  const Case cases[] = {
      {1, 0, 2, true},  {1, 0, 3, false}, {1, 0, 1, false}, {2, 1, 2, false}, {3, 0, 2, false},
      {3, 1, 2, true},  {3, 1, 3, false}, {4, 0, 3, true},  {4, 0, 2, false}, {5, 1, 2, false},
      {6, 0, 2, false}, {6, 0, 3, false}, {1, 0, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(exit_cell_leaves(c.rule, c.flag, c.exit_code), c.leaves)
        << int(c.rule) << "/" << int(c.flag) << " on " << c.exit_code;
}

TEST(TownRules, DoorsActByKindRuleAndFlag) {
  using A = BuildingAction;
  struct Case {
    int kind;
    uint8_t rule, flag;
    A action;
  };
  const Case cases[] = {
      {0, 1, 0, A::shop},      {1, 4, 0, A::shop},    {3, 6, 0, A::shop},    {2, 5, 1, A::inn},
      {4, 1, 0, A::used_shop}, {5, 3, 0, A::leave},   {5, 1, 0, A::nothing}, {5, 2, 1, A::nothing},
      {6, 2, 1, A::leave},     {6, 2, 0, A::nothing}, {6, 3, 1, A::nothing}, {7, 1, 0, A::nothing},
      {-1, 1, 0, A::nothing},
  };
  for (const Case& c : cases)
    EXPECT_EQ(building_action(c.kind, c.rule, c.flag), c.action)
        << c.kind << " " << int(c.rule) << "/" << int(c.flag);
}

TEST(TownRules, TalksCountOnlyInOrder) {
  struct Case {
    std::vector<int> talks;
    bool leaves;  // after the last talk
  };
  // A talk out of turn clears the marks and is not counted itself. In 1 2 1 2 3 4 the second 1
  // clears them, so the 2 after it has no 1 before it and the order is never completed.
  const Case cases[] = {
      {{1, 2, 3, 4}, true}, {{1, 2, 1, 2, 3, 4}, false},   {{2, 1, 2, 3, 4}, true}, {{1, 2, 5, 3, 4}, false},
      {{1, 3}, false},      {{1, 2, 5, 1, 2, 3, 4}, true}, {{4, 3, 2, 1}, false},
  };
  for (const Case& c : cases) {
    uint8_t marks[4] = {};
    bool left = false;
    for (int p : c.talks) left = note_talk_in_order(marks, p);
    EXPECT_EQ(left, c.leaves) << ::testing::PrintToString(c.talks);
  }
  // Person p is marked at index p - 1, so talk 3 after 1 and 2 sets marks[2].
  uint8_t marks[4] = {1, 1, 0, 0};
  note_talk_in_order(marks, 3);
  EXPECT_EQ(marks[2], 1);
  note_talk_in_order(marks, 2);  // a second talk starts the count again
  EXPECT_EQ(marks[0] + marks[1] + marks[2] + marks[3], 0);
}

TEST(RingMenuLayout, IconsAreChosenByTheirBoxes) {
  struct Case {
    int x, y, icon;
  };
  // Boxes are 31 pixels wide and high, edges included, and start 39 apart: icon 0 covers y 46 to
  // 76, icon 1 starts at 85, and y 77 falls in the gap.
  const Case cases[] = {{555, 46, 0},  {585, 76, 0},   {586, 76, -1}, {570, 77, -1},
                        {570, 85, 1},  {554, 130, -1}, {570, 154, 2}, {570, 163, 3},
                        {570, 232, 4}, {570, 241, 5},  {585, 271, 5}, {570, 272, -1}};
  for (const Case& c : cases) EXPECT_EQ(ring_icon_at(c.x, c.y), c.icon) << c.x << "," << c.y;
  // A move covers an eighth of the distance, rounded down, but at least one pixel: 442 / 8 gives
  // 55, while 2 / 8 gives 0 and still moves from 40 to 39.
  EXPECT_EQ(ring_icon_move(480, 38), 480 - 55);
  EXPECT_EQ(ring_icon_move(40, 38), 39);
  EXPECT_EQ(ring_icon_move(38, 38), 38);
  EXPECT_EQ(ring_icon_move(0, 551), 68);
  for (int k = 0; k < RING_ICONS; ++k) {
    EXPECT_EQ(ring_icon_closed_x[k], 100 * k);
    EXPECT_EQ(ring_icon_open_y[k], 38 + 39 * k);
  }
}

}  // namespace
