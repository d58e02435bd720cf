#pragma once
// The game's whole contact with the window's messages and its input: the window procedure,
// the one-message pump with its focus wait, the click and key polls, the frame present and
// the wrappers the screens use to clear and fade.

#include <cstdint>

#include "platform/window.h"

extern int16_t mouse_x;                // from the last mouse move, 0..639
extern int16_t mouse_y;                // 0..479
extern int16_t mouse_button;           // 0 none, 1 left went down, 2 right went down
extern int16_t previous_mouse_button;  // mouse_button before the last poll_click
extern int32_t window_active;          // 1 while the window has the focus
extern uint8_t quit_confirmed;         // an Alt+F4 is to end the program

// The quit box (story/quit_box.h), which the program entry sets at start-up: in exit key mode 1
// the English edition's Alt+F4 asks it, and its 2 keeps the program going. While it is unset,
// Alt+F4 ends the program without asking.
extern uint8_t (*exit_confirm_hook)();

// The window procedure of the game window.
intptr_t handle_window_message(platform::WindowHandle window, platform::MessageId id, uintptr_t wparam,
                               intptr_t lparam);
// Handles at most one message, then waits while the window has no focus.
void pump_messages();
// Pumps one message; 1 for a new left press, 2 for a new right press, else 0.
int16_t poll_click();
// 1 while the key (a platform::Key code) is held.
int is_key_down(int key);
// Hides the system cursor and presents the back buffer (waits for the flip).
void present_frame();
// Locks the back buffer once to learn its pitch into surface_pitch.
void query_surface_pitch();
// Clears every buffer of the chain to colour 0 and presents.
void clear_screen();
// Fades out, then clear_screen: the common way a screen ends.
void fade_out_and_clear();
// Shows the text in a box captioned with the game's name, destroys the window and ends the
// program with exit code 1 (the work buffer went with the window); it does not return.
[[noreturn]] void fatal_message_box(platform::WindowHandle window, const char* text);

// The mouse at (0, 0) with no button, the window active, no quit asked for and no quit box
// hook.
void reset_window_messages_state();
