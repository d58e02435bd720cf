/*
 * Turns window messages into globals that the game polls: mouse position, button, focus and the
 * quit flag. pump_messages takes one message from the queue and dispatches it, which is how
 * handle_window_message comes to update them. While window_active is 0 the pump does not return,
 * so its caller stands still; afterwards it restores the display mode, brightness and picture.
 * Quitting takes two messages: Alt+F4 sets quit_confirmed, and the next system command acts on it.
 */
#include "devices/window_messages.h"

#include "data/game_flow.h"
#include "data/options.h"
#include "devices/application.h"
#include "devices/cd_player.h"
#include "edition.h"
#include "engine/back_buffer.h"
#include "engine/palette.h"
#include "engine/screen_buffer.h"
#include "platform/clock.h"
#include "platform/platform.h"

using platform::MessageId;

int16_t mouse_x = 0;
int16_t mouse_y = 0;
int16_t mouse_button = 0;
int16_t previous_mouse_button = 0;
// Starts at 1 so that the first pump_messages does not wait for a focus message.
int32_t window_active = 1;
uint8_t quit_confirmed = 0;
uint8_t (*exit_confirm_hook)() = nullptr;

namespace {

void stop_cd() {
  if (app != nullptr && app->cd_player != nullptr) app->cd_player->stop();
}

// Handles at most one message of the queue.
void handle_one_message() {
  // Looking first keeps an empty queue from holding the caller up in get_message.
  if (!platform::peek_message()) return;
  platform::Message message;
  if (platform::get_message(&message)) platform::dispatch_message(message);
}

}  // namespace

intptr_t handle_window_message(platform::WindowHandle window, MessageId id, uintptr_t wparam,
                               intptr_t lparam) {
  switch (id) {
    case MessageId::create:
      if (app != nullptr) app->window = window;
      break;
    case MessageId::destroy:
      platform::post_quit_message(0);
      free_screen_buffer();
      if constexpr (!kKoreanEdition) {
        if (music_off == 0) stop_cd();
      }
      break;
    case MessageId::set_focus:
      window_active = 1;
      break;
    case MessageId::kill_focus:
      window_active = 0;
      break;
    case MessageId::sys_key_down:
      if (wparam == platform::KEY_F4) {
        // The Korean edition consults neither exit_key_mode nor the hook.
        if constexpr (kKoreanEdition) {
          quit_confirmed = 1;
        } else {
          // Returning here skips default_window_proc as well as the flag, so a later system
          // command finds quit_confirmed still 0.
          if (exit_key_mode == 2) return 0;
          if (exit_key_mode == 1 && exit_confirm_hook != nullptr && exit_confirm_hook() == 2) return 0;
          quit_confirmed = 1;
        }
      }
      break;
    case MessageId::sys_command:
      if (quit_confirmed == 1) {
        // Both editions stop the CD on this path, while the destroy case does so only outside the
        // Korean one.
        if (music_off == 0) stop_cd();
        platform::post_message(window, MessageId::destroy, 0, 0);
        platform::exit_program(1);
      }
      // A system command that does not quit also ends the focus wait in pump_messages.
      window_active = 1;
      break;
    case MessageId::mouse_move:
      mouse_x = platform::mouse_lparam_x(lparam);
      mouse_y = platform::mouse_lparam_y(lparam);
      platform::hide_system_cursor();
      break;
    case MessageId::left_down:
    case MessageId::right_down:
    case MessageId::left_up:
    case MessageId::right_up:
      // Releasing either button gives 0 even while the other is held: left down, right down, left
      // up reads 1, 2, 0.
      mouse_button = id == MessageId::left_down ? 1 : (id == MessageId::right_down ? 2 : 0);
      platform::hide_system_cursor();
      if constexpr (!kKoreanEdition) return 0;
      break;
    case MessageId::set_cursor:
      platform::hide_system_cursor();
      if constexpr (!kKoreanEdition) return 0;
      break;
    case MessageId::ime_notify:
      return 0;
    case MessageId::cd_notify:
      if (app != nullptr && app->cd_player != nullptr) app->cd_player->on_notify();
      break;
    default:
      break;
  }
  return platform::default_window_proc(window, id, wparam, lparam);
}

void pump_messages() {
  handle_one_message();
  if (window_active != 0) return;
  // The window lost the focus: nothing runs until it comes back (or F2 forces it).
  while (window_active == 0) {
    if (is_key_down(platform::KEY_F2)) window_active = 1;
    // The queue must still be served here, because set_focus arrives through it and sets
    // window_active back to 1.
    handle_one_message();
    // A real window may stay in the background for hours: give the processor back meanwhile.
    if (window_active == 0 && !platform::headless()) platform::sleep_ms(2);
  }
  if (app != nullptr && app->display != nullptr) {
    app->display->set_cooperative_level();
    app->display->set_display_mode();
  }
  apply_brightness();
  present_frame();
}

// A press changes 0 to 1 and returns 1; holding compares 1 with 1 and returns 0; a release returns
// the new value, 0. A press taken in by a separate pump_messages call is already in mouse_button
// when the poll starts, so it is not reported.
int16_t poll_click() {
  previous_mouse_button = mouse_button;
  pump_messages();
  return mouse_button != previous_mouse_button ? mouse_button : 0;
}

int is_key_down(int key) { return platform::is_key_down(key) ? 1 : 0; }

void present_frame() {
  platform::hide_system_cursor();
  if (app != nullptr && app->display != nullptr) app->display->present();
}

// The lock sets surface_pitch as a side effect; if it fails, the previous value stays.
void query_surface_pitch() {
  lock_back_buffer();
  unlock_back_buffer();
}

void clear_screen() {
  if (app != nullptr && app->display != nullptr) app->display->clear(0);
  present_frame();
}

void fade_out_and_clear() {
  if (app != nullptr && app->display != nullptr) app->display->fade_out();
  clear_screen();
}

void fatal_message_box(platform::WindowHandle window, const char* text) {
  platform::message_box(text, kWindowTitle);
  platform::destroy_window(window);
  // The window is gone and the work buffer with it: nothing the caller could do would be safe.
  platform::exit_program(1);
}

void reset_window_messages_state() {
  mouse_x = mouse_y = 0;
  mouse_button = previous_mouse_button = 0;
  window_active = 1;
  quit_confirmed = 0;
  // The hook must be set again after a reset, or exit key mode 1 stops asking.
  exit_confirm_hook = nullptr;
}
