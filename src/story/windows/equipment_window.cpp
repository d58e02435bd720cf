/*
 * Runs the equipment screen as a loop that polls for a click, maps the mouse position to a
 * control, applies the press and redraws the whole frame. The state is in shared globals:
 * equipment_view_mode says whether a bag row (0) or a worn slot (1) is the selection, and
 * equipment_selected_row and equipment_selected_slot hold it, with NO_BAG_SELECTION for none. Mode
 * 2 follows the choice of a hero. Drawing also changes state: it recomputes the hero's stats, and
 * fills and then zeroes the preview globals.
 */
#include "story/windows/equipment_window.h"

#include "data/bag_view.h"
#include "data/bags.h"
#include "data/character_table.h"
#include "data/items.h"
#include "devices/sound_bank.h"
#include "devices/window_messages.h"
#include "engine/bitmap_text.h"
#include "engine/drawing_primitives.h"
#include "engine/image_slots.h"
#include "engine/palette.h"
#include "story/dialogue_pages.h"
#include "story/menu_state.h"
#include "story/windows/effect_line.h"

namespace {

constexpr int NAME_X = 38, HEADING_Y = 159, CLASS_Y = 180, TITLE_X = 102;
constexpr const char* STAT_NAMES[4] = {"AP:", "DP:", "MA:", "MD:"};

// The equipment bag entry of a shown row that holds a piece, or -1.
int piece_entry_of_row(int row) {
  const int entry = bag_entry_of_row(row);
  // Checking both the count and the array size means that a count above BAG_ENTRIES cannot lead to
  // a read past the array.
  if (entry < 0 || entry >= equipment_bag_count || entry >= BAG_ENTRIES) return -1;
  return equipment_bag[entry].id == EMPTY_BAG_ID ? -1 : entry;
}

// Gives NO_EQUIPMENT for a negative hero or a slot outside 0..6, so callers may pass "no hero"
// without a test of their own. A hero number that is too large is not caught here.
uint8_t worn_piece(int hero, int slot) {
  if (hero < 0 || slot < 0 || slot >= 7) return NO_EQUIPMENT;
  return character_table[hero].equipment[slot];
}

// Clears both selections but leaves equipment_view_mode alone; callers set it when the next frame
// should read the other field.
void select_nothing() {
  equipment_selected_row = NO_BAG_SELECTION;
  equipment_selected_slot = NO_BAG_SELECTION;
}

// A bag piece is previewed as an addition when its slot is free and as a swap when something is
// worn there; a worn piece is previewed as a removal. draw_previews then shows the result.
void write_preview(int hero, int selection) {
  if (equipment_view_mode == 0) {
    const int entry = piece_entry_of_row(selection);
    if (entry < 0) return;
    const uint8_t id = equipment_bag[entry].id;
    const uint8_t kind = equipment_record(id).kind;
    // The slot follows from the new piece's kind, so `old` is the piece it would replace.
    const uint8_t old = worn_piece(hero, slot_of_equipment_kind(kind));
    if (old == NO_EQUIPMENT)
      preview_equipment_add(hero, kind, id);
    else
      preview_equipment_swap(hero, kind, equipment_record(old).kind, id, old);
  } else {
    const uint8_t id = worn_piece(hero, selection);
    preview_equipment_remove(hero, equipment_record(id).kind, id);
  }
}

void draw_previews() {
  const int16_t values[4] = {preview_ap, preview_dp, preview_ma, preview_md};
  for (int i = 0; i < 4; ++i) {
    draw_raw_image_clipped(PREVIEW_MARKERS[i].x, PREVIEW_MARKERS[i].y, BAG_MARKER_SLOT);
    print_text(PREVIEW_VALUES[i].x, PREVIEW_VALUES[i].y, ui_text_colour, "%5d", values[i]);
  }
}

}  // namespace

BagControl equipment_window_control_at(int x, int y) {
  if (PORTRAIT_BAND.holds(x, y)) return {BAG_CONTROL_PORTRAIT, portrait_position_at(x, y)};
  if (BAG_COLUMN.holds(x, y)) {
    const int row = bag_row_at(x, y);
    // A point inside the bag column is settled here: a row without a piece gives no control and
    // the later areas are not tried.
    return row >= 0 && piece_entry_of_row(row) >= 0 ? BagControl{BAG_CONTROL_ROW, row} : BagControl{};
  }
  if (WORN_SLOT_AREA.holds(x, y)) {
    for (int slot = 0; slot < 7; ++slot)
      if (WORN_SLOTS[slot].holds(x, y) && worn_piece(bag_window_hero(), slot) != NO_EQUIPMENT)
        return {BAG_CONTROL_SLOT, slot};
    return {};
  }
  // Buttons are numbered from 1, so table entry 0 becomes button 1 and entry 3 becomes button 4.
  for (int b = 0; b < 4; ++b)
    if (EQUIPMENT_WINDOW_BUTTONS[b].area.holds(x, y)) return {BAG_CONTROL_BUTTON, b + 1};
  return {};
}

// A second click is recognised by comparing the control with the stored selection. No time limit
// applies: a later press on the same row or slot acts as long as the selection stands.
void press_equipment_window_control(BagControl control) {
  switch (control.kind) {
    case BAG_CONTROL_PORTRAIT:
      play_sound_effect(1, 0);
      // When select_bag_member returns false, the old selection and view mode stay as they are.
      if (select_bag_member(control.index)) {
        select_nothing();
        equipment_view_mode = 2;
      }
      break;
    case BAG_CONTROL_SLOT:
      play_sound_effect(1, 0);
      if (control.index == equipment_selected_slot) {
        // Refused when the bag has no room for the piece: it stays worn and selected.
        if (take_off_piece(control.index)) {
          select_nothing();
          equipment_view_mode = 0;
        }
      } else {
        // The mode has to change together with the selection, because equipment_window_selection
        // reads only the field that the mode points to.
        equipment_selected_slot = static_cast<int16_t>(control.index);
        equipment_selected_row = NO_BAG_SELECTION;
        equipment_view_mode = 1;
      }
      break;
    case BAG_CONTROL_ROW:
      play_sound_effect(1, 0);
      if (control.index == equipment_selected_row) {
        // Refused for a piece the hero may not wear, or when the piece it replaces would find
        // no room in the bag.
        if (wear_bag_piece(control.index)) select_nothing();
      } else {
        equipment_selected_row = static_cast<int16_t>(control.index);
        equipment_selected_slot = NO_BAG_SELECTION;
        equipment_view_mode = 0;
      }
      break;
    case BAG_CONTROL_BUTTON:
      press_bag_button(control.index, equipment_bag_count);
      break;
    default:
      break;
  }
}

// Mode 2 also reads the slot, which select_nothing has cleared by then, so nothing is selected
// right after a hero is picked.
int equipment_window_selection() {
  return equipment_view_mode == 0 ? equipment_selected_row : equipment_selected_slot;
}

void draw_equipment_window(int selection) {
  draw_bag_window_picture(0);
  draw_bag_pressed_button(EQUIPMENT_WINDOW_BUTTONS);
  draw_bag_portraits();
  const int hero = bag_window_hero();
  // Done in every frame, before the stats are printed below, because the press before this frame
  // may have changed what the hero wears.
  recompute_hero_stats(hero);
  // NO_BAG_SELECTION is 7, so 0..6 pass, which fits the shown rows as well as the seven worn
  // slots.
  const bool selected = selection >= 0 && selection < NO_BAG_SELECTION;
  if (selected && hero >= 0) {
    write_preview(hero, selection);
    if (equipment_view_mode <= 1) draw_previews();
    // write_preview returns without writing when a row has no piece. Zeroing after each use makes
    // that case print 0 instead of the numbers of an earlier preview.
    preview_ap = preview_dp = preview_ma = preview_md = 0;
  }
  // Frames only a position that a party member fills: with party_size 4 and bag_members[0] 2,
  // bag_member 0 and 1 get the frame and 2 does not.
  if (bag_member < party_size - bag_members[0])
    draw_rect_outline(PORTRAIT_FRAME_X + PORTRAIT_DRAW_STEP * bag_member, PORTRAIT_TOP, PORTRAIT_FRAME_WIDTH,
                      PORTRAIT_FRAME_HEIGHT, ui_red);
  draw_hero_heading(hero, NAME_X, HEADING_Y, CLASS_Y, TITLE_X);
  for (int slot = 0; slot < 7; ++slot) {
    const uint8_t id = worn_piece(hero, slot);
    if (id != NO_EQUIPMENT) blit_image(WORN_SLOTS[slot].left, WORN_SLOTS[slot].top, BAG_ICON_SLOT + id);
  }
  for (int row = 0; row < BAG_VIEW_ROWS; ++row) {
    const int entry = bag_entry_of_row(row);
    if (entry < 0 || entry >= equipment_bag_count || entry >= BAG_ENTRIES) continue;
    const BagEntry& piece = equipment_bag[entry];
    const int y = BAG_ROW_TOP + BAG_ROW_STEP * row;
    if (equipment_view_mode == 0 && row == selection)
      draw_rect_outline(BAG_ICON_X, y, BAG_FRAME_WIDTH, BAG_FRAME_HEIGHT, ui_red);
    if (piece.id != EMPTY_BAG_ID) blit_image(BAG_ICON_X, y, BAG_ICON_SLOT + piece.id);
    const EquipmentRecord& record = equipment_record(piece.id);
    // A hero outside 0..7 is not looked up in usable_by and counts as unable, so without a hero
    // (-1) the names and counts are red.
    const bool usable = hero >= 0 && hero < 8 && record.usable_by[hero] == 1;
    const uint8_t colour = usable ? ui_text_colour : ui_red;
    print_text(BAG_NAME_X, y + BAG_TEXT_DY, colour, "%s", record.name);
    print_text(BAG_COUNT_X, y + BAG_TEXT_DY, colour, "%d", piece.count);
  }
  if (selected && equipment_view_mode == 0) {
    print_equipment_effect(selection, false);
  } else if (selected) {
    const BagRect& place = WORN_SLOTS[selection];
    // Drawn after the worn icons, so the frame lies on top of them.
    draw_rect_outline(place.left, place.top, WORN_FRAME_WIDTH, WORN_FRAME_HEIGHT, ui_red);
    if (equipment_view_mode == 1) print_equipment_effect(selection, true);
  }
  if (hero >= 0) {
    const CharacterRecord& r = character_table[hero];
    const int values[4] = {r.ap, r.dp, r.ma, r.md};
    for (int i = 0; i < 4; ++i) {
      print_text(STAT_LABELS[i].x, STAT_LABELS[i].y, ui_yellow, "%s", STAT_NAMES[i]);
      print_text(STAT_VALUES[i].x, STAT_VALUES[i].y, ui_yellow, "%5d", values[i]);
    }
  }
  draw_bag_cursor_and_present();
}

void run_equipment_window() {
  // The slide is carried across the reset, which covers the state the bag windows share.
  const int16_t slide = bag_window_slide;
  reset_bag_window_state();
  bag_window_slide = slide;
  ui_red = nearest_palette_index(255, 0, 0);
  recompute_hero_stats(bag_window_hero());
  draw_equipment_window(NO_BAG_SELECTION);
  while (bag_window_closing == 0) {
    const int click = poll_click();
    check_bag_screenshot_key();
    advance_portrait();
    if (click == 2) {
      // Cleared so that the closing right press is not still set when the window returns.
      mouse_button = 0;
      play_sound_effect(1, 0);
      // The pass goes on to draw one more frame before the loop condition ends the window.
      bag_window_closing = 1;
    } else if (click == 1) {
      press_equipment_window_control(equipment_window_control_at(mouse_x, mouse_y));
    }
    draw_equipment_window(equipment_window_selection());
  }
}
