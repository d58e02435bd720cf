/*
 * Runs the used shop, where the player sells from either the item bag or the equipment bag. The
 * loop polls a click, maps it to a control, acts and draws, until EXIT sets shop_leaving.
 * sell_bag_mode selects the bag, its count, the record table and the icons together, so the
 * helpers below go through selling_equipment. shop_window holds bag entries rather than stock
 * indexes, and since a sale can remove an entry, sell_entry_at checks each place again whenever it
 * is used. Here shop_message 1 means that the bag is empty.
 */
#include "story/shops/sell_screen.h"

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

bool selling_equipment() { return sell_bag_mode == 1; }
Bag& bag_in_use() { return selling_equipment() ? equipment_bag : item_bag; }
// Returned by reference because take_one_from_bag receives the live count along with the bag.
uint8_t& bag_count_in_use() { return selling_equipment() ? equipment_bag_count : item_bag_count; }

const char* name_of(uint8_t id) {
  return selling_equipment() ? equipment_record(id).name : item_record(id).name;
}

// The callers test the ends first; this only keeps the four indexes consecutive.
void scroll_places(int by) {
  for (int16_t& index : shop_window) index = static_cast<int16_t>(index + by);
  shop_message = 0;
}

// The mode has to flip first, as sell_bag_count and the later tests read the new bag through it.
// The window returns to entries 0..3, because a scroll position in one bag means nothing in the
// other. A bag with goods gets place 1 selected; an empty one gets no selection and the empty-bag
// message.
void switch_bag() {
  sell_bag_mode = selling_equipment() ? 0 : 1;
  // Changing to equipment ends the greeting. Nothing here sets the flag back to 0, so changing to
  // items again does not bring it back.
  if (selling_equipment()) shop_goods_chosen = 1;
  const int count = sell_bag_count();
  shop_message = count == 0 ? 1 : 0;
  shop_selected_place = count > 0 ? 1 : 0;
  for (int p = 0; p < SHOP_PLACES; ++p) shop_window[p] = static_cast<int16_t>(p);
}

void sell_selected_good() {
  const int entry = sell_entry_at(shop_selected_place);
  if (entry < 0 || entry >= BAG_ENTRIES) return;
  Bag& bag = bag_in_use();
  // Copied before the take, since removing the entry may put another good at this index and the
  // price would then be read from the wrong id.
  const uint8_t id = bag[entry].id;
  // Nothing is paid for a piece the bag does not give up (an entry whose count is 0).
  const BagResult sold = take_one_from_bag(bag, bag_count_in_use(), entry);
  if (bag_refused(sold)) return;
  money += sell_price_of(id);
  // The next good in line would slide under the selection: a sold-out entry leaves none.
  if (sold == BagResult::ENTRY_REMOVED) shop_selected_place = 0;
  // Selling the last good shows the empty-bag message at once, without waiting for another click.
  if (sell_bag_count() == 0) {
    shop_message = 1;
    shop_selected_place = 0;
  }
}

}  // namespace

// Capped at the bag's capacity, so entries below this count stay inside the array.
int sell_bag_count() { return bag_count_in_use() < BAG_ENTRIES ? bag_count_in_use() : BAG_ENTRIES; }

// The single test for whether a place holds something to sell; clicks, drawing and selling all
// rely on -1 for "nothing here". With three entries and the window at 0..3, place 4 gives -1, so
// it shows no icon and takes no click.
int sell_entry_at(int place) {
  if (place < 1 || place > SHOP_PLACES) return -1;
  const int entry = shop_window[place - 1];
  if (entry < 0 || entry >= sell_bag_count() || bag_in_use()[entry].id == EMPTY_BAG_ID) return -1;
  return entry;
}

uint32_t sell_price_of(uint8_t id) {
  // Whole-number division drops the odd coin: a price of 25 pays 12, and a price of 1 pays 0.
  return (selling_equipment() ? equipment_record(id).price : item_record(id).price) / 2;
}

SellControl sell_control_at(int x, int y) {
  if (SHOP_LEFT_ARROW.holds(x, y)) return SELL_LEFT_ARROW;
  if (SHOP_RIGHT_ARROW.holds(x, y)) return SELL_RIGHT_ARROW;
  if (SELL_EXIT_BUTTON.holds(x, y)) return SELL_EXIT;
  if (SELL_SWITCH_BUTTON.holds(x, y)) return SELL_SWITCH_BAG;
  if (SELL_BUTTON.holds(x, y)) return SELL_SELL;
  const int place = shop_place_at(x, y);
  return place != 0 ? static_cast<SellControl>(SELL_PLACE_1 + place - 1) : SELL_NONE;
}

bool press_sell_control(SellControl control) {
  switch (control) {
    case SELL_LEFT_ARROW:
      play_shop_click();
      press_button(SELL_LEFT_ARROW);
      if (shop_window[0] > 0) scroll_places(-1);
      return false;
    case SELL_RIGHT_ARROW:
      play_shop_click();
      press_button(SELL_RIGHT_ARROW);
      // With five entries and the window at 0..3, 3 < 4 allows one scroll to 1..4, and then 4 < 4
      // stops it.
      if (shop_window[SHOP_PLACES - 1] < sell_bag_count() - 1) scroll_places(+1);
      return false;
    case SELL_EXIT:
      play_shop_click();
      press_button(SELL_EXIT);
      shop_screen_state = 3;
      shop_leaving = 1;
      return true;
    case SELL_SWITCH_BAG:
      play_shop_click();
      press_button(SELL_SWITCH_BAG);
      switch_bag();
      return false;
    case SELL_SELL:
      // Tested before the click sound, so SELL without a good selected does nothing at all, not
      // even show as pressed.
      if (sell_entry_at(shop_selected_place) < 0) return false;
      play_shop_click();
      press_button(SELL_SELL);
      sell_selected_good();
      return false;
    case SELL_NONE:
      return false;
    default: {
      const int place = control - SELL_PLACE_1 + 1;
      // An empty place keeps the present selection and stays silent.
      if (sell_entry_at(place) < 0) return false;
      play_shop_click();
      shop_selected_place = static_cast<int16_t>(place);
      shop_message = 0;
      shop_goods_chosen = 1;
      return false;
    }
  }
}

void draw_sell_screen(int selected_place, int bag_count) {
  (void)bag_count;  // sell_entry_at reads the count of the bag in use
  copy_image_to_back_buffer(SHOP_INTERIOR_SLOT);
  const ShopWords& w = shop_words;
  const Bag& bag = bag_in_use();
  // The two icon sets sit in separate slot ranges, so the base must match the bag that the ids
  // come from.
  const int first_icon = selling_equipment() ? SELL_EQUIPMENT_GOODS_SLOT : SHOP_GOODS_SLOT;
  for (int p = 1; p <= SHOP_PLACES; ++p) {
    const int entry = sell_entry_at(p);
    if (entry < 0) continue;
    const int x = SHOP_COLUMNS[p - 1];
    blit_image(x, SELL_ICON_Y, first_icon + bag[entry].id);
    print_text(x + SELL_COUNT_DX, SELL_COUNT_Y, ui_text_colour, "%d", bag[entry].count);
  }
  if (selected_place >= 1 && selected_place <= SHOP_PLACES)
    draw_rect_outline(SHOP_COLUMNS[selected_place - 1], SELL_ICON_Y, SHOP_FRAME_WIDTH, SHOP_FRAME_HEIGHT,
                      ui_red);
  // The order matters: the greeting holds until something is chosen, then the empty-bag line
  // outranks the offer. With no valid selection the text area stays blank.
  if (shop_screen_state == 2) {
    if (shop_goods_chosen == 0) {
      for (int line = 0; line < GREETING_LINES; ++line)
        print_text(SHOP_TEXT_X, SHOP_TEXT_Y + SHOP_LINE_HEIGHT * line, ui_text_colour, "%s",
                   shop_greeting(FACILITY_USED_SHOP, shop_visit.shop_set, line));
    } else if (shop_message == 1) {
      print_text(SHOP_TEXT_X, SHOP_TEXT_Y, ui_text_colour, "%s",
                 selling_equipment() ? w.no_equipment : w.no_items);
    } else if (sell_entry_at(selected_place) >= 0) {
      const uint8_t id = bag[sell_entry_at(selected_place)].id;
      print_text(SHOP_TEXT_X, SHOP_TEXT_Y, ui_text_colour, w.sell_name_format, name_of(id));
      print_text(SHOP_TEXT_X, SHOP_TEXT_Y + SHOP_LINE_HEIGHT, ui_text_colour, w.sell_offer_format,
                 static_cast<int>(sell_price_of(id)));
      print_text(SHOP_TEXT_X, SHOP_TEXT_Y + 2 * SHOP_LINE_HEIGHT, ui_text_colour, "%s", w.sell_question);
    }
  }
  // The three labels are drawn unpressed first; a pressed button's picture then covers its own
  // label, which is printed again on top.
  print_shop_label(SELL_LABEL.x, SELL_LABEL.y, w.sell_label, false);
  const char* bag_label = selling_equipment() ? w.equip_label : w.item_label;
  print_shop_label(SELL_SWITCH_LABEL.x, SELL_SWITCH_LABEL.y, bag_label, false);
  print_shop_label(SELL_EXIT_LABEL.x, SELL_EXIT_LABEL.y, w.exit_label, false);
  print_text(SHOP_MONEY_X, SELL_MONEY_Y, ui_text_colour, w.money_format, static_cast<int>(money));
  const uint16_t pressed = count_pressed_button_frame();
  // Relies on SELL_SELL, SELL_SWITCH_BAG and SELL_EXIT being 1, 2 and 3, because pressed - 1
  // indexes the positions, labels and texts in that order. Renumbering the controls means
  // reordering these arrays.
  if (pressed >= SELL_SELL && pressed <= SELL_EXIT) {
    const ShopPoint at = SELL_PRESSED_AT[pressed - 1];
    draw_raw_image_clipped(at.x, at.y, SHOP_PRESSED_SLOT);
    const ShopPoint labels[3] = {SELL_LABEL, SELL_SWITCH_LABEL, SELL_EXIT_LABEL};
    const char* texts[3] = {w.sell_label, bag_label, w.exit_label};
    print_shop_label(labels[pressed - 1].x, labels[pressed - 1].y, texts[pressed - 1], true);
  } else if (pressed == SELL_LEFT_ARROW) {
    draw_raw_image_clipped(SELL_LEFT_PRESSED_AT.x, SELL_LEFT_PRESSED_AT.y, SHOP_LEFT_PRESSED_SLOT);
  } else if (pressed == SELL_RIGHT_ARROW) {
    draw_raw_image_clipped(SELL_RIGHT_PRESSED_AT.x, SELL_RIGHT_PRESSED_AT.y, SHOP_RIGHT_PRESSED_SLOT);
  }
  draw_cursor_and_present();
}

void run_sell_screen() {
  reset_shop_state();
  // Both icon files are loaded up front, items first, because switch_bag changes bags in mid-visit
  // without loading anything.
  load_shop_pictures(shop_visit.interior_files[BUILDING_USED_SHOP], ITEM_ICON_FILE, EQUIPMENT_ICON_FILE);
  draw_sell_screen(shop_selected_place, sell_bag_count());
  fade_in_shop();
  while (shop_leaving == 0) {
    const int click = poll_click();
    check_shop_screenshot_key();
    if (click == 1) press_sell_control(sell_control_at(mouse_x, mouse_y));
    // The selection is read again for this frame, because the press just handled may have moved or
    // cleared it.
    draw_sell_screen(shop_selected_place, sell_bag_count());
  }
  fade_out_and_clear();
  free_shop_pictures();
}
