// The choreographies at the edges: walls that stop rays, the map's corner, effect sets whose
// loop phase would hold their figures for ever, fewer free cells than drops, an image as wide as
// the screen, no drops at all, the brightness at its limit, and the 2 x 2 caster's anchor.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "battle/choreographies/cell_patterns.h"
#include "battle/effects/effect_fixture.h"
#include "battle/effects/effect_steps.h"
#include "data/options.h"
#include "engine/image_slots.h"

namespace {

using namespace effect_test;

class ChoreographyEdges : public EffectTest {
 protected:
  // The effect set `set` played as kind `code` (base: the hero's attack, unless `base_set` puts
  // a "magics.lfs" set there).
  uint64_t play_with(uint16_t code, int set, int caster, int target, int base_set = -1) {
    uint16_t base = sprite_kind_count;
    if (base_set >= 0) {
      kind_speed[sprite_kind_count] = 4;
      load_lfs_set32("magics.lfs", &next_effect_image_slot, base_set);
      kind_speed[sprite_kind_count] = 4;
      load_lfs_set32("magics.lfs", &next_effect_image_slot, set);
      start_actor_animation(caster, base);
    } else {
      base = load_action(caster, set);
    }
    const uint64_t before = platform::display_present_count();
    play_action_effect(1, code, 2, base, static_cast<uint16_t>(caster), static_cast<uint16_t>(target));
    const uint64_t frames = platform::display_present_count() - before;
    stop_actor_animation(caster, base);
    stop_actor_animation(target, base);
    return frames;
  }
};

TEST_F(ChoreographyEdges, EightRaysStopShowingAtTheirFirstWall) {
  move_to(HERO, 75, 63);
  move_to(goblin_, 78, 63);
  cell_attributes[cell_index(75, 61)].blocked = 1;
  const uint16_t first = actor_count;
  play_with(6, 6, HERO, goblin_);
  cell_attributes[cell_index(75, 61)].blocked = 0;
  // The figures stay in their slots after the kind: ring r, direction d at first + 8 (r - 1) + d;
  // direction 1 runs through (cx, cy - r).
  int shown[8] = {};
  for (int r = 0; r < 5; ++r)
    for (int d = 0; d < 8; ++d) shown[d] += actor_table[first + 8 * r + d].param == 1;
  EXPECT_EQ(shown[1], 1);
  for (int d : {0, 2, 3, 4, 5, 6, 7}) EXPECT_EQ(shown[d], 5) << d;
}

TEST_F(ChoreographyEdges, ARayThatStartsAgainstAWallShowsNothingButStillSoundsAndEnds) {
  // The wall along column 60.
  move_to(HERO, 61, 70);
  move_to(goblin_, 58, 70);
  for (uint16_t kind : {3, 28}) {
    SCOPED_TRACE(kind);
    const uint16_t before = actor_count;
    platform::sound_clear_play_log();
    play_with(kind, kind, HERO, goblin_);
    EXPECT_EQ(target_count, 0);
    EXPECT_EQ(played_slots(), std::vector<int>{EFFECT_SOUND_SLOT});
    EXPECT_EQ(actor_count, before);
  }
}

TEST_F(ChoreographyEdges, KindsAtTheMapsCornerNeverReachOffTheGrid) {
  // The sanitizers would stop any read of a cell past the grid.
  move_to(HERO, 1, 1);
  move_to(goblin_, 0, 0);
  for (uint16_t kind : {1, 2, 3, 6, 7, 9, 16, 21, 28, 34, 36}) {
    SCOPED_TRACE(kind);
    const uint16_t before = actor_count;
    play_with(kind, kind, HERO, goblin_);
    EXPECT_EQ(actor_count, before);
    std::memset(occupancy_grid, 0, sizeof occupancy_grid);
  }
}

TEST_F(ChoreographyEdges, FiguresOfALoopingSetAreLetGoAfterOnePass) {
  move_to(HERO, 75, 63);
  move_to(goblin_, 78, 63);
  // Set 2's figures loop while held; the release kinds and the bursts still end.
  for (uint16_t kind : {9, 28, 34, 36}) {
    SCOPED_TRACE(kind);
    const uint16_t before = actor_count;
    const uint64_t frames = play_with(kind, 2, HERO, goblin_, 2);
    EXPECT_GT(frames, 0u);
    EXPECT_LT(frames, 1000u);
    EXPECT_EQ(actor_count, before);
    std::memset(occupancy_grid, 0, sizeof occupancy_grid);
  }
}

TEST_F(ChoreographyEdges, DropsWaitOnlyForTheDropsThatFoundACell) {
  move_to(HERO, 75, 63);
  move_to(goblin_, 78, 63);
  std::vector<CellAttributes> saved(cell_attributes, cell_attributes + MAP_CELL_COUNT);
  for (CellAttributes& c : cell_attributes) c.blocked = 1;
  for (int x = 74; x <= 76; ++x) cell_attributes[cell_index(x, 66)].blocked = 0;
  struct Case {
    uint16_t kind;
    int drops;
  };
  for (const Case c : {Case{4, 15}, Case{4, 0}, Case{12, 0}, Case{33, 0}}) {
    SCOPED_TRACE(c.kind);
    effect_drop_count = static_cast<int16_t>(c.drops);
    effect_drop_step = 10;
    const uint16_t before = actor_count;
    platform::sound_clear_play_log();
    const uint64_t frames = play_with(c.kind, c.kind, HERO, goblin_);
    EXPECT_EQ(actor_count, before);
    if (c.kind == 4 && c.drops == 0) {
      EXPECT_EQ(frames, 4u + 1 + 3 + 6) << "no drop: the kind ends at once";
      EXPECT_TRUE(played_slots().empty());
    }
    if (c.kind == 4 && c.drops == 15) {
      // Three drops on the three free cells, each falling five times as with 15 drops.
      EXPECT_EQ(played_slots().size(), 3u * 5);
    }
  }
  std::copy(saved.begin(), saved.end(), cell_attributes);
}

TEST_F(ChoreographyEdges, ShadowsAsWideAsTheScreenStartAtItsEdge) {
  move_to(HERO, 75, 63);
  move_to(goblin_, 78, 63);
  for (uint16_t width : {640, 700}) {
    const uint16_t base = load_action(HERO, 31);
    const int slot = first_sprite_slot[base + 1];
    const uint16_t saved = image_width[slot];
    image_width[slot] = width;
    const uint16_t first = actor_count;
    play_action_effect(1, 31, 2, base, HERO, static_cast<uint16_t>(goblin_));
    image_width[slot] = saved;
    EXPECT_EQ(actor_table[first].x, 0);
    stop_actor_animation(HERO, base);
  }
}

TEST_F(ChoreographyEdges, LightningLeavesTheBrightnessAsThePlayerSetIt) {
  move_to(HERO, 75, 63);
  move_to(goblin_, 78, 63);
  for (int16_t level : {0, -50, 50, 15}) {
    brightness = level;
    play_with(5, 5, HERO, goblin_);
    EXPECT_EQ(brightness, level);
  }
  brightness = 0;
}

TEST_F(ChoreographyEdges, ALargeCasterTakesTheAnchorNextToItsTarget) {
  struct Case {
    int tx, ty;
    int ax, ay;
  };
  const Case cases[] = {
      {11, 10, 10, 10}, {11, 9, 10, 10},  {10, 9, 10, 10},   // its own anchor
      {9, 9, 9, 10},    {8, 9, 9, 10},    {8, 10, 9, 10},    // one column lower
      {8, 11, 9, 11},   {8, 12, 9, 11},   {9, 12, 9, 11},    // one column lower, one row up
      {10, 12, 10, 11}, {11, 12, 10, 11}, {11, 11, 10, 11},  // one row up
  };
  for (const Case& c : cases) {
    actor_table[HERO].cell_x = 10;
    actor_table[HERO].cell_y = 10;
    actor_table[goblin_].cell_x = static_cast<int16_t>(c.tx);
    actor_table[goblin_].cell_y = static_cast<int16_t>(c.ty);
    align_attacker_to_target(HERO, static_cast<uint16_t>(goblin_));
    EXPECT_EQ(actor_table[HERO].cell_x, c.ax) << c.tx << "," << c.ty;
    EXPECT_EQ(actor_table[HERO].cell_y, c.ay) << c.tx << "," << c.ty;
  }
}

}  // namespace
