#pragma once
// The quit box: what Alt+F4 opens during the story (in the English edition, whose window
// procedure asks first). Its two buttons act when the left button is released over the one it
// was pressed on.
//
// "exitwin.spr" is a long-form RLE sprite file of three frames the size of the screen: the box,
// the box's first button lit, its second button lit; the lit frames' opaque pixels are the
// buttons' hit areas. The cursor comes from "cursor.spr" (short form).

#include <cstdint>

#include "engine/screen_rect.h"

inline constexpr int QUIT_BOX_FIRST_SLOT = 3000;  // above the slots of every screen
inline constexpr int QUIT_BOX_CURSOR_X = 260;     // where the cursor glides when the box opens
inline constexpr int QUIT_BOX_CURSOR_Y = 250;

// Where the data set draws the box and its two buttons (the game itself goes by the lit
// frames' pixels).
inline constexpr ScreenRect QUIT_BOX_PANEL = {160, 150, 479, 329};
inline constexpr ScreenRect QUIT_BOX_BUTTONS[2] = {{185, 255, 304, 294}, {335, 255, 454, 294}};

enum QuitBoxChoice : uint8_t { QUIT_BOX_NONE = 0, QUIT_BOX_QUIT = 1, QUIT_BOX_STAY = 2 };

// The button under (x, y) of the box's lit frames in slots first + 1 and first + 2: 2 where
// the second has an opaque pixel, else 1 where the first has, else 0.
uint8_t quit_box_button_at(int x, int y, int first_slot);
// Runs the box with its own loop of frames while exit_key_mode is 2; 1 when the player chose
// to quit, 2 to go on. The mouse position, exit_key_mode and the work buffer (screen_buffer,
// which the box uses meanwhile) are as they were.
uint8_t run_exit_confirm_dialog();
