// The battles of the story fought to their end with F6 on, the computer playing the whole party,
// headless, one after another as the story brings them: the heroes of a new game, their HP, MP,
// experience, levels and falls carried from battle to battle, and the final promotion where the
// story gives it. No inn heals between them, so this is the hardest road the story can take.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "battle/ai/ai_plan.h"
#include "battle/battle_driver.h"
#include "battle/battle_hooks.h"
#include "battle/battle_state.h"
#include "battle/character_rules.h"
#include "battle/map_view/map_view.h"
#include "battle/map_view/view_state.h"
#include "battle/sprite_kinds.h"
#include "battle/stage_files.h"
#include "data/character_table.h"
#include "data/game_flow.h"
#include "data/options.h"
#include "engine/actor.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "story/save_files.h"
#include "story/scenario.h"
#include "story/story_driver.h"
#include "support/data_set.h"
#include "support/headless_platform.h"
#include "support/temp_dir.h"

namespace {

// F6 goes down at once and stays down a while: the first function-key poll of the battle map
// takes it (the stage load has just cleared it), whatever the intro shows meanwhile. Then a
// click every 40 frames, by turns on the stat-point window's random split and on its OK: the
// one ends a speech or the battle number's stay, the pair spreads a level-up's points.
std::string centre_of(StatPointButton button) {
  const StatButtonArea& a = STAT_BUTTON_AREAS[button];
  return std::to_string(a.x + a.width / 2) + " " + std::to_string(a.y + a.height / 2);
}
std::string f6_script() {
  std::string s = "10 key F6 down\n1000 key F6 up\n";
  for (int i = 0; i < 2000; ++i)
    s += "+40 click " + centre_of(STAT_BUTTON_RANDOM) + "\n+40 click " + centre_of(STAT_BUTTON_OK) + "\n";
  return s;
}

int party_levels() {
  int sum = 0;
  for (int row = 0; row < HERO_ROWS; ++row) sum += character_table[static_cast<size_t>(row)].lv;
  return sum;
}

uint32_t party_experience() {
  uint32_t sum = 0;
  for (int row = 0; row < HERO_ROWS; ++row) sum += character_table[static_cast<size_t>(row)].ex;
  return sum;
}

// The data set in a folder of its own, on the headless display, with a new game's party.
// The parameter shifts the clock before each battle (battles seed from it), so that each run
// draws its own dice.
class StoryBattlesTest : public test::GameDisplayTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    test::GameDisplayTest::SetUp();
    dir_ = std::make_unique<test::TempDir>();
    test::copy_data_set_root(dir_->path());
    std::filesystem::create_directory_symlink(std::filesystem::path(test::data_set_dir()) / "map",
                                              dir_->path() / "map");
    reset_map_view_modules();
    reset_image_slots_state();
    reset_sprite_kinds_state();
    reset_battle_hooks_state();
    reset_battle_state();
    reset_battle_driver_state();
    reset_ai_plan_state();
    create_map_surface_and_masks();
    ASSERT_TRUE(read_new_game_party());
    game_state = STATE_RUNNING;
    resumed_from_save = 0;
    effects_off = 0;
    platform::Settings s = platform::settings();
    s.max_idle_frames = 600;
    platform::configure(s);
  }
  void TearDown() override {
    reset_battle_hooks_state();
    reset_image_slots_state();
    reset_sprite_kinds_state();
    reset_map_view_modules();
    reset_battle_state();
    reset_battle_driver_state();
    reset_ai_plan_state();
    character_table = initial_character_table;
    game_state = STATE_RUNNING;
    resumed_from_save = 0;
    dir_.reset();
    test::GameDisplayTest::TearDown();
  }
  std::unique_ptr<test::TempDir> dir_;
};

TEST_P(StoryBattlesTest, EveryBattleOfTheStoryIsWonInTurnWithTheComputerPlayingTheParty) {
  const int levels_at_start = party_levels();
  const uint32_t experience_at_start = party_experience();
  int battles = 0;
  for (int step = 0; step < SCENARIO_STEPS; ++step) {
    const ScenarioStep& s = scenario_steps[step];
    if (s.kind == STEP_EVENT && s.index == 47) promote_heroes_to_final_class();
    if (s.kind != STEP_BATTLE) continue;
    SCOPED_TRACE("step " + std::to_string(step) + ", battle " + std::to_string(s.index));
    platform::sleep_ms(static_cast<uint32_t>(GetParam() * (step + 1)));
    test::run_script(f6_script());
    reset_battle_driver_state();
    int code = -1;
    try {
      run_battle(s.index, false);
    } catch (const platform::ProgramExit& e) {
      code = e.code;
    }
    ASSERT_EQ(code, -1) << "the battle ended the program (3: it waited for input nobody gave)";
    ASSERT_EQ(game_state, STATE_RUNNING) << "2: the battle was lost";
    ASSERT_EQ(battle_won, 1);
    EXPECT_EQ(resumed_from_save, 0);
    EXPECT_EQ(party_auto_control, 1) << "F6 handed the party to the computer";
    EXPECT_EQ(battle_number, s.index);
    EXPECT_GE(battle_rounds, 1u);
    EXPECT_GE(party_left, 1);
    ++battles;
  }
  EXPECT_EQ(battles, BATTLE_COUNT);
  EXPECT_GT(party_experience(), experience_at_start) << "the heroes earned by their blows";
  EXPECT_GT(party_levels(), levels_at_start) << "levels were gained, their stat points spread";
}

INSTANTIATE_TEST_SUITE_P(TwoDrawsOfTheDice, StoryBattlesTest, ::testing::Values(0, 37));

}  // namespace
