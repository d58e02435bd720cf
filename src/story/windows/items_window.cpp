/*
 * Runs the items screen: each pass of the loop polls for a click, turns the mouse position into a
 * control, applies the press and redraws everything from the shared bag, hero and menu globals.
 * The one selection, items_selected_row, is a shown row and not a bag entry, so it goes through
 * bag_entry_of_row before an entry is read. Pressing the row that is already selected uses its
 * item. Unlike in the equipment window, an empty row can be selected; it then has nothing to use
 * or describe.
 */
#include "story/windows/items_window.h"

#include "data/bag_view.h"
#include "data/bags.h"
#include "data/character_table.h"
#include "data/items.h"
#include "devices/sound_bank.h"
#include "devices/window_messages.h"
#include "edition.h"
#include "engine/bitmap_text.h"
#include "engine/drawing_primitives.h"
#include "engine/image_slots.h"
#include "engine/palette.h"
#include "story/menu_state.h"
#include "story/windows/effect_line.h"

namespace {

constexpr int NAME_X = 37, HEADING_Y = 192, CLASS_Y = 216, TITLE_X = 101;
constexpr int MONEY_LABEL_X = 37, MONEY_X = 93, MONEY_Y = 400;
constexpr int STATS_Y = 248, STATS_STEP = 24;
constexpr int LEFT_LABEL_X = 37, LEFT_VALUE_X = 85, RIGHT_LABEL_X = 168, RIGHT_VALUE_X = 216;

// The right column is six plain numbers and fits the loop; the left one mixes numbers with
// current/maximum pairs, so its values are printed one by one. Lines lie at 248 + 24 * row, which
// puts the last at 368, above the money line at 400.
void draw_stats(const CharacterRecord& r) {
  const char* left_labels[6] = {"L V :", "E X :", "H P :", "M P :", "A P :", "D P :"};
  const char* right_labels[6] = {"I T :", "S P :", "P W :", "S W :", "M A :", "M D :"};
  const int right_values[6] = {r.it, r.sp, r.pw, r.sw, r.ma, r.md};
  for (int row = 0; row < 6; ++row) {
    const int y = STATS_Y + STATS_STEP * row;
    print_text(LEFT_LABEL_X, y, ui_text_colour, "%s", left_labels[row]);
    print_text(RIGHT_LABEL_X, y, ui_text_colour, "%s", right_labels[row]);
    print_text(RIGHT_VALUE_X, y, ui_text_colour, "%d", right_values[row]);
  }
  print_text(LEFT_VALUE_X, STATS_Y, ui_text_colour, "%d", r.lv);
  // The cast keeps the low 32 bits and hands "%d" exactly an int; a value above 2147483647 would
  // print as negative.
  print_text(LEFT_VALUE_X, STATS_Y + STATS_STEP, ui_text_colour, "%d",
             static_cast<int>(static_cast<uint32_t>(r.ex)));
  print_text(LEFT_VALUE_X, STATS_Y + 2 * STATS_STEP, ui_text_colour, "%d/%d", r.hp, r.max_hp);
  print_text(LEFT_VALUE_X, STATS_Y + 3 * STATS_STEP, ui_text_colour, "%d/%d", r.mp, r.max_mp);
  print_text(LEFT_VALUE_X, STATS_Y + 4 * STATS_STEP, ui_text_colour, "%d", r.ap);
  print_text(LEFT_VALUE_X, STATS_Y + 5 * STATS_STEP, ui_text_colour, "%d", r.dp);
}

// Tests only the entry's position, against the count and the array size. The id stored in the
// entry is not looked at.
bool row_holds_item(int row) {
  const int entry = bag_entry_of_row(row);
  return entry >= 0 && entry < item_bag_count && entry < BAG_ENTRIES;
}

}  // namespace

BagControl items_window_control_at(int x, int y) {
  if (PORTRAIT_BAND.holds(x, y)) return {BAG_CONTROL_PORTRAIT, portrait_position_at(x, y)};
  if (BAG_COLUMN.holds(x, y)) {
    const int row = bag_row_at(x, y);
    // An empty row is a valid control here; whether it holds an item is checked only when it is
    // pressed again.
    return row >= 0 ? BagControl{BAG_CONTROL_ROW, row} : BagControl{};
  }
  for (int b = 0; b < 4; ++b)
    if (ITEMS_WINDOW_BUTTONS[b].area.holds(x, y)) return {BAG_CONTROL_BUTTON, b + 1};
  return {};
}

void press_items_window_control(BagControl control) {
  switch (control.kind) {
    case BAG_CONTROL_PORTRAIT:
      play_sound_effect(1, 0);
      // The selected row is not cleared here, unlike in the equipment window, where a change of
      // hero drops the selection.
      select_bag_member(control.index);
      break;
    case BAG_CONTROL_ROW:
      play_sound_effect(1, 0);
      // A different row is only selected. The same row again uses its item, and row_holds_item
      // keeps an empty row from reaching use_bag_item.
      if (control.index != items_selected_row)
        items_selected_row = static_cast<int16_t>(control.index);
      else if (row_holds_item(control.index))
        use_bag_item(control.index);
      break;
    case BAG_CONTROL_BUTTON:
      press_bag_button(control.index, item_bag_count);
      break;
    default:
      break;
  }
}

void draw_items_window(int selected_row) {
  draw_bag_window_picture(0);
  draw_bag_pressed_button(ITEMS_WINDOW_BUTTONS);
  draw_bag_portraits();
  if (bag_member < BAG_VIEW_MEMBERS)
    draw_rect_outline(PORTRAIT_FRAME_X + PORTRAIT_DRAW_STEP * bag_member, PORTRAIT_TOP, PORTRAIT_FRAME_WIDTH,
                      PORTRAIT_FRAME_HEIGHT, ui_red);
  const int hero = bag_window_hero();
  draw_hero_heading(hero, NAME_X, HEADING_Y, CLASS_Y, TITLE_X);
  print_text(MONEY_LABEL_X, MONEY_Y, ui_text_colour, "%s", kKoreanEdition ? "GOLD :" : "DINA :");
  print_text(MONEY_X, MONEY_Y, ui_text_colour, "%d", static_cast<int>(money));
  if (hero >= 0) draw_stats(character_table[hero]);
  for (int row = 0; row < BAG_VIEW_ROWS; ++row) {
    // Must come before the next line, which indexes item_bag with the entry number without a check
    // of its own.
    if (!row_holds_item(row)) continue;
    const BagEntry& entry = item_bag[bag_entry_of_row(row)];
    const int y = BAG_ROW_TOP + BAG_ROW_STEP * row;
    if (row == selected_row) draw_rect_outline(BAG_ICON_X, y, BAG_FRAME_WIDTH, BAG_FRAME_HEIGHT, ui_red);
    // An id whose icon would fall past the last image slot is shown without an icon; its name and
    // count are still printed.
    if (BAG_ICON_SLOT + entry.id < IMAGE_SLOT_COUNT) blit_image(BAG_ICON_X, y, BAG_ICON_SLOT + entry.id);
    print_text(BAG_NAME_X, y + BAG_TEXT_DY, ui_text_colour, "%s", item_record(entry.id).name);
    print_text(BAG_COUNT_X, y + BAG_TEXT_DY, ui_text_colour, "%d", entry.count);
  }
  // The test covers both an empty selected row and no selection.
  if (row_holds_item(selected_row)) print_item_effect(selected_row);
  draw_bag_cursor_and_present();
}

void run_items_window() {
  const int16_t slide = bag_window_slide;
  reset_bag_window_state();
  bag_window_slide = slide;
  ui_red = nearest_palette_index(255, 0, 0);
  // The frames only read the hero's record, so its stats are brought up to date before the first
  // one is drawn.
  recompute_hero_stats(bag_window_hero());
  draw_items_window(items_selected_row);
  while (bag_window_closing == 0) {
    const int click = poll_click();
    check_bag_screenshot_key();
    advance_portrait();
    if (click == 2) {
      mouse_button = 0;
      play_sound_effect(1, 0);
      // One more frame is drawn after this, then the loop condition fails.
      bag_window_closing = 1;
    } else if (click == 1) {
      press_items_window_control(items_window_control_at(mouse_x, mouse_y));
    }
    draw_items_window(items_selected_row);
  }
}
