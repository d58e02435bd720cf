/*
 * Runs the inn visit with the same loop as the buy screen: poll a click, find the control, act,
 * draw, until shop_leaving is set. EXIT and a paid stay both end it, while a refused stay leaves
 * the loop running. shop_message tells the drawing code whether a pressed STAY was paid or
 * refused, so it must be set before the next frame.
 */
#include "story/shops/inn_screen.h"

#include "data/bags.h"
#include "data/character_table.h"
#include "data/items.h"
#include "data/town_state.h"
#include "devices/window_messages.h"
#include "engine/bitmap_text.h"
#include "engine/image_slots.h"
#include "engine/palette.h"
#include "story/dialogue_pages.h"
#include "story/menu_state.h"
#include "story/shops/shop_texts.h"
#include "story/timed_screens.h"

InnControl inn_control_at(int x, int y) {
  if (INN_EXIT_BUTTON.holds(x, y)) return INN_EXIT;
  if (INN_STAY_BUTTON.holds(x, y)) return INN_STAY;
  return INN_NONE;
}

// The price is taken once for the whole party, before anyone is restored, and is owed even if
// nobody can be healed. With money 50 and price 50 the stay is granted and 0 remains.
bool stay_at_inn() {
  // Compared unsigned, as money is: a negative price is never affordable.
  if (money < static_cast<uint32_t>(shop_visit.inn_price)) return false;
  money -= static_cast<uint32_t>(shop_visit.inn_price);
  // Bounded by the table as well as by party_size, so an oversized party cannot index past
  // character_table.
  for (int hero = 0; hero < party_size && hero < CHARACTER_ROWS; ++hero) {
    CharacterRecord& r = character_table[hero];
    // A night does not raise the fallen.
    if (r.condition == CONDITION_DOWN) continue;
    // Has to come before the two fills, which copy max_hp and max_mp as they stand after this
    // call.
    recompute_hero_stats(hero);
    r.hp = r.max_hp;
    r.mp = r.max_mp;
    r.condition = CONDITION_NORMAL;
  }
  // A town number outside the table skips the mark, but the night is still paid and the party
  // restored.
  if (shop_visit.town < TOWN_STATE_ENTRIES) town_state[shop_visit.town].flag = 1;
  return true;
}

bool press_inn_control(InnControl control) {
  switch (control) {
    case INN_EXIT:
      play_shop_click();
      press_button(INN_EXIT);
      shop_screen_state = 3;
      shop_leaving = 1;
      return true;
    case INN_STAY:
      play_shop_click();
      press_button(INN_STAY);
      // The refusal keeps shop_leaving at 0, so the player can press again or leave by EXIT.
      if (!stay_at_inn()) {
        shop_message = 1;
        return false;
      }
      shop_message = 0;
      // Unlike EXIT, this leaves shop_screen_state alone; the closing frame takes the pressed STAY
      // branch, which shows the thanks in place of the greeting.
      shop_leaving = 1;
      return true;
    case INN_NONE:
      break;
  }
  return false;
}

void draw_inn_screen() {
  copy_image_to_back_buffer(SHOP_INTERIOR_SLOT);
  const ShopWords& w = shop_words;
  const uint16_t pressed = count_pressed_button_frame(INN_PRESS_SHOWN_FRAMES);
  // The stay message lives only as long as the pressed picture. When the count runs out, the last
  // branch brings the greeting back, even if shop_message is still 1.
  if (pressed == INN_STAY) {
    if (shop_message == 0)
      print_text(INN_STAY_MESSAGE.x, INN_STAY_MESSAGE.y, ui_text_colour, "%s", w.stay_thanks);
    else
      print_text(INN_STAY_MESSAGE.x, INN_STAY_MESSAGE.y, ui_red, "%s", w.no_money);
    draw_raw_image_clipped(BUY_PRESSED_AT.x, BUY_PRESSED_AT.y, SHOP_PRESSED_SLOT);
    print_shop_label(BUY_LABEL.x, BUY_LABEL.y, w.stay_label, true);
    print_shop_label(BUY_EXIT_LABEL.x, BUY_EXIT_LABEL.y, w.exit_label, false);
  } else if (pressed == INN_EXIT) {
    draw_raw_image_clipped(BUY_EXIT_PRESSED_AT.x, BUY_EXIT_PRESSED_AT.y, SHOP_PRESSED_SLOT);
    print_shop_label(BUY_LABEL.x, BUY_LABEL.y, w.stay_label, false);
    print_shop_label(BUY_EXIT_LABEL.x, BUY_EXIT_LABEL.y, w.exit_label, true);
  } else {
    if (shop_screen_state == 2)
      for (int line = 0; line < GREETING_LINES; ++line)
        print_text(SHOP_TEXT_X, SHOP_TEXT_Y + SHOP_LINE_HEIGHT * line, ui_text_colour, "%s",
                   shop_greeting(FACILITY_INN, shop_visit.shop_set, line));
    print_shop_label(BUY_LABEL.x, BUY_LABEL.y, w.stay_label, false);
    // The idle button uses the inn's own exit wording; the pressed branches use the exit label
    // shared with the other shops.
    print_shop_label(BUY_EXIT_LABEL.x, BUY_EXIT_LABEL.y, w.inn_exit_label, false);
  }
  print_text(SHOP_MONEY_X, BUY_MONEY_Y, ui_text_colour, w.money_format, static_cast<int>(money));
  draw_cursor_and_present();
}

void run_inn_screen() {
  reset_shop_state();
  // The inn shows no goods, so both icon files are left out.
  load_shop_pictures(shop_visit.interior_files[BUILDING_INN], nullptr, nullptr);
  draw_inn_screen();
  fade_in_shop();
  while (shop_leaving == 0) {
    const int click = poll_click();
    check_shop_screenshot_key();
    if (click == 1) press_inn_control(inn_control_at(mouse_x, mouse_y));
    draw_inn_screen();
  }
  fade_out_and_clear();
  free_shop_pictures();
}
