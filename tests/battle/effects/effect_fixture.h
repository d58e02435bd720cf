#pragma once
// The sample battle set up for the effects: the stage's hero as the caster and a goblin as the
// target on cells the test chooses, the sound bank open, and one action loaded as the game loads
// it: the hero's attack animation, the effect set of the kind from "magics.lfs", and the hit
// reaction after it.

#include <gtest/gtest.h>

#include <vector>

#include "battle/battle_state.h"
#include "battle/character_rules.h"
#include "battle/effect_library.h"
#include "battle/effects/effect_frame.h"
#include "battle/map_view/map_view_fixture.h"
#include "battle/map_view/range_shapes.h"
#include "battle/sprite_kinds.h"
#include "devices/application.h"
#include "devices/sound_bank.h"
#include "engine/actor.h"
#include "engine/map_files.h"
#include "engine/random.h"
#include "platform/display.h"
#include "platform/sound.h"

namespace effect_test {

inline constexpr int HERO = 1;  // the stage's party figure

class EffectTest : public map_view_test::SampleBattleTest {
 protected:
  void SetUp() override {
    SampleBattleTest::SetUp();
    app->create_sound_bank();
    reset_effect_frame_state();
    reset_effect_library_state();
    seed_random(7);
    last_damage = 0;
    target_count = 0;
    ASSERT_EQ(battle_status_table[HERO].side, SIDE_PARTY);
    for (int i = 1; i < actor_count; ++i)
      if (battle_status_table[i].side == SIDE_ENEMY) {
        goblin_ = i;
        break;
      }
    ASSERT_NE(goblin_, 0);
    // Every figure stands still, so that only the action animates.
    for (int i = 1; i < actor_count; ++i) stop_actor_animation(i, sprite_kind_count);
    platform::sound_clear_play_log();
  }
  void TearDown() override {
    release_sounds_from(0);
    delete app->sound_bank;
    app->sound_bank = nullptr;
    reset_effect_frame_state();
    SampleBattleTest::TearDown();
  }

  // Moves a figure to a cell (the occupancy grid follows).
  static void move_to(int actor, int x, int y) {
    ActorRecord& a = actor_table[actor];
    if (is_on_grid(a.cell_x, a.cell_y) && (occupancy_grid[cell_index(a.cell_x, a.cell_y)] & 0xFF) == actor)
      occupancy_grid[cell_index(a.cell_x, a.cell_y)] = 0;
    a.cell_x = a.prev_cell_x = static_cast<int16_t>(x);
    a.cell_y = a.prev_cell_y = static_cast<int16_t>(y);
    a.x = cell_positions[cell_index(x, y)].x;
    a.y = cell_positions[cell_index(x, y)].y;
    occupancy_grid[cell_index(x, y)] = static_cast<uint16_t>(actor);
  }

  // Loads the hero's attack block, the kind's effect set and the hit reaction as the next kinds
  // and starts the caster's animation: the base kind.
  uint16_t load_action(int caster, int effect_set) {
    const uint16_t base = sprite_kind_count;
    const char* file = kind_file_names[actor_table[caster].kind];
    kind_speed[sprite_kind_count] = 4;
    load_nfs_block(file, &next_effect_image_slot, 1, STAGE_LOAD_NEW);
    kind_speed[sprite_kind_count] = 4;
    if (effect_set >= 0) load_lfs_set32("magics.lfs", &next_effect_image_slot, effect_set);
    kind_speed[sprite_kind_count] = 4;
    load_nfs_block(file, &next_effect_image_slot, 2, STAGE_LOAD_NEW);
    start_actor_animation(caster, base);
    return base;
  }

  // Plays the effect code from the caster at the target; the frames it presented.
  uint64_t play(uint16_t code, int caster, int target, uint16_t command = 2) {
    const uint16_t set = code & 0x0FFF;
    const uint16_t base = load_action(caster, set);
    const uint64_t before = platform::display_present_count();
    play_action_effect(1, code, command, base, static_cast<uint16_t>(caster), static_cast<uint16_t>(target));
    const uint64_t frames = platform::display_present_count() - before;
    stop_actor_animation(caster, base);
    stop_actor_animation(target, base);
    return frames;
  }

  // The slots the effect played, in order.
  static std::vector<int> played_slots() {
    std::vector<int> slots;
    for (const platform::SoundPlay& p : platform::sound_play_log()) slots.push_back(p.slot);
    return slots;
  }

  std::vector<uint16_t> targets() const { return {target_list, target_list + target_count}; }

  int goblin_ = 0;
};

}  // namespace effect_test
