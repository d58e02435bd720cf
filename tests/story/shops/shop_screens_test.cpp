// The buy screen, the inn and the used shop in-process on the headless display with the data
// set's pictures: the keepers' texts, the rectangles, buying into the bags in id order and the
// refusals, selling at half price, a night at the inn, and whole runs over scripted clicks.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data/bags.h"
#include "data/character_table.h"
#include "data/items.h"
#include "data/town_state.h"
#include "data/town_table.h"
#include "devices/application.h"
#include "edition.h"
#include "engine/bitmap_text.h"
#include "engine/image_slots.h"
#include "engine/palette.h"
#include "platform/display.h"
#include "story/dialogue_pages.h"
#include "story/game_text.h"
#include "story/menu_state.h"
#include "story/party_block.h"
#include "story/shops/buy_screen.h"
#include "story/shops/inn_screen.h"
#include "story/shops/sell_screen.h"
#include "story/shops/shop_state.h"
#include "story/shops/shop_texts.h"
#include "support/data_set.h"
#include "support/frame_text.h"
#include "support/headless_platform.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A town like the second one: shop set 1, the inn at 100 dinas.
ShopVisit padran_visit(int16_t kind) {
  ShopVisit v;
  // The inn tests look at town_state[2] and rely on this number.
  v.town = 2;
  v.building_kind = kind;
  v.shop_set = 1;
  v.inn_price = 100;
  // The counts for items, equipment and bar must equal the lengths of the three lists below, since
  // the copies fill only the front of the stock arrays.
  v.stock_counts[0] = 8;
  v.stock_counts[1] = 14;
  v.stock_counts[2] = 4;
  // Stock position and item id part ways after position 5: position 6 holds id 9 and position 7
  // holds id 10. The tests for the arrows depend on that difference.
  const uint8_t items[] = {0, 1, 2, 3, 4, 5, 9, 10};
  const uint8_t pieces[] = {2, 3, 22, 23, 55, 56, 67, 68, 84, 85, 98, 99, 111, 119};
  const uint8_t drinks[] = {13, 14, 15, 16};
  std::copy(std::begin(items), std::end(items), v.item_stock);
  std::copy(std::begin(pieces), std::end(pieces), v.equipment_stock);
  std::copy(std::begin(drinks), std::end(drinks), v.bar_stock);
  static const char* const interiors[5] = {"tdata\\shop010i.spr", "tdata\\shop011i.spr",
                                           "tdata\\shop012i.spr", "tdata\\shop013i.spr",
                                           "tdata\\shop014i.spr"};
  // The visit stores pointers, not copies. They point at string literals, which outlive the visit.
  for (int k = 0; k < 5; ++k) v.interior_files[k] = interiors[k];
  return v;
}

// Returns a copy of the last frame, one byte a pixel and 640 to a row, so a test that looks at
// many pixels should take it once.
std::vector<uint8_t> shown() { return platform::display_last_frame().pixels; }

// The format has to take exactly one int, since it comes from a text table at run time and the
// compiler cannot check it. Text beyond 119 characters is cut off.
std::string format(const char* f, int value) {
  char buffer[120];
  std::snprintf(buffer, sizeof buffer, f, value);
  return buffer;
}
std::string format_name(const char* f, const char* name) {
  char buffer[120];
  std::snprintf(buffer, sizeof buffer, f, name);
  return buffer;
}

// Empties the bag and its count together, then adds through add_to_bag so that the two stay in
// step. A failed ASSERT leaves just this helper, not the test that called it.
void fill_bag(Bag& bag, uint8_t& count, std::initializer_list<BagEntry> entries) {
  bag.fill(EMPTY_BAG_ENTRY);
  count = 0;
  for (const BagEntry& e : entries) ASSERT_EQ(add_to_bag(bag, count, e.id, e.count), BagResult::ADDED);
}

// Gives each test a fresh party, a reset shop state, fonts, palette and cursor, with the picture
// files copied into a temporary folder. The press and draw functions work on global state, so a
// test presses controls and then reads those globals or the drawn frame.
class ShopScreens : public test::GameDisplayTest {
 protected:
  void SetUp() override {
    test::GameDisplayTest::SetUp();
    const fs::path from = test::data_set_dir();
    for (const char* name : {"inside.pal", "cursor.spr", "item.spr", "equip.spr", "english.fnt", "hangul.fnt",
                             "tdata/shop010i.spr", "tdata/shop011i.spr", "tdata/shop012i.spr",
                             "tdata/shop013i.spr", "tdata/shop014i.spr"}) {
      // Some names have a folder in front, which must exist before the copy; creating one that is
      // already there is no error.
      fs::create_directories((dir_.path() / name).parent_path());
      fs::copy_file(from / name, dir_.path() / name);
    }
    // The reset party starts with POWDER x 5 and LEMON x 3 in the item bag and no spare equipment.
    // Tests that do not fill a bag themselves count from there.
    reset_party_tables();
    reset_shop_state();
    party_size = 2;
    load_fonts("hangul.fnt", "english.fnt");
    load_palette(INSIDE_PALETTE_FILE);
    load_rle_image_file("cursor.spr", 0);
  }
  void TearDown() override {
    // Pictures and tables are global, so they are released and reset here, before the base class
    // takes down its part; otherwise the next test would inherit them.
    free_image_block(0);
    free_shop_pictures();
    reset_party_tables();
    reset_shop_state();
    test::GameDisplayTest::TearDown();
  }
  // The pictures a screen of the kind loads, as its run does.
  void enter(int16_t kind) {
    // The visit is set first because the pictures are chosen from it. Bags and money are not
    // touched, so a test may set them before or after this call.
    shop_visit = padran_visit(kind);
    reset_shop_state();
    // The used shop switches between two bags and needs both icon sets. The others get one set or,
    // at the inn, none.
    if (kind == BUILDING_USED_SHOP)
      load_shop_pictures(shop_visit.interior_files[kind], ITEM_ICON_FILE, EQUIPMENT_ICON_FILE);
    else
      load_shop_pictures(shop_visit.interior_files[kind],
                         kind == BUILDING_WEAPON_SHOP ? EQUIPMENT_ICON_FILE
                         : kind == BUILDING_INN       ? nullptr
                                                      : ITEM_ICON_FILE,
                         nullptr);
  }
  test::TempDir dir_;
};

// ---- Texts ----

TEST(ShopTexts, TheGreetingsOfEveryFacilityAndSet) {
  // The sets without a keeper, by facility; every other set greets.
  const std::vector<int> empty_sets[5] = {
      {}, {}, {0}, {4, 8}, kKoreanEdition ? std::vector<int>{0, 1, 8, 11} : std::vector<int>{0, 1, 8}};
  for (int f = 0; f < SHOP_FACILITIES; ++f)
    for (int s = 0; s < SHOP_SETS; ++s) {
      // A set is either empty in all its lines or in none. A line that shows nothing in a greeting
      // set holds a single space, which is not empty.
      const bool empty = std::find(empty_sets[f].begin(), empty_sets[f].end(), s) != empty_sets[f].end();
      for (int l = 0; l < GREETING_LINES; ++l) {
        const std::string line = shop_greeting(f, s, l);
        EXPECT_EQ(line.empty(), empty) << f << " " << s << " " << l;
        // The accessor has to agree with the table for every valid index, empty sets included.
        EXPECT_EQ(line, shop_greetings[f][s][l].bytes);
      }
    }
  if constexpr (!kKoreanEdition) {
    const char* first[5][2] = {{"Welcome! Here is item shop.", "There are many good things."},
                               {"Welcome! Here is weapon shop.", "Weapon makes you strong."},
                               {"Welcome! Here is inn.", "Make you fill like home."},
                               {"Welcome! Here is bar.", "Which liquor would you like?"},
                               {"Welcome! Here is used shop.", "Let's do business!"}};
    for (int f = 0; f < SHOP_FACILITIES; ++f)
      for (int s = 0; s < SHOP_SETS; ++s) {
        // Sets without a keeper have no text to compare.
        if (shop_greeting(f, s, 0)[0] == 0) continue;
        EXPECT_STREQ(shop_greeting(f, s, 0), first[f][0]);
        EXPECT_STREQ(shop_greeting(f, s, 1), first[f][1]);
        // The inn's price follows the set number: set 3 says 300 dinas. The other facilities have
        // a blank third line.
        const std::string third =
            f == FACILITY_INN ? "The cost will be " + std::to_string(100 * s) + " dinas." : " ";
        EXPECT_EQ(shop_greeting(f, s, 2), third) << f << " " << s;
        EXPECT_STREQ(shop_greeting(f, s, 3), " ");
      }
  } else {
    // Every inn names its own price among its lines.
    for (int s = 1; s < SHOP_SETS; ++s) {
      // The expected text is converted to Johab first, because the comparison with the greeting is
      // made on bytes. The price may stand in whichever line, so the lines are searched in turn.
      const std::string price = johab::to_johab(std::to_string(100 * s) + "디나");
      bool named = false;
      for (int l = 0; l < GREETING_LINES; ++l)
        named |= std::string(shop_greeting(FACILITY_INN, s, l)).find(price) != std::string::npos;
      EXPECT_TRUE(named) << s;
    }
    EXPECT_EQ(std::string(shop_greeting(FACILITY_ITEM_SHOP, 0, 1)),
              johab::to_johab("이너하임에 잘 오셨습니다!"));
    EXPECT_EQ(std::string(shop_greeting(FACILITY_USED_SHOP, 10, 1)),
              johab::to_johab("가치가 있는지 한 번 봅시다.."));
  }
  // An index outside the table gives an empty string and not null, so the result can be drawn
  // without a check. The effect formats below behave differently.
  EXPECT_STREQ(shop_greeting(5, 0, 0), "");
  EXPECT_STREQ(shop_greeting(0, 12, 0), "");
  EXPECT_STREQ(shop_greeting(0, 0, 4), "");
}

TEST(ShopTexts, EffectLinesByKind) {
  struct Case {
    uint8_t kind;
    const char* english;
    const char* korean;
  };
  // Kinds 2 to 4 have Korean text in both columns, which is why the expected string goes through
  // to_johab in either edition.
  const Case items[] = {
      {0, "Be increased HP to %d.", "HP를 %d 회복시켜 주죠."},
      {1, "Be increased HP to %d and MP to %d.", "HP와 MP를 각각 %d,%d 회복시켜 주죠."},
      {2, "독을 치료해주죠.", "독을 치료해주죠."},
      {3, "독치료와 HP를 %d 회복시켜 주죠.", "독치료와 HP를 %d 회복시켜 주죠."},
      {4, "기절을 치유,HP를 %d 회복시켜 주죠.", "기절을 치유,HP를 %d 회복시켜 주죠."},
      {5, "Be increased MP to %d.", "MP를 %d 회복시켜 주죠."},
  };
  for (const Case& c : items)
    EXPECT_EQ(std::string(shop_item_effect_format(c.kind)),
              johab::to_johab(kKoreanEdition ? c.korean : c.english))
        << int(c.kind);
  // The number of values differs by kind: 2, 6 and 8 take two numbers and the rest one. Whoever
  // fills in a format has to pass as many values as its kind asks for.
  const Case pieces[] = {
      {0, "Be increased AP to %d.", "AP를 %d 증가시켜 주죠."},
      {1, "Be increased AP to %d.", "사용시 HP회복과 AP를 %d 증가시켜 주죠."},
      {2, "Be increased AP to %d. and MA to %d", "AP와 MA를 각각 %d,%d 증가시켜 주죠."},
      {3, "Be increased DP to %d.", "DP를 %d 증가시켜 주죠."},
      {4, "Be increased DP to %d.", "DP를 %d 증가시켜 주죠."},
      {5, "Be increased DP to %d.", "DP를 %d 증가시켜 주죠."},
      {6, "Be increased DP to %d and MD to %d.", "DP와 MD를 각각 %d,%d 증가시켜 주죠."},
      {7, "Be increased MA to %d.", "MA를 %d 증가시켜 주죠."},
      {8, "Be increased MA to %d and MD to %d.", "MA와 MD를 각각 %d,%d 증가시켜 주죠."},
      {9, "Be increased MD to %d.", "MD를 %d 증가시켜 주죠."},
  };
  for (const Case& c : pieces)
    EXPECT_EQ(std::string(shop_equipment_effect_format(c.kind)),
              johab::to_johab(kKoreanEdition ? c.korean : c.english))
        << int(c.kind);
  // The first kind past the table gives null, so a caller has to test the result before using it
  // as a format.
  EXPECT_EQ(shop_item_effect_format(6), nullptr);
  EXPECT_EQ(shop_equipment_effect_format(10), nullptr);
}

// ---- What the town hands over ----

TEST(ShopVisitOf, EveryTownHandsItsShopFieldsAndItsInteriorsAreInTheDataSet) {
  for (int town = 0; town < TOWN_COUNT; ++town) {
    const TownRecord& r = town_table[town];
    // The bar stands in for all building kinds here, since the check on the kind is that it is
    // passed through unchanged.
    const ShopVisit v = shop_visit_of(r, static_cast<uint8_t>(town), BUILDING_BAR);
    EXPECT_EQ(v.town, town);
    EXPECT_EQ(v.building_kind, BUILDING_BAR);
    EXPECT_EQ(v.shop_set, r.shop_set);
    EXPECT_EQ(v.inn_price, r.inn_price);
    EXPECT_TRUE(std::equal(v.stock_counts, v.stock_counts + 3, r.stock_counts)) << town;
    EXPECT_TRUE(std::equal(v.item_stock, v.item_stock + ITEM_STOCK_SIZE, r.item_stock)) << town;
    EXPECT_TRUE(std::equal(v.equipment_stock, v.equipment_stock + EQUIPMENT_STOCK_SIZE, r.equipment_stock))
        << town;
    EXPECT_TRUE(std::equal(v.bar_stock, v.bar_stock + BAR_STOCK_SIZE, r.bar_stock)) << town;
    for (int k = 0; k < SHOP_BUILDING_KINDS; ++k) {
      // A std::string is built from this pointer a few lines on, and building one from null is
      // undefined, so the test must stop here.
      ASSERT_NE(v.interior_files[k], nullptr);
      // The town's picture list has two entries per building and the interior is the first of each
      // pair, so kind 3 reads entry 6.
      EXPECT_STREQ(v.interior_files[k], r.building_pictures[2 * k]);
      std::string path = v.interior_files[k];
      std::replace(path.begin(), path.end(), '\\', '/');
      EXPECT_TRUE(fs::exists(fs::path(test::data_set_dir()) / path)) << path;
    }
  }
}

// ---- Rectangles ----

TEST(ShopControls, TheRectanglesAreInclusive) {
  // One point with the answer expected from each of the three screens, as the same spot can mean
  // different things on them.
  struct Case {
    int x, y;
    BuyControl buy;
    InnControl inn;
    SellControl sell;
  };
  // The points are corners that must still hit and neighbours one pixel further that must miss: x
  // 70 belongs to the left arrow and x 71 does not. At x 496 the sell screen already answers at y
  // 352, while the buy and inn screens have nothing there until y 365.
  const Case cases[] = {
      {16, 284, BUY_LEFT_ARROW, INN_NONE, SELL_LEFT_ARROW},
      {70, 327, BUY_LEFT_ARROW, INN_NONE, SELL_LEFT_ARROW},
      {71, 300, BUY_NONE, INN_NONE, SELL_NONE},
      {570, 284, BUY_RIGHT_ARROW, INN_NONE, SELL_RIGHT_ARROW},
      {624, 327, BUY_RIGHT_ARROW, INN_NONE, SELL_RIGHT_ARROW},
      {624, 328, BUY_NONE, INN_NONE, SELL_NONE},
      {123, 284, BUY_PLACE_1, INN_NONE, SELL_PLACE_1},
      {166, 327, BUY_PLACE_1, INN_NONE, SELL_PLACE_1},
      {167, 300, BUY_NONE, INN_NONE, SELL_NONE},
      {237, 300, static_cast<BuyControl>(BUY_PLACE_1 + 1), INN_NONE,
       static_cast<SellControl>(SELL_PLACE_1 + 1)},
      {394, 300, static_cast<BuyControl>(BUY_PLACE_1 + 2), INN_NONE,
       static_cast<SellControl>(SELL_PLACE_1 + 2)},
      {466, 284, static_cast<BuyControl>(BUY_PLACE_1 + 3), INN_NONE,
       static_cast<SellControl>(SELL_PLACE_1 + 3)},
      {509, 327, static_cast<BuyControl>(BUY_PLACE_1 + 3), INN_NONE,
       static_cast<SellControl>(SELL_PLACE_1 + 3)},
      {123, 283, BUY_NONE, INN_NONE, SELL_NONE},
      {496, 352, BUY_NONE, INN_NONE, SELL_SELL},
      {609, 377, BUY_BUY, INN_STAY, SELL_SELL},
      {496, 365, BUY_BUY, INN_STAY, SELL_SELL},
      {621, 385, BUY_BUY, INN_STAY, SELL_NONE},
      {496, 381, BUY_BUY, INN_STAY, SELL_SWITCH_BAG},
      {609, 406, BUY_EXIT, INN_EXIT, SELL_SWITCH_BAG},
      {496, 394, BUY_EXIT, INN_EXIT, SELL_SWITCH_BAG},
      {621, 414, BUY_EXIT, INN_EXIT, SELL_NONE},
      {496, 410, BUY_EXIT, INN_EXIT, SELL_EXIT},
      {609, 435, BUY_NONE, INN_NONE, SELL_EXIT},
      {609, 420, BUY_NONE, INN_NONE, SELL_EXIT},
      {496, 386, BUY_NONE, INN_NONE, SELL_SWITCH_BAG},
      {496, 364, BUY_NONE, INN_NONE, SELL_SELL},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(buy_control_at(c.x, c.y), c.buy) << c.x << ", " << c.y;
    EXPECT_EQ(inn_control_at(c.x, c.y), c.inn) << c.x << ", " << c.y;
    EXPECT_EQ(sell_control_at(c.x, c.y), c.sell) << c.x << ", " << c.y;
  }
}

// ---- The data set's pictures ----

TEST_F(ShopScreens, EachInteriorFileHoldsTheInteriorAndPressedPicturesThatCoverTheirButtons) {
  // A pressed picture is drawn over the interior, so it has to cover its button completely or part
  // of the unpressed one would remain visible.
  struct Covered {
    int slot;
    ShopPoint at;
    ShopRect button;
  };
  for (int kind = 0; kind < SHOP_BUILDING_KINDS; ++kind) {
    const bool sell = kind == BUILDING_USED_SHOP;
    const Covered pictures[] = {
        {SHOP_PRESSED_SLOT, sell ? SELL_PRESSED_AT[0] : BUY_PRESSED_AT, sell ? SELL_BUTTON : BUY_BUTTON},
        {SHOP_LEFT_PRESSED_SLOT, sell ? SELL_LEFT_PRESSED_AT : BUY_LEFT_PRESSED_AT, SHOP_LEFT_ARROW},
        {SHOP_RIGHT_PRESSED_SLOT, sell ? SELL_RIGHT_PRESSED_AT : BUY_RIGHT_PRESSED_AT, SHOP_RIGHT_ARROW},
    };
    const std::string file = "tdata\\shop01" + std::to_string(kind) + "i.spr";
    // The raw file gives four pictures in consecutive slots: the interior and the three pressed
    // ones. Another count would leave the size checks below reading slots this file did not fill.
    ASSERT_EQ(load_raw_image_file(file.c_str(), SHOP_INTERIOR_SLOT), 4) << file;
    EXPECT_EQ(image_width[SHOP_INTERIOR_SLOT], 640);
    EXPECT_EQ(image_height[SHOP_INTERIOR_SLOT], 480);
    for (const Covered& c : pictures) {
      // Button edges are inclusive, hence the minus one: a picture of width 55 at x 16 ends at 16
      // + 55 - 1 = 70.
      EXPECT_GE(c.at.x + image_width[c.slot] - 1, c.button.right) << file << " slot " << c.slot;
      EXPECT_GE(c.at.y + image_height[c.slot] - 1, c.button.bottom) << file << " slot " << c.slot;
      EXPECT_LE(c.at.x, c.button.left);
      EXPECT_LE(c.at.y, c.button.top);
    }
    // The next kind loads into the same four slots.
    for (int slot = SHOP_INTERIOR_SLOT; slot < SHOP_INTERIOR_SLOT + 4; ++slot) free_image_block(slot);
  }
  EXPECT_EQ(load_rle_image_file(ITEM_ICON_FILE, SHOP_GOODS_SLOT), DEFINED_ITEMS);
  EXPECT_EQ(load_rle_image_file(EQUIPMENT_ICON_FILE, SELL_EQUIPMENT_GOODS_SLOT), DEFINED_EQUIPMENT);
  EXPECT_EQ(image_width[SHOP_GOODS_SLOT], SHOP_FRAME_WIDTH);
  EXPECT_EQ(image_height[SHOP_GOODS_SLOT], SHOP_FRAME_HEIGHT);
  // Both icon sets are released in one sweep, from the first item icon to the last equipment icon.
  for (int slot = SHOP_GOODS_SLOT; slot < SELL_EQUIPMENT_GOODS_SLOT + DEFINED_EQUIPMENT; ++slot)
    free_image_block(slot);
}

// ---- Buying ----

TEST_F(ShopScreens, TheGreetingShowsUntilAPlaceIsChosenThenTheGoodsLines) {
  enter(BUILDING_ITEM_SHOP);
  money = 5000;
  // Place 0 means that no place is chosen; real places count from 1.
  draw_shop_buy_screen(0);
  EXPECT_TRUE(
      test::frame_shows_text(shown(), 145, 350, ui_text_colour, shop_greeting(FACILITY_ITEM_SHOP, 1, 0)));
  EXPECT_TRUE(
      test::frame_shows_text(shown(), 145, 366, ui_text_colour, shop_greeting(FACILITY_ITEM_SHOP, 1, 1)));
  EXPECT_TRUE(test::frame_shows_text(shown(), 500, 425, ui_text_colour,
                                     format(shop_words.money_format, 5000).c_str()));

  press_buy_control(static_cast<BuyControl>(BUY_PLACE_1 + 2));  // PILL
  // The control's offset counts from 0 and the place from 1, so BUY_PLACE_1 + 2 selects place 3.
  // With the window at its start this is stock position 2, which holds id 2.
  EXPECT_EQ(shop_selected_place, 3);
  draw_shop_buy_screen(shop_selected_place);
  const ItemRecord& pill = item_table[2];
  EXPECT_TRUE(test::frame_shows_text(shown(), 145, 350, ui_text_colour,
                                     format_name(shop_words.buy_name_format, pill.name).c_str()));
  EXPECT_TRUE(test::frame_shows_text(shown(), 145, 366, ui_text_colour,
                                     format(shop_item_effect_format(pill.kind), pill.value1).c_str()));
  EXPECT_TRUE(test::frame_shows_text(shown(), 145, 382, ui_text_colour,
                                     format(shop_words.shop_price_format, 200).c_str()));
  EXPECT_TRUE(test::frame_shows_text(shown(), 145, 398, ui_text_colour, shop_words.buy_question));
  // Row 284, column 365: a pixel on the top edge of the frame, ten to the right of its corner.
  EXPECT_EQ(shown()[284 * 640 + 355 + 10], ui_red) << "the frame around place 3's icon";
}

TEST_F(ShopScreens, WithNoPlaceSelectedNoGoodIsDescribed) {
  enter(BUILDING_ITEM_SHOP);
  // Goods count as chosen while no place is selected, so neither the greeting nor a description
  // may appear.
  shop_goods_chosen = 1;
  draw_shop_buy_screen(0);
  const std::vector<uint8_t> frame = shown();
  // No pixel from x 145 to 479 and y 350 to 413 may have the text colour, which rules out a stray
  // line whatever its wording.
  for (int y = 350; y < 414; ++y)
    for (int x = 145; x < 480; ++x) ASSERT_NE(frame[y * 640 + x], ui_text_colour) << x << ", " << y;
  EXPECT_FALSE(press_buy_control(BUY_BUY));
  // The press counter stays at zero, so the button is not shown pressed either.
  EXPECT_EQ(button_press_frames, 0) << "BUY does nothing without a place";
}

TEST_F(ShopScreens, BuyingPutsGoodsIntoTheBagInIdOrder) {
  enter(BUILDING_ITEM_SHOP);
  money = 1000;
  // POWDER x 5 and LEMON x 3 to start with.
  press_buy_control(static_cast<BuyControl>(BUY_PLACE_1 + 2));  // PILL, 200
  // PILL is bought before POWDER on purpose: the bag must come out ordered by id and not by time
  // of purchase.
  press_buy_control(BUY_BUY);
  press_buy_control(BUY_PLACE_1);  // POWDER, 100
  press_buy_control(BUY_BUY);
  EXPECT_EQ(pressed_button, BUY_BUY);
  // POWDER joined its existing entry, 5 + 1 = 6, and PILL opened a new one after LEMON, which
  // makes three. The money is 1000 - 200 - 100 = 700.
  EXPECT_EQ(item_bag_count, 3);
  EXPECT_EQ(item_bag[0].id, 0);
  EXPECT_EQ(item_bag[0].count, 6);
  EXPECT_EQ(item_bag[1].id, 1);
  EXPECT_EQ(item_bag[2].id, 2);
  EXPECT_EQ(item_bag[2].count, 1);
  EXPECT_EQ(money, 700u);
  press_buy_control(BUY_RIGHT_ARROW);  // places show 1 2 3 4
  press_buy_control(BUY_RIGHT_ARROW);  // 2 3 4 5
  // After two steps to the right, place 1 shows stock position 2, so the same control now means
  // another good than before.
  press_buy_control(BUY_PLACE_1);      // PILL again
  press_buy_control(BUY_BUY);
  EXPECT_EQ(item_bag[2].count, 2);
  EXPECT_EQ(item_bag_count, 3);
  EXPECT_EQ(money, 500u);
}

TEST_F(ShopScreens, TheWeaponShopSellsIntoTheEquipmentBag) {
  enter(BUILDING_WEAPON_SHOP);
  money = 400;
  press_buy_control(static_cast<BuyControl>(BUY_PLACE_1 + 1));  // FLAMBERGE (3), 500
  press_buy_control(BUY_BUY);
  // The refusal leaves a message of 1, and choosing another place clears it again.
  EXPECT_EQ(shop_message, 1);
  EXPECT_EQ(equipment_bag_count, 0);
  press_buy_control(BUY_PLACE_1);  // SHOTEL (2), 400: exactly the money
  EXPECT_EQ(shop_message, 0);
  press_buy_control(BUY_BUY);
  // A price equal to the money is accepted and leaves exactly zero.
  EXPECT_EQ(money, 0u);
  EXPECT_EQ(equipment_bag_count, 1);
  EXPECT_EQ(equipment_bag[0].id, 2);
  EXPECT_EQ(item_bag_count, 2) << "the item bag is not touched";
}

TEST_F(ShopScreens, TheBarNamesItsPriceInDinas) {
  enter(BUILDING_BAR);
  press_buy_control(BUY_PLACE_1);  // BEER, 320
  draw_shop_buy_screen(shop_selected_place);
  EXPECT_TRUE(test::frame_shows_text(shown(), 145, 382, ui_text_colour,
                                     format(shop_words.bar_price_format, 320).c_str()));
  // The place is turned into a good through the window and the bar's own stock list, which starts
  // at id 13.
  EXPECT_EQ(buy_good_at(1), 13);
  EXPECT_EQ(buy_good_at(4), 16);
}

TEST_F(ShopScreens, RefusalsChangeNothing) {
  // Three different causes with the same outcome: money, bag and count must be as they were, and
  // the same text is shown.
  struct Case {
    const char* what;
    uint32_t money;
    bool full_bag;
    uint8_t powder_count;
  };
  const Case cases[] = {
      {"one dina short", 99, false, 5},
      {"thirty entries, the good among them", 100000, true, 5},
      {"a count of 255", 100000, false, 255},
  };
  for (const Case& c : cases) {
    enter(BUILDING_ITEM_SHOP);
    // Entering a shop does not touch the bag, so it is filled anew for each case; otherwise one
    // case would carry over into the next.
    fill_bag(item_bag, item_bag_count, {{0, c.powder_count}, {1, 3}});
    if (c.full_bag) {
      // POWDER and LEMON take ids 0 and 1, so ids 2 to 29 bring the bag to thirty entries. The
      // purchase is refused although POWDER has an entry already and would need no new one.
      for (uint8_t id = 2; item_bag_count < BAG_ENTRIES; ++id) {
        ASSERT_EQ(add_to_bag(item_bag, item_bag_count, id, 1), BagResult::ADDED);
      }
    }
    // The whole bag is copied before the attempt, so a change to an unrelated entry would be
    // noticed as well.
    const Bag before = item_bag;
    const uint8_t count_before = item_bag_count;
    money = c.money;
    press_buy_control(BUY_PLACE_1);  // POWDER, 100
    press_buy_control(BUY_BUY);
    // 255 is the most a uint8_t holds; adding one more would wrap the count to 0, so the purchase
    // has to be refused before anything changes.
    EXPECT_EQ(shop_message, 1) << c.what;
    EXPECT_EQ(money, c.money) << c.what;
    EXPECT_EQ(item_bag_count, count_before) << c.what;
    EXPECT_TRUE(std::equal(before.begin(), before.end(), item_bag.begin(), [](BagEntry a, BagEntry b) {
      return a.id == b.id && a.count == b.count;
    })) << c.what;
    draw_shop_buy_screen(shop_selected_place);
    // The text about money is used for a full bag and a full count too.
    EXPECT_TRUE(test::frame_shows_text(shown(), 145, 350, ui_text_colour, shop_words.no_money)) << c.what;
  }
}

TEST_F(ShopScreens, TheRightArrowStopsWhenTheFourthPlaceShowsTheLastGood) {
  enter(BUILDING_ITEM_SHOP);  // 8 goods
  press_buy_control(static_cast<BuyControl>(BUY_PLACE_1 + 1));
  // With 8 goods and 4 places the window can start at 8 - 4 = 4 at the latest, so only the first
  // four of the ten presses move it.
  for (int i = 0; i < 10; ++i) press_buy_control(BUY_RIGHT_ARROW);
  EXPECT_EQ(shop_window[0], 4);
  EXPECT_EQ(shop_window[3], 7);
  // The window holds stock positions, not ids: position 7 is id 10.
  EXPECT_EQ(buy_good_at(4), 10);
  EXPECT_EQ(shop_selected_place, 2) << "the selection stays on its place";
  for (int i = 0; i < 10; ++i) press_buy_control(BUY_LEFT_ARROW);
  EXPECT_EQ(shop_window[0], 0);
  // The arrow is recorded as pressed even when the window can go no further.
  EXPECT_EQ(pressed_button, BUY_LEFT_ARROW);
}

TEST_F(ShopScreens, ABuyRunOverClicks) {
  // The run loads and releases its own pictures, so only the visit is set and enter is not called.
  shop_visit = padran_visit(BUILDING_ITEM_SHOP);
  money = 250;
  // The clicks choose place 1, press BUY twice and then EXIT: 250 - 2 * 100 leaves 50, and five
  // POWDERs become seven.
  test::run_script("80 click 140 300\n+10 click 550 375\n+10 click 550 375\n+30 click 550 400\n");
  run_shop_buy_screen();
  EXPECT_EQ(money, 50u);
  EXPECT_EQ(item_bag[0].count, 7) << "two POWDERs";
  EXPECT_EQ(shop_screen_state, 3);
  // A released slot has null pixels and a size of 50 by 50, so these values show that the run
  // cleaned up the interior, a pressed picture and the icons.
  for (int slot : {SHOP_INTERIOR_SLOT, SHOP_PRESSED_SLOT, SHOP_GOODS_SLOT, SHOP_GOODS_SLOT + 24}) {
    EXPECT_EQ(image_pixels[slot], nullptr) << slot;
    EXPECT_EQ(image_width[slot], 50) << slot;
    EXPECT_EQ(image_height[slot], 50) << slot;
  }
}

// ---- The inn ----

TEST_F(ShopScreens, AStayRestoresTheStandingHeroesAndEndsTheScreen) {
  enter(BUILDING_INN);
  // Three travel, so rows 0 to 2 take part and row 3 must stay as it is.
  party_size = 3;
  money = 100;
  character_table[0].hp = 1;
  character_table[0].mp = 0;
  character_table[0].condition = CONDITION_POISONED;
  character_table[1].hp = 0;
  character_table[1].condition = CONDITION_DOWN;
  character_table[3].hp = 1;  // not travelling
  // The return value tells the caller that the screen is finished. The price of 100 is met
  // exactly.
  EXPECT_TRUE(press_inn_control(INN_STAY));
  EXPECT_EQ(money, 0u);
  EXPECT_EQ(shop_leaving, 1);
  // The stay is recorded under the town number of the visit, which is 2.
  EXPECT_EQ(town_state[2].flag, 1);
  // The maxima are recomputed before they are compared, so the hero is measured against current
  // values.
  recompute_hero_stats(0);
  EXPECT_EQ(character_table[0].hp, character_table[0].max_hp);
  EXPECT_EQ(character_table[0].mp, character_table[0].max_mp);
  EXPECT_EQ(character_table[0].condition, CONDITION_NORMAL);
  EXPECT_EQ(character_table[1].hp, 0) << "the fallen stay down";
  EXPECT_EQ(character_table[1].condition, CONDITION_DOWN);
  EXPECT_EQ(character_table[3].hp, 1);
  // The thanks are drawn after the stay is paid, where the refusal would otherwise appear.
  draw_inn_screen();
  EXPECT_TRUE(test::frame_shows_text(shown(), 155, 398, ui_text_colour, shop_words.stay_thanks));
}

TEST_F(ShopScreens, TooLittleMoneyForANightShowsTheRefusalInRedForFiftyFrames) {
  shop_visit = padran_visit(BUILDING_INN);
  money = 99;
  character_table[0].hp = 1;
  // Frames have to be kept from before the run starts, since the refusal is visible only while it
  // goes on.
  platform::display_keep_frames(true);
  // The gap before the EXIT click gives the refusal time to run its full length; leaving sooner
  // would cut the count short.
  test::run_script("80 click 550 375\n+80 click 550 400\n");
  run_inn_screen();
  int refusals = 0;
  for (const platform::CapturedFrame& f : platform::display_kept_frames())
    if (test::frame_shows_text(f.pixels, 155, 398, ui_red, shop_words.no_money)) ++refusals;
  // Keeping frames is a global setting and is turned off again for the tests that follow.
  platform::display_keep_frames(false);
  EXPECT_EQ(refusals, INN_PRESS_SHOWN_FRAMES);
  EXPECT_EQ(money, 99u);
  EXPECT_EQ(character_table[0].hp, 1);
  // An unpaid night must not mark the town, so the flag is compared with its initial value and not
  // with a fixed number.
  EXPECT_EQ(town_state[2].flag, initial_town_state[2].flag);
}

TEST_F(ShopScreens, APaidNightEndsTheInnRunAtOnce) {
  shop_visit = padran_visit(BUILDING_INN);
  money = 150;
  // The script has no EXIT click: the paid stay itself has to end the run.
  test::run_script("80 click 550 375\n");
  run_inn_screen();
  EXPECT_EQ(money, 50u);
  EXPECT_EQ(image_pixels[SHOP_INTERIOR_SLOT], nullptr);
}

// ---- Selling ----

TEST_F(ShopScreens, SellingPaysHalfThePrice) {
  enter(BUILDING_USED_SHOP);
  money = 0;
  // RAPIER has two pieces so that its entry survives the first sale; the sword tests a price of
  // zero.
  fill_bag(equipment_bag, equipment_bag_count, {{1, 2}, {20, 1}});  // RAPIER 300, TALVORN SWORD 0
  press_sell_control(SELL_SWITCH_BAG);
  // Switching to a bag that is not empty selects its first entry at once, so an offer can be drawn
  // without another click.
  EXPECT_EQ(shop_selected_place, 1);
  EXPECT_EQ(shop_goods_chosen, 1);
  draw_sell_screen(shop_selected_place, sell_bag_count());
  EXPECT_TRUE(test::frame_shows_text(shown(), 145, 366, ui_text_colour,
                                     format(shop_words.sell_offer_format, 150).c_str()));
  // The number of pieces is drawn near the icon of place 1.
  EXPECT_TRUE(test::frame_shows_text(shown(), 127 + 21, 311, ui_text_colour, "2"));
  press_sell_control(SELL_SELL);
  EXPECT_EQ(money, 150u);
  EXPECT_EQ(equipment_bag[0].count, 1);
  EXPECT_EQ(shop_selected_place, 1) << "pieces are left";
  // Half of zero is zero, so the money stays at 150, yet the sword leaves the bag and one entry
  // remains.
  press_sell_control(static_cast<SellControl>(SELL_PLACE_1 + 1));
  press_sell_control(SELL_SELL);
  EXPECT_EQ(money, 150u) << "a piece no shop sells fetches nothing";
  EXPECT_EQ(equipment_bag_count, 1);
}

TEST_F(ShopScreens, SellingTheLastPieceOfAnEntryLeavesNoPlaceSelected) {
  // Runs the same steps on the item bag and then on the equipment bag, which share their selection
  // code but have separate counts.
  for (int mode = 0; mode < 2; ++mode) {
    enter(BUILDING_USED_SHOP);
    money = 0;
    // The third entry has a single piece, so one sale removes it and the fourth moves up into its
    // place.
    fill_bag(item_bag, item_bag_count, {{0, 2}, {1, 2}, {2, 1}, {3, 2}});
    fill_bag(equipment_bag, equipment_bag_count, {{0, 2}, {1, 2}, {2, 1}, {3, 2}});
    if (mode == 1) press_sell_control(SELL_SWITCH_BAG);
    press_sell_control(static_cast<SellControl>(SELL_PLACE_1 + 2));
    ASSERT_EQ(shop_selected_place, 3);
    press_sell_control(SELL_SELL);
    EXPECT_EQ(sell_bag_count(), 3) << mode;
    // Keeping place 3 selected would now point at the entry that moved up, and a second SELL would
    // sell a good nobody chose.
    EXPECT_EQ(shop_selected_place, 0) << mode;
    // Half the price in both cases: PILL brings 200 / 2 = 100 and SHOTEL 400 / 2 = 200.
    EXPECT_EQ(money, mode == 0 ? 100u : 200u);
    press_sell_control(SELL_SELL);
    EXPECT_EQ(sell_bag_count(), 3) << "a second SELL sells nothing else";
  }
}

TEST_F(ShopScreens, AnEmptyBagShowsItsMessageAndNothingCanBeSelected) {
  enter(BUILDING_USED_SHOP);
  press_sell_control(SELL_SWITCH_BAG);  // no spare equipment
  EXPECT_EQ(shop_message, 1);
  EXPECT_EQ(shop_selected_place, 0);
  // A place with no entry behind it cannot be selected, so there is nothing for SELL to act on.
  press_sell_control(SELL_PLACE_1);
  EXPECT_EQ(shop_selected_place, 0);
  draw_sell_screen(shop_selected_place, sell_bag_count());
  EXPECT_TRUE(test::frame_shows_text(shown(), 145, 350, ui_text_colour, shop_words.no_equipment));
  EXPECT_TRUE(test::frame_shows_text(shown(), 508, 386, ui_dark, shop_words.equip_label)) << "shown pressed";

  fill_bag(item_bag, item_bag_count, {{0, 1}});
  press_sell_control(SELL_SWITCH_BAG);
  // Switching back to a bag with goods selects its first entry again.
  EXPECT_EQ(shop_selected_place, 1);
  press_sell_control(SELL_SELL);
  EXPECT_EQ(item_bag_count, 0);
  // Selling the last piece of the last entry brings up the message for an empty bag without
  // switching.
  EXPECT_EQ(shop_message, 1);
  draw_sell_screen(shop_selected_place, sell_bag_count());
  EXPECT_TRUE(test::frame_shows_text(shown(), 145, 350, ui_text_colour, shop_words.no_items));
}

TEST_F(ShopScreens, TheSellArrowsStopAtTheBagsEnds) {
  enter(BUILDING_USED_SHOP);
  fill_bag(item_bag, item_bag_count, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}});
  // Six entries and four places let the window start at 2 at the latest, so two of the five
  // presses move it and place 4 ends on position 5.
  for (int i = 0; i < 5; ++i) press_sell_control(SELL_RIGHT_ARROW);
  EXPECT_EQ(shop_window[3], 5);
  EXPECT_EQ(pressed_button, SELL_RIGHT_ARROW);
  for (int i = 0; i < 5; ++i) press_sell_control(SELL_LEFT_ARROW);
  EXPECT_EQ(shop_window[0], 0);
}

TEST_F(ShopScreens, ASellRunOverClicks) {
  shop_visit = padran_visit(BUILDING_USED_SHOP);
  money = 0;
  // Place 1 (POWDER x 5), SELL twice, then EXIT.
  test::run_script("80 click 140 300\n+10 click 550 360\n+10 click 550 360\n+30 click 550 420\n");
  // Like the buy run, this one loads its own pictures. Two POWDERs at 100 / 2 = 50 each make 100,
  // and three of the five remain.
  run_sell_screen();
  EXPECT_EQ(money, 100u);
  EXPECT_EQ(item_bag[0].count, 3);
  // The used shop loads both icon sets, so the equipment icons up to number 126 have to be
  // released as well as the goods and the interior.
  for (int slot :
       {SHOP_INTERIOR_SLOT, SHOP_GOODS_SLOT, SELL_EQUIPMENT_GOODS_SLOT, SELL_EQUIPMENT_GOODS_SLOT + 126})
    EXPECT_EQ(image_pixels[slot], nullptr) << slot;
}

}  // namespace
