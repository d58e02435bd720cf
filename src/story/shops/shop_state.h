#pragma once
// What the three shop screens (the buy screen of the item shop, the weapon shop and the bar;
// the inn; the used shop) share: what they read of the town they stand in, their screen state,
// the image slots they load, and the places of the goods that both goods screens lay out.
//
// Image slots: 0 the town's cursor (left loaded by the town); 20 the interior (640 x 480), 21
// the pressed-button picture, 22 the pressed left arrow, 23 the pressed right arrow (the raw
// sprite file the town record names for the building); from 30 the goods icons ("item.spr",
// "equip.spr", short-form RLE sprite files, one frame per id; the used shop loads the
// equipment icons from 160). Palette: "inside.pal", loaded by the town before it enters.

#include <cstdint>

#include "data/town_table.h"

inline constexpr int SHOP_CURSOR_SLOT = 0;
inline constexpr int SHOP_INTERIOR_SLOT = 20;
inline constexpr int SHOP_PRESSED_SLOT = 21;
inline constexpr int SHOP_LEFT_PRESSED_SLOT = 22;
inline constexpr int SHOP_RIGHT_PRESSED_SLOT = 23;
inline constexpr int SHOP_GOODS_SLOT = 30;             // + item or equipment id
inline constexpr int SELL_EQUIPMENT_GOODS_SLOT = 160;  // + equipment id, in the used shop
inline constexpr const char* ITEM_ICON_FILE = "item.spr";
inline constexpr const char* EQUIPMENT_ICON_FILE = "equip.spr";
inline constexpr const char* INSIDE_PALETTE_FILE = "inside.pal";

inline constexpr int ITEM_STOCK_SIZE = 20;
inline constexpr int EQUIPMENT_STOCK_SIZE = 25;
inline constexpr int BAR_STOCK_SIZE = 10;
inline constexpr int SHOP_BUILDING_KINDS = 5;

enum BuildingKind : int16_t {
  BUILDING_ITEM_SHOP = 0,
  BUILDING_WEAPON_SHOP = 1,
  BUILDING_INN = 2,
  BUILDING_BAR = 3,
  BUILDING_USED_SHOP = 4,
};

// What a shop screen reads of the current town's record. The town fills it from the record of
// the visit (and the door it entered by) before it runs a building's screen.
struct ShopVisit {
  uint8_t town = 0;              // the record's index; the inn sets its town_state flag
  int16_t building_kind = 0;     // a BuildingKind
  uint8_t shop_set = 0;          // 0..11: the keepers' greetings
  int32_t inn_price = 0;         // dinas
  uint8_t stock_counts[3] = {};  // goods on offer at the item shop, weapon shop and bar
  uint8_t item_stock[ITEM_STOCK_SIZE] = {};
  uint8_t equipment_stock[EQUIPMENT_STOCK_SIZE] = {};
  uint8_t bar_stock[BAR_STOCK_SIZE] = {};
  // By building kind: the interior file (the record's building picture 2k); nullptr: none.
  const char* interior_files[SHOP_BUILDING_KINDS] = {};
};
extern ShopVisit shop_visit;

// What the shop screens read of the town record of visit `town` for the building of the kind
// entered.
ShopVisit shop_visit_of(const TownRecord& record, uint8_t town, int16_t building_kind);

// ---- Screen state, reset as a screen opens ----
inline constexpr int SHOP_PLACES = 4;
extern int16_t shop_window[SHOP_PLACES];  // stock (buy) or bag (sell) index shown at each place
extern int16_t shop_message;              // 0 normal, 1 the refusal or empty-bag message
extern int16_t shop_goods_chosen;         // 0 while the greeting shows, 1 after a choice
extern int16_t shop_screen_state;         // 2 while open, 3 once EXIT was pressed
extern int16_t shop_leaving;              // the loop ends after the frame that sets it
extern int16_t shop_selected_place;       // 0 none, 1..4
extern int16_t sell_bag_mode;             // used shop: 0 the item bag, 1 the equipment bag
// Pressed buttons show through pressed_button and button_press_frames (menu_state.h).

// As a screen opens: nothing pressed, no message, no choice, no place selected, the item bag,
// places 0..3, open (state 2), not leaving.
void reset_shop_state();

// ---- The places of the goods (screen pixels, bounds inclusive) ----
struct ShopRect {
  int left, top, right, bottom;
  constexpr bool holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};
struct ShopPoint {
  int x, y;
};

inline constexpr int SHOP_COLUMNS[SHOP_PLACES] = {127, 241, 355, 470};  // icons and frames
inline constexpr ShopRect SHOP_PLACE_AREAS[SHOP_PLACES] = {
    {123, 284, 166, 327}, {237, 284, 280, 327}, {351, 284, 394, 327}, {466, 284, 509, 327}};
inline constexpr ShopRect SHOP_LEFT_ARROW = {16, 284, 70, 327};
inline constexpr ShopRect SHOP_RIGHT_ARROW = {570, 284, 624, 327};
inline constexpr int SHOP_FRAME_WIDTH = 50;  // the red outline of the selected place
inline constexpr int SHOP_FRAME_HEIGHT = 44;
inline constexpr int SHOP_TEXT_X = 145;
inline constexpr int SHOP_TEXT_Y = 350;  // first line; the next ones 16 apart
inline constexpr int SHOP_LINE_HEIGHT = 16;
inline constexpr int SHOP_LABEL_X = 507;
inline constexpr int SHOP_MONEY_X = 500;

// The place 1..4 under the point, or 0.
int shop_place_at(int x, int y);

// ---- What the three screens do alike ----
// Loads the building's interior from 20 and the icon files the screen names (nullptr: none)
// from 30 and from 160, and picks the interface colours (text, red, dark) from the palette.
void load_shop_pictures(const char* interior, const char* icons_30, const char* icons_160);
// Frees every slot load_shop_pictures filled; each freed slot's size becomes 50 x 50.
void free_shop_pictures();
// The first frame is drawn: the palette fades in and the brightness applies; then the test
// hook, when set, is called with the building kind of shop_visit.
void fade_in_shop();
extern void (*shop_screen_open_hook)(int16_t building_kind);
// F12 held: a screenshot, and the counter moves on.
void check_shop_screenshot_key();
// The cursor (slot 0) at the mouse, clipped; then present.
void draw_cursor_and_present();
// Plays the click of every button and place (sound slot 1; silent while effects are off).
void play_shop_click();
// Draws a label one pixel right and down in the dark colour when it is the pressed one.
void print_shop_label(int x, int y, const char* label, bool pressed);
