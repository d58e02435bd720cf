/*
 * Moves the town's ring of icons through its states and carries out the chosen entry. The press
 * functions set the state and play a sound; each call of draw_ring_menu is one frame that moves
 * and draws the icons and changes state when the arrival flags show that a flight has ended. A
 * finished choice is left pending in ring_menu_action, which run_ring_menu_action takes up before
 * it starts the opening again.
 */
#include "story/town/ring_menu.h"

#include "data/game_flow.h"
#include "data/options.h"
#include "data/town_table.h"
#include "devices/application.h"
#include "devices/cd_player.h"
#include "devices/sound_bank.h"
#include "devices/window_messages.h"
#include "engine/image_slots.h"
#include "story/options_screen.h"
#include "story/town/town_mode.h"
#include "story/town/town_view.h"
#include "story/windows/bag_windows.h"
#include "story/windows/save_screens.h"

int16_t ring_menu_state = RING_CLOSED;
uint8_t ring_menu_open = 0;
uint8_t ring_menu_action = 0;
uint8_t ring_menu_choice = 0;
uint8_t ring_icon_arrived[RING_ICONS] = {};
uint8_t ring_icon_frame = 0;
RingIconPosition ring_icon_positions[RING_ICONS] = {};

void reset_ring_menu_state() {
  ring_menu_state = RING_CLOSED;
  ring_menu_open = 0;
  ring_menu_action = 0;
  ring_menu_choice = 0;
  ring_icon_frame = 0;
  for (int k = 0; k < RING_ICONS; ++k) {
    ring_icon_arrived[k] = 0;
    ring_icon_positions[k] = {ring_icon_closed_x[k], ring_icon_closed_y};
  }
}

int ring_menu_control_at(int x, int y) { return ring_icon_at(x, y); }

void press_ring_menu_right() {
  play_sound_effect(1, 0);
  if (ring_menu_state == RING_CLOSED && ring_menu_open == 0)
    ring_menu_state = RING_OPENING;
  else if (ring_menu_state == RING_OPENING && ring_menu_open == 1)
    ring_menu_state = RING_CLOSING;
}

bool press_ring_menu_control(int icon) {
  if (ring_menu_state != RING_OPENING || icon < 0 || icon >= RING_ICONS) return false;
  play_sound_effect(4, 0);
  ring_menu_state = RING_CHOSEN;
  ring_menu_choice = static_cast<uint8_t>(icon);
  return true;
}

namespace {

// A nonzero entry in ring_icon_slots replaces the computed first slot; otherwise icon 2 starts at
// 80 + 15 * 2 = 110.
int icon_slot(int k) {
  const int first =
      ring_icon_slots[k] != 0 ? ring_icon_slots[k] : RING_ICON_FIRST_SLOT + RING_ICON_FRAMES * k;
  return first;
}

// One frame's move of icon k toward (x, y); true once it stands there.
bool move_icon(int k, int16_t x, int16_t y) {
  // Each axis moves by an eighth of what is left, at least one pixel: x going from 0 to 551 first
  // moves 551 / 8 = 68. A step never passes its target, so the equality test is met in the end,
  // even when one axis gets there first.
  RingIconPosition& p = ring_icon_positions[k];
  p.x = ring_icon_move(p.x, x);
  p.y = ring_icon_move(p.y, y);
  return p.x == x && p.y == y;
}

bool move_icon_home(int k) { return move_icon(k, ring_icon_closed_x[k], ring_icon_closed_y); }

int arrived_count() {
  int n = 0;
  for (const uint8_t a : ring_icon_arrived) n += a != 0;
  return n;
}

void draw_icon(int k, int frame) {
  const RingIconPosition& p = ring_icon_positions[k];
  blit_image_clipped(p.x, p.y, icon_slot(k) + frame);
}

}  // namespace

void draw_ring_menu() {
  for (int k = 0; k < RING_ICONS; ++k) {
    switch (ring_menu_state) {
      case RING_OPENING:
        // The flags are counted anew for each icon, so the ring can turn open in the same frame as
        // the sixth arrival. After that the icons are drawn without moving.
        if (arrived_count() == RING_ICONS) ring_menu_open = 1;
        if (ring_menu_open == 0 && move_icon(k, ring_icon_open_x, ring_icon_open_y[k]))
          ring_icon_arrived[k] = 1;
        draw_icon(k, 0);
        break;
      case RING_CLOSING:
        // The state changes inside the loop, so the icons still to come take the default branch
        // and are not drawn.
        if (arrived_count() == 0) {
          ring_menu_state = RING_CLOSED;
          ring_menu_open = 0;
          break;
        }
        if (ring_menu_open == 1 && move_icon_home(k)) ring_icon_arrived[k] = 0;
        draw_icon(k, 0);
        break;
      case RING_CHOSEN:
        // The chosen icon keeps its flag while the others clear theirs on reaching home, so a
        // count of 1 ends the flight.
        if (arrived_count() == 1) {
          ring_menu_state = RING_CLOSED;
          ring_menu_open = 0;
          ring_icon_frame = 0;
          ring_menu_action = 1;
          break;
        }
        if (ring_menu_open != 1) break;
        if (k == ring_menu_choice) {
          draw_icon(k, ring_icon_frame);
          ring_icon_frame = static_cast<uint8_t>((ring_icon_frame + 1) % RING_ICON_FRAMES);
        } else {
          if (move_icon_home(k)) ring_icon_arrived[k] = 0;
          draw_icon(k, 0);
        }
        break;
      default:
        break;
    }
  }
}

namespace {

void stop_music() {
  if (music_off == 0 && app != nullptr && app->cd_player != nullptr) app->cd_player->stop();
}

}  // namespace

void run_ring_menu_action() {
  if (ring_menu_action != 1) return;
  // Cleared first, so a choice is carried out once whichever way the function is left.
  ring_menu_action = 0;
  switch (ring_menu_choice) {
    case RING_ITEMS:
    case RING_EQUIPMENT:
      free_town_sprites();
      open_bag_window(ring_menu_choice);
      reload_town_sprites();
      copy_town_view_to_back_buffer();
      break;
    case RING_LOAD:
      if (run_town_load_screen() != 0) {
        stop_music();
        fade_out_and_clear();
        return;
      }
      break;
    case RING_SAVE:
      run_town_save_screen(current_town < TOWN_COUNT ? town_table[current_town].name : "");
      break;
    case RING_OPTIONS:
      run_options_screen();
      break;
    case RING_QUIT:
      stop_music();
      fade_out_and_clear();
      game_state = STATE_TITLE;
      return;
    default:
      return;
  }
  // The chosen icon still stands at its open place with its flag set, so the other five fly in
  // again.
  ring_menu_state = RING_OPENING;
}
