/*
 * Runs a visit to a shop that sells from the town's stock: a loop polls for a click, turns the
 * point into a control, acts on it and draws a frame, until EXIT sets shop_leaving. Press handling
 * and drawing meet in the shared shop state: shop_window maps the four places to stock indexes,
 * while shop_selected_place, shop_message and shop_goods_chosen decide what the keeper says. The
 * building kind picks the stock, the record table and the bag. EMPTY_BAG_ID stands for "no good"
 * along the whole path from stock to screen.
 */
#include "story/shops/buy_screen.h"

#include "data/bags.h"
#include "data/items.h"
#include "devices/window_messages.h"
#include "engine/bitmap_text.h"
#include "engine/drawing_primitives.h"
#include "engine/image_slots.h"
#include "engine/palette.h"
#include "story/menu_state.h"
#include "story/shops/shop_texts.h"
#include "story/timed_screens.h"

namespace {

// The bar counts as an item seller here: its ids are looked up in the item records and its goods
// go into the item bag.
bool sells_equipment() { return shop_visit.building_kind == BUILDING_WEAPON_SHOP; }

Bag& bag_of_building() { return sells_equipment() ? equipment_bag : item_bag; }
// Must branch on the same test as bag_of_building, or a purchase would update one bag with the
// other's count.
uint8_t& bag_count_of_building() { return sells_equipment() ? equipment_bag_count : item_bag_count; }

// Moves the four indexes together so they stay consecutive. There is no range check here; the
// arrow cases test the ends first. Clearing the message brings the good's own lines back after a
// refusal.
void scroll_places(int by) {
  for (int16_t& index : shop_window) index = static_cast<int16_t>(index + by);
  shop_message = 0;
}

// The tests run from left to right and add_to_bag comes last, because it changes the bag: it is
// reached only when the money suffices and the bag has room. Payment follows a successful add, so
// a refusal costs nothing. With money 100 and price 30, one good is added and 70 remains.
void buy_selected_good() {
  const uint8_t id = buy_good_at(shop_selected_place);
  if (id == EMPTY_BAG_ID) return;
  const uint32_t price = buy_price_of(id);
  Bag& bag = bag_of_building();
  uint8_t& count = bag_count_of_building();
  // A bag of 30 entries refuses even a good it already holds, and a full count of 255 takes no
  // more; the refusal is the money line.
  if (money < price || count >= BAG_ENTRIES || bag_refused(add_to_bag(bag, count, id, 1))) {
    shop_message = 1;
    return;
  }
  // Cannot wrap below zero, since money < price has already returned.
  money -= price;
  shop_message = 0;
}

// Fixed rows: name, effect, price, question. A kind without an effect format leaves the second row
// blank and the others do not move up.
void print_good_lines(uint8_t id) {
  const int x = SHOP_TEXT_X;
  const int y = SHOP_TEXT_Y;
  const ShopWords& w = shop_words;
  const char* name;
  const char* effect;
  int16_t value1, value2;
  if (sells_equipment()) {
    const EquipmentRecord& piece = equipment_record(id);
    name = piece.name;
    effect = shop_equipment_effect_format(piece.kind);
    value1 = piece.value1;
    value2 = piece.value2;
  } else {
    const ItemRecord& item = item_record(id);
    name = item.name;
    effect = shop_item_effect_format(item.kind);
    value1 = item.value1;
    value2 = item.value2;
  }
  print_text(x, y, ui_text_colour, w.buy_name_format, name);
  if (effect != nullptr) print_text(x, y + SHOP_LINE_HEIGHT, ui_text_colour, effect, value1, value2);
  const char* price = shop_visit.building_kind == BUILDING_BAR ? w.bar_price_format : w.shop_price_format;
  print_text(x, y + 2 * SHOP_LINE_HEIGHT, ui_text_colour, price, static_cast<int>(buy_price_of(id)));
  print_text(x, y + 3 * SHOP_LINE_HEIGHT, ui_text_colour, "%s", w.buy_question);
}

}  // namespace

// The count is capped at the size of its stock array, so an index below it stays inside the array
// even when the visit's count is too large.
int buy_stock_count() {
  switch (shop_visit.building_kind) {
    case BUILDING_ITEM_SHOP:
      return shop_visit.stock_counts[0] < ITEM_STOCK_SIZE ? shop_visit.stock_counts[0] : ITEM_STOCK_SIZE;
    case BUILDING_WEAPON_SHOP:
      return shop_visit.stock_counts[1] < EQUIPMENT_STOCK_SIZE ? shop_visit.stock_counts[1]
                                                               : EQUIPMENT_STOCK_SIZE;
    case BUILDING_BAR:
      return shop_visit.stock_counts[2] < BAR_STOCK_SIZE ? shop_visit.stock_counts[2] : BAR_STOCK_SIZE;
    default:
      return 0;
  }
}

uint8_t buy_stock_id(int index) {
  // A building without a stock has count 0 and returns here, which is why the default case below
  // can stand for the bar.
  if (index < 0 || index >= buy_stock_count()) return EMPTY_BAG_ID;
  switch (shop_visit.building_kind) {
    case BUILDING_ITEM_SHOP:
      return shop_visit.item_stock[index];
    case BUILDING_WEAPON_SHOP:
      return shop_visit.equipment_stock[index];
    default:
      return shop_visit.bar_stock[index];
  }
}

uint8_t buy_good_at(int place) {
  if (place < 1 || place > SHOP_PLACES) return EMPTY_BAG_ID;
  // Places count from 1, the window from 0. With the window at {2, 3, 4, 5}, place 1 shows stock
  // index 2.
  return buy_stock_id(shop_window[place - 1]);
}

// Looks the id up without testing for EMPTY_BAG_ID; the callers here rule that out first.
uint32_t buy_price_of(uint8_t id) {
  return sells_equipment() ? equipment_record(id).price : item_record(id).price;
}

BuyControl buy_control_at(int x, int y) {
  if (SHOP_LEFT_ARROW.holds(x, y)) return BUY_LEFT_ARROW;
  if (SHOP_RIGHT_ARROW.holds(x, y)) return BUY_RIGHT_ARROW;
  if (BUY_EXIT_BUTTON.holds(x, y)) return BUY_EXIT;
  if (BUY_BUTTON.holds(x, y)) return BUY_BUY;
  const int place = shop_place_at(x, y);
  // Place 3 gives 5 + 3 - 1 = 7; press_buy_control undoes this with 7 - 5 + 1 = 3.
  return place != 0 ? static_cast<BuyControl>(BUY_PLACE_1 + place - 1) : BUY_NONE;
}

// The run loop ignores the result and watches shop_leaving, so EXIT has to set that as well as
// return true.
bool press_buy_control(BuyControl control) {
  switch (control) {
    case BUY_LEFT_ARROW:
      play_shop_click();
      press_button(BUY_LEFT_ARROW);
      if (shop_window[0] > 0) scroll_places(-1);
      return false;
    case BUY_RIGHT_ARROW:
      play_shop_click();
      press_button(BUY_RIGHT_ARROW);
      // Tests the index at the last place. With six goods and the window at 0..3, two scrolls
      // reach 2..5 and then 5 < 5 stops it; with four goods or fewer, 3 < 3 already fails. The
      // selection belongs to the place, so scrolling changes which good is selected.
      if (shop_window[SHOP_PLACES - 1] < buy_stock_count() - 1) scroll_places(+1);
      return false;
    case BUY_EXIT:
      play_shop_click();
      press_button(BUY_EXIT);
      // The keeper's text is drawn only in state 2, so the closing frame shows none.
      shop_screen_state = 3;
      shop_leaving = 1;
      return true;
    case BUY_BUY:
      if (shop_selected_place == 0) return false;
      play_shop_click();
      press_button(BUY_BUY);
      buy_selected_good();
      return false;
    case BUY_NONE:
      return false;
    default: {
      const int place = control - BUY_PLACE_1 + 1;
      // A place past the end of a short stock shows nothing and cannot be chosen.
      if (buy_good_at(place) == EMPTY_BAG_ID) return false;
      play_shop_click();
      shop_selected_place = static_cast<int16_t>(place);
      shop_message = 0;
      // Ends the greeting; from now on the text area shows a refusal or the selected good.
      shop_goods_chosen = 1;
      return false;
    }
  }
}

void draw_shop_buy_screen(int selected_place) {
  copy_image_to_back_buffer(SHOP_INTERIOR_SLOT);
  const ShopWords& w = shop_words;
  // Called once per frame and kept, because the call also advances the pressed button's frame
  // count.
  const uint16_t pressed = count_pressed_button_frame();
  if (pressed != 0) {
    switch (pressed) {
      case BUY_BUY:
        draw_raw_image_clipped(BUY_PRESSED_AT.x, BUY_PRESSED_AT.y, SHOP_PRESSED_SLOT);
        break;
      case BUY_EXIT:
        draw_raw_image_clipped(BUY_EXIT_PRESSED_AT.x, BUY_EXIT_PRESSED_AT.y, SHOP_PRESSED_SLOT);
        break;
      case BUY_LEFT_ARROW:
        draw_raw_image_clipped(BUY_LEFT_PRESSED_AT.x, BUY_LEFT_PRESSED_AT.y, SHOP_LEFT_PRESSED_SLOT);
        break;
      case BUY_RIGHT_ARROW:
        draw_raw_image_clipped(BUY_RIGHT_PRESSED_AT.x, BUY_RIGHT_PRESSED_AT.y, SHOP_RIGHT_PRESSED_SLOT);
        break;
      default:
        break;
    }
    print_shop_label(BUY_LABEL.x, BUY_LABEL.y, w.buy_label_pressed, pressed == BUY_BUY);
    print_shop_label(BUY_EXIT_LABEL.x, BUY_EXIT_LABEL.y, w.exit_label, pressed == BUY_EXIT);
  } else {
    print_shop_label(BUY_LABEL.x, BUY_LABEL.y, w.buy_label, false);
    print_shop_label(BUY_EXIT_LABEL.x, BUY_EXIT_LABEL.y, w.exit_label, false);
  }
  for (int p = 1; p <= SHOP_PLACES; ++p) {
    const uint8_t id = buy_good_at(p);
    if (id != EMPTY_BAG_ID) blit_image(SHOP_COLUMNS[p - 1], BUY_ICON_Y, SHOP_GOODS_SLOT + id);
  }
  // Drawn after the icons so that the frame lies on top of them.
  if (selected_place >= 1 && selected_place <= SHOP_PLACES)
    draw_rect_outline(SHOP_COLUMNS[selected_place - 1], BUY_ICON_Y, SHOP_FRAME_WIDTH, SHOP_FRAME_HEIGHT,
                      ui_red);
  if (shop_screen_state == 2) {
    if (shop_goods_chosen == 0) {
      for (int line = 0; line < GREETING_LINES; ++line)
        print_text(SHOP_TEXT_X, SHOP_TEXT_Y + SHOP_LINE_HEIGHT * line, ui_text_colour, "%s",
                   shop_greeting(shop_visit.building_kind, shop_visit.shop_set, line));
    } else if (shop_message == 1) {
      print_text(SHOP_TEXT_X, SHOP_TEXT_Y, ui_text_colour, "%s", w.no_money);
    } else if (buy_good_at(selected_place) != EMPTY_BAG_ID) {
      print_good_lines(buy_good_at(selected_place));
    }
  }
  print_text(SHOP_MONEY_X, BUY_MONEY_Y, ui_text_colour, w.money_format, static_cast<int>(money));
  draw_cursor_and_present();
}

void run_shop_buy_screen() {
  reset_shop_state();
  const int kind = shop_visit.building_kind;
  // An out-of-range kind passes nullptr instead of reading past interior_files.
  load_shop_pictures(kind >= 0 && kind < SHOP_BUILDING_KINDS ? shop_visit.interior_files[kind] : nullptr,
                     sells_equipment() ? EQUIPMENT_ICON_FILE : ITEM_ICON_FILE, nullptr);
  draw_shop_buy_screen(shop_selected_place);
  fade_in_shop();
  // The frame is drawn after the press is handled, so the pressed EXIT still appears once before
  // the fade. The pictures are freed after the fade.
  while (shop_leaving == 0) {
    const int click = poll_click();
    check_shop_screenshot_key();
    if (click == 1) press_buy_control(buy_control_at(mouse_x, mouse_y));
    draw_shop_buy_screen(shop_selected_place);
  }
  fade_out_and_clear();
  free_shop_pictures();
}
