// The story from New Game to the title again with its real event scenes and its real battles,
// in-process and headless: the towns are left at once (they have their own tests), every battle
// is fought to its end with F6 on, and the story goes on after each. What the scenes and the
// battles before leave behind (maps, figures, image slots, the heroes' HP, levels and falls) is
// what each battle starts from.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "battle/battle_driver.h"
#include "battle/battle_state.h"
#include "battle/map_view/view_state.h"
#include "battle/stage_files.h"
#include "data/character_table.h"
#include "data/game_flow.h"
#include "devices/application.h"
#include "devices/cd_player.h"
#include "devices/sound_bank.h"
#include "edition.h"
#include "platform/platform.h"
#include "platform/script.h"
#include "story/event/event_player.h"
#include "story/save_files.h"
#include "story/scenario.h"
#include "story/story_driver.h"
#include "story/timed_screens.h"
#include "story/windows/save_screens.h"
#include "support/data_set.h"
#include "support/headless_platform.h"
#include "support/story_battle_player.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct BattleSeen {
  int battle;
  int step;
  int game_state;
  int won;
  bool computer;  // F6 had handed the party over
  int party_left;
};
std::vector<BattleSeen> battles_seen;
std::vector<int> towns_seen;

// A click now and then moves the scenes on (their boxes wait for one); a battle is played as the
// autoplay plays it.
struct Player {
  int step = -1;
  uint64_t step_start = 0;
  uint64_t next_click = 0;
  std::unique_ptr<test::StoryBattlePlayer> battles;
} player;

// A step that runs this long is stuck: the run ends as a script that ran out does.
constexpr uint64_t STUCK_FRAMES = 60 * 60 * 10;

void play() {
  const uint64_t tick = platform::script_tick();
  if (current_step != player.step) {
    player.step = current_step;
    player.step_start = tick;
  } else if (tick > player.step_start + STUCK_FRAMES) {
    ADD_FAILURE() << "step " << player.step << " gets nowhere";
    platform::exit_program(3);
  }
  if (player.battles->poll() || tick < player.next_click) return;
  player.next_click = tick + 40;
  test::queue_script("0 click 430 300\n");
}

void leave_town(int town, bool) {
  towns_seen.push_back(town);
  game_state = STATE_RUNNING;
  resumed_from_save = 0;
  game_state = STATE_NEXT_STEP;
}

void fight(int battle, bool resumed) {
  run_battle(battle, resumed);
  battles_seen.push_back({battle, current_step, game_state, battle_won, party_auto_control != 0, party_left});
}

// The Korean story's save offers are declined.
void decline_save(SaveScreen) { test::queue_script("3 click 430 300\n"); }

class StoryBattles : public test::GameDisplayTest {
 protected:
  void SetUp() override {
    test::GameDisplayTest::SetUp();
    app->create_cd_player();
    app->create_sound_bank();
    test::copy_data_set_root(dir_.path());
    for (const auto& e : fs::directory_iterator(test::data_set_dir()))
      if (e.is_directory()) fs::create_directory_symlink(e.path(), dir_.path() / e.path().filename());
    battles_seen.clear();
    towns_seen.clear();
    player = Player{};
    player.battles = std::make_unique<test::StoryBattlePlayer>(test::queue_script);
    town_step_runner = leave_town;
    battle_step_runner = fight;
    save_screen_open_hook = decline_save;
    platform::Settings s = platform::settings();
    s.max_idle_frames = 3000;
    platform::configure(s);
    // Something waits far ahead, so that a screen that only polls lets time run on.
    test::queue_script("1099511627776 wait\n");
    platform::set_poll_hook(play);
    ASSERT_TRUE(read_new_game_party());
    current_step = 0;
    game_state = STATE_RUNNING;
    resumed_from_save = 0;
    opening_skipped = 0;
  }
  void TearDown() override {
    platform::set_poll_hook(nullptr);
    reset_event_player_state();
    reset_story_driver_state();
    reset_timed_screens_state();
    save_screen_open_hook = nullptr;
    release_sounds_from(0);
    delete app->sound_bank;
    app->sound_bank = nullptr;
    character_table = initial_character_table;
    test::GameDisplayTest::TearDown();
  }
  test::TempDir dir_;
};

TEST_F(StoryBattles, EveryBattleOfTheStoryIsWonAndTheStoryGoesOnToTheTitle) {
  int code = -1;
  try {
    run_story_driver();
  } catch (const platform::ProgramExit& e) {
    code = e.code;
  }
  EXPECT_EQ(code, -1) << "3: the story waited for input nobody gave";
  EXPECT_EQ(game_state, STATE_TITLE);
  EXPECT_EQ(current_step, SCENARIO_STEPS);
  ASSERT_EQ(battles_seen.size(), static_cast<size_t>(BATTLE_COUNT));
  int step = 0;
  for (size_t i = 0; i < battles_seen.size(); ++i) {
    const BattleSeen& b = battles_seen[i];
    SCOPED_TRACE("battle " + std::to_string(b.battle));
    while (step < SCENARIO_STEPS && scenario_steps[step].kind != STEP_BATTLE) ++step;
    EXPECT_EQ(b.step, step);
    EXPECT_EQ(b.battle, scenario_steps[step].index);
    // The Korean stage load leaves the game state alone: after a town it stays the town's.
    if constexpr (kKoreanEdition)
      EXPECT_LT(b.game_state, STATE_TITLE);
    else
      EXPECT_EQ(b.game_state, STATE_RUNNING);
    EXPECT_EQ(b.won, 1);
    EXPECT_TRUE(b.computer);
    EXPECT_GE(b.party_left, 1);
    ++step;
  }
  EXPECT_EQ(towns_seen.size(), 19u);
}

}  // namespace
