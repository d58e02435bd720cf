/*
 * Runs one visit to the items or equipment window and supplies the helpers for input, scrolling
 * and drawing. open_bag_window loads the pictures, slides the window picture in one step per
 * presented frame, and hands control to the chosen window's own loop once the offset is 0. It then
 * closes the slide again and frees the slots. The helpers work on shared globals: the visible rows
 * and heroes, the selected position, the portrait animation and the pressed button.
 */
#include "story/windows/bag_windows.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "data/bag_view.h"
#include "data/character_table.h"
#include "data/items.h"
#include "devices/sound_bank.h"
#include "devices/window_messages.h"
#include "edition.h"
#include "engine/bitmap_text.h"
#include "engine/image_slots.h"
#include "engine/palette.h"
#include "engine/screenshot.h"
#include "engine/sprite_blitters.h"
#include "platform/window.h"
#include "story/dialogue_pages.h"
#include "story/game_text.h"
#include "story/menu_state.h"
#include "story/windows/equipment_window.h"
#include "story/windows/items_window.h"

uint16_t bag_previous_member = 0;
uint16_t portrait_counter = 0;
uint16_t portrait_frame = 0;
int16_t bag_window_slide = BAG_WINDOW_CLOSED;
int16_t equipment_selected_row = NO_BAG_SELECTION;
int16_t equipment_selected_slot = NO_BAG_SELECTION;
uint16_t equipment_view_mode = 0;
int16_t bag_window_closing = 0;
int16_t items_selected_row = 0;

namespace {

// Six portrait frames held for three counts each.
constexpr int PORTRAIT_COUNTER_WRAP = 18;
constexpr int CONDITION_HEADING_X = kKoreanEdition ? 169 : 137;
constexpr int CONDITION_X = 224;

constexpr auto KO_CONDITION_HEADING = game_text("상 태 :");
constexpr auto POISONED = game_text("중 독");
constexpr auto KO_NORMAL = game_text("정 상");
constexpr auto KO_DOWN = game_text("전투불능");

struct LoadedRange {
  int first = 0;
  int count = 0;
};

// An empty or failed load with a count of 0 frees nothing, and the slot limit stops a range that
// would run past the tables. Each size goes back to 50 x 50, the size an empty slot reports.
void free_range(const LoadedRange& range) {
  for (int slot = range.first; slot < range.first + range.count && slot < IMAGE_SLOT_COUNT; ++slot) {
    free_image_block(slot);
    image_width[slot] = 50;
    image_height[slot] = 50;
  }
}

}  // namespace

void draw_bag_window_picture(int16_t offset) {
  const int width = image_width[BAG_WINDOW_SLOT];
  const int height = image_height[BAG_WINDOW_SLOT];
  // The slide is made by skipping rows at the top of the picture: at offset -360 a 480-row picture
  // shows its last 120 rows at the top of the screen, so its lower edge comes in first.
  const int skipped = std::abs(offset);
  if (image_pixels[BAG_WINDOW_SLOT] == nullptr || skipped >= height) return;
  const std::span<const uint8_t> pixels(image_pixels[BAG_WINDOW_SLOT], static_cast<size_t>(width) * height);
  copy_buffer_to_back_buffer(pixels.subspan(static_cast<size_t>(skipped) * width), BAG_WINDOW_X,
                             std::min(width, 640 - BAG_WINDOW_X), std::min(height - skipped, 480), width);
}

void check_bag_screenshot_key() {
  if (!is_key_down(platform::KEY_F12)) return;
  save_screenshot();
  ++screenshot_counter;
}

void reset_bag_window_state() {
  reset_bag_view();
  clear_pressed_button();
  bag_previous_member = 0;
  portrait_counter = 0;
  portrait_frame = 0;
  bag_window_slide = BAG_WINDOW_CLOSED;
  equipment_selected_row = NO_BAG_SELECTION;
  equipment_selected_slot = NO_BAG_SELECTION;
  equipment_view_mode = 0;
  bag_window_closing = 0;
  items_selected_row = 0;
  preview_ap = preview_dp = preview_ma = preview_md = 0;
}

int bag_row_at(int x, int y) {
  if (!BAG_COLUMN.holds(x, y)) return -1;
  const int from_top = y - BAG_ROW_TOP;
  // The remainder rejects the gap between rows: y 70 gives 43 and is row 0, y 71 to 74 give 44 to
  // 47 and hit nothing, y 75 starts row 1.
  return from_top % BAG_ROW_STEP < BAG_ROW_HEIGHT ? from_top / BAG_ROW_STEP : -1;
}

int portrait_position_at(int x, int y) {
  if (!PORTRAIT_BAND.holds(x, y)) return -1;
  const int from_left = x - PORTRAIT_LEFT;
  return from_left % PORTRAIT_STEP < PORTRAIT_WIDTH ? from_left / PORTRAIT_STEP : -1;
}

int16_t next_bag_window_slide(int16_t offset) {
  if (offset == 0) return 0;
  const int distance = std::abs(static_cast<int>(offset));
  // The step shrinks with the distance, -480 to -360 to -270, and the minimum of 1 is needed
  // because a quarter of 3 or less rounds to 0 and the slide would never arrive.
  const int step = distance / 4 > 0 ? distance / 4 : 1;
  return static_cast<int16_t>(offset < 0 ? offset + step : offset - step);
}

int bag_window_hero() { return selected_bag_hero(); }

bool select_bag_member(int position) {
  if (position < 0 || position >= BAG_VIEW_MEMBERS || party_size < position + 1) return false;
  if (position == bag_member) return false;
  // Set before the recompute, because bag_window_hero looks up the hero through the selected
  // position.
  bag_member = static_cast<uint16_t>(position);
  recompute_hero_stats(bag_window_hero());
  bag_previous_member = bag_member;
  portrait_frame = 0;
  return true;
}

// The sound and the pressed picture come even when the list is already at its end and nothing
// scrolls.
void press_bag_button(int button, int bag_count) {
  if (button < BAG_UP || button > HEROES_RIGHT) return;
  play_sound_effect(1, 0);
  press_button(static_cast<uint16_t>(button));
  switch (button) {
    case BAG_UP:
      // Rows move together, so testing the first is enough to keep the unsigned values from
      // wrapping below 0.
      if (bag_rows[0] > 0)
        for (uint8_t& row : bag_rows) --row;
      break;
    case BAG_DOWN:
      // With 10 entries, rows 0..6 can move down three times, to 3..9; with 7 or fewer they stay
      // put.
      if (bag_rows[BAG_VIEW_ROWS - 1] < bag_count - 1)
        for (uint8_t& row : bag_rows) ++row;
      break;
    case HEROES_LEFT:
      if (bag_members[0] > 0)
        for (int16_t& member : bag_members) --member;
      break;
    case HEROES_RIGHT:
      if (bag_members[BAG_VIEW_MEMBERS - 1] < party_size - 1)
        for (int16_t& member : bag_members) ++member;
      break;
    default:
      break;
  }
}

void advance_portrait() {
  portrait_counter = static_cast<uint16_t>((portrait_counter + 1) % PORTRAIT_COUNTER_WRAP);
  portrait_frame = static_cast<uint16_t>(portrait_counter / 3);
}

void draw_bag_portraits() {
  const auto draw_at = [](int position, int frame) {
    const int hero = bag_members[position];
    if (hero < 0 || hero >= party_size) return;
    const int slot = PORTRAIT_SLOT + PORTRAIT_FRAMES * hero + frame;
    if (slot >= IMAGE_SLOT_COUNT) return;
    blit_image(PORTRAIT_CENTRE_X + PORTRAIT_DRAW_STEP * position - image_width[slot] / 2, PORTRAIT_TOP, slot);
  };
  // The selected portrait is drawn after the others, so it lies on top where neighbours overlap;
  // the others stay on frame 0.
  for (int p = 0; p < BAG_VIEW_MEMBERS; ++p)
    if (p != bag_member) draw_at(p, 0);
  if (bag_member < BAG_VIEW_MEMBERS) draw_at(bag_member, portrait_frame % PORTRAIT_FRAMES);
}

void draw_bag_pressed_button(const BagButtonPlace (&buttons)[4]) {
  // This call also counts the frame, so call this function once per drawn frame or the pressed
  // picture's timing changes.
  const uint16_t pressed = count_pressed_button_frame();
  if (pressed < BAG_UP || pressed > HEROES_RIGHT) return;
  const BagPoint at = buttons[pressed - 1].pressed_at;
  draw_raw_image_clipped(at.x, at.y, BAG_PRESSED_SLOT + pressed - 1);
}

void draw_hero_heading(int hero, int name_x, int y, int class_y, int title_x) {
  if (hero < 0) return;
  const CharacterRecord& r = character_table[hero];
  print_text(name_x, y, ui_text_colour, "%s", r.name);
  print_text(CONDITION_HEADING_X, y, ui_text_colour, "%s",
             kKoreanEdition ? KO_CONDITION_HEADING.bytes : "CONDITION :");
  switch (r.condition) {
    case CONDITION_NORMAL:
      print_text(CONDITION_X, y, ui_yellow, "%s", kKoreanEdition ? KO_NORMAL.bytes : "NORMAL");
      break;
    case CONDITION_POISONED:
      print_text(CONDITION_X, y, ui_dark, "%s", POISONED.bytes);
      break;
    case CONDITION_DOWN:
      print_text(CONDITION_X, y, ui_red, "%s", kKoreanEdition ? KO_DOWN.bytes : "DOWN");
      break;
    default:
      break;
  }
  print_text(name_x, class_y, ui_text_colour, "%s", "CLASS :");
  // A rank beyond the last title shows the last title instead of reading past the array.
  const int rank = r.class_rank < CLASS_RANKS ? r.class_rank : CLASS_RANKS - 1;
  print_text(title_x, class_y, ui_text_colour, "%s", r.class_titles[rank]);
}

void draw_bag_cursor_and_present() {
  // Drawn last so that the cursor lies above everything else in the frame.
  blit_image_clipped(mouse_x, mouse_y, 0);
  present_frame();
}

// Expects bag_window_slide to be at BAG_WINDOW_CLOSED on entry; at 0 the window would start
// without sliding in.
void open_bag_window(uint8_t choice) {
  const bool equipment = choice == EQUIPMENT_WINDOW;
  // Each range keeps the count its loader returned, so the cleanup frees just the slots that were
  // filled.
  const LoadedRange ranges[3] = {
      {PORTRAIT_SLOT, load_rle_image_file(PORTRAIT_FILE, PORTRAIT_SLOT)},
      {BAG_WINDOW_SLOT,
       load_raw_image_file(equipment ? EQUIPMENT_WINDOW_FILE : ITEMS_WINDOW_FILE, BAG_WINDOW_SLOT)},
      {BAG_ICON_SLOT, load_rle_image_file(equipment ? "equip.spr" : "item.spr", BAG_ICON_SLOT)},
  };
  for (;;) {
    if (bag_window_slide == 0) {
      if (equipment)
        run_equipment_window();
      else
        run_items_window();
      // Closed again here so that the next opening slides in from the top.
      bag_window_slide = BAG_WINDOW_CLOSED;
      present_frame();
      break;
    }
    bag_window_slide = next_bag_window_slide(bag_window_slide);
    draw_bag_window_picture(bag_window_slide);
    present_frame();
  }
  for (const LoadedRange& range : ranges) free_range(range);
}
