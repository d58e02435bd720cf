// The battle menu on the sample stage, driven by scripted keys and clicks: its items and what
// each leaves in game_state, the save and load screens reached through the hooks (stand-ins
// here), a load that sets the battle up again in place with its clone kinds, and Esc with Ctrl
// or in the Korean edition doing nothing.

#include "battle/battle_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "battle/battle_hooks.h"
#include "battle/map_view/map_view_fixture.h"
#include "data/options.h"
#include "edition.h"

namespace {

using namespace map_view_test;

int backup_reads = 0;
int backup_writes = 0;
int save_screens = 0;
int load_screens = 0;
int screen_result = 0;
uint8_t loaded_kind = SCENARIO_KIND_TOWN;

bool count_backup_read() { return ++backup_reads > 0; }
bool count_backup_write() { return ++backup_writes > 0; }
// A screen that was cancelled leaves game_state changed, as a load screen may.
int save_screen() {
  ++save_screens;
  if (screen_result == 0) game_state = STATE_TITLE;
  return screen_result;
}
int load_screen() {
  ++load_screens;
  if (screen_result == 0) game_state = STATE_TITLE;
  current_step = 7;
  return screen_result;
}
bool read_step(int step, uint8_t* kind, uint8_t* index) {
  if (step != 7) return false;
  *kind = loaded_kind;
  *index = 1;
  return true;
}

class BattleMenu : public SampleBattleTest {
 protected:
  void SetUp() override {
    SampleBattleTest::SetUp();
    backup_reads = backup_writes = save_screens = load_screens = 0;
    screen_result = 0;
    loaded_kind = SCENARIO_KIND_TOWN;
    battle_backup_reader = count_backup_read;
    battle_backup_writer = count_backup_write;
    battle_save_screen = save_screen;
    battle_load_screen = load_screen;
    scenario_step_reader = read_step;
    battle_reloaded = 0;
    resumed_from_save = 0;
    battle_number = 1;
  }
  void TearDown() override {
    reset_battle_hooks_state();
    reset_battle_menu_state();
    battle_reloaded = 0;
    resumed_from_save = 0;
    current_step = 0;
    game_state = STATE_RUNNING;
    SampleBattleTest::TearDown();
  }
  // The middle of an item on the screen.
  static std::string item(int i) {
    const ScreenRect& r = BATTLE_MENU_ITEM_RECTS[i - 1];
    return std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2);
  }
  // Esc goes down (and is held when the menu is asked), then the rest of the script.
  static void open_menu_then(const std::string& rest) {
    test::run_script("0 key ESC down\n4 key ESC up\n" + rest);
    run_frames(RUN_FIXED, 0, 1, CURSOR_HOVER);
    run_escape_menu();
  }
};

TEST_F(BattleMenu, TheItemsAreTheOpaquePixelsOfTheirPressedPictures) {
  if constexpr (kKoreanEdition) GTEST_SKIP() << "the Korean edition has no battle menu";
  load_sprite_file("menu.spr", BATTLE_MENU_SLOT, ALL_FRAMES);
  for (int i = 1; i <= BATTLE_MENU_ITEMS; ++i) {
    const ScreenRect& r = BATTLE_MENU_ITEM_RECTS[i - 1];
    EXPECT_EQ(battle_menu_control_at((r.left + r.right) / 2, (r.top + r.bottom) / 2), i);
    EXPECT_EQ(battle_menu_control_at(r.left + 1, r.top + 1), i);
  }
  EXPECT_EQ(battle_menu_control_at(10, 10), MENU_NONE);
  EXPECT_EQ(battle_menu_control_at(BATTLE_MENU_PANEL.left + 3, BATTLE_MENU_PANEL.bottom - 3), MENU_NONE);
  for (int s = BATTLE_MENU_SLOT; s < BATTLE_MENU_SLOT + BATTLE_MENU_FRAMES; ++s) free_image_slot(s);
}

TEST_F(BattleMenu, EachItemLeavesItsGameState) {
  if constexpr (kKoreanEdition) GTEST_SKIP() << "the Korean edition has no battle menu";
  struct Case {
    const char* name;
    int item;
    int screen_result;
    uint8_t step_kind;
    int32_t state;
    int backup_reads, backup_writes;
    uint8_t reloaded;
    int16_t resumed;
  };
  const Case cases[] = {
      {"restart", MENU_RESTART, 0, SCENARIO_KIND_TOWN, STATE_BATTLE_RESTART, 1, 0, 0, 1},
      {"quit", MENU_QUIT, 0, SCENARIO_KIND_TOWN, STATE_BATTLE_QUIT, 0, 0, 0, 0},
      {"save", MENU_SAVE, 1, SCENARIO_KIND_TOWN, STATE_RUNNING, 0, 0, 0, 1},
      {"load a town", MENU_LOAD, 1, SCENARIO_KIND_TOWN, STATE_RERUN_STEP, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backup_reads = backup_writes = 0;
    screen_result = c.screen_result;
    loaded_kind = c.step_kind;
    game_state = STATE_RUNNING;
    resumed_from_save = 1;
    battle_reloaded = 0;
    open_menu_then("10 click " + item(c.item) + "\n");
    EXPECT_EQ(game_state, c.state);
    EXPECT_EQ(backup_reads, c.backup_reads);
    EXPECT_EQ(backup_writes, c.backup_writes);
    EXPECT_EQ(battle_reloaded, c.reloaded);
    EXPECT_EQ(resumed_from_save, c.resumed);
    EXPECT_EQ(image_pixels[BATTLE_MENU_SLOT], nullptr);
  }
}

TEST_F(BattleMenu, EscAgainClosesItAndACancelledScreenBringsItBack) {
  if constexpr (kKoreanEdition) GTEST_SKIP() << "the Korean edition has no battle menu";
  game_state = STATE_RUNNING;
  screen_result = 0;
  // A press outside the items does nothing; the save screen is cancelled; then load, cancelled;
  // then Esc.
  open_menu_then("10 click 20 20\n20 click " + item(MENU_SAVE) + "\n40 click " + item(MENU_LOAD) +
                 "\n60 key ESC down\n64 key ESC up\n");
  EXPECT_EQ(save_screens, 1);
  EXPECT_EQ(load_screens, 1);
  EXPECT_EQ(game_state, STATE_RUNNING);
  EXPECT_EQ(backup_reads + backup_writes, 0);
  EXPECT_EQ(image_pixels[BATTLE_MENU_SLOT], nullptr);
}

TEST_F(BattleMenu, APressOnAnItemReleasedElsewhereStillActs) {
  if constexpr (kKoreanEdition) GTEST_SKIP() << "the Korean edition has no battle menu";
  open_menu_then("10 move " + item(MENU_QUIT) + "\n11 ldown\n13 move 20 20\n14 lup\n");
  EXPECT_EQ(game_state, STATE_BATTLE_QUIT);
}

TEST_F(BattleMenu, EscWithCtrlOrInTheKoreanEditionDoesNothing) {
  test::run_script("0 key CTRL down\n0 key ESC down\n4 key ESC up\n4 key CTRL up\n");
  run_frames(RUN_FIXED, 0, 1, CURSOR_HOVER);
  run_escape_menu();
  EXPECT_EQ(image_pixels[BATTLE_MENU_SLOT], nullptr);
  EXPECT_EQ(game_state, STATE_RUNNING);
  if constexpr (kKoreanEdition) {
    test::run_script("0 key ESC down\n4 key ESC up\n10 click " + item(MENU_QUIT) + "\n");
    run_frames(RUN_FIXED, 0, 1, CURSOR_HOVER);
    run_escape_menu();
    EXPECT_EQ(game_state, STATE_RUNNING);
  }
}

TEST_F(BattleMenu, LoadingABattleSaveSetsTheStageUpInPlaceWithItsCloneKinds) {
  if constexpr (kKoreanEdition) GTEST_SKIP() << "the Korean edition has no battle menu";
  // As a battle save leaves the tables: the stage's kinds counted, the summons to be appended
  // again, and a clone of the hero (its kind after the summons') in figure slot 1.
  const int stage_kinds = summon_kind_base;
  const int clone_kind = stage_kinds + 3;
  ASSERT_EQ(sprite_kind_count, clone_kind);
  const uint16_t hero_frames = first_sprite_slot[0];
  sprite_kind_table[clone_kind] = sprite_kind_table[0];
  sprite_kind_table[clone_kind].control_kind = 2;
  actor_table[1].kind = static_cast<int16_t>(clone_kind);
  actor_table[1].first_slot = static_cast<int16_t>(hero_frames);
  sprite_kind_count = static_cast<uint16_t>(stage_kinds);
  effects_off = 1;
  screen_result = 1;
  loaded_kind = SCENARIO_KIND_BATTLE;
  battle_number = 5;
  open_menu_then("10 click " + item(MENU_LOAD) + "\n");
  EXPECT_EQ(game_state, STATE_RUNNING);
  EXPECT_EQ(battle_reloaded, 1);
  EXPECT_EQ(battle_number, 1);
  EXPECT_EQ(backup_writes, 1);
  EXPECT_EQ(sprite_kind_count, clone_kind + 1);
  EXPECT_EQ(first_sprite_slot[clone_kind], first_sprite_slot[0]);
  EXPECT_NE(image_pixels[first_sprite_slot[clone_kind]], nullptr);
  EXPECT_EQ(actor_table[1].first_slot, first_sprite_slot[0]);
  // The battle's own pictures are still there; the sound effects as the player left them.
  EXPECT_NE(image_pixels[CURSOR_SLOT], nullptr);
  EXPECT_NE(image_pixels[CELL_PICK_SLOT], nullptr);
  EXPECT_NE(image_pixels[MESSAGE_BOX_SLOT], nullptr);
  EXPECT_EQ(effects_off, 1);
  effects_off = 0;
}

}  // namespace
