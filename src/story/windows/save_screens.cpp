/*
 * Drives six save and load screens through one frame loop, one press handler and one drawing
 * routine; save_screen picks the entry of MEMBERS that holds their differences. Each entry point
 * opens its member, scans the slots, loads the pictures, runs the loop and frees the pictures
 * again. A press is mapped to a control, which selects a row, saves, loads or cancels, and the
 * handler's answer says whether the loop ends. The outcome is left in globals: save_screen_result,
 * save_screen_message and, after some loads and cancels, game_state.
 */
#include "story/windows/save_screens.h"

#include <cstdio>
#include <cstring>
#include <span>

#include "battle/stage_files.h"
#include "data/game_flow.h"
#include "data/johab.h"
#include "devices/application.h"
#include "devices/cd_player.h"
#include "devices/sound_bank.h"
#include "devices/window_messages.h"
#include "edition.h"
#include "engine/bitmap_text.h"
#include "engine/drawing_primitives.h"
#include "engine/image_slots.h"
#include "engine/palette.h"
#include "engine/screen_buffer.h"
#include "engine/sprite_blitters.h"
#include "story/game_clock.h"
#include "story/menu_state.h"
#include "story/save_files.h"
#include "story/save_slots.h"
#include "story/timed_screens.h"

SaveScreen save_screen = SCREEN_TOWN_SAVE;
// Counts from 1, while the slot arrays and the slot file calls count from 0, hence the "- 1"
// wherever it is used as an index.
int save_screen_row = 1;
int save_screen_result = 0;
// All 10 bytes may be in use with no terminator, so reads have to be bounded by its size.
char save_screen_caption[10] = {};
std::string save_screen_message;
void (*save_screen_open_hook)(SaveScreen screen) = nullptr;

namespace {

constexpr int TITLE_LOAD_BACKGROUND_SLOT = 6;
constexpr int TITLE_LOAD_CURSOR_SLOT = 8;
constexpr int STORY_SAVE_CURSOR_SLOT = 7;
constexpr int BATTLE_SAVE_SOUND_SLOT = 11;
constexpr int KOREAN_TITLE_CANCEL_TRACK = 17;

enum class Background { backdrop, title_picture, work_buffer };

// What sets the members apart.
struct SaveScreenMember {
  bool saves;             // Save writes the selected slot; otherwise Load reads it
  Background background;  // what each frame starts from
  // True when the panel is already part of the image each frame starts from, so draw_save_screen
  // leaves it out.
  bool panel_in_background;
  int picture_slot;
  int cursor_slot;
  int sound_slot;
  bool ends_on_action;  // a load ends the screen; a save keeps it open
};
// Indexed directly by SaveScreen, so the entries must stay in the order of that enum.
constexpr SaveScreenMember MEMBERS[] = {
    /* town save */ {true, Background::backdrop, false, SAVE_PICTURE_SLOT, 0, 1, false},
    /* town load */ {false, Background::backdrop, false, SAVE_PICTURE_SLOT, 0, 1, true},
    /* title load */
    {false, Background::title_picture, false, SAVE_PICTURE_SLOT, TITLE_LOAD_CURSOR_SLOT, 1, true},
    /* battle load */ {false, Background::work_buffer, true, BATTLE_SAVE_PICTURE_SLOT, 0, 1, true},
    /* battle save */
    {true, Background::work_buffer, false, BATTLE_SAVE_PICTURE_SLOT, 0, BATTLE_SAVE_SOUND_SLOT, false},
    /* story save */
    {true, Background::title_picture, false, SAVE_PICTURE_SLOT, STORY_SAVE_CURSOR_SLOT, 1, false},
};

// Reads save_screen at each call, so the member must be set before a helper that loads or draws is
// used.
const SaveScreenMember& member() { return MEMBERS[save_screen]; }

// Both edges belong to the rectangle: the action button from 194 to 219 is 26 pixels wide.
bool inside(const SaveRect& r, int x, int y) {
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// The text is built at the first call and kept, so the conversion runs once although rows are
// redrawn every frame.
const std::string& damaged_text() {
  static const std::string text = kKoreanEdition ? johab::to_johab("- 손상된 파일 -") : "- Damaged file -";
  return text;
}
const std::string& not_saved_text() {
  static const std::string text =
      kKoreanEdition ? johab::to_johab("저장하지 못했습니다") : "Not saved; old file kept";
  return text;
}
const std::string& not_loaded_text() {
  static const std::string text =
      kKoreanEdition ? johab::to_johab("이 파일은 불러올 수 없습니다.") : "This save cannot be loaded";
  return text;
}

// The colours are looked up in the palette, so a screen that loads its own palette calls this
// after loading it.
void pick_interface_colours() {
  ui_text_colour = nearest_palette_index(200, 200, 200);
  ui_red = nearest_palette_index(255, 0, 0);
  ui_dark = nearest_palette_index(40, 40, 40);
  ui_yellow = nearest_palette_index(255, 255, 0);
}

// Returns the picture count, which the callers keep and hand to free_slots when the screen closes.
int load_pictures() { return load_raw_image_file(SAVE_PICTURE_FILE, member().picture_slot); }

void free_slots(int first, int count) {
  for (int slot = first; slot < first + count; ++slot) free_image_block(slot);
}

void draw_background() {
  switch (member().background) {
    case Background::backdrop:
      draw_menu_backdrop();
      break;
    case Background::title_picture:
      copy_image_to_back_buffer(TITLE_LOAD_BACKGROUND_SLOT);
      break;
    case Background::work_buffer:
      // Without a work buffer nothing is copied and the frame is drawn over what the back buffer
      // already holds.
      if (screen_buffer != nullptr)
        copy_buffer_to_back_buffer(
            std::span<const uint8_t>(screen_buffer, SCREEN_BUFFER_WIDTH * SCREEN_BUFFER_HEIGHT), 0,
            SCREEN_BUFFER_WIDTH, SCREEN_BUFFER_HEIGHT, SCREEN_BUFFER_WIDTH);
      break;
  }
}

// The slot is the member's first picture slot plus the picture number: the town save draws 9 + 1 =
// 10, the town load 9 + 0 = 9.
void draw_panel() {
  draw_raw_image_clipped(SAVE_PANEL_X, SAVE_PANEL_Y,
                         member().picture_slot + (member().saves ? SAVE_SAVE_PANEL : SAVE_LOAD_PANEL));
}

// A member opens with row 1 selected, nothing pressed and nothing to report.
void open_member(SaveScreen screen) {
  // The reset has to come first, because it sets save_screen back to the town save.
  reset_save_screen_state();
  save_screen = screen;
}

void report_open() {
  if (save_screen_open_hook != nullptr) save_screen_open_hook(save_screen);
}

// The frame loop every member shares, until its action or Cancel ends it.
void run_save_screen_loop() {
  for (bool leaving = false; !leaving;) {
    const int click = poll_click();
    if (member().saves) update_clock();
    // The frame below is drawn even after the press that ends the screen, so its pressed button is
    // still shown.
    if (click == 1) leaving = press_save_screen_control(save_screen_control_at(mouse_x, mouse_y));
    draw_save_screen();
  }
}

void load_save_and_end() {
  // A null result means success; anything else is treated as a failed load. Rows 1..6 map to slots
  // 0..5.
  if (load_save_slot(save_screen_row - 1) != nullptr) {
    // The file went bad since the list was read: say so, show it as it is now, stay open.
    save_screen_message = not_loaded_text();
    scan_save_slots();
    return;
  }
  save_screen_result = 1;
  // Only the town load needs this: a save made at step 12 leaves 11 here, and the later increment
  // gives 12 again. The title and battle loads keep the step as it was loaded.
  if (save_screen == SCREEN_TOWN_LOAD) {
    // The driver's increment after the town brings the step back to the saved one.
    current_step = static_cast<uint8_t>(current_step - 1);
    game_state = STATE_NEXT_STEP;
    resumed_from_save = 1;
  }
}

void save_selected_slot() {
  const char* caption = save_screen == SCREEN_TOWN_SAVE ? save_screen_caption : BATTLE_CAPTION;
  // One byte longer than the caption and zeroed, so a name that fills all 10 bytes still ends in a
  // terminator.
  char field[sizeof save_screen_caption + 1] = {};
  std::memcpy(field, caption, strnlen(caption, sizeof save_screen_caption));
  if (write_save_slot(save_screen_row - 1, current_step, field)) {
    // A successful town or story save leaves the result at 0. A later failed save does not take
    // back the 1 of an earlier battle save.
    if (save_screen == SCREEN_BATTLE_SAVE) save_screen_result = 1;
  } else {
    save_screen_message = not_saved_text();
  }
}

// Returns whether the screen ends after this frame.
bool press_action() {
  press_button(SAVE_CONTROL_ACTION);
  if (member().saves) {
    save_selected_slot();
    return false;
  }
  // This is the state from the last scan and not a fresh look at the file, so load_save_and_end
  // can still fail on a slot marked usable.
  const SaveSlotState state = save_slot_state[save_screen_row - 1];
  // Load on an empty row shows the pressed button and does nothing else.
  if (state == SLOT_DAMAGED) save_screen_message = not_loaded_text();
  if (state != SLOT_USABLE) return false;
  load_save_and_end();
  // The result is 1 only after a successful load; a failed one returns false here and the screen
  // stays open.
  return save_screen_result == 1;
}

void press_cancel() {
  press_button(SAVE_CONTROL_CANCEL);
  // The other members leave game_state as it was when they are cancelled.
  if (save_screen == SCREEN_TITLE_LOAD || save_screen == SCREEN_BATTLE_LOAD) game_state = STATE_TITLE;
}

// Changes the shared state for good: the member and row stay set after the frame.
void draw_as(SaveScreen screen, int row) {
  save_screen = screen;
  save_screen_row = row;
  draw_save_screen();
}

}  // namespace

void reset_save_screen_state() {
  save_screen = SCREEN_TOWN_SAVE;
  save_screen_row = 1;
  save_screen_result = 0;
  // Since opening a member wipes the caption, the town's name must be copied in after open_member.
  std::memset(save_screen_caption, 0, sizeof save_screen_caption);
  save_screen_message.clear();
  clear_pressed_button();
}

// The rows have gaps between them: row 1 ends at y 160 and row 2 begins at 164, so a point at 162
// gives no control. A point in the third row gives 3 + 2 = 5.
SaveControl save_screen_control_at(int x, int y) {
  for (int r = 0; r < SAVE_ROWS; ++r)
    if (inside(SAVE_ROW_RECTS[r], x, y)) return static_cast<SaveControl>(SAVE_CONTROL_ROW_1 + r);
  if (inside(SAVE_ACTION_RECT, x, y)) return SAVE_CONTROL_ACTION;
  if (inside(SAVE_CANCEL_RECT, x, y)) return SAVE_CONTROL_CANCEL;
  return SAVE_CONTROL_NONE;
}

std::string save_row_text(int row) {
  // Guards the array reads below, as the slot index is row - 1.
  if (row < 1 || row > SAVE_ROWS) return {};
  const int k = row - 1;
  if (save_slot_state[k] == SLOT_MISSING) return "- Empty -";
  if (save_slot_state[k] == SLOT_DAMAGED) return damaged_text();
  const SaveHeader& h = save_headers[k];
  // The caption is a field of 10 bytes, not a string: a ten-letter name has no terminator.
  const int length = static_cast<int>(strnlen(h.caption, sizeof h.caption));
  char text[64];
  // The precision stops the caption at its measured length and the width pads it to 8, so five
  // letters get three spaces. The month is stored from 0: a stored 4 prints as 05.
  std::snprintf(text, sizeof text, "%-8.*s %02d/%02d %02d:%02d", length, h.caption, int32_t(h.month) + 1,
                int32_t(h.day), int32_t(h.hour), int32_t(h.minute));
  return text;
}

bool press_save_screen_control(SaveControl control) {
  // A press beside the controls makes no sound and leaves a shown message standing.
  if (control == SAVE_CONTROL_NONE) return false;
  play_sound_effect(member().sound_slot, 0);
  // Cleared before the action runs, so a message set by this press survives and one from an
  // earlier press does not.
  save_screen_message.clear();
  if (control == SAVE_CONTROL_CANCEL) {
    press_cancel();
    return true;
  }
  // press_action runs in either case; for the saving members it returns false, so the screen stays
  // open after a save.
  if (control == SAVE_CONTROL_ACTION) return press_action() && member().ends_on_action;
  // Undoes the numbering of save_screen_control_at: control 5 gives 5 - 3 + 1 = row 3.
  save_screen_row = control - SAVE_CONTROL_ROW_1 + 1;
  return false;
}

void draw_save_screen() {
  draw_background();
  if (!member().panel_in_background) draw_panel();
  const int k = save_screen_row - 1;
  // The row can come straight from a caller of the draw_*_screen functions; one outside 1..6
  // shades nothing and highlights no text. The shade is laid before the text, so the letters are
  // not tinted.
  if (k >= 0 && k < SAVE_ROWS)
    tint_rect(SAVE_ROW_SHADE_X, SAVE_ROW_RECTS[k].top, SAVE_ROW_SHADE_WIDTH, SAVE_ROW_SHADE_HEIGHT,
              SAVE_ROW_SHADE_TABLE);
  for (int r = 0; r < SAVE_ROWS; ++r)
    print_text(SAVE_ROW_TEXT_X, SAVE_ROW_TEXT_Y[r], r == k ? ui_yellow : ui_text_colour, "%s",
               save_row_text(r + 1).c_str());
  if (!save_screen_message.empty())
    print_text(SAVE_MESSAGE_X, SAVE_MESSAGE_Y, ui_red, "%s", save_screen_message.c_str());
  // The call also counts the frame, so it is made once and its result serves both buttons.
  const uint16_t pressed = count_pressed_button_frame();
  if (pressed == SAVE_CONTROL_ACTION)
    draw_raw_image_clipped(SAVE_ACTION_RECT.left, SAVE_ACTION_RECT.top,
                           member().picture_slot + SAVE_PRESSED_ACTION);
  if (pressed == SAVE_CONTROL_CANCEL)
    draw_raw_image_clipped(SAVE_CANCEL_RECT.left, SAVE_CANCEL_RECT.top,
                           member().picture_slot + SAVE_PRESSED_CANCEL);
  // Drawn last, so the cursor lies above the panel, the text and the pressed button.
  blit_image_clipped(mouse_x, mouse_y, member().cursor_slot);
  present_frame();
}

void draw_town_save_screen(int row) { draw_as(SCREEN_TOWN_SAVE, row); }
void draw_town_load_screen(int row) { draw_as(SCREEN_TOWN_LOAD, row); }
void draw_title_load_screen(int row) { draw_as(SCREEN_TITLE_LOAD, row); }
void draw_battle_load_screen(int row) { draw_as(SCREEN_BATTLE_LOAD, row); }
void draw_battle_save_screen(int row) { draw_as(SCREEN_BATTLE_SAVE, row); }
void draw_story_save_screen(int row) { draw_as(SCREEN_STORY_SAVE, row); }

namespace {

// The town's two screens: over a copy of the town, its pictures from slot 9.
int run_town_screen(SaveScreen screen, const char* town_name) {
  open_member(screen);
  // With a null name the caption stays all zero from the reset. The copy takes at most 10 bytes
  // and may leave no terminator.
  if (town_name != nullptr)
    std::memcpy(save_screen_caption, town_name, strnlen(town_name, sizeof save_screen_caption));
  // Taken before anything of this screen is drawn, because each frame starts from this copy.
  take_menu_backdrop();
  scan_save_slots();
  const int pictures = load_pictures();
  report_open();
  run_save_screen_loop();
  free_slots(SAVE_PICTURE_SLOT, pictures);
  free_menu_backdrop();
  return save_screen_result;
}

}  // namespace

void run_town_save_screen(const char* town_name) { run_town_screen(SCREEN_TOWN_SAVE, town_name); }

int run_town_load_screen() { return run_town_screen(SCREEN_TOWN_LOAD, nullptr); }

void run_title_load_screen(int title_image_count) {
  open_member(SCREEN_TITLE_LOAD);
  fade_out_and_clear();
  // Slot 8 is emptied first, since the cursor is loaded into it below.
  free_image_block(TITLE_LOAD_CURSOR_SLOT);
  scan_save_slots();
  // The palette comes before the colours, which are matched against it.
  load_palette("town.pal");
  pick_interface_colours();
  build_shade_tables();
  const int pictures = load_pictures();
  load_rle_image_file("cursor.spr", TITLE_LOAD_CURSOR_SLOT);
  // A frame with only the background and panel is presented before the fade in; the rows and the
  // cursor appear with the loop's first frame.
  draw_background();
  draw_panel();
  present_frame();
  app->display->fade_in();
  report_open();
  run_save_screen_loop();
  free_image_block(TITLE_LOAD_CURSOR_SLOT);
  // The title pictures can go only now, because the background of each frame was slot 6 among
  // them.
  free_slots(0, title_image_count);
  free_slots(SAVE_PICTURE_SLOT, pictures);
  fade_out_and_clear();
  if constexpr (kKoreanEdition) {
    // press_cancel has set STATE_TITLE on the way out, so the music starts for a return to the
    // title.
    if (game_state == STATE_TITLE) play_cd_track_pair(KOREAN_TITLE_CANCEL_TRACK, KOREAN_TITLE_CANCEL_TRACK);
  }
}

int run_battle_load_screen() {
  open_member(SCREEN_BATTLE_LOAD);
  scan_save_slots();
  pick_interface_colours();
  build_shade_tables();
  const int pictures = load_pictures();
  // The panel becomes part of the work buffer, which every frame starts from.
  draw_panel();
  // Has to follow draw_panel, as this member's entry in MEMBERS tells draw_save_screen not to draw
  // the panel itself.
  snapshot_screen();
  draw_background();
  present_frame();
  report_open();
  run_save_screen_loop();
  free_slots(BATTLE_SAVE_PICTURE_SLOT, pictures);
  return save_screen_result;
}

int run_battle_save_screen() {
  open_member(SCREEN_BATTLE_SAVE);
  // Four sounds go to slots 11..14; the click of this member plays slot 11, the first of them.
  for (int i = 0; i < 4; ++i) load_ui_sound(BATTLE_SAVE_SOUND_SLOT + i, i);
  pick_interface_colours();
  const int pictures = load_pictures();
  draw_panel();
  // The panel is in the snapshot here too, but this member also draws it in every frame, at the
  // same place.
  snapshot_screen();
  present_frame();
  scan_save_slots();
  report_open();
  run_save_screen_loop();
  free_slots(BATTLE_SAVE_PICTURE_SLOT, pictures);
  // Starts below BATTLE_SAVE_SOUND_SLOT, so the sounds loaded into 11..14 are covered.
  release_sounds_from(10);
  // The name may fill its field without a terminator, so it is copied into a zeroed buffer one
  // byte longer. An empty name loads no palette.
  char palette[sizeof stage_palette_name + 1] = {};
  std::memcpy(palette, stage_palette_name, strnlen(stage_palette_name, sizeof stage_palette_name));
  if (palette[0] != 0) load_palette(palette);
  return save_screen_result;
}

void run_story_save_screen() {
  open_member(SCREEN_STORY_SAVE);
  // Fills slots 1..4; the click of this member plays slot 1.
  for (int i = 0; i < 4; ++i) load_ui_sound(1 + i, i);
  load_palette("town.pal");
  pick_interface_colours();
  build_shade_tables();
  // Loaded from slot 0, so slot and picture numbers agree and the background is picture 6.
  const int title_pictures = load_raw_image_file("title.spr", 0);
  const int pictures = load_pictures();
  // The cursor takes the closing picture's slot.
  free_image_block(STORY_SAVE_CURSOR_SLOT);
  load_rle_image_file("cursor.spr", STORY_SAVE_CURSOR_SLOT);
  draw_background();
  draw_panel();
  present_frame();
  // The scan must be done before the loop, whose first frame prints the rows from its results.
  scan_save_slots();
  app->display->fade_in();
  report_open();
  run_save_screen_loop();
  free_slots(0, title_pictures);
  free_slots(SAVE_PICTURE_SLOT, pictures);
  free_image_block(STORY_SAVE_CURSOR_SLOT);
  fade_out_and_clear();
}
