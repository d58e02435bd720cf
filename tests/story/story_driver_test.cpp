// The story driver walked with the stand-in step runners: every step in order, the money rules,
// the opening skip, the battle menu's town load, the ending and the slideshow.

#include "story/story_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/bags.h"
#include "data/character_table.h"
#include "data/game_flow.h"
#include "devices/application.h"
#include "devices/cd_player.h"
#include "devices/sound_bank.h"
#include "edition.h"
#include "story/event/event_player.h"
#include "story/party_block.h"
#include "story/scenario.h"
#include "story/timed_screens.h"
#include "story/windows/save_screens.h"
#include "support/data_set.h"
#include "support/headless_platform.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// What the stand-ins saw, one entry per step run: its kind, index, resumed flag and the money
// and step when it started.
struct StepSeen {
  int kind;
  int index;
  bool resumed;
  uint32_t money;
  int step;
};

std::vector<StepSeen> steps_seen;
std::vector<std::string> movies_seen;
std::vector<std::string> pictures_seen;
// Extra actions of a test at the start of a step (null: none).
void (*on_event)(int event) = nullptr;
void (*on_battle)(int battle) = nullptr;

void note_event(int event) {
  steps_seen.push_back({STEP_EVENT, event, false, money, current_step});
  if (on_event != nullptr) on_event(event);
}
// The driver's own walk is tested here: a town step is left at once and a battle is won at once
// (the town loop and the battle have their own tests).
void note_town(int town, bool resumed) {
  game_state = STATE_RUNNING;
  resumed_from_save = 0;
  steps_seen.push_back({STEP_TOWN, town, resumed, money, current_step});
  if (game_state == STATE_RUNNING) game_state = STATE_NEXT_STEP;
}
void note_battle(int battle, bool resumed) {
  game_state = STATE_RUNNING;  // as every stage load does
  steps_seen.push_back({STEP_BATTLE, battle, resumed, money, current_step});
  if (on_battle != nullptr) on_battle(battle);
}
std::vector<int> save_screens_before;
// The story save screen opens for real; it is left with Cancel at once.
void note_save_screen(SaveScreen screen) {
  EXPECT_EQ(screen, SCREEN_STORY_SAVE);
  save_screens_before.push_back(current_step);
  test::run_script("+2 click 430 300\n");
}
void note_movie(const char* path) { movies_seen.emplace_back(path); }
void note_picture(const char* file, int picture) {
  pictures_seen.push_back(file + std::string(":") + std::to_string(picture));
}

class StoryDriver : public test::GameDisplayTest {
 protected:
  void SetUp() override {
    test::GameDisplayTest::SetUp();
    app->create_cd_player();
    app->create_sound_bank();
    // The driver's screens open their files in the current folder, the data set's.
    test::copy_data_set_root(dir_.path());
    fs::create_directories(dir_.path() / "tdata");
    fs::copy_file(fs::path(test::data_set_dir()) / "tdata/saveload.spr", dir_.path() / "tdata/saveload.spr");
    steps_seen.clear();
    movies_seen.clear();
    pictures_seen.clear();
    on_event = nullptr;
    on_battle = nullptr;
    event_scene_hook = note_event;
    town_step_runner = note_town;
    battle_step_runner = note_battle;
    save_screen_open_hook = note_save_screen;
    save_screens_before.clear();
    story_movie_hook = note_movie;
    timed_picture_hook = note_picture;
    reset_party_tables();
    current_step = 0;
    money = 0;
    game_state = STATE_RUNNING;
    resumed_from_save = 0;
    opening_skipped = 0;
  }
  void TearDown() override {
    reset_event_player_state();
    reset_story_driver_state();
    reset_timed_screens_state();
    save_screen_open_hook = nullptr;
    release_sounds_from(0);
    delete app->sound_bank;
    app->sound_bank = nullptr;
    test::GameDisplayTest::TearDown();
  }
  test::TempDir dir_;
};

// The first step seen with this kind and index, or null.
const StepSeen* find_step(int kind, int index) {
  for (const StepSeen& s : steps_seen)
    if (s.kind == kind && s.index == index) return &s;
  return nullptr;
}

TEST_F(StoryDriver, WalksAllNinetyEightStepsThenTheEndingMovieAndTenSlideshowPictures) {
  run_story_driver();

  ASSERT_EQ(steps_seen.size(), static_cast<size_t>(SCENARIO_STEPS));
  for (int i = 0; i < SCENARIO_STEPS; ++i) {
    EXPECT_EQ(steps_seen[i].kind, scenario_steps[i].kind) << "step " << i;
    EXPECT_EQ(steps_seen[i].index, scenario_steps[i].index) << "step " << i;
    EXPECT_EQ(steps_seen[i].step, i);
  }
  EXPECT_EQ(game_state, STATE_TITLE);
  EXPECT_EQ(current_step, SCENARIO_STEPS);
  ASSERT_EQ(movies_seen.size(), 1u);
  EXPECT_EQ(movies_seen[0], kKoreanEdition ? "endding.avi" : "ending.avi");
  std::vector<std::string> staff;
  for (int i = 0; i < 10; ++i) staff.push_back("talvstep.spr:" + std::to_string(i));
  EXPECT_EQ(pictures_seen, staff);
  EXPECT_EQ(cd_track_pair[0], 3) << "the slideshow's track";
}

TEST_F(StoryDriver, TheKoreanEditionOffersASaveBeforeEachFlaggedStep) {
  run_story_driver();
  if constexpr (kKoreanEdition) {
    EXPECT_EQ(save_screens_before,
              (std::vector<int>{24, 25, 33, 48, 60, 63, 64, 86, 87, 90, 92, 93, 94, 95}));
  } else {
    EXPECT_TRUE(save_screens_before.empty()) << "the English edition never reads the flag";
  }
}

TEST_F(StoryDriver, MoneyIsClearedAfterEvent15AndGrowsBy10000AfterEvent41) {
  on_event = [](int event) {
    if (event == 15 || event == 41) money = 777;
  };
  run_story_driver();
  // Events 15, 41 and 47 are steps 29, 77 and 89; the step after each sees the rule's result.
  EXPECT_EQ(steps_seen[30].money, 0u);
  EXPECT_EQ(steps_seen[78].money, 10777u);
  EXPECT_EQ(scenario_steps[29].index, 15);
  EXPECT_EQ(scenario_steps[77].index, 41);
}

TEST_F(StoryDriver, AfterEvent47TheHeroesHaveTheirFinalClassFullStrengthAndFixedBonuses) {
  on_event = [](int event) {
    if (event != 48) return;
    // Just after event 47: check the heroes as the driver left them.
    for (int row = 0; row < 8; ++row) {
      const CharacterRecord& r = character_table[row];
      EXPECT_EQ(r.class_rank, (row == 0 || row == 6) ? 4 : 3) << row;
      EXPECT_EQ(r.hp, r.max_hp) << row;
      EXPECT_EQ(r.mp, r.max_mp) << row;
      EXPECT_EQ(r.condition, 0) << row;
      EXPECT_EQ(r.equipment[SLOT_HEAD], 65) << row;
    }
    EXPECT_EQ(equipment_bonus_table[1].ap, 1300);
    EXPECT_EQ(equipment_bonus_table[5].dp, 2500);
  };
  for (int row = 0; row < 8; ++row) character_table[row].hp = 1;
  run_story_driver();
  EXPECT_NE(find_step(STEP_EVENT, 48), nullptr);
}

TEST_F(StoryDriver, EscInAnOpeningSceneJumpsToTheFirstBattleWith1500Dinas) {
  on_event = [](int event) {
    if (event == 2) opening_skipped = 1;
  };
  on_battle = [](int battle) {
    if (battle == 1) game_state = STATE_TITLE;  // stop the walk at the first battle
  };
  resumed_from_save = 1;
  run_story_driver();
  if constexpr (kKoreanEdition) {
    // No opening skip: every opening scene plays.
    ASSERT_EQ(steps_seen.size(), 7u);
    EXPECT_EQ(steps_seen[6].money, 0u);
  } else {
    ASSERT_EQ(steps_seen.size(), 4u) << "events 0, 1, 2, then battle 1";
    EXPECT_EQ(steps_seen[3].kind, STEP_BATTLE);
    EXPECT_EQ(steps_seen[3].index, 1);
    EXPECT_EQ(steps_seen[3].step, FIRST_BATTLE_STEP);
    EXPECT_EQ(steps_seen[3].money, 1500u);
    EXPECT_FALSE(steps_seen[3].resumed) << "the step before a battle clears resumed_from_save";
  }
}

TEST_F(StoryDriver, ABattleMenuTownLoadRunsThatTownNextWithoutAdvancing) {
  static bool loaded;
  loaded = false;
  on_battle = [](int battle) {
    if (battle != 2 || loaded) return;
    loaded = true;
    if constexpr (!kKoreanEdition) {
      // The battle menu loaded a save made in town 3 (step 12).
      current_step = 12;
      resumed_from_save = 1;
      game_state = STATE_RERUN_STEP;
    }
  };
  on_event = [](int event) {
    if (event == 8) game_state = STATE_TITLE;
  };
  run_story_driver();
  const StepSeen* battle = find_step(STEP_BATTLE, 2);
  ASSERT_NE(battle, nullptr);
  const StepSeen& after = *(battle + 1);
  if constexpr (kKoreanEdition) {
    EXPECT_EQ(after.kind, STEP_EVENT);
    EXPECT_EQ(after.index, 8);
  } else {
    EXPECT_EQ(after.kind, STEP_TOWN);
    EXPECT_EQ(after.index, 3);
    EXPECT_EQ(after.step, 12);
    EXPECT_TRUE(after.resumed);
    EXPECT_EQ(game_state, STATE_TITLE);
  }
}

TEST_F(StoryDriver, ADefeatReturnsToTheTitleAfterTheStep) {
  on_battle = [](int battle) {
    if (battle == 1) game_state = STATE_TITLE;
  };
  run_story_driver();
  EXPECT_EQ(steps_seen.size(), 7u);
  EXPECT_EQ(game_state, STATE_TITLE);
  EXPECT_TRUE(movies_seen.empty());
}

}  // namespace
