/*
 * Defines the view's shared globals and returns them to their starting values. Those values are
 * written twice, in the definitions and in the reset, and have to be kept equal. The reset also
 * clears cursor_glide_active, which is declared with the cursor glide, so that no glide goes on
 * toward the cleared target.
 */
#include "battle/map_view/view_state.h"

#include "engine/cursor_glide.h"

int16_t view_width = 640;
int16_t view_height = 480;
int16_t follow_offset_x = 0;
int16_t follow_offset_y = 0;
int16_t scroll_step_x = 2;
int16_t scroll_step_y = 1;
uint16_t camera_follow_enabled = 1;
int16_t camera_cell_x = 0;
int16_t camera_cell_y = 0;
int16_t picked_tile_x = 0;
int16_t picked_tile_y = 0;
uint16_t current_direction = 0;
uint16_t movement_frozen = 0;
uint16_t frame_counter = 0;
// This starting value is not NO_ACTOR (255), so a test against NO_ACTOR alone does not recognise
// it.
int16_t hovered_actor = 1000;
uint16_t status_bar_shown = 0;
uint16_t status_bar_actor = 0;
uint8_t status_bar_hidden = 0;
int16_t glide_target_x = 0;
int16_t glide_target_y = 0;
uint8_t party_auto_control = 0;

void reset_map_view_state() {
  view_width = 640;
  view_height = 480;
  follow_offset_x = follow_offset_y = 0;
  scroll_step_x = 2;
  scroll_step_y = 1;
  camera_follow_enabled = 1;
  camera_cell_x = camera_cell_y = 0;
  picked_tile_x = picked_tile_y = 0;
  current_direction = 0;
  movement_frozen = 0;
  frame_counter = 0;
  hovered_actor = 1000;
  status_bar_shown = status_bar_actor = 0;
  status_bar_hidden = 0;
  cursor_glide_active = 0;
  glide_target_x = glide_target_y = 0;
  party_auto_control = 0;
}
