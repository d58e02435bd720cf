/*
 * Compares the scenario table with a story listing kept here as text, then looks at the same table
 * from other sides: how often an index occurs, where chosen steps lie, which steps are flagged and
 * what follows the last one. The listing is split at its blanks and a table row is turned into the
 * same kind of short token, so a mismatch prints as two tokens that can be read against the
 * listing. The tests only read the table and share no state, so their order does not matter.
 */
#include "story/scenario.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The story as its design lists it, seven steps a row: E an event scene, T a town, B a battle,
// then the index; an asterisk marks the steps before which the Korean edition offers a save.
constexpr const char* STORY =
    "E0 E1 E2 E3 E4 E5 B1 "
    "T0 E6 T1 T2 E7 T3 B2 "
    "E8 T4 E9 B3 E10 T5 T6 "
    "E11 E12 B4 B5* E13* B6 E14 "
    "T7 E15 E16 E17 B7 E18* B8 "
    "E19 T8 E20 T9 B9 E21 T10 "
    "E22 B10 E23 T11 E24 B11 E25* "
    "E26 E27 B12 E28 T12 E29 E30 "
    "B13 E31 T13 B14 E32* E33 B15 "
    "B16* E34* B17 E35 E36 T14 E37 "
    "B18 E38 T15 E39 T16 E40 B19 "
    "E41 E42 T17 E43 E44 B20 T18 "
    "E45 B21 B22* E46* B23 E47 E48* "
    "B24 B25* B26* B27* E49* B28 E50";

std::string step_text(const ScenarioStep& step) {
  const char* kinds = "ETB";
  // The kind is an index into "ETB", so a battle of index 5 with flag 1 becomes "B5*". A kind of 3
  // or more becomes a question mark, which no token of the listing contains, so the comparison
  // fails.
  std::string text(1, step.kind < 3 ? kinds[step.kind] : '?');
  text += std::to_string(step.index);
  if (step.flag == 1) text += '*';
  // A flag above 1 gets its own mark, or it would pass for an unflagged step.
  if (step.flag > 1) text += '?';
  return text;
}

TEST(Scenario, TheNinetyEightStepsAreTheStoryInItsOrder) {
  std::istringstream story(STORY);
  std::vector<std::string> expected{std::istream_iterator<std::string>(story), {}};
  // The loop below indexes the tokens by step, so a listing of another length has to end the test
  // here.
  ASSERT_EQ(expected.size(), static_cast<size_t>(SCENARIO_STEPS));
  for (int s = 0; s < SCENARIO_STEPS; ++s)
    EXPECT_EQ(step_text(scenario_steps[s]), expected[s]) << "step " << s;
}

TEST(Scenario, EveryEventTownAndBattleOccursExactlyOnce) {
  // Multisets keep duplicates; a plain set would merge them and hide a repeated step.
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
  // The size together with one hit for each index from 0 to 50 leaves no room for an index outside
  // that range.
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
  // Steps count from zero: the fourth row of the listing starts at step 21, which puts B5* at 24
  // and E13* at 25.
  EXPECT_EQ(flagged, (std::vector<int>{24, 25, 33, 48, 60, 63, 64, 86, 87, 90, 92, 93, 94, 95}));
  // The table holds one row more than SCENARIO_STEPS. Its zero kind equals that of an event, so by
  // content the row reads like step 0 and only its position marks the end.
  const ScenarioStep& end = scenario_steps[SCENARIO_STEPS];
  EXPECT_EQ(end.kind, 0);
  EXPECT_EQ(end.index, 0);
  EXPECT_EQ(end.flag, 0);
}

}  // namespace
