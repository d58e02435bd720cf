// Every cell-pattern and scattered choreography played on the sample battle from the data set's
// effect sets: how many frames it takes, the sound slots it plays, whom it lists as hit, and
// the battle left as it was (no figure left over, the camera where it was, the caster released).

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "battle/choreographies/cell_patterns.h"
#include "battle/choreographies/scattered.h"
#include "battle/effects/effect_fixture.h"
#include "battle/effects/effect_steps.h"
#include "data/options.h"
#include "engine/camera.h"
#include "engine/palette.h"

namespace {

using namespace effect_test;

class CellAndScatteredKinds : public EffectTest {};

// Plays on slots 3, 4, ... in turn, `cycle` slots, `count` plays.
std::vector<int> cycling(int cycle, int count) {
  std::vector<int> slots;
  for (int i = 0; i < count; ++i) slots.push_back(EFFECT_SOUND_SLOT + i % cycle);
  return slots;
}

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct KindCase {
  uint16_t kind;
  uint64_t frames;
  std::vector<int> slots;  // the slots played, in order
  bool loops_first;        // the first sound played loops
  bool loops_last;         // the last sound played loops (goes on after the effect)
  bool lists_goblin;       // target_list is the goblin alone afterwards (else as the caller left it)
};

// The hero on (75, 63) casting, the goblin three cells down the x axis, the camera over them,
// 15 drops of step 10 for the rain. The hero's attack reaches its action frame on the 4th frame
// and ends 4 frames after it resumes; 6 frames follow every action.
const std::vector<KindCase>& kind_cases() {
  static const std::vector<KindCase> cases = {
      {1, 52, {3}, false, false, true},
      // 48 ring figures: 49 frames in, 50 held, 49 out.
      {2, 4 + 148 + 1 + 4 + 6, {3}, true, true, false},
      // Five figures down the ray, two frames each way, 50 held.
      {3, 4 + 74 + 1 + 3 + 6, {3}, true, true, true},
      // 15 drops falling five times each: 75 landings.
      {4, 255, cycling(5, 75), false, false, false},
      {5, 184, std::vector<int>{3} + cycling(5, 13), false, false, false},
      // Five rings of 2 frames, 30 held steps of 2, five rings out.
      {6, 4 + 80 + 4 + 6, {3}, true, true, false},
      {7, 4 + 70 + 1 + 3 + 6, {3}, true, true, true},
      {9, 253, cycling(3, 6), false, false, false},
      {12, 4 + 430 + 1 + 3 + 6, {3, 3}, true, true, false},
      {16, 65, {3}, false, false, false},
      {21, 58, {3, 3}, false, false, true},
      {28, 39, {3}, false, false, true},
      {31, 4 + 230 + 1 + 3 + 6, {3}, true, true, false},
      {33, 4 + 430 + 1 + 3 + 6, cycling(5, 664) + std::vector<int>{3}, false, true, false},
      {34, 39, {3}, false, false, true},
      {36, 38, {3}, false, false, false},
  };
  return cases;
}

TEST_F(CellAndScatteredKinds, EveryKindPlaysItsFramesAndSoundsAndLeavesTheBattleAsItWas) {
  for (const KindCase& c : kind_cases()) {
    SCOPED_TRACE(c.kind);
    move_to(HERO, 75, 63);
    move_to(goblin_, 78, 63);
    actor_table[HERO].facing = 7;
    effect_drop_count = 15;
    effect_drop_step = 10;
    target_count = 0;
    seed_random(11);
    const int16_t cx = camera_x, cy = camera_y;
    const uint16_t before = actor_count;
    const int16_t brightness_before = brightness;
    platform::sound_clear_play_log();
    EXPECT_EQ(play(c.kind, HERO, goblin_), c.frames);
    EXPECT_EQ(played_slots(), c.slots);
    const std::vector<platform::SoundPlay> plays = platform::sound_play_log();
    ASSERT_FALSE(plays.empty());
    EXPECT_EQ(plays.front().looping, c.loops_first);
    EXPECT_EQ(plays.back().looping, c.loops_last);
    if (c.lists_goblin) {
      EXPECT_EQ(targets(), std::vector<uint16_t>{static_cast<uint16_t>(goblin_)});
    }
    // The view as it was: no figure left, the camera still, the two figures on their cells, the
    // caster's animation over, the option unchanged.
    EXPECT_EQ(actor_count, before);
    EXPECT_EQ(camera_x, cx);
    EXPECT_EQ(camera_y, cy);
    EXPECT_EQ(actor_table[HERO].cell_x, 75);
    EXPECT_EQ(actor_table[goblin_].cell_x, 78);
    EXPECT_EQ(brightness, brightness_before);
    // The burst kinds clear the grid; the map view would mark it again.
    std::memset(occupancy_grid, 0, sizeof occupancy_grid);
    occupancy_grid[cell_index(75, 63)] = HERO;
    occupancy_grid[cell_index(78, 63)] = static_cast<uint16_t>(goblin_);
  }
}

}  // namespace
