// The effect frame on the sample battle: the caster's animation runs to its action frame and the
// kind of the effect code plays there, codes without a kind play the default kind, the figures a
// kind made are gone afterwards, and the visible-cell list with its random picks.

#include "battle/effects/effect_frame.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "battle/choreographies/cell_patterns.h"
#include "battle/choreographies/figure_screen.h"
#include "battle/choreographies/grey_outs.h"
#include "battle/choreographies/scattered.h"
#include "battle/effects/effect_fixture.h"
#include "battle/effects/effect_steps.h"
#include "battle/effects/kind_table.h"
#include "engine/camera.h"

namespace {

using namespace effect_test;

class EffectFrame : public EffectTest {};

// The goblin attacks and the hero is the target here. With damage set, commands 0 and 1 add the
// hit reaction, which makes 4 + 3 * 4 + 6 = 22 frames, while command 2 takes 2 * 4 + 6 = 14.
TEST_F(EffectFrame, AHurtTargetPlaysTheEffectKindWithItsSoundUnlessTheActionIsMagic) {
  move_to(HERO, 75, 63);
  move_to(goblin_, 76, 63);
  last_damage = 12;
  struct Case {
    uint16_t command;
    bool reacts;
  };
  for (const Case c : {Case{0, true}, Case{1, true}, Case{2, false}}) {
    SCOPED_TRACE(c.command);
    platform::sound_clear_play_log();
    const uint16_t base = load_action(goblin_, 0);
    const uint64_t before = platform::display_present_count();
    play_action_effect(1, 0, c.command, base, static_cast<uint16_t>(goblin_), HERO);
    // The attack's two frames at speed 4; the reaction's three frames from the action frame on
    // outlast it. Then six map-view frames. The goblin's attack has no sound.
    EXPECT_EQ(platform::display_present_count() - before, (c.reacts ? 4u + 3 * 4 : 2u * 4) + 6);
    EXPECT_EQ(played_slots(), c.reacts ? std::vector<int>{EFFECT_SOUND_SLOT + 1} : std::vector<int>{});
    // Both figures may be showing kinds from this load, so both are stopped at the same base
    // before the next case loads its own.
    stop_actor_animation(goblin_, base);
    stop_actor_animation(HERO, base);
  }
}

TEST_F(EffectFrame, CodesWithoutAKindOfTheirOwnPlayTheDefaultKind) {
  move_to(HERO, 75, 63);
  move_to(goblin_, 76, 63);
  last_damage = 3;
  // 17 and 30 lie inside the table but hold the default kind; 38 is the first number past its end,
  // and 0x0FFF is the highest that the low twelve bits can give.
  for (uint16_t code : {17, 30, 38, 40, 0x0FFF}) EXPECT_EQ(kind_procedure(code), &play_default_kind) << code;
  EXPECT_EQ(kind_procedure(0x8000 | 17), &play_default_kind);
  const uint16_t before = actor_count;
  // This length is the yardstick for the loop below. Code 17 also loads set 17 in place of set 0,
  // and must still take the same number of frames.
  const uint64_t frames0 = play(0, HERO, goblin_, 0);
  for (uint16_t code : {17, 40}) {
    EXPECT_EQ(play(code == 40 ? 0 : code, HERO, goblin_, 0), frames0) << code;
    EXPECT_EQ(actor_count, before);
  }
}

// A procedure's position in this list is its kind number, so an entry put in the middle would
// shift all those after it. Only function pointers are compared, so no battle is set up.
TEST(EffectKindTable, EveryKindPlaysItsChoreography) {
  const KindProcedure expected[EFFECT_KIND_COUNT] = {
      play_default_kind,
      play_projectile,
      play_square_rings,
      play_ray,
      play_rain,
      play_lightning,
      play_eight_rays,
      play_three_lane_beam,
      play_view_picture,
      play_caster_bursts,
      play_view_picture,
      play_caster_underlay,
      play_cell_bursts,
      play_five_pictures,
      play_single_figure,
      play_flying_picture,
      play_slow_bolt,
      play_default_kind,
      play_ten_on_target,
      play_ten_waves,
      play_ten_waves,
      play_two_projectiles,
      play_grey_picture,
      play_grey_bursts,
      play_grey_quake,
      play_single_figure,
      play_fanned_figures,
      play_eight_around,
      play_action_ray,
      play_grey_bursts,
      play_default_kind,
      play_shadows,
      play_screen_picture_twice,
      play_sounding_bursts,
      play_action_axes,
      play_four_pounders,
      play_action_beam,
      play_screen_shake,
  };
  for (uint16_t kind = 0; kind < EFFECT_KIND_COUNT; ++kind) {
    EXPECT_EQ(kind_procedure(kind), expected[kind]) << kind;
    // Flags in the top bits must not change the choice: kind 5 is also asked for as 0xC005.
    EXPECT_EQ(kind_procedure(static_cast<uint16_t>(kind | 0x8000 | 0x4000)), expected[kind])
        << "high bits " << kind;
  }
}

TEST_F(EffectFrame, ACasterThatNeverReachesItsActionFrameShowsNoEffectAndStillReturns) {
  move_to(HERO, 75, 63);
  move_to(goblin_, 76, 63);
  last_damage = 9;
  const uint16_t base = load_action(HERO, 0);
  // The attack has only two frames, so frame 255 is never reached. Damage 9 with command 0 would
  // otherwise make the goblin react, so its idle state below shows that the effect was skipped.
  actor_sprite_table[HERO].action_frame = 255;
  const uint64_t before = platform::display_present_count();
  play_action_effect(1, 0, 0, base, HERO, static_cast<uint16_t>(goblin_));
  EXPECT_EQ(int{actor_sprite_table[static_cast<size_t>(goblin_)].anim_state}, 0) << "no hit reaction";
  // The two frames of the attack at speed 4, then six map-view frames.
  EXPECT_EQ(platform::display_present_count() - before, 2u * 4 + EFFECT_TAIL_FRAMES);
}

// Mode 0 leaves out blocked cells and mode 1 keeps them. The list is ordered by x and then by y,
// which lets the test walk the grid the same way and compare entry by entry.
TEST_F(EffectFrame, TheVisibleCellListHoldsTheCellsStrictlyInsideTheView) {
  for (int mode : {0, 1}) {
    build_visible_cell_list(mode);
    ASSERT_GT(visible_cell_count, 100);
    ASSERT_LE(visible_cell_count, VISIBLE_CELL_CAPACITY);
    int expected = 0;
    for (int x = 0; x < MAP_CELLS; ++x)
      for (int y = 0; y < MAP_CELLS; ++y) {
        const CellPosition p = cell_positions[cell_index(x, y)];
        // The edges themselves do not count: with camera_x at 100, a cell needs an x from 101 to
        // 739.
        const bool inside = p.x > camera_x && p.x < camera_x + 640 && p.y > camera_y && p.y < camera_y + 480;
        if (inside && (mode == 1 || cell_attributes[cell_index(x, y)].blocked == 0)) {
          // This has to stop the test before an entry past the end of the list is read.
          ASSERT_LT(expected, visible_cell_count);
          EXPECT_EQ(visible_cells[expected].x, x);
          EXPECT_EQ(visible_cells[expected].y, y);
          EXPECT_EQ(visible_cells[expected].taken, 0);
          ++expected;
        }
      }
    EXPECT_EQ(expected, visible_cell_count) << mode;
  }
}

// A pick is an index into visible_cells, and the cell stays taken until it is freed. As many picks
// as there are cells must therefore hit each index exactly once, whatever the random order.
TEST_F(EffectFrame, RandomPicksTakeEveryFreeCellOnceAndThenNone) {
  build_visible_cell_list(0);
  const int n = visible_cell_count;
  std::vector<int> seen(static_cast<size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    const int pick = take_random_visible_cell();
    ASSERT_GE(pick, 0);
    ++seen[static_cast<size_t>(pick)];
  }
  EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int s) { return s == 1; }));
  EXPECT_EQ(take_random_visible_cell(), -1) << "a full list places nothing";
  // Index 5 is now the only free one, so the random pick has just one possible result.
  free_visible_cell(5);
  EXPECT_EQ(take_random_visible_cell(), 5);
  visible_cell_count = 0;
  EXPECT_EQ(take_random_visible_cell(), -1) << "an empty list places nothing";
}

// With both arguments equal there is no figure to wait for, yet one frame is still presented, so
// even an empty wait adds a frame to an effect's length.
TEST_F(EffectFrame, WaitingForIdleFiguresDrawsOneFrame) {
  const uint64_t before = platform::display_present_count();
  wait_for_effect_actors(actor_count, actor_count);
  EXPECT_EQ(platform::display_present_count() - before, 1u);
}

TEST_F(EffectFrame, SoundsThatAreNoneOrPastThePackLoadNothing) {
  EXPECT_EQ(load_sound_into(EFFECT_SOUND_SLOT, 20), 1);
  // This goes into the slot that sound 20 has just filled. The slot must end up empty, or a kind
  // without a sound would play the one loaded before it.
  EXPECT_EQ(load_sound_into(EFFECT_SOUND_SLOT, NO_EFFECT_SOUND), 0);
  EXPECT_EQ(load_sound_into(EFFECT_SOUND_SLOT + 1, 78), 0);
  EXPECT_EQ(load_sound_into(EFFECT_SOUND_SLOT + 2, 5000), 0);
  platform::sound_clear_play_log();
  for (int slot = EFFECT_SOUND_SLOT; slot < EFFECT_SOUND_SLOT + 3; ++slot) play_sound_effect(slot, 0);
  EXPECT_TRUE(played_slots().empty()) << "the slot a kind without a sound loads is empty";
}

TEST_F(EffectFrame, FiguresPastTheTableAreNotCreated) {
  const EffectCall call{1, 2, 2, 0, HERO, HERO};
  const uint16_t before = actor_count;
  // Raising the count leaves a single free place without creating figures: the first call gets the
  // last index, and the second gets -1 and must leave the count at the maximum.
  actor_count = ACTOR_COUNT_MAX - 1;
  EXPECT_EQ(add_figure_on_cell(call, 0, 75, 63, 4, 1, 0), ACTOR_COUNT_MAX - 1);
  EXPECT_EQ(add_figure_on_cell(call, 0, 75, 63, 4, 1, 0), -1);
  EXPECT_EQ(actor_count, ACTOR_COUNT_MAX);
  // The count goes back first, since with a full table the next call would return -1 whatever its
  // kind.
  actor_count = before;
  EXPECT_EQ(add_figure_on_cell(call, SPRITE_KIND_MAX, 75, 63, 4, 1, 0), -1) << "a kind past the table";
  EXPECT_EQ(actor_count, before);
}

}  // namespace
