/*
 * Times the pressed picture of a menu button and owns one heap copy of the screen. press_button
 * starts the count, and each drawn frame advances it through count_pressed_button_frame.
 */
#include "story/menu_state.h"

#include <span>

#include "engine/back_buffer.h"
#include "engine/screen_buffer.h"
#include "engine/sprite_blitters.h"

uint16_t pressed_button = 0;
uint16_t button_press_frames = 0;
uint8_t* menu_backdrop = nullptr;

void press_button(uint16_t button) {
  pressed_button = button;
  button_press_frames = 1;
}

void clear_pressed_button() {
  pressed_button = 0;
  button_press_frames = 0;
}

uint16_t count_pressed_button_frame(int shown_frames) {
  if (button_press_frames == 0) return 0;
  // With 20 shown frames, the twentieth call raises the count to 21, resets it and still returns
  // the button.
  if (++button_press_frames > shown_frames) button_press_frames = 0;
  return pressed_button;
}

void take_menu_backdrop() {
  free_menu_backdrop();
  menu_backdrop = new uint8_t[MENU_BACKDROP_BYTES]();
  BackBufferLock lock;
  // If the lock fails, the backdrop stays all zero.
  if (lock.ok()) snapshot_screen(lock.view(), menu_backdrop);
}

void draw_menu_backdrop() {
  if (menu_backdrop == nullptr) return;
  copy_buffer_to_back_buffer(std::span<const uint8_t>(menu_backdrop, MENU_BACKDROP_BYTES), 0, 640, 480, 640);
}

void free_menu_backdrop() {
  delete[] menu_backdrop;
  menu_backdrop = nullptr;
}

void reset_menu_state() { pressed_button = button_press_frames = 0; }
