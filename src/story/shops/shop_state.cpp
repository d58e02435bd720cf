/*
 * Holds the state that the buy, inn and used-shop screens share, and does the work they have in
 * common: loading and freeing pictures, finding the goods place under the mouse, and drawing
 * labels and the cursor. shop_visit_of copies a town's record into a ShopVisit for a screen to
 * read. load_shop_pictures remembers the slot ranges it filled and free_shop_pictures works from
 * that memory, so each load needs its free before the next load.
 */
#include "story/shops/shop_state.h"

#include <algorithm>
#include <iterator>

#include "devices/application.h"
#include "devices/sound_bank.h"
#include "devices/window_messages.h"
#include "engine/bitmap_text.h"
#include "engine/image_slots.h"
#include "engine/palette.h"
#include "engine/screenshot.h"
#include "platform/window.h"
#include "story/menu_state.h"

ShopVisit shop_visit;

int16_t shop_window[SHOP_PLACES] = {0, 1, 2, 3};
int16_t shop_message = 0;
int16_t shop_goods_chosen = 0;
int16_t shop_screen_state = 2;
int16_t shop_leaving = 0;
int16_t shop_selected_place = 0;
int16_t sell_bag_mode = 0;

namespace {

// The slot ranges the open screen loaded: first slot and count.
struct LoadedRange {
  int first = 0;
  int count = 0;
};
LoadedRange loaded_ranges[3];

// The loader's return value becomes the number of slots to free later. Without a file the range
// stays {0, 0}, which frees nothing, not even cursor slot 0.
LoadedRange load_range(const char* file, int first, bool raw) {
  if (file == nullptr) return {};
  return {first, raw ? load_raw_image_file(file, first) : load_rle_image_file(file, first)};
}

}  // namespace

ShopVisit shop_visit_of(const TownRecord& record, uint8_t town, int16_t building_kind) {
  // The stock copies below take their length from the record's arrays, so a longer source would
  // write past the end of the ShopVisit array.
  static_assert(TOWN_ITEM_STOCK_MAX == ITEM_STOCK_SIZE && TOWN_EQUIPMENT_STOCK_MAX == EQUIPMENT_STOCK_SIZE &&
                TOWN_BAR_STOCK_MAX == BAR_STOCK_SIZE);
  ShopVisit v;
  v.town = town;
  v.building_kind = building_kind;
  v.shop_set = record.shop_set;
  v.inn_price = record.inn_price;
  std::copy(std::begin(record.stock_counts), std::end(record.stock_counts), v.stock_counts);
  std::copy(std::begin(record.item_stock), std::end(record.item_stock), v.item_stock);
  std::copy(std::begin(record.equipment_stock), std::end(record.equipment_stock), v.equipment_stock);
  std::copy(std::begin(record.bar_stock), std::end(record.bar_stock), v.bar_stock);
  for (int k = 0; k < SHOP_BUILDING_KINDS; ++k) v.interior_files[k] = record.building_pictures[2 * k];
  return v;
}

void reset_shop_state() {
  clear_pressed_button();
  for (int p = 0; p < SHOP_PLACES; ++p) shop_window[p] = static_cast<int16_t>(p);
  shop_message = 0;
  shop_goods_chosen = 0;
  shop_screen_state = 2;
  shop_leaving = 0;
  shop_selected_place = 0;
  sell_bag_mode = 0;
}

// Adding 1 to the index leaves 0 free to mean a miss: x 237, y 300 gives 2, while x 200 falls
// between two places and gives 0.
int shop_place_at(int x, int y) {
  for (int p = 0; p < SHOP_PLACES; ++p)
    if (SHOP_PLACE_AREAS[p].holds(x, y)) return p + 1;
  return 0;
}

void load_shop_pictures(const char* interior, const char* icons_30, const char* icons_160) {
  loaded_ranges[0] = load_range(interior, SHOP_INTERIOR_SLOT, true);
  loaded_ranges[1] = load_range(icons_30, SHOP_GOODS_SLOT, false);
  loaded_ranges[2] = load_range(icons_160, SELL_EQUIPMENT_GOODS_SLOT, false);
  ui_text_colour = nearest_palette_index(200, 200, 200);
  ui_red = nearest_palette_index(255, 0, 0);
  ui_dark = nearest_palette_index(40, 40, 40);
}

void free_shop_pictures() {
  for (LoadedRange& range : loaded_ranges) {
    for (int slot = range.first; slot < range.first + range.count && slot < IMAGE_SLOT_COUNT; ++slot) {
      free_image_block(slot);
      image_width[slot] = 50;
      image_height[slot] = 50;
    }
    // Emptying the range makes a repeated call do nothing, so slots filled again since then are
    // left alone.
    range = {};
  }
}

void (*shop_screen_open_hook)(int16_t building_kind) = nullptr;

void fade_in_shop() {
  if (app != nullptr && app->display != nullptr) app->display->fade_in();
  apply_brightness();
  if (shop_screen_open_hook != nullptr) shop_screen_open_hook(shop_visit.building_kind);
}

void check_shop_screenshot_key() {
  if (!is_key_down(platform::KEY_F12)) return;
  save_screenshot();
  ++screenshot_counter;
}

void draw_cursor_and_present() {
  blit_image_clipped(mouse_x, mouse_y, SHOP_CURSOR_SLOT);
  present_frame();
}

void play_shop_click() { play_sound_effect(1, 0); }

// The label is passed as an argument to "%s", so a percent sign in it would print as itself.
void print_shop_label(int x, int y, const char* label, bool pressed) {
  if (pressed)
    print_text(x + 1, y + 1, ui_dark, "%s", label);
  else
    print_text(x, y, ui_text_colour, "%s", label);
}
