// Town visits in-process on the headless display with the built data set: every town entered,
// walked, talked in, shopped in and left by its exit rule, through run_town_step with input
// that a small visitor scripts batch by batch (as a player would click: on a cell, a person or
// a door, and through the conversation boxes and the shop screens); the exit rules' edge
// cases, a visit resumed from a save, the ring menu's icons and the option keys.

#include "story/town/town_mode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "battle/map_view/map_view.h"
#include "battle/map_view/view_state.h"
#include "battle/sprite_kinds.h"
#include "data/bags.h"
#include "data/data_root.h"
#include "data/game_flow.h"
#include "data/options.h"
#include "data/town_rules.h"
#include "data/town_state.h"
#include "data/town_table.h"
#include "devices/window_messages.h"
#include "edition.h"
#include "engine/actor.h"
#include "engine/bitmap_text.h"
#include "engine/camera.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "engine/map_geometry.h"
#include "engine/palette.h"
#include "engine/path_search.h"
#include "story/dialogue_files.h"
#include "story/dialogue_pages.h"
#include "story/party_block.h"
#include "story/shops/shop_state.h"
#include "story/town/ring_menu.h"
#include "story/town/town_files.h"
#include "story/town/town_view.h"
#include "story/windows/bag_windows.h"
#include "story/windows/save_screens.h"
#include "support/data_set.h"
#include "support/headless_platform.h"
#include "support/temp_dir.h"
#include "support/town_visitor.h"

namespace {

namespace fs = std::filesystem;

// Most tests run a whole visit in one blocking run_town_step call, so the hooks are the only way
// in: the town loop calls one for a batch of frames and the shop screens call another as they
// open. Free functions pass both on to on_batch and on_shop, where a test puts lambdas that hand
// control to a Visitor, watch global game state and queue the next input. A visit ends when
// game_state changes, and the checks then read the globals it left behind. The ring menu tests at
// the end skip the loop and call the menu's functions and draw steps directly.
struct Point {
  int x, y;
};

using test::Aim;
using test::Goal;
using test::leaving_goals;
using test::TownSeen;

// The lambdas stored here capture a test's locals by reference, so they are valid only while that
// test runs its visit. visit() and TearDown empty them.
std::function<void(int)> on_batch;
std::function<void(int16_t)> on_shop;

// The empty check lets the hook stay installed while no test function is set, for instance between
// two visits.
void call_on_batch(int mode) {
  if (on_batch) on_batch(mode);
}
void call_on_shop(int16_t kind) {
  if (on_shop) on_shop(kind);
}

void script(const std::string& text) { test::run_script(text); }
// Takes screen pixels. A caller that aims at something on the map subtracts camera_x and camera_y
// first, while the ring menu's icons have fixed screen positions.
void click(Point p) { script("+0 click " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n"); }

// A visitor that plays through the test's script, and gives up (back to the title) when it
// gets nowhere.
class Visitor : public test::TownVisitor {
 public:
  // A visitor that is stuck would keep run_town_step from returning. Setting STATE_TITLE ends the
  // visit instead, and the test then fails on its STATE_NEXT_STEP check rather than hanging.
  explicit Visitor(std::vector<Goal> goals) : test::TownVisitor(std::move(goals), script) {
    give_up_after = 4000;
    on_give_up = [] { game_state = STATE_TITLE; };
  }
};

class TownModeTest : public test::GameDisplayTest {
 protected:
  void SetUp() override {
    test::GameDisplayTest::SetUp();
    dir_ = std::make_unique<test::TempDir>();
    // The data set, seen through links, so that the options file and saves land here.
    for (const auto& e : fs::directory_iterator(test::data_set_dir()))
      fs::create_symlink(e.path(), dir_->path() / e.path().filename());
    std::memset(data_root, 0, sizeof data_root);
    // The town modules keep their state in globals that outlive a test, so they are reset here and
    // again in TearDown. The reset comes before the map surface, the masks and the fonts are set
    // up.
    reset_all();
    create_map_surface_and_masks();
    set_clip_rect(0, 0, 639, 479);
    load_fonts("hangul.fnt", "english.fnt");
    // Enough for the purchase that EveryTown expects and for a night at an inn. The test of the
    // empty purse overrides it.
    money = 100000;
    town_batch_hook = call_on_batch;
    shop_screen_open_hook = call_on_shop;
  }
  void TearDown() override {
    // The functions go first, because they refer to locals of a test body that has already
    // returned. The base class is torn down last, after the pictures, the module state and the
    // temporary directory.
    on_batch = nullptr;
    on_shop = nullptr;
    shop_screen_open_hook = nullptr;
    save_screen_open_hook = nullptr;
    for (int slot = 0; slot < SCREEN_IMAGE_SLOTS; ++slot) free_image_block(slot);
    if constexpr (kKoreanEdition) free_map_buffer();
    reset_all();
    dir_.reset();
    test::GameDisplayTest::TearDown();
  }
  static void reset_all() { test::reset_town_modules(); }
  // Runs the visit with the visitor's goals.
  TownSeen visit(int town, std::vector<Goal> goals, bool resumed = false, bool stay = true) {
    // The visitor lives on this stack frame and both lambdas refer to it, so they must be emptied
    // before the return. The caller gets a copy of what the visitor saw.
    Visitor v(std::move(goals));
    v.stay = stay;
    on_batch = [&](int mode) { v.batch(mode); };
    on_shop = [&](int16_t kind) { v.shop(kind); };
    run_town_step(town, resumed);
    on_batch = nullptr;
    on_shop = nullptr;
    finished_ = v.finished();
    return v.seen;
  }
  std::unique_ptr<test::TempDir> dir_;
  bool finished_ = false;
};

class EveryTown : public TownModeTest, public ::testing::WithParamInterface<int> {};

TEST_P(EveryTown, IsEnteredWalkedTalkedInShoppedInAndLeftByItsRule) {
  const int town = GetParam();
  const TownRecord& r = town_table[town];
  const uint8_t rule = initial_town_state[static_cast<size_t>(town)].rule;
  const uint32_t money_before = money;
  const int items_before = item_bag_count;
  // The goals that each town shares come before the leaving goals, since reaching the last of
  // those ends the visit and nothing after it would be played.
  std::vector<Goal> goals = {{Aim::walk}, {Aim::talk, 2}, {Aim::shop, BUILDING_ITEM_SHOP}};
  for (const Goal& g : leaving_goals(town)) goals.push_back(g);
  const TownSeen seen = visit(town, goals);

  EXPECT_EQ(game_state, STATE_NEXT_STEP) << "the visit ends with the party leaving";
  EXPECT_LT(seen.batches, 4000);
  // The record's switch is compared directly with a count: 1 demands exactly one entry
  // conversation and 0 demands none.
  EXPECT_EQ(seen.entry_conversations, r.entry_conversation_on) << "the entry conversation plays once";
  EXPECT_TRUE(seen.walked);
  EXPECT_GE(seen.talks[2], 1);
  EXPECT_GE(seen.screens[BUILDING_ITEM_SHOP], 1);
  EXPECT_LT(money, money_before) << "a good was bought";
  EXPECT_GE(item_bag_count, items_before);
  EXPECT_EQ(party_size, r.party_size);
  EXPECT_EQ(current_town, town);
  const ActorRecord& leader = actor_table[0];
  const CellAttributes& cell = cell_attributes[cell_index(leader.cell_x, leader.cell_y)];
  // Each rule leaves a different trace: the cell rules show in the cell the leader ended on, the
  // door rules in building_kind, and the rules with a night in the town's flag. Under
  // RULE_CELL_OR_DOOR only the door is checked here; the exit cell has its own test below.
  switch (rule) {
    case RULE_EXIT_CELL:
      EXPECT_EQ(cell.exit_code, EXIT_TOWN);
      break;
    case RULE_OTHER_EXIT_CELL:
      EXPECT_EQ(cell.exit_code, EXIT_TOWN_OTHER);
      break;
    case RULE_CELL_OR_DOOR:
      EXPECT_EQ(building_kind, BUILDING_EXIT_DOOR);
      break;
    case RULE_DOOR_AFTER_INN:
      EXPECT_EQ(building_kind, BUILDING_EXIT_AFTER_INN);
      EXPECT_EQ(town_state[town].flag, 1);
      break;
    case RULE_INN_STAY:
      EXPECT_EQ(town_state[town].flag, 1);
      // Exactly one, because visit() lets the visitor stay by default: the first inn screen
      // already brings the night that ends the visit.
      EXPECT_EQ(seen.screens[BUILDING_INN], 1);
      break;
    case RULE_TALK_IN_ORDER:
      // At least one talk each, not exactly one, because the shared goals already include a talk
      // to person 2 before the talks in order begin.
      for (int p = 1; p <= 4; ++p) EXPECT_GE(seen.talks[p], 1) << p;
      break;
  }
  // The cleanup: the town's pictures and fixed slots are free again.
  for (int slot : {0, 1, 2, 20, 70, 80, 180, 290, 430}) EXPECT_EQ(image_pixels[slot], nullptr) << slot;
  EXPECT_EQ(resumed_from_save, 0);
}

// Range leaves out its upper end, so the parameters run from 0 to TOWN_COUNT - 1, which are the
// valid indices of town_table.
INSTANTIATE_TEST_SUITE_P(TownModeTest, EveryTown, ::testing::Range(0, TOWN_COUNT));

// ---- The data set ----

std::string data_path(const char* game_name) {
  // The game's own names may separate directories with backslashes, which are ordinary characters
  // in a Linux file name. For example, tdata\option.spr becomes tdata/option.spr, and a name
  // without a backslash comes back unchanged.
  std::string s(game_name);
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

TEST(TownDataSet, EveryFileATownVisitReadsIsThere) {
  const fs::path root = test::data_set_dir();
  for (const char* name : {"town.pal", "inside.pal", "tile3.pcc", "cursor.spr", "window.spr", "talvsndt.snf",
                           "item.spr", "equip.spr", "boxman.spr", "tdata/dogoowin.spr", "tdata/equipwin.spr",
                           "tdata/saveload.spr", "tdata/option.spr"})
    EXPECT_TRUE(fs::exists(root / name)) << name;
  for (int t = 0; t < TOWN_COUNT; ++t) {
    const TownRecord& r = town_table[t];
    std::vector<std::string> names = {std::string("map/") + r.map_file, r.walker_file, r.door_file,
                                      r.dialogue_index_file, r.dialogue_text_file};
    // Only the first sprite_file_count entries of sprite_files are read, whereas the building
    // pictures are taken from the whole array. Each of those becomes a std::string, so none of
    // them may be null.
    for (int i = 0; i < r.sprite_file_count; ++i) names.push_back(r.sprite_files[i].file);
    for (const char* picture : r.building_pictures) names.push_back(picture);
    for (const std::string& name : names)
      EXPECT_TRUE(fs::exists(root / data_path(name.c_str()))) << t << " " << name;
  }
}

// ---- The exit rules' edge cases ----

TEST_F(TownModeTest, UnderTheCellOrDoorRuleTheExitCellWorksOnlyAfterANightAtTheInn) {
  // Guards the premise: if the table gave this town another rule, the rest of the test would prove
  // nothing about this one.
  ASSERT_EQ(initial_town_state[0].rule, RULE_CELL_OR_DOOR);
  bool stood_on_exit_before_the_inn = false;
  Visitor v({{Aim::exit_cell, EXIT_TOWN}, {Aim::stay_at_inn}, {Aim::exit_cell, EXIT_TOWN}});
  int exit_goal_batches = 0;
  on_batch = [&](int mode) {
    const ActorRecord& leader = actor_table[0];
    // Holds only while the leader stands still on the exit cell before the night. Once the flag is
    // 1 the block is passed over, so the last goal reaches the same cell undisturbed.
    if (mode == TOWN_FRAMES_PLAIN && leader.state == 1 && town_state[0].flag == 0 &&
        cell_attributes[cell_index(leader.cell_x, leader.cell_y)].exit_code == EXIT_TOWN) {
      stood_on_exit_before_the_inn = true;
      // A few batches on the exit cell, then on to the inn.
      if (exit_goal_batches < 5) {
        // The first five batches on the cell raise the counter from 0 to 5 and return without
        // calling the visitor, which gives the town five chances to leave by mistake.
        ++exit_goal_batches;
        return;
      }
      // In the sixth batch the counter is 5, so the goal is skipped and the counter becomes 6.
      // Further batches on the cell compare 6, 7 and so on with 5 and skip nothing; a second skip
      // would drop the inn goal.
      if (exit_goal_batches++ == 5) v.skip_goal();
    }
    v.batch(mode);
  };
  on_shop = [&](int16_t kind) { v.shop(kind); };
  run_town_step(0, false);
  EXPECT_TRUE(stood_on_exit_before_the_inn);
  EXPECT_GE(exit_goal_batches, 5) << "standing on the exit cell before the inn did not leave";
  EXPECT_EQ(game_state, STATE_NEXT_STEP);
  EXPECT_EQ(town_state[0].flag, 1);
  EXPECT_EQ(cell_attributes[cell_index(actor_table[0].cell_x, actor_table[0].cell_y)].exit_code, EXIT_TOWN);
}

TEST_F(TownModeTest, UnderTheDoorAfterTheInnRuleTheOldDoorWaitsForTheNightAndTheGateIsHidden) {
  const int town = 3;
  ASSERT_EQ(initial_town_state[town].rule, RULE_DOOR_AFTER_INN);
  // A party that has not stayed at the inn yet.
  town_state[town].flag = 0;
  bool checked_hidden = false;
  int waits_at_door = 0;
  Visitor v({{Aim::door, BUILDING_EXIT_AFTER_INN}, {Aim::stay_at_inn}, {Aim::door, BUILDING_EXIT_AFTER_INN}});
  on_batch = [&](int mode) {
    // The doors are looked at once, in the first batch, since that is the earliest moment the test
    // gets control inside the visit. Both the working table and the door records must have the
    // hidden position.
    if (!checked_hidden) {
      checked_hidden = true;
      EXPECT_EQ(door_table[RULE2_HIDDEN_DOOR].x, HIDDEN_DOOR_POSITION);
      EXPECT_EQ(door_table[RULE2_HIDDEN_DOOR].y, HIDDEN_DOOR_POSITION);
      EXPECT_EQ(door_table[RULE2_HIDDEN_DOOR].target_x, 0);
      EXPECT_EQ(door_records[RULE2_HIDDEN_DOOR].x, HIDDEN_DOOR_POSITION);
    }
    const ActorRecord& leader = actor_table[0];
    // door_table is indexed by building kind, so the constant for the building is also the number
    // of its door.
    const TownDoor& old_door = door_table[BUILDING_EXIT_AFTER_INN];
    if (mode == TOWN_FRAMES_PLAIN && town_state[town].flag == 0 && leader.state == 1 &&
        leader.cell_x == old_door.target_x && leader.cell_y == old_door.target_y) {
      EXPECT_EQ(town_trigger, TRIGGER_ENTER) << "the door stays the pending target";
      // Unlike the exit cell test, the visitor is still called while the leader waits. The counter
      // passes 5 only once, so just the first door goal is dropped and the inn comes next.
      if (++waits_at_door == 5) v.skip_goal();
    }
    v.batch(mode);
  };
  on_shop = [&](int16_t kind) { v.shop(kind); };
  run_town_step(town, false);
  EXPECT_GE(waits_at_door, 5);
  EXPECT_EQ(game_state, STATE_NEXT_STEP);
  EXPECT_EQ(building_kind, BUILDING_EXIT_AFTER_INN);
  EXPECT_EQ(town_state[town].flag, 1);
}

TEST_F(TownModeTest, UnderTheInnRuleLeavingWithoutANightReturnsToTownAndANightEndsTheVisit) {
  const int town = 11;
  ASSERT_EQ(initial_town_state[town].rule, RULE_INN_STAY);
  Visitor v({{Aim::shop, BUILDING_INN}, {Aim::walk}, {Aim::stay_at_inn}});
  v.stay = false;
  on_batch = [&](int mode) {
    // The count reaches 1 when the first inn screen opens with stay still false. A later batch
    // then switches stay on, so the inn goal after the walk spends the night.
    if (v.seen.screens[BUILDING_INN] == 1) v.stay = true;  // the second time in
    v.batch(mode);
  };
  on_shop = [&](int16_t kind) { v.shop(kind); };
  run_town_step(town, false);
  EXPECT_EQ(v.seen.screens[BUILDING_INN], 2);
  EXPECT_TRUE(v.seen.walked) << "the town went on after the first visit to the inn";
  EXPECT_EQ(game_state, STATE_NEXT_STEP);
  EXPECT_EQ(town_state[town].flag, 1);
  // The visit ended from the inn: its sprites were loaded again and freed by the cleanup.
  EXPECT_EQ(image_pixels[TOWN_LEADER_SLOT], nullptr);
}

TEST_F(TownModeTest, TalksOutOfOrderStartTheCountAgain) {
  const int town = 18;
  ASSERT_EQ(initial_town_state[town].rule, RULE_TALK_IN_ORDER);
  int talks_at_four = -1;
  // The run 1, 2 is broken by going back to 1, and the 3 and 4 that follow have no 2 before them,
  // so that first 4 must not end the visit. Only the closing 1, 2, 3, 4 counts. This makes three
  // talks to person 1 and two to person 4, as checked below.
  Visitor v({{Aim::talk, 1},
             {Aim::talk, 2},
             {Aim::talk, 1},
             {Aim::talk, 3},
             {Aim::talk, 4},
             {Aim::talk, 1},
             {Aim::talk, 2},
             {Aim::talk, 3},
             {Aim::talk, 4}});
  on_batch = [&](int mode) {
    // The visitor runs first, so that a talk it counts in this batch is seen at once. The -1 means
    // "not yet" and keeps later batches from overwriting the number of the first one.
    v.batch(mode);
    if (v.seen.talks[4] == 1 && talks_at_four < 0) talks_at_four = v.seen.batches;
  };
  on_shop = [&](int16_t kind) { v.shop(kind); };
  run_town_step(town, false);
  EXPECT_GT(talks_at_four, 0) << "the first talk to person 4 did not end the visit";
  EXPECT_EQ(v.seen.talks[4], 2);
  EXPECT_EQ(v.seen.talks[1], 3);
  EXPECT_EQ(game_state, STATE_NEXT_STEP);
}

TEST_F(TownModeTest, ANightTheWayOutNeedsButThePurseCannotPaySendsTheVisitorToSellFirst) {
  const int town = 11;
  ASSERT_EQ(initial_town_state[town].rule, RULE_INN_STAY);
  // Doors are numbered by building kind, so a town has a used shop only if its door count is
  // greater than that constant.
  ASSERT_GT(town_table[town].doors, BUILDING_USED_SHOP);
  // An empty purse and a bag of meat, which the used shop takes at half its price.
  money = 0;
  // The entries and the count describe the same bag and are cleared together; add_to_bag is then
  // given both.
  item_bag.fill(EMPTY_BAG_ENTRY);
  item_bag_count = 0;
  constexpr uint8_t MEAT = 5;  // 800 dinas
  ASSERT_EQ(add_to_bag(item_bag, item_bag_count, MEAT, 3), BagResult::ADDED);
  // The test adds no goal for selling. The visitor has to find out by itself that the night cannot
  // be paid and go to the used shop first.
  Visitor v(leaving_goals(town));
  on_batch = [&](int mode) { v.batch(mode); };
  on_shop = [&](int16_t kind) { v.shop(kind); };
  run_town_step(town, false);
  EXPECT_GE(v.seen.screens[BUILDING_USED_SHOP], 1) << "the bag was sold from first";
  EXPECT_EQ(v.seen.nights, 1);
  EXPECT_EQ(game_state, STATE_NEXT_STEP);
  EXPECT_EQ(town_state[town].flag, 1);
  EXPECT_EQ(item_bag_count, 0) << "sold for the night";
  // Three pieces at half of 800 bring 3 * 400 = 1200 dinas, and the one night is paid from that.
  // The purse started at 0, so any other purchase or sale would show here.
  EXPECT_EQ(money, 3 * 400u - town_table[town].inn_price);
}

TEST_F(TownModeTest, ALeaderLeftOffItsFollowColumnIsWalkedBackUnderTheCameraOnItsWayOut) {
  // The camera follows across only while the leader stands exactly on its follow column. Here
  // the leader stands far left of it, as after a walk along the map's edge, with REGAL's exit
  // to the left and off the screen: walking toward it would leave the camera behind.
  const int town = 7;
  ASSERT_EQ(initial_town_state[town].rule, RULE_OTHER_EXIT_CELL);
  Visitor v({{Aim::exit_cell, EXIT_TOWN_OTHER, true}});
  bool placed = false;
  on_batch = [&](int mode) {
    // The leader is moved only once the entry is over and it stands still; a walk in progress
    // would otherwise carry on from the new place.
    if (!placed && mode == TOWN_FRAMES_PLAIN && town_entry_state >= 1 && actor_table[0].state == 1) {
      placed = true;
      init_walker(110, 86, 0);  // before the used shop, right of the exit
      actor_table[0].state = 1;
      // Puts the leader 290 pixels left of its follow column. With a follow offset of 312, for
      // example, it stands 312 - 290 = 22 pixels from the left edge of the screen. The vertical
      // offset is left exact, so only following across is disturbed.
      camera_x = static_cast<int16_t>(actor_table[0].x - follow_offset_x + 290);
      camera_y = static_cast<int16_t>(actor_table[0].y - follow_offset_y);
      // A failed ASSERT returns from this lambda only, not from the test. The visit goes on, and
      // the failure is reported all the same.
      ASSERT_LE(camera_x + 640, map_width);
      for (int i = 0; i < MAP_CELL_COUNT; ++i) {
        if (cell_attributes[i].exit_code == EXIT_TOWN_OTHER) {
          ASSERT_LT(cell_positions[i].x + 48, camera_x) << "the exit is off the screen";
        }
      }
    }
    v.batch(mode);
  };
  on_shop = [&](int16_t kind) { v.shop(kind); };
  run_town_step(town, false);
  EXPECT_TRUE(placed);
  EXPECT_EQ(game_state, STATE_NEXT_STEP);
  // Far tighter than the visitor's own limit, so a leader that wanders about and reaches the exit
  // late fails as well.
  EXPECT_LT(v.seen.batches, 150);
  EXPECT_EQ(cell_attributes[cell_index(actor_table[0].cell_x, actor_table[0].cell_y)].exit_code,
            EXIT_TOWN_OTHER);
}

// ---- Entering, talking ----

TEST_F(TownModeTest, AVisitFromASavedGamePlaysNoEntryConversationButFadesIn) {
  ASSERT_EQ(town_table[0].entry_conversation_on, 1);
  // The flag is set as a load would leave it, and the visit is also told that it is resumed. The
  // visit must clear the flag, or the next town would be entered as a resumed one too.
  resumed_from_save = 1;
  const TownSeen seen = visit(0, {{Aim::door, BUILDING_EXIT_DOOR}}, true);
  EXPECT_EQ(seen.entry_conversations, 0);
  EXPECT_EQ(resumed_from_save, 0);
  EXPECT_EQ(town_entry_state, 1) << "faded in, no entry conversation";
  EXPECT_EQ(game_state, STATE_NEXT_STEP);
}

TEST_F(TownModeTest, APersonNextToTheLeaderIsTalkedToWithoutAStep) {
  // Person 6 stands; the leader is put on the cell beside it.
  int cell_x = -1, cell_y = -1, talks = 0;
  bool moved = false, placed = false;
  on_batch = [&](int mode) {
    ActorRecord& leader = actor_table[0];
    const ActorRecord& person = actor_table[6];
    if (!placed && mode == TOWN_FRAMES_PLAIN && town_entry_state >= 1 && leader.state == 1) {
      placed = true;
      ASSERT_EQ(person.motion, MOTION_FOLLOWED);
      init_walker(person.cell_x + 1, person.cell_y, 0);
      leader.state = 1;
      // The position is taken after the leader has been put beside the person, so that the move
      // made by the test does not count as a step.
      cell_x = leader.cell_x;
      cell_y = leader.cell_y;
      // A standing person walks no route, and its queue_pos holds its number among the standing
      // people, which selects its picture. The click goes to the middle of the figure: with a
      // picture 60 pixels high it lands 22 - 30 = -8, that is 8 pixels above the cell's anchor.
      const int h = image_height[standing_person_slots[person.queue_pos]];
      click({person.x - camera_x + 24, person.y - camera_y + 22 - h / 2});
      return;
    }
    if (!placed) {
      // Until the leader is placed, the only input needed is a click that moves the entry
      // conversation on.
      if (mode == TOWN_FRAMES_CONVERSATION) script("+0 click 320 240\n");
      return;
    }
    if (leader.cell_x != cell_x || leader.cell_y != cell_y) moved = true;
    if (mode == TOWN_FRAMES_CONVERSATION) {
      // The first batch of the right talk sets the count to 1. The line below then sends a left
      // click for odd counts and a right click for even ones, raising the count each time.
      if (town_trigger == TRIGGER_TALK && talk_partner == 6 && talks == 0) talks = 1;
      script(std::string(talks++ % 2 ? "+0 click" : "+0 rclick") + " 320 240\n");
      return;
    }
    // No visitor is at work here to leave the town, so the test ends the visit itself once the
    // talk has closed.
    if (talks > 0 && mode == TOWN_FRAMES_PLAIN) game_state = STATE_TITLE;  // done
  };
  run_town_step(0, false);
  EXPECT_TRUE(placed);
  EXPECT_GT(talks, 0) << "the talk started";
  EXPECT_FALSE(moved) << "the one-cell path was dropped";
}

TEST_F(TownModeTest, NoWayToAPersonStartsTheTalkWhereTheLeaderStandsAndLeavesItsQueueAlone) {
  bool placed = false, moved = false;
  int talks = 0, cell_x = -1, cell_y = -1;
  on_batch = [&](int mode) {
    ActorRecord& leader = actor_table[0];
    ActorRecord& person = actor_table[6];
    if (!placed && mode == TOWN_FRAMES_PLAIN && town_entry_state >= 1 && leader.state == 1) {
      placed = true;
      // The standing person is walled in: every cell round it is blocked.
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (dx != 0 || dy != 0)
            cell_attributes[cell_index(person.cell_x + dx, person.cell_y + dy)].blocked = 1;
      cell_x = leader.cell_x;
      cell_y = leader.cell_y;
      // What the leader walked last stays in its queue.
      move_queues[0][0] = MoveStep{5, 0, 0};
      // The 36 is a marker. A successful search would overwrite the queue, and shortening a route
      // for the talk would lower a length; since the search fails, neither may happen and 36 must
      // still be there when the conversation starts.
      move_queues[0][1] = MoveStep{3, 36, 0};
      move_queue_length[0] = 1;
      const int h = image_height[standing_person_slots[person.queue_pos]];
      click({person.x - camera_x + 24, person.y - camera_y + 22 - h / 2});
      return;
    }
    if (!placed) {
      if (mode == TOWN_FRAMES_CONVERSATION) script("+0 click 320 240\n");
      return;
    }
    if (leader.cell_x != cell_x || leader.cell_y != cell_y) moved = true;
    if (mode == TOWN_FRAMES_CONVERSATION) {
      if (talks == 0) {
        EXPECT_EQ(talk_partner, 6);
        EXPECT_EQ(move_queues[0][1].length, 36) << "no route was written, so none was shortened";
      }
      script(std::string(talks++ % 2 ? "+0 click" : "+0 rclick") + " 320 240\n");
      return;
    }
    if (talks > 0 && mode == TOWN_FRAMES_PLAIN) game_state = STATE_TITLE;
  };
  run_town_step(0, false);
  EXPECT_TRUE(placed);
  EXPECT_GT(talks, 0);
  EXPECT_FALSE(moved);
}

// ---- Keys ----

TEST_F(TownModeTest, HoldingF1RaisesTheBrightnessAtEveryPassUpToFiftyAndWritesTheOptions) {
  Visitor v({{Aim::walk}, {Aim::exit_cell, EXIT_TOWN}});
  int batches = 0;
  on_batch = [&](int mode) {
    // The first batch only presses the key, which is never released, and leaves the visitor idle.
    if (batches++ == 0) {
      script("+0 key F1 down\n");
      return;
    }
    if (brightness < 50) {
      // In the second batch the counter is already 2, so 5 * (2 - 1) = 5 is expected, then 10, 15
      // and so on. At 50 the comparison stops, and the check after the visit shows that the value
      // stayed there although the key is still held.
      EXPECT_EQ(brightness, 5 * (batches - 1)) << "one step a pass";
    }
    v.batch(mode);
  };
  on_shop = [&](int16_t kind) { v.shop(kind); };
  run_town_step(1, false);
  EXPECT_EQ(game_state, STATE_NEXT_STEP);
  EXPECT_EQ(brightness, 50);
  EXPECT_EQ(dir_->read("talvorn.opt"), (std::vector<unsigned char>{0, 0, 50, 0, 1, 0}));
}

// ---- The ring menu in a town ----

TEST_F(TownModeTest, TheRingMenuSavesThenLoadsAndTheLoadEndsTheVisit) {
  current_step = 5;
  int phase = 0;
  SaveScreen screens[2] = {};
  int opened = 0;
  on_batch = [&](int mode) {
    if (mode != TOWN_FRAMES_PLAIN) {
      if (mode == TOWN_FRAMES_CONVERSATION) script("+0 click 320 240\n");
      return;
    }
    if (phase == 0 && town_entry_state >= 1) {
      script("+0 rclick 320 240\n");
      phase = 1;
    } else if (phase == 1 && ring_menu_open == 1 && ring_menu_state == RING_OPENING) {
      click({570, 178});  // save
      phase = 2;
    } else if (phase == 2 && ring_menu_open == 1 && ring_menu_state == RING_OPENING && opened == 1) {
      // The ring can still be open in the batch right after the save click, so its state alone
      // would let the load click out too early. Requiring opened == 1 waits until the save screen
      // has really come up.
      click({570, 139});  // load
      phase = 3;
    }
  };
  // The hook's lambda captures nothing and reaches the test's locals through these static
  // pointers. They are assigned separately because a static initializer runs only once, and a
  // repeated run of the test would keep stale addresses.
  static int* opened_count = nullptr;
  static SaveScreen* seen_screens = nullptr;
  opened_count = &opened;
  seen_screens = screens;
  save_screen_open_hook = [](SaveScreen screen) {
    // The array has two entries, so a third screen is not stored. It is still counted and makes
    // the check for exactly two fail.
    if (*opened_count < 2) seen_screens[*opened_count] = screen;
    ++*opened_count;
    // Both scripts begin with the same two clicks, so the load picks the entry that was just
    // saved. The save needs one more click.
    if (screen == SCREEN_TOWN_SAVE)
      test::run_script("20 click 300 150\n+20 click 205 300\n+30 click 430 300\n");
    else
      test::run_script("20 click 300 150\n+20 click 205 300\n");
  };
  run_town_step(1, false);
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(screens[0], SCREEN_TOWN_SAVE);
  EXPECT_EQ(screens[1], SCREEN_TOWN_LOAD);
  EXPECT_TRUE(fs::exists(dir_->path() / "talvorn1.sav"));
  EXPECT_EQ(game_state, STATE_NEXT_STEP);
  EXPECT_EQ(current_step, 4) << "one before the saved step";
  EXPECT_EQ(resumed_from_save, 1);
  EXPECT_EQ(image_pixels[TOWN_CURSOR_SLOT], nullptr);
}

TEST_F(TownModeTest, TheRingMenusQuitGoesBackToTheTitle) {
  int phase = 0;
  on_batch = [&](int mode) {
    if (mode != TOWN_FRAMES_PLAIN) {
      if (mode == TOWN_FRAMES_CONVERSATION) script("+0 click 320 240\n");
      return;
    }
    if (phase == 0 && town_entry_state >= 1) {
      script("+0 rclick 320 240\n");
      phase = 1;
    } else if (phase == 1 && ring_menu_open == 1) {
      click({570, 256});
      phase = 2;
    } else if (phase == 2) {
      // Runs in each plain batch after the click. Choosing quit must not change game_state at
      // once; only the finished animation may.
      EXPECT_EQ(game_state, STATE_RUNNING) << "the action waits for the icons to fly home";
    }
  };
  run_town_step(0, false);
  EXPECT_EQ(phase, 2);
  EXPECT_EQ(game_state, STATE_TITLE);
  EXPECT_EQ(ring_menu_state, RING_CLOSED);
  EXPECT_EQ(ring_menu_action, 0);
}

class RingMenuInTown : public TownModeTest {
 protected:
  void SetUp() override {
    TownModeTest::SetUp();
    // load_town takes the town from current_town, so this has to be set first.
    current_town = 1;
    ASSERT_TRUE(load_town());
    load_palette("town.pal");
  }
};

TEST_F(RingMenuInTown, TheOptionsAndTheBagWindowsOpenTheRingAgainOverTheTownsPictures) {
  for (const uint8_t choice : {RING_OPTIONS, RING_ITEMS, RING_EQUIPMENT}) {
    // These four values are set by hand to what the menu's animation leaves when a chosen icon's
    // action is due, so the action runs without playing the animation. They are set again for each
    // choice, because the previous action left the ring opening.
    ring_menu_state = RING_CLOSED;
    ring_menu_open = 0;
    ring_menu_action = 1;
    ring_menu_choice = choice;
    test::run_script("1 rup\n200 rclick 320 240\n");  // the release of the last screen's click first
    run_ring_menu_action();
    EXPECT_EQ(ring_menu_action, 0) << int(choice);
    EXPECT_EQ(ring_menu_state, RING_OPENING) << int(choice);
    EXPECT_EQ(game_state, STATE_RUNNING) << int(choice);
    for (int i = 0; i < TOWN_SPRITE_FILE_COUNT; ++i) {
      // A window may use picture slots of its own, so each of the town's sprite files must have a
      // range and a loaded first picture again afterwards.
      EXPECT_GT(town_sprite_ranges[i].count, 0) << int(choice) << " " << i;
      EXPECT_NE(image_pixels[town_sprite_ranges[i].first_slot], nullptr) << int(choice) << " " << i;
    }
  }
}

// ---- The ring menu's animation ----

class RingMenuTest : public test::GameDisplayTest {
 protected:
  void SetUp() override {
    test::GameDisplayTest::SetUp();
    reset_ring_menu_state();
  }
  void TearDown() override {
    reset_ring_menu_state();
    test::GameDisplayTest::TearDown();
  }
  // Frames until the condition holds; -1 after 200.
  template <class Done>
  static int frames_until(Done done) {
    // Draws before it asks, so even a condition that already holds costs one frame and gives 1.
    // The callers check for more than 0, which turns a ring that never arrives into a failure
    // instead of an endless loop.
    for (int f = 1; f <= 200; ++f) {
      draw_ring_menu();
      if (done()) return f;
    }
    return -1;
  }
};

TEST_F(RingMenuTest, ARightClickOpensTheRingIntoItsColumnAndAnotherSendsItHome) {
  for (int k = 0; k < RING_ICONS; ++k) {
    EXPECT_EQ(ring_icon_positions[k].x, ring_icon_closed_x[k]);
    // The screen's last row is 479, so icons at 480 wait just below it, out of sight.
    EXPECT_EQ(ring_icon_positions[k].y, 480);
  }
  press_ring_menu_right();
  EXPECT_EQ(ring_menu_state, RING_OPENING);
  draw_ring_menu();
  press_ring_menu_right();
  EXPECT_EQ(ring_menu_state, RING_OPENING) << "a right click while the ring opens does nothing";
  EXPECT_GT(frames_until([] { return ring_menu_open == 1; }), 0);
  for (int k = 0; k < RING_ICONS; ++k) {
    EXPECT_EQ(ring_icon_positions[k].x, ring_icon_open_x) << k;
    EXPECT_EQ(ring_icon_positions[k].y, ring_icon_open_y[k]) << k;
    EXPECT_EQ(ring_icon_arrived[k], 1) << k;
  }
  press_ring_menu_right();
  EXPECT_EQ(ring_menu_state, RING_CLOSING);
  EXPECT_GT(frames_until([] { return ring_menu_state == RING_CLOSED; }), 0);
  EXPECT_EQ(ring_menu_open, 0);
  // Coming home must also clear the arrival marks, so that the ring is back in the state from
  // which it can open again.
  for (int k = 0; k < RING_ICONS; ++k) {
    EXPECT_EQ(ring_icon_positions[k].x, ring_icon_closed_x[k]) << k;
    EXPECT_EQ(ring_icon_positions[k].y, ring_icon_closed_y) << k;
    EXPECT_EQ(ring_icon_arrived[k], 0) << k;
  }
  press_ring_menu_right();
  EXPECT_EQ(ring_menu_state, RING_OPENING) << "and opens again";
}

TEST_F(RingMenuTest, AChosenIconSpinsInPlaceWhileTheOthersFlyHomeThenItsActionIsDue) {
  EXPECT_FALSE(press_ring_menu_control(3)) << "the closed ring chooses nothing";
  press_ring_menu_right();
  ASSERT_GT(frames_until([] { return ring_menu_open == 1; }), 0);
  EXPECT_FALSE(press_ring_menu_control(-1));
  ASSERT_TRUE(press_ring_menu_control(ring_menu_control_at(570, 178)));
  EXPECT_EQ(ring_menu_state, RING_CHOSEN);
  EXPECT_EQ(ring_menu_choice, RING_SAVE);
  int frames = 0;
  while (ring_menu_action == 0 && frames < 200) {
    // The spin moves one picture on with each draw and wraps around: before the first draw it is
    // 0, and after RING_ICON_FRAMES draws it is 0 again. The limit of 200 ends the loop if the
    // action never becomes due.
    EXPECT_EQ(ring_icon_frame, frames % RING_ICON_FRAMES) << frames;
    draw_ring_menu();
    ++frames;
    EXPECT_EQ(ring_icon_positions[RING_SAVE].x, ring_icon_open_x);
    EXPECT_EQ(ring_icon_positions[RING_SAVE].y, ring_icon_open_y[RING_SAVE]);
  }
  EXPECT_EQ(ring_menu_action, 1);
  EXPECT_EQ(ring_menu_state, RING_CLOSED);
  EXPECT_EQ(ring_menu_open, 0);
  EXPECT_EQ(ring_icon_frame, 0);
  for (int k = 0; k < RING_ICONS; ++k) {
    // The chosen icon never left its place and so keeps its arrival mark, while the icons that
    // flew home have lost theirs.
    EXPECT_EQ(ring_icon_arrived[k], k == RING_SAVE ? 1 : 0) << k;
    if (k != RING_SAVE) {
      EXPECT_EQ(ring_icon_positions[k].y, ring_icon_closed_y) << k;
    }
  }
}

}  // namespace
