#include "story/quit_box.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "data/game_flow.h"
#include "devices/application.h"
#include "devices/window_messages.h"
#include "engine/image_slots.h"
#include "engine/screen_buffer.h"
#include "engine/sprite_blitters.h"
#include "platform/display.h"
#include "story/cursor_glide.h"

namespace {

void draw_saved_screen() {
  if (screen_buffer == nullptr) return;
  copy_buffer_to_back_buffer(
      std::span<const uint8_t>(screen_buffer, SCREEN_BUFFER_WIDTH * SCREEN_BUFFER_HEIGHT), 0,
      SCREEN_BUFFER_WIDTH, SCREEN_BUFFER_HEIGHT, SCREEN_BUFFER_WIDTH);
}

// Frames of the saved screen with the cursor gliding to (x, y), until it is there.
void glide_over_saved_screen(int x, int y, int cursor_slot) {
  cursor_glide_active = 1;
  while (cursor_glide_active != 0) {
    draw_saved_screen();
    glide_cursor_to(x, y, cursor_slot);
    present_frame();
  }
}

}  // namespace

uint8_t quit_box_button_at(int x, int y, int first_slot) {
  uint8_t choice = QUIT_BOX_NONE;
  if (hit_test_image(x, y, first_slot + 1) != 0) choice = QUIT_BOX_QUIT;
  if (hit_test_image(x, y, first_slot + 2) != 0) choice = QUIT_BOX_STAY;
  return choice;
}

uint8_t run_exit_confirm_dialog() {
  const int16_t old_x = mouse_x;
  const int16_t old_y = mouse_y;
  const int32_t old_mode = exit_key_mode;
  exit_key_mode = 2;

  const int frames = load_sprite_file("exitwin.spr", QUIT_BOX_FIRST_SLOT, ALL_FRAMES);
  const int cursor_slot = QUIT_BOX_FIRST_SLOT + frames;
  load_rle_image_file("cursor.spr", cursor_slot);

  // The box borrows the work buffer, which the screen under it may be using as its frozen
  // backdrop (a battle's effects, a menu): it gets its own pixels back when the box closes.
  std::vector<uint8_t> borrowed_screen;
  if (screen_buffer != nullptr)
    borrowed_screen.assign(screen_buffer, screen_buffer + SCREEN_BUFFER_WIDTH * SCREEN_BUFFER_HEIGHT);

  // Alt+F4 is pumped inside fades too: the box may open under a dimmed or black palette. It
  // is shown in the screen's full colours and gives the fade its palette back when it closes.
  std::array<platform::PaletteColour, 256> found_palette{};
  const auto hardware = platform::display_hardware_palette();
  std::copy(hardware.begin(), hardware.end(), found_palette.begin());
  if (app != nullptr && app->display != nullptr)
    platform::display_set_palette(0, 256, app->display->display_entries);

  blit_image(0, 0, QUIT_BOX_FIRST_SLOT);
  snapshot_screen();

  glide_over_saved_screen(QUIT_BOX_CURSOR_X, QUIT_BOX_CURSOR_Y, cursor_slot);

  uint8_t choice = QUIT_BOX_NONE;
  for (bool leaving = false; !leaving;) {
    pump_messages();
    draw_saved_screen();
    if (mouse_button == 1) choice = quit_box_button_at(mouse_x, mouse_y, QUIT_BOX_FIRST_SLOT);
    if (choice != QUIT_BOX_NONE) {
      blit_image(0, 0, QUIT_BOX_FIRST_SLOT + choice);
      if (mouse_button == 0) leaving = true;
    }
    blit_image_clipped(mouse_x, mouse_y, cursor_slot);
    present_frame();
  }

  // The cursor glides back over the saved screen, which needs no picture of the box.
  for (int slot = QUIT_BOX_FIRST_SLOT; slot < cursor_slot; ++slot) free_image_slot(slot);
  glide_over_saved_screen(old_x, old_y, cursor_slot);
  free_image_block(cursor_slot);

  while (mouse_button != 0) pump_messages();
  platform::display_set_palette(0, 256, found_palette.data());
  if (screen_buffer != nullptr && !borrowed_screen.empty())
    std::copy(borrowed_screen.begin(), borrowed_screen.end(), screen_buffer);
  mouse_button = 0;
  exit_key_mode = old_mode;
  return choice;
}
