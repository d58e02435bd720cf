// The boss speeches in the talk box: the speaker outlined and in view, the rows typed one
// after the other beside the speaker's face, a click to hurry and a click to go on.

#include <cstring>
#include <span>

#include "battle/battle_menu.h"
#include "battle/battle_state.h"
#include "battle/boss_speeches.h"
#include "battle/map_view/actor_motion.h"
#include "battle/map_view/draw_list.h"
#include "battle/map_view/map_view.h"
#include "battle/map_view/view_state.h"
#include "devices/window_messages.h"
#include "engine/actor.h"
#include "engine/bitmap_text.h"
#include "engine/image_slots.h"
#include "engine/palette.h"
#include "engine/screen_buffer.h"
#include "engine/sprite_blitters.h"

namespace {

constexpr int TALK_FACE_SLOT = 17;
constexpr int TALK_WINDOW_SLOT = 24;
constexpr int WINDOW_DX = 143;
constexpr int WINDOW_DY = 40;
constexpr int TEXT_DX = 151;
constexpr int TEXT_DY = 51;
constexpr int ROW_HEIGHT = 16;

void restore_background() {
  if (screen_buffer == nullptr) return;
  copy_buffer_to_back_buffer(std::span<const uint8_t>(screen_buffer, 640 * 480), 0, 640, 480, 640);
}

// A row outside the table gives an empty string, so a speech that runs past the end shows blank
// rows.
const char* row_text(int row) {
  return row >= 0 && row < BATTLE_DIALOGUE_ROWS ? battle_dialogue_lines[static_cast<size_t>(row)].bytes : "";
}

// With y = 100 the third row (k = 2) lands at 100 + 51 + 32 = 183; a count of 0 draws nothing.
void draw_rows(int x, int y, int first, int count) {
  for (int k = 0; k < count; ++k)
    print_text(x + TEXT_DX, y + TEXT_DY + ROW_HEIGHT * k, colour_white, "%s", row_text(first + k));
}

}  // namespace

// Types the rows one by one, then draws the whole speech and holds it until a new click. The face
// is loaded and freed here, but the window picture must already be in its slot.
void show_talk_box(int x, int y, int face_frame, int first_row, int row_count, uint16_t speaker) {
  load_sprite_file16("face.spr", TALK_FACE_SLOT, static_cast<uint16_t>(face_frame));
  // Clears the outline of the previous speaker, so at most one figure is highlighted.
  std::memset(actor_highlight, 0, sizeof actor_highlight);
  // A speaker the stage does not place is not looked for; the speech is shown all the same.
  if (speaker > 0 && speaker < actor_count) {
    actor_highlight[speaker] = colour_yellow;
    center_camera_on_actor(speaker, 0);
  }
  update_actors(0);
  draw_sprite_list();
  // This background has the map without the box; each typing frame starts from it, so half-typed
  // text and old cursor positions do not pile up.
  snapshot_screen();

  typewriter_busy = 0;
  bool hurried = false;
  for (int j = 0; j < row_count && !hurried; ++j) {
    start_typewriter_text("%s", row_text(first_row + j));
    while (typewriter_busy == 1) {
      if (poll_click() == 1) {
        // Ends the row loop as well as this one: one click skips the typing of all remaining rows,
        // and the full text is drawn below.
        hurried = true;
        typewriter_busy = 0;
        break;
      }
      restore_background();
      draw_rle_xy_shadow(image_data(TALK_WINDOW_SLOT), x + WINDOW_DX, y + WINDOW_DY);
      // Rows before j are finished and drawn whole; row j itself comes from the typewriter.
      draw_rows(x, y, first_row, j);
      blit_image_clipped(x, y, TALK_FACE_SLOT);
      draw_typewriter_text(x + TEXT_DX, y + TEXT_DY + ROW_HEIGHT * j, colour_white);
      blit_image_clipped(mouse_x, mouse_y, CURSOR_SLOT);
      present_frame();
    }
  }

  restore_background();
  blit_image_clipped(x, y, TALK_FACE_SLOT);
  draw_rle_xy_shadow(image_data(TALK_WINDOW_SLOT), x + WINDOW_DX, y + WINDOW_DY);
  draw_rows(x, y, first_row, row_count);
  // Taken before the cursor is drawn, so the finished box becomes the background without a cursor
  // in it.
  snapshot_screen();
  blit_image_clipped(mouse_x, mouse_y, CURSOR_SLOT);
  present_frame();
  while (mouse_button != 0) pump_messages();
  while (mouse_button == 0) pump_messages();

  // The closing click is waited out before returning, or it would still be down when the next
  // speech polls for one.
  free_image_slot(TALK_FACE_SLOT);
  while (mouse_button != 0) pump_messages();
  typewriter_busy = 0;
}

void show_battle_intro_dialogue() {
  status_bar_hidden = 1;
  // Runs two frames with the bar already hidden, before the first speech takes its background.
  run_frames(RUN_FIXED, 0, 2, CURSOR_HOVER);
  for (const BossSpeech& s : boss_speeches_of(battle_number))
    show_talk_box(TALK_BOX_X, s.box_y, s.face, s.first_row, s.row_count, s.speaker);
  status_bar_hidden = 0;
}
