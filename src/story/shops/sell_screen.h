#pragma once
// The used shop: the party sells from its item bag or its equipment bag (ITEM / EQUIP switches)
// at half the good's price. Four places show bag entries with their counts; a click selects
// one, SELL sells one piece of it. Selling the last piece of an entry leaves no place selected,
// so that another click is needed before a different good goes.

#include <cstdint>

#include "story/shops/shop_state.h"

enum SellControl : uint8_t {
  SELL_NONE = 0,
  SELL_SELL = 1,
  SELL_SWITCH_BAG = 2,
  SELL_EXIT = 3,
  SELL_LEFT_ARROW = 4,
  SELL_RIGHT_ARROW = 5,
  SELL_PLACE_1 = 6,  // .. SELL_PLACE_1 + 3
};

inline constexpr ShopRect SELL_BUTTON = {496, 352, 609, 377};
inline constexpr ShopRect SELL_SWITCH_BUTTON = {496, 381, 609, 406};
inline constexpr ShopRect SELL_EXIT_BUTTON = {496, 410, 609, 435};
inline constexpr ShopPoint SELL_LABEL = {507, 356};
inline constexpr ShopPoint SELL_SWITCH_LABEL = {507, 385};
inline constexpr ShopPoint SELL_EXIT_LABEL = {507, 415};
inline constexpr ShopPoint SELL_PRESSED_AT[3] = {{496, 352}, {496, 381}, {496, 410}};  // by code 1..3
inline constexpr ShopPoint SELL_LEFT_PRESSED_AT = {14, 264};
inline constexpr ShopPoint SELL_RIGHT_PRESSED_AT = {559, 264};
inline constexpr int SELL_ICON_Y = 266;
inline constexpr int SELL_COUNT_DX = 21;  // the count "%d" at (column + 21, 311)
inline constexpr int SELL_COUNT_Y = 311;
inline constexpr int SELL_MONEY_Y = 441;

// The entries in use of the bag of sell_bag_mode.
int sell_bag_count();
// The bag entry index shown at place 1..4, or -1 when the place shows no entry.
int sell_entry_at(int place);
// What the keeper pays for one piece of the id in the bag of sell_bag_mode: half its price,
// rounded down.
uint32_t sell_price_of(uint8_t id);

// The arrows, EXIT, ITEM / EQUIP, SELL, then the places.
SellControl sell_control_at(int x, int y);
// A left press; true when the screen is to end after this frame (EXIT).
bool press_sell_control(SellControl control);
// One frame with the place selected (0 none) and the bag count in use.
void draw_sell_screen(int selected_place, int bag_count);
// The used shop of shop_visit's town.
void run_sell_screen();
