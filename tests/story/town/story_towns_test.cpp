// The town steps of the whole story, each in the state the steps before it leave: the story
// driver walks from New Game to the ending with its scenes played, every battle set up from its
// stage and won at once, and every town played for real by the story's town player (a walk, a
// talk, shops and inns, a save and a load that runs the town again resumed) and left by its rule;
// and a town saved on the way and loaded from the title.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/battle_driver.h"
#include "battle/battle_hooks.h"
#include "battle/battle_state.h"
#include "battle/map_view/map_view.h"
#include "battle/sprite_kinds.h"
#include "data/bags.h"
#include "data/data_root.h"
#include "data/game_flow.h"
#include "data/options.h"
#include "data/town_rules.h"
#include "data/town_state.h"
#include "data/town_table.h"
#include "devices/application.h"
#include "devices/cd_player.h"
#include "devices/sound_bank.h"
#include "devices/window_messages.h"
#include "edition.h"
#include "engine/actor.h"
#include "engine/bitmap_text.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "engine/map_geometry.h"
#include "engine/palette.h"
#include "engine/path_search.h"
#include "platform/display.h"
#include "story/dialogue_files.h"
#include "story/dialogue_pages.h"
#include "story/event/event_player.h"
#include "story/event/event_script.h"
#include "story/party_block.h"
#include "story/save_files.h"
#include "story/scenario.h"
#include "story/shops/shop_state.h"
#include "story/story_driver.h"
#include "story/timed_screens.h"
#include "story/title_menu.h"
#include "story/town/ring_menu.h"
#include "story/town/town_files.h"
#include "story/town/town_mode.h"
#include "story/town/town_view.h"
#include "story/windows/bag_windows.h"
#include "story/windows/save_screens.h"
#include "support/data_set.h"
#include "support/headless_platform.h"
#include "support/story_town_player.h"
#include "support/temp_dir.h"
#include "support/town_visitor.h"

namespace {

namespace fs = std::filesystem;

// What a town looked like at its first batch, in the state the steps before it left.
struct TownEntry {
  int step, town;
  int actor_count;
  bool clip_whole_screen;
  bool leader_on_start_cell;
  bool pictures_loaded;
  int door_count;
  int party_size;
  int colours_shown = 0;  // distinct lit colours of a frame a few batches in
};

std::unique_ptr<test::StoryTownPlayer> player;
std::vector<TownEntry> entries;
int event_frames = 0;
int battles_won = 0;

void play_script(const std::string& text) { test::run_script(text); }

void on_town_batch(int mode) {
  if (mode == TOWN_FRAMES_PLAIN && town_entry_state == 0) {
    const TownRecord& r = town_table[current_town];
    const ActorRecord& leader = actor_table[0];
    entries.push_back({current_step, current_town, actor_count,
                       clip_left == 0 && clip_top == 0 && clip_right == 639 && clip_bottom >= 479,
                       leader.cell_x == r.start_x && leader.cell_y == r.start_y,
                       image_pixels[TOWN_LEADER_SLOT] != nullptr && image_pixels[TOWN_CURSOR_SLOT] != nullptr,
                       door_count, party_size});
  }
  player->batch(mode);
  if (!entries.empty() && player->visits().back().seen.batches == 4) {
    // Faded in by now: the town shows in colour.
    const platform::CapturedFrame& frame = platform::display_last_frame();
    bool used[256] = {};
    int colours = 0;
    for (size_t i = 0; i < frame.pixels.size() && frame.palette.size() == 256; i += 7) {
      const platform::PaletteColour& c = frame.palette[frame.pixels[i]];
      if (c.red + c.green + c.blue > 0) colours += !std::exchange(used[frame.pixels[i]], true);
    }
    entries.back().colours_shown = colours;
  }
}
void on_shop(int16_t kind) { player->shop(kind); }
void on_save_screen(SaveScreen screen) {
  if (screen == SCREEN_STORY_SAVE) {
    // The Korean edition's offer before a flagged step: Cancel.
    test::run_script("1 lup\n20 click 435 304\n");
    return;
  }
  if (screen == SCREEN_TITLE_LOAD) {
    // The row the story's towns save into, then Load.
    const SaveRect& row = SAVE_ROW_RECTS[test::STORY_TOWN_SAVE_ROW - 1];
    test::run_script("1 lup\n20 click " + std::to_string((row.left + row.right) / 2) + " " +
                     std::to_string((row.top + row.bottom) / 2) + "\n+20 click 206 304\n");
    return;
  }
  player->save_screen(screen);
}
// The scenes' dialogue boxes and gift messages go on with a click now and then, at a point no
// box reads.
void on_event_frame() {
  if (++event_frames % 30 == 0) test::run_script("+0 click 430 300\n");
}
// A battle as the story meets it: its stage set up, then won at once and ended as a won battle
// ends, so that the next step finds what a battle leaves.
void on_battle_step(int battle, bool resumed) {
  start_battle(battle, resumed);
  battle_won = 1;
  resumed_from_save = 0;
  end_battle();
  clear_screen();
  ++battles_won;
}

class StoryTowns : public test::GameDisplayTest {
 protected:
  void SetUp() override {
    test::GameDisplayTest::SetUp();
    dir_ = std::make_unique<test::TempDir>();
    // The data set, seen through links, so that the options file and the saves land here.
    for (const auto& e : fs::directory_iterator(test::data_set_dir()))
      fs::create_symlink(e.path(), dir_->path() / e.path().filename());
    app->create_cd_player();
    app->create_sound_bank();
    std::memset(data_root, 0, sizeof data_root);
    reset_all();
    create_map_surface_and_masks();
    set_clip_rect(0, 0, 639, 480);  // as the program's entry sets it
    load_fonts("hangul.fnt", "english.fnt");
    // New Game's party and story.
    ASSERT_TRUE(read_new_game_party());
    current_step = 0;
    game_state = STATE_RUNNING;
    resumed_from_save = 0;
    opening_skipped = 0;
    player = std::make_unique<test::StoryTownPlayer>(play_script);
    // A town that cannot be left ends the story (and the test) instead of running on.
    player->give_up_after = 3000;
    player->on_give_up = [] { game_state = STATE_TITLE; };
    entries.clear();
    event_frames = 0;
    battles_won = 0;
    town_batch_hook = on_town_batch;
    shop_screen_open_hook = on_shop;
    save_screen_open_hook = on_save_screen;
    event_frame_observer = on_event_frame;
    battle_step_runner = on_battle_step;
  }
  void TearDown() override {
    reset_all();
    player.reset();
    for (int slot = 0; slot < SCREEN_IMAGE_SLOTS; ++slot) free_image_block(slot);
    if constexpr (kKoreanEdition) free_map_buffer();
    release_sounds_from(0);
    delete app->sound_bank;
    app->sound_bank = nullptr;
    dir_.reset();
    test::GameDisplayTest::TearDown();
  }
  static void reset_all() {
    reset_story_driver_state();
    reset_timed_screens_state();
    reset_event_player_state();
    reset_event_state();
    test::reset_town_modules();
    reset_battle_driver_state();
    reset_battle_hooks_state();
    shop_screen_open_hook = nullptr;
    save_screen_open_hook = nullptr;
  }
  std::unique_ptr<test::TempDir> dir_;
};

// The town steps of the scenario, in order.
std::vector<int> story_town_steps() {
  std::vector<int> steps;
  for (int s = 0; s < SCENARIO_STEPS; ++s)
    if (scenario_steps[s].kind == STEP_TOWN) steps.push_back(s);
  return steps;
}

// One line per visit, for a failure's report.
std::string summary(const std::vector<test::TownVisitReport>& visits) {
  std::string out;
  for (const test::TownVisitReport& v : visits) {
    out += "step " + std::to_string(v.step) + " town " + std::to_string(v.town) +
           (v.resumed ? " resumed" : "") + " rule " + std::to_string(v.rule) + "/" + std::to_string(v.flag) +
           " money " + std::to_string(v.money_at_entry) + ": batches " + std::to_string(v.seen.batches) +
           ", given up " + std::to_string(v.seen.goals_given_up) + ", goals";
    for (const test::Goal& g : v.goals)
      out += " " + std::to_string(static_cast<int>(g.aim)) + ":" + std::to_string(g.arg);
    out += ", screens";
    for (const int n : v.seen.screens) out += " " + std::to_string(n);
    out += ", nights " + std::to_string(v.seen.nights) + ", leader at (" + std::to_string(v.leader_x) + "," +
           std::to_string(v.leader_y) + ")\n";
  }
  return out;
}

TEST_F(StoryTowns, EveryTownOfTheStoryIsPlayedAndLeftByItsRuleFromNewGameToTheEnding) {
  run_story_driver();

  EXPECT_EQ(game_state, STATE_TITLE);
  EXPECT_EQ(current_step, SCENARIO_STEPS) << "the story reached its ending";
  EXPECT_EQ(battles_won, 28);

  // Each town step once, and the towns that save and load once more, resumed.
  std::vector<std::pair<int, bool>> wanted;
  for (const int step : story_town_steps()) {
    const int town = scenario_steps[step].index;
    wanted.emplace_back(step, false);
    if (test::StoryTownPlayer::saves_and_loads_in(town)) wanted.emplace_back(step, true);
  }
  const std::vector<test::TownVisitReport>& visits = player->visits();
  ASSERT_EQ(visits.size(), wanted.size()) << summary(visits);
  for (size_t i = 0; i < visits.size(); ++i) {
    const test::TownVisitReport& v = visits[i];
    const std::string at =
        "step " + std::to_string(v.step) + " town " + std::to_string(v.town) + (v.resumed ? " resumed" : "");
    EXPECT_EQ(v.step, wanted[i].first) << at;
    EXPECT_EQ(v.resumed, wanted[i].second) << at;
    EXPECT_EQ(v.town, scenario_steps[v.step].index) << at;
    EXPECT_EQ(v.seen.goals_given_up, 0) << at;
    EXPECT_LT(v.seen.batches, 3000) << at << "\n" << summary({v});
    EXPECT_TRUE(v.seen.walked) << at;
    EXPECT_EQ(v.seen.entry_conversations, v.resumed ? 0 : town_table[v.town].entry_conversation_on) << at;
    // Every goal but the way out was reached.
    for (const test::Goal& g : v.goals) {
      if (g.aim == test::Aim::talk && !g.to_leave) {
        EXPECT_GE(v.seen.talks[g.arg], 1) << at;
      }
      if (g.aim == test::Aim::shop) {
        EXPECT_GE(v.seen.screens[g.arg], 1) << at << " kind " << g.arg;
      }
      if (g.aim == test::Aim::stay_at_inn) {
        EXPECT_GE(v.seen.nights, 1) << at;
      }
      if (g.aim == test::Aim::save_game) {
        EXPECT_EQ(v.seen.save_screens, 1) << at;
      }
      if (g.aim == test::Aim::load_game) {
        EXPECT_EQ(v.seen.load_screens, 1) << at;
      }
    }
  }

  ASSERT_EQ(entries.size(), visits.size());
  for (const TownEntry& e : entries) {
    const TownRecord& r = town_table[e.town];
    const std::string at = "step " + std::to_string(e.step) + " town " + std::to_string(e.town);
    EXPECT_EQ(e.actor_count, r.walkers) << at;
    EXPECT_TRUE(e.clip_whole_screen) << at;
    EXPECT_TRUE(e.leader_on_start_cell) << at;
    EXPECT_TRUE(e.pictures_loaded) << at;
    EXPECT_EQ(e.door_count, r.doors) << at;
    EXPECT_EQ(e.party_size, r.party_size) << at;
    EXPECT_GE(e.colours_shown, 4) << at;
  }
}

}  // namespace

namespace {

TEST_F(StoryTowns, ATownSavedOnTheWayAndLoadedFromTheTitlePlaysResumedAndTheStoryGoesOn) {
  // The save: ROLIAN at its step of the story, saved from the ring menu, then left.
  const int town = 12;
  int step = -1;
  for (const int s : story_town_steps())
    if (scenario_steps[s].index == town) step = s;
  ASSERT_GE(step, 0);
  current_step = static_cast<uint8_t>(step);
  money = 4321;
  test::TownVisitor saver({{test::Aim::save_game, test::STORY_TOWN_SAVE_ROW}}, play_script);
  saver.leave_when_done = true;
  saver.give_up_after = 3000;
  saver.on_give_up = [] { game_state = STATE_TITLE; };
  static test::TownVisitor* saving = nullptr;
  saving = &saver;
  town_batch_hook = [](int mode) { saving->batch(mode); };
  shop_screen_open_hook = [](int16_t kind) { saving->shop(kind); };
  save_screen_open_hook = [](SaveScreen screen) { saving->save_screen(screen); };
  run_town_step(town, false);
  ASSERT_EQ(game_state, STATE_NEXT_STEP);
  ASSERT_EQ(saver.seen.save_screens, 1);
  ASSERT_TRUE(fs::exists(dir_->path() / ("talvorn" + std::to_string(test::STORY_TOWN_SAVE_ROW) + ".sav")));

  // Back at the title with another game's state: the title's pictures, palette and music, then
  // its Load.
  ASSERT_TRUE(read_new_game_party());
  current_step = 0;
  money = 0;
  game_state = STATE_RUNNING;
  load_title_pictures();
  show_title_background();
  town_batch_hook = on_town_batch;
  shop_screen_open_hook = on_shop;
  save_screen_open_hook = on_save_screen;
  run_title_load_screen(title_image_count);
  resumed_from_save = 1;
  ASSERT_EQ(game_state, STATE_RUNNING);
  EXPECT_EQ(current_step, step);
  EXPECT_EQ(money, 4321u);
  // The story goes on from the town to the next battle, where this test leaves it.
  static int battle_reached = -1;
  battle_reached = -1;
  battle_step_runner = [](int, bool) {
    battle_reached = current_step;
    game_state = STATE_TITLE;
  };
  run_story_driver();

  EXPECT_EQ(game_state, STATE_TITLE);
  int next_battle = step + 1;
  while (scenario_steps[next_battle].kind != STEP_BATTLE) ++next_battle;
  EXPECT_EQ(battle_reached, next_battle) << "the story went on past the town";
  const std::vector<test::TownVisitReport>& visits = player->visits();
  ASSERT_EQ(visits.size(), 1u) << summary(visits);
  const test::TownVisitReport& v = visits[0];
  EXPECT_EQ(v.step, step);
  EXPECT_TRUE(v.resumed);
  EXPECT_EQ(v.money_at_entry, 4321u);
  EXPECT_EQ(v.seen.entry_conversations, 0);
  EXPECT_EQ(v.seen.goals_given_up, 0) << summary(visits);
  EXPECT_LT(v.seen.batches, 3000) << summary(visits);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].actor_count, town_table[town].walkers);
  EXPECT_TRUE(entries[0].clip_whole_screen);
  EXPECT_TRUE(entries[0].leader_on_start_cell);
  EXPECT_GE(entries[0].colours_shown, 4);
}

}  // namespace
