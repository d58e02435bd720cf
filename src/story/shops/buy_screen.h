#pragma once
// The buy screen that the item shop, the weapon shop and the bar share: four places show the
// goods of the town's stock (arrows scroll them by one), a click on a place selects it and the
// keeper says what it is and costs, BUY puts one into the bag for its price, EXIT leaves.
// Every button and place plays the click; the pressed picture of a button shows 20 frames.

#include <cstdint>

#include "story/shops/shop_state.h"

// Controls, numbered as pressed_button shows the buttons (places are never shown pressed).
enum BuyControl : uint8_t {
  BUY_NONE = 0,
  BUY_BUY = 1,
  BUY_EXIT = 2,
  BUY_LEFT_ARROW = 3,
  BUY_RIGHT_ARROW = 4,
  BUY_PLACE_1 = 5,  // .. BUY_PLACE_1 + 3
};

inline constexpr ShopRect BUY_BUTTON = {496, 365, 621, 385};  // also the inn's STAY
inline constexpr ShopRect BUY_EXIT_BUTTON = {496, 394, 621, 414};
inline constexpr ShopPoint BUY_LABEL = {507, 368};
inline constexpr ShopPoint BUY_EXIT_LABEL = {507, 397};
inline constexpr ShopPoint BUY_PRESSED_AT = {496, 364};  // the pressed-button picture
inline constexpr ShopPoint BUY_EXIT_PRESSED_AT = {496, 393};
inline constexpr ShopPoint BUY_LEFT_PRESSED_AT = {14, 283};
inline constexpr ShopPoint BUY_RIGHT_PRESSED_AT = {569, 283};
inline constexpr int BUY_ICON_Y = 284;
inline constexpr int BUY_MONEY_Y = 425;

// The stock count and the id at a stock index of the current building (item shop, weapon
// shop or bar); 0xFF past the count.
int buy_stock_count();
uint8_t buy_stock_id(int index);
// The id shown at place 1..4; 0xFF for no good.
uint8_t buy_good_at(int place);
// The price of an id in the current building's record table.
uint32_t buy_price_of(uint8_t id);

// The control under the point: the arrows, EXIT, BUY, then the places.
BuyControl buy_control_at(int x, int y);
// A left press on the control; true when the screen is to end after this frame (EXIT).
bool press_buy_control(BuyControl control);
// One frame with the place selected (0 none), ending with the cursor and the present.
void draw_shop_buy_screen(int selected_place);
// The buy screen of shop_visit.building_kind (0, 1 or 3) in shop_visit's town: loads its
// pictures, fades in, runs until EXIT, fades out and frees them.
void run_shop_buy_screen();
