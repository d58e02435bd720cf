#include "story/options_screen.h"

#include "data/game_flow.h"
#include "data/options.h"
#include "devices/application.h"
#include "devices/cd_player.h"
#include "devices/option_keys.h"
#include "devices/window_messages.h"
#include "engine/image_slots.h"
#include "engine/palette.h"
#include "story/menu_state.h"
#include "story/save_files.h"
#include "story/scenario.h"

namespace {

constexpr int CURSOR_SLOT = 0;
constexpr int PANEL = OPTION_PICTURE_SLOT;
constexpr int ON_MARK = OPTION_PICTURE_SLOT + 1;
constexpr int OFF_MARK = OPTION_PICTURE_SLOT + 2;
constexpr int PRESSED_DOWN = OPTION_PICTURE_SLOT + 3;
constexpr int PRESSED_UP = OPTION_PICTURE_SLOT + 4;
constexpr int KNOB = OPTION_PICTURE_SLOT + 5;

// By pressed_button 1 .. 3, drawn at OPTION_PRESSED_AT.
constexpr int PRESSED_PICTURES[3] = {PRESSED_DOWN, PRESSED_UP, KNOB};

bool current_step_is_town() {
  return current_step <= SCENARIO_STEPS && scenario_steps[current_step].kind == STEP_TOWN;
}

void music_on() {
  // A town stores its own pair (its record's first and last track + 1) when it starts, and
  // nothing inside a town plays another: asking for the stored pair is asking for the town's.
  // The CD player ignores the request when that track is already playing.
  if (current_step_is_town())
    set_music(true, cd_track_pair[0], cd_track_pair[1]);
  else
    set_music(true);
}

// The mark of a choice whose value reads `on_value` when on and the other of 0 and 1 when off;
// a value from a hand-edited options file that is neither shows no mark.
void draw_choice(int y, int value, int on_value) {
  if (value == on_value) draw_raw_image_clipped(OPTION_ON_X, y, ON_MARK);
  if (value == 1 - on_value) draw_raw_image_clipped(OPTION_OFF_X, y, OFF_MARK);
}

}  // namespace

OptionControl option_control_at(int x, int y) {
  for (const OptionControlRect& r : OPTION_CONTROL_RECTS)
    if (r.rect.contains(x, y)) return r.control;
  return OPTION_NONE;
}

int brightness_knob_x(int value) { return 316 + 10 * (value / BRIGHTNESS_STEP); }

bool press_option_control(OptionControl control) {
  switch (control) {
    case OPTION_MUSIC_ON:
      music_on();
      break;
    case OPTION_MUSIC_OFF:
      set_music(false);
      break;
    case OPTION_EFFECTS_ON:
      effects_off = 0;
      break;
    case OPTION_EFFECTS_OFF:
      effects_off = 1;
      break;
    case OPTION_WALK_ON:
      unit_walk_animation = 1;
      break;
    case OPTION_WALK_OFF:
      unit_walk_animation = 0;
      break;
    case OPTION_BRIGHTNESS_DOWN:
      press_button(OPTION_BRIGHTNESS_DOWN);
      step_brightness(-1);
      break;
    case OPTION_BRIGHTNESS_UP:
      press_button(OPTION_BRIGHTNESS_UP);
      step_brightness(1);
      break;
    case OPTION_OK:
      press_button(OPTION_OK);
      write_options();
      return true;
    case OPTION_NONE:
      break;
  }
  return false;
}

void draw_options_screen() {
  draw_menu_backdrop();
  draw_raw_image_clipped(OPTION_PANEL_X, OPTION_PANEL_Y, PANEL);
  draw_choice(OPTION_MUSIC_Y, music_off, 0);
  draw_choice(OPTION_EFFECTS_Y, effects_off, 0);
  draw_choice(OPTION_WALK_Y, unit_walk_animation, 1);
  draw_raw_image_clipped(brightness_knob_x(brightness), OPTION_KNOB_Y, KNOB);
  const uint16_t pressed = count_pressed_button_frame();
  if (pressed >= 1 && pressed <= 3) {
    const ScreenPoint& at = OPTION_PRESSED_AT[pressed - 1];
    draw_raw_image_clipped(at.x, at.y, PRESSED_PICTURES[pressed - 1]);
  }
  blit_image_clipped(mouse_x, mouse_y, CURSOR_SLOT);
  present_frame();
}

void run_options_screen() {
  clear_pressed_button();
  take_menu_backdrop();
  const int pictures = load_raw_image_file("tdata\\option.spr", OPTION_PICTURE_SLOT);
  for (bool leaving = false; !leaving;) {
    const int click = poll_click();
    if (click == 1) leaving = press_option_control(option_control_at(mouse_x, mouse_y));
    if (click == 2) leaving = true;
    draw_options_screen();
  }
  for (int slot = OPTION_PICTURE_SLOT; slot < OPTION_PICTURE_SLOT + pictures; ++slot) free_image_block(slot);
  free_menu_backdrop();
}
