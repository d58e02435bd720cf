#pragma once
// What the menu screens of the story share: the pressed-button feedback (a press shows the
// button's pressed picture for 20 frames) and the private copy of the screen that the town's
// save and load screens and the options screen draw under themselves.

#include <cstdint>

inline constexpr int BUTTON_PRESS_SHOWN_FRAMES = 20;
inline constexpr int MENU_BACKDROP_BYTES = 640 * 480;

extern uint16_t pressed_button;       // which button's pressed picture is shown (the screen's numbering)
extern uint16_t button_press_frames;  // 0: none shown; else the frames it has been shown, 1 .. 20
extern uint8_t* menu_backdrop;        // 640 x 480 bytes, rows 640 apart; null while no menu is open

// A press of the button: its pressed picture shows from the next frame drawn on.
void press_button(uint16_t button);
// Nothing pressed is shown.
void clear_pressed_button();
// For a frame being drawn: the button whose pressed picture it shows (0 for none), counting
// the frame; the count goes back to 0 after the twentieth (after shown_frames: the inn's stays
// 50).
uint16_t count_pressed_button_frame(int shown_frames = BUTTON_PRESS_SHOWN_FRAMES);

// Copies the back buffer into a new menu_backdrop (an old one is freed first).
void take_menu_backdrop();
// Copies menu_backdrop to the back buffer; nothing while there is none.
void draw_menu_backdrop();
// Frees menu_backdrop and sets it to null.
void free_menu_backdrop();

// No pressed picture shown (the backdrop is the open menu's).
void reset_menu_state();
