// The command menu, the list windows and the status window: the layout's hit tests, the rows'
// texts and cost checks, and the screens themselves run headless over the data set's sample
// battle with scripted clicks.

#include "battle/commands/command_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "battle/ai/ai_plan.h"
#include "battle/battle_state.h"
#include "battle/commands/action_tables.h"
#include "battle/commands/command_rules.h"
#include "battle/map_view/map_view_fixture.h"
#include "battle/sprite_kinds.h"
#include "data/bags.h"
#include "data/character_table.h"
#include "data/items.h"
#include "data/johab.h"
#include "edition.h"
#include "engine/bitmap_text.h"
#include "engine/cursor_glide.h"
#include "engine/image_slots.h"
#include "engine/palette.h"
#include "platform/display.h"
#include "support/headless_platform.h"

namespace {

using namespace map_view_test;

// Builds one line of the input script: frame number, button word, x and y, with a newline at the
// end so that several lines can be joined with + into one script.
std::string click_at(int frame, int x, int y) {
  return std::to_string(frame) + " click " + std::to_string(x) + " " + std::to_string(y) + "\n";
}
std::string rclick_at(int frame, int x, int y) {
  return std::to_string(frame) + " rclick " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// The sample battle with the hero (figure 1) acting and the menus' pictures loaded.
class CommandMenuTest : public SampleBattleTest {
 protected:
  // The base SetUp goes first, since the assertion and the hero pointer below read the battle's
  // tables. If figure 1 is not on the party's side, hero stays null and googletest skips the test
  // body but still runs TearDown.
  void SetUp() override {
    SampleBattleTest::SetUp();
    reset_command_state();
    reset_command_menu_state();
    reset_ai_plan_state();
    load_command_icons();
    load_fonts("hangul.fnt", "english.fnt");
    item_bag = initial_item_bag;
    item_bag_count = initial_item_bag_count;
    ASSERT_EQ(battle_status_table[1].side, SIDE_PARTY);
    current_actor = 1;
    hero = &character_table[battle_status_table[1].ref];
  }
  void TearDown() override {
    free_command_icons();
    item_bag = initial_item_bag;
    item_bag_count = initial_item_bag_count;
    SampleBattleTest::TearDown();
  }
  // Gives the hero n spells 0 .. n - 1 (or specials) at its rank.
  void give_list(int command, int n) {
    // Ids equal their rows, so row i of the filled list is entry i of the spell or special table,
    // and later tests can read a row's cost straight from that table.
    for (int i = 0; i < n; ++i) {
      if (command == COMMAND_MAGIC) hero->magic_ids[i] = static_cast<uint8_t>(i);
      if (command == COMMAND_SPECIAL) hero->special_ids[i] = static_cast<uint8_t>(i);
    }
    if (command == COMMAND_MAGIC) hero->magic_count[hero->class_rank] = static_cast<uint16_t>(n);
    if (command == COMMAND_SPECIAL) hero->special_count[hero->class_rank] = static_cast<uint16_t>(n);
  }
  CharacterRecord* hero = nullptr;
};

TEST(CommandMenuLayout, PointsAreInsideOnlyStrictly) {
  EXPECT_TRUE(point_in_rect(1, 1, 0, 0, 2, 2));
  for (const auto& p : {ScreenPoint{0, 1}, {2, 1}, {1, 0}, {1, 2}})
    EXPECT_FALSE(point_in_rect(p.x, p.y, 0, 0, 2, 2));
}

TEST(CommandMenuLayout, TheHoveredActorNamesAnIconOnlyAmongTheLastSix) {
  // Ten actors, the six icons being 4 .. 9.
  const struct { int hovered, icon; } cases[] = {{4, 0}, {9, 5}, {3, -1}, {10, -1}, {255, -1}, {-1, -1}};
  // With ten actors the icon is hovered - (10 - 6): 4 gives 0 and 9 gives 5. An index of 3 falls
  // before the icons and 10 lies past the last actor, so both give -1.
  for (const auto& k : cases) EXPECT_EQ(command_icon_from_hover(k.hovered, 10), k.icon) << k.hovered;
  EXPECT_EQ(command_icon_slot(0), 1800);
  EXPECT_EQ(command_icon_slot(5), 1875);
}

TEST_F(CommandMenuTest, ListControlsAreTheVisibleRowsAndTheArrowsOfScrollingLists) {
  give_list(COMMAND_MAGIC, 3);
  ASSERT_TRUE(fill_list_rows(1, COMMAND_MAGIC));
  // Edges are strict: x 249 and 307 hit, 248 and 308 miss. Rows are 26 pixels apart, so 186 + 52
  // is inside row 2, while 178 + 26 is the top edge of row 1 and misses. The arrows answer for
  // magic even with only three rows filled, so the command and not the list's length decides;
  // specials have none at the same spot.
  const struct {
    int x, y, command, control;
  } cases[] = {
      {249, 179, COMMAND_MAGIC, LIST_ROW_0},     {307, 193, COMMAND_MAGIC, LIST_ROW_0},
      {248, 186, COMMAND_MAGIC, LIST_NONE},      {308, 186, COMMAND_MAGIC, LIST_NONE},
      {260, 178 + 26, COMMAND_MAGIC, LIST_NONE}, {260, 186 + 52, COMMAND_MAGIC, LIST_ROW_0 + 2},
      {260, 186 + 78, COMMAND_MAGIC, LIST_NONE},  // row 3 does not exist
      {221, 198, COMMAND_MAGIC, LIST_ARROW_UP},  {221, 311, COMMAND_MAGIC, LIST_ARROW_DOWN},
      {208, 198, COMMAND_MAGIC, LIST_NONE},      {221, 198, COMMAND_SPECIAL, LIST_NONE},
      {221, 311, COMMAND_ITEM, LIST_ARROW_DOWN},
  };
  for (const auto& k : cases) EXPECT_EQ(list_control_at(k.x, k.y, k.command), k.control) << k.x << "," << k.y;
}

TEST_F(CommandMenuTest, CostLinesAndRowTextsInTheEditionsWords) {
  give_list(COMMAND_SPECIAL, 2);
  ASSERT_TRUE(fill_list_rows(1, COMMAND_SPECIAL));
  const std::string less = johab::to_johab("감소");
  const std::string more = johab::to_johab("증가");
  EXPECT_EQ(list_cost_line(COMMAND_SPECIAL, 1), kKoreanEdition ? "HP 30" + less : "HP - 30");
  EXPECT_EQ(list_row_text(COMMAND_SPECIAL, 0), "Power Wave   ");
  EXPECT_EQ(list_cost_line(COMMAND_SPECIAL, 2), "");

  give_list(COMMAND_MAGIC, 20);
  ASSERT_TRUE(fill_list_rows(1, COMMAND_MAGIC));
  EXPECT_EQ(list_row_count, 20);
  EXPECT_EQ(list_cost_line(COMMAND_MAGIC, 18), kKoreanEdition ? "MP 150" + less : "MP - 150");
  EXPECT_EQ(list_row_text(COMMAND_MAGIC, 15), "Amarggedon   ");
  EXPECT_EQ(list_row_text(COMMAND_MAGIC, 8), "Double Lightning");

  // One item of each kind that shows a gain, and one that shows none.
  int hp = -1, mp = -1, both = -1, revive = -1;
  // Items are searched for by kind, so the test does not depend on their ids. -1 means none found,
  // and the assertion below stops the test before it could be used as an index.
  for (int id = 0; id < DEFINED_ITEMS; ++id) {
    const uint8_t kind = item_table[id].kind;
    if (kind == ITEM_HEAL_HP && hp < 0) hp = id;
    if (kind == ITEM_HEAL_MP && mp < 0) mp = id;
    if (kind == ITEM_HEAL_HP_MP && both < 0) both = id;
    if (kind == ITEM_REVIVE && revive < 0) revive = id;
  }
  ASSERT_TRUE(hp >= 0 && mp >= 0 && both >= 0 && revive >= 0);
  item_bag = {};
  for (auto& e : item_bag) e = EMPTY_BAG_ENTRY;
  item_bag[0] = {static_cast<uint8_t>(hp), 3};
  item_bag[1] = {static_cast<uint8_t>(mp), 12};
  item_bag[2] = {static_cast<uint8_t>(both), 1};
  item_bag[3] = {static_cast<uint8_t>(revive), 1};
  item_bag_count = 4;
  ASSERT_TRUE(fill_list_rows(1, COMMAND_ITEM));
  const auto n = [](int v) { return std::to_string(v); };
  const ItemRecord& h = item_table[hp];
  const ItemRecord& m = item_table[mp];
  const ItemRecord& b = item_table[both];
  EXPECT_EQ(list_cost_line(COMMAND_ITEM, 0),
            kKoreanEdition ? "HP " + n(h.value1) + more : "HP + " + n(h.value1));
  EXPECT_EQ(list_cost_line(COMMAND_ITEM, 1),
            kKoreanEdition ? "MP " + n(m.value1) + more : "MP + " + n(m.value1));
  // An item that heals both pools takes its HP gain from value1 and its MP gain from value2; items
  // for a single pool, including the MP one, use value1.
  EXPECT_EQ(list_cost_line(COMMAND_ITEM, 2), kKoreanEdition
                                                 ? "HP " + n(b.value1) + more + " MP " + n(b.value2) + more
                                                 : "HP + " + n(b.value1) + " MP + " + n(b.value2));
  EXPECT_EQ(list_cost_line(COMMAND_ITEM, 3), "");
  EXPECT_EQ(list_count_text(0), " 3");
  EXPECT_EQ(list_count_text(1), "12");
}

TEST_F(CommandMenuTest, AListIsChoosableOnlyWithEntries) {
  const bool attack_cases[] = {false, true};
  // For an attack the third argument is the whole answer. For the other commands it changes
  // nothing: specials with no entries are refused despite true, while a bag with an entry, status
  // and rest are open despite false.
  for (bool possible : attack_cases) EXPECT_EQ(command_choosable(1, COMMAND_ATTACK, possible), possible);
  give_list(COMMAND_SPECIAL, 0);
  give_list(COMMAND_MAGIC, 1);
  EXPECT_FALSE(command_choosable(1, COMMAND_SPECIAL, true));
  EXPECT_TRUE(command_choosable(1, COMMAND_MAGIC, true));
  item_bag_count = 0;
  EXPECT_FALSE(command_choosable(1, COMMAND_ITEM, true));
  item_bag_count = 1;
  EXPECT_TRUE(command_choosable(1, COMMAND_ITEM, false));
  EXPECT_TRUE(command_choosable(1, COMMAND_STATUS, false));
  EXPECT_TRUE(command_choosable(1, COMMAND_REST, false));
  EXPECT_FALSE(fill_list_rows(1, COMMAND_ITEM) && item_bag_count == 0);
}

TEST_F(CommandMenuTest, ARowIsTakenOnlyWhenItCanBePaidFor) {
  give_list(COMMAND_SPECIAL, 2);  // Power Wave 10 HP, Mega Wave 30 HP
  ASSERT_TRUE(fill_list_rows(1, COMMAND_SPECIAL));
  // A special must leave at least 1 HP: at 10 HP a cost of 10 is refused, at 11 it is taken. The
  // same holds for 30 and 31 on row 1.
  const struct {
    int hp, row;
    bool taken;
  } cases[] = {{10, 0, false}, {11, 0, true}, {30, 1, false}, {31, 1, true}};
  for (const auto& k : cases) {
    hero->hp = static_cast<int16_t>(k.hp);
    // Without this reset the pick of the 11 HP case, row 0 at cost 10, would still be set when row
    // 1 is refused at 30 HP. The filled rows outlast the reset, as the press after it still finds
    // them.
    reset_command_state();
    EXPECT_EQ(list_row_affordable(COMMAND_SPECIAL, k.row), k.taken) << k.hp;
    EXPECT_EQ(press_list_control(LIST_ROW_0 + k.row, COMMAND_SPECIAL, true), k.taken) << k.hp;
    EXPECT_EQ(selected_list_index, k.taken ? k.row : NO_LIST_ROW);
    EXPECT_EQ(action_cost, k.taken ? static_cast<int>(special_attack_table[k.row].cost) : 0);
  }
}

TEST_F(CommandMenuTest, ArrowsScrollByOneOnThePressWithinTheRows) {
  give_list(COMMAND_MAGIC, 8);
  ASSERT_TRUE(fill_list_rows(1, COMMAND_MAGIC));
  press_list_control(LIST_ARROW_UP, COMMAND_MAGIC, true);
  EXPECT_EQ(list_first_visible, 0);
  press_list_control(LIST_ARROW_DOWN, COMMAND_MAGIC, false);  // held, not pressed
  EXPECT_EQ(list_first_visible, 0);
  for (int i = 0; i < 6; ++i) press_list_control(LIST_ARROW_DOWN, COMMAND_MAGIC, true);
  EXPECT_EQ(list_first_visible, 3);  // eight rows, five shown
  press_list_control(LIST_ARROW_UP, COMMAND_MAGIC, true);
  EXPECT_EQ(list_first_visible, 2);
  give_list(COMMAND_SPECIAL, 5);
  // The spell list was left at row 2, so the 0 below shows both that the new list begins at its
  // top and that five rows, which all fit, do not scroll.
  ASSERT_TRUE(fill_list_rows(1, COMMAND_SPECIAL));
  press_list_control(LIST_ARROW_DOWN, COMMAND_SPECIAL, true);
  EXPECT_EQ(list_first_visible, 0);
}

TEST_F(CommandMenuTest, TheStatusLinesShowTheBuffsInForce) {
  hero->ap = 40;
  hero->dp = 25;
  hero->hp = 18;
  hero->max_hp = 75;
  BattleStatus& s = battle_status_table[1];
  // The boost is added to the base value only while turns are left: 25 + 100 = 125 and 40 + 150 =
  // 190. With 0 turns the kind and amount are still set but no longer count.
  const struct {
    uint8_t kind, amount, turns;
    const char *ap, *dp;
  } cases[] = {
      {BUFF_DEFENCE, 100, 3, "40", "125"},
      {BUFF_ATTACK, 150, 1, "190", "25"},
      {BUFF_ATTACK, 150, 0, "40", "25"},  // worn off
      {BUFF_NONE, 0, 0, "40", "25"},
  };
  for (const auto& k : cases) {
    s.buff_kind = k.kind;
    s.buff_amount = k.amount;
    s.turns_left = k.turns;
    EXPECT_EQ(status_value_text(1, STATUS_AP), k.ap);
    EXPECT_EQ(status_value_text(1, STATUS_DP), k.dp);
  }
  EXPECT_EQ(status_value_text(1, STATUS_HP), "18 / 75");
  EXPECT_EQ(status_value_text(1, STATUS_NAME), std::string(hero->name));
  hero->condition = CONDITION_DOWN;
  EXPECT_STREQ(condition_name(CONDITION_DOWN), kKoreanEdition ? johab::to_johab("전투불능").c_str() : "DOWN");
  EXPECT_EQ(status_value_text(1, STATUS_CONDITION), condition_name(CONDITION_DOWN));
  EXPECT_STREQ(condition_name(200), "");
  EXPECT_EQ(status_condition_label(), kKoreanEdition ? johab::to_johab("상 태 : ") : "CONDITION: ");
  // This comes last because it cuts the figure off from its character row. The hero pointer still
  // names the old row with its AP of 40, so an empty text shows that the lookup goes through ref.
  battle_status_table[1].ref = CHARACTER_ROWS;  // a damaged save's row: nothing shown
  EXPECT_EQ(status_value_text(1, STATUS_AP), "");
}

TEST_F(CommandMenuTest, TheMenuTakesAClickOnAnIconAndRestores) {
  const uint16_t actors = actor_count;
  // The script is set before the call, since the menu keeps running frames until an input ends it.
  // The answer is the clicked icon, not the command passed in.
  test::run_script(click_at(150, command_icon_x[COMMAND_REST] + 16, 436));
  EXPECT_EQ(run_command_menu(COMMAND_ATTACK), COMMAND_REST);
  EXPECT_EQ(battle_substate, SUBSTATE_CHOOSING);
  EXPECT_EQ(actor_count, actors);
  EXPECT_EQ(cursor_glide_active, 0);
}

TEST_F(CommandMenuTest, AnIconThatCannotBeChosenIsRefusedAndARightClickCancels) {
  // No foe next to the hero, no special for its rank, an empty bag.
  give_list(COMMAND_SPECIAL, 0);
  item_bag_count = 0;
  const uint16_t actors = actor_count;
  // Each refused click must leave the menu open. Had one of the first three been taken, the menu
  // would have closed with SUBSTATE_CHOOSING before the right click at frame 180 could cancel it.
  test::run_script(click_at(150, command_icon_x[COMMAND_ATTACK] + 16, 436) +
                   click_at(160, command_icon_x[COMMAND_SPECIAL] + 16, 436) +
                   click_at(170, command_icon_x[COMMAND_ITEM] + 16, 436) + rclick_at(180, 300, 300));
  run_command_menu(COMMAND_REST);
  EXPECT_EQ(battle_substate, SUBSTATE_CANCELLED);
  EXPECT_EQ(actor_count, actors);
}

TEST_F(CommandMenuTest, TheMagicListScrollsAndTakesTheRowClicked) {
  // Fire Ball 10, Fire Wall 20, Fire Bomb 60, Fire Phoenix 120, ... with 60 MP.
  give_list(COMMAND_MAGIC, 8);
  hero->mp = 60;
  const int down_x = 221, down_y = 311;
  // Two presses on the down arrow bring spell 2 to the top, so window row 1 is spell 3 at 120 MP,
  // refused with 60, and window row 0 is spell 2 at 60. The selected index counts from the start
  // of the list, hence 2 and not 0.
  test::run_script(click_at(150, down_x, down_y) + click_at(160, down_x, down_y) +
                   click_at(170, 260, list_row_y(1) + 8) +  // Fire Phoenix: too dear
                   click_at(180, 260, list_row_y(0) + 8));  // Fire Bomb: all the MP, allowed
  run_list_menu(COMMAND_MAGIC);
  EXPECT_EQ(battle_substate, SUBSTATE_CHOOSING);
  EXPECT_EQ(list_first_visible, 2);
  EXPECT_EQ(selected_list_index, 2);
  EXPECT_EQ(action_cost, 60);
  EXPECT_EQ(action_power, 80);
  EXPECT_EQ(action_effect_kind, EFFECT_DAMAGE_VISIBLE);
  for (int slot : {LIST_ARROW_UP_SLOT, LIST_ARROW_DOWN_SLOT, LIST_WINDOW_SLOT})
    EXPECT_EQ(image_allocated[slot], 0);
}

TEST_F(CommandMenuTest, AListLeftWithTheRightButtonIsCancelledAndAnEmptyBagOpensNothing) {
  give_list(COMMAND_SPECIAL, 3);
  test::run_script(rclick_at(150, 300, 300));
  run_list_menu(COMMAND_SPECIAL);
  EXPECT_EQ(battle_substate, SUBSTATE_CANCELLED);
  EXPECT_EQ(selected_list_index, NO_LIST_ROW);

  item_bag_count = 0;
  // The first half left SUBSTATE_CANCELLED, so it is set back to show that an empty bag changes
  // nothing. No new script is given, because the call must return without presenting a frame.
  battle_substate = SUBSTATE_CHOOSING;
  const uint64_t presents = platform::display_present_count();
  run_list_menu(COMMAND_ITEM);
  EXPECT_EQ(platform::display_present_count(), presents);
  EXPECT_EQ(battle_substate, SUBSTATE_CHOOSING);
}

TEST_F(CommandMenuTest, TheStatusWindowShowsTheFigureUntilAClick) {
  hero->ap = 40;
  battle_status_table[1].buff_kind = BUFF_ATTACK;
  battle_status_table[1].buff_amount = 150;
  battle_status_table[1].turns_left = 2;
  test::run_script(click_at(40, 300, 300));
  run_list_menu(COMMAND_STATUS);
  EXPECT_EQ(battle_substate, SUBSTATE_CANCELLED);
  EXPECT_EQ(image_allocated[STATUS_WINDOW_SLOT], 0);
  EXPECT_EQ(image_pixels[EQUIPMENT_ICON_SLOT], nullptr);
  // The last frame still showed the window: values in white beside the AP label.
  const platform::CapturedFrame& frame = platform::display_last_frame();
  // The box is 30 by 16 pixels, 480 in all, in a frame 640 pixels wide. Asking for more than 10
  // white ones shows that text was drawn without tying the test to exact letter shapes.
  int white = 0;
  for (int y = 298; y < 314; ++y)
    for (int x = 110; x < 140; ++x) white += frame.pixels[static_cast<size_t>(y * 640 + x)] == colour_white;
  EXPECT_GT(white, 10);
}

}  // namespace
