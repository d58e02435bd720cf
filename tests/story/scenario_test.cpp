#include "story/scenario.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

TEST(Scenario, EveryEventTownAndBattleOccursExactlyOnce) {
  std::multiset<int> events, towns, battles;
  for (int s = 0; s < SCENARIO_STEPS; ++s) {
    const ScenarioStep& step = scenario_steps[s];
    switch (step.kind) {
      case STEP_EVENT:
        events.insert(step.index);
        break;
      case STEP_TOWN:
        towns.insert(step.index);
        break;
      case STEP_BATTLE:
        battles.insert(step.index);
        break;
      default:
        FAIL() << "step " << s << " has kind " << int(step.kind);
    }
  }
  ASSERT_EQ(events.size(), 51u);
  ASSERT_EQ(towns.size(), 19u);
  ASSERT_EQ(battles.size(), 28u);
  for (int e = 0; e <= 50; ++e) EXPECT_EQ(events.count(e), 1u) << "event " << e;
  for (int t = 0; t <= 18; ++t) EXPECT_EQ(towns.count(t), 1u) << "town " << t;
  for (int b = 1; b <= 28; ++b) EXPECT_EQ(battles.count(b), 1u) << "battle " << b;
}

TEST(Scenario, TheLandmarksAreWhereTheStoryNeedsThem) {
  struct Case {
    int step;
    StepKind kind;
    int index;
  };
  const Case cases[] = {
      {0, STEP_EVENT, 0},   {5, STEP_EVENT, 5},    {6, STEP_BATTLE, 1},
      {7, STEP_TOWN, 0},    {29, STEP_EVENT, 15},  {77, STEP_EVENT, 41},
      {89, STEP_EVENT, 47}, {96, STEP_BATTLE, 28}, {97, STEP_EVENT, 50},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scenario_steps[c.step].kind, c.kind) << c.step;
    EXPECT_EQ(scenario_steps[c.step].index, c.index) << c.step;
  }
  EXPECT_EQ(FIRST_BATTLE_STEP, 6);
}

TEST(Scenario, FourteenStepsAreFlaggedAndTheRowAfterTheLastIsZero) {
  std::vector<int> flagged;
  for (int s = 0; s < SCENARIO_STEPS; ++s)
    if (scenario_steps[s].flag == 1) flagged.push_back(s);
  EXPECT_EQ(flagged, (std::vector<int>{24, 25, 33, 48, 60, 63, 64, 86, 87, 90, 92, 93, 94, 95}));
  const ScenarioStep& end = scenario_steps[SCENARIO_STEPS];
  EXPECT_EQ(end.kind, 0);
  EXPECT_EQ(end.index, 0);
  EXPECT_EQ(end.flag, 0);
}

}  // namespace
