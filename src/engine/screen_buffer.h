#pragma once
// The work buffer: one 640 x 480 byte image of the screen, the background of menus and boxes
// and the pixels that translucent drawing and the grey-out effects blend with.

#include <cstdint>

extern uint8_t* screen_buffer;  // 640 x 480 bytes; null before start-up and after the window is gone

// Allocates the work buffer (cleared); the entry calls it once at start-up.
void allocate_screen_buffer();
// Frees it and sets screen_buffer to null.
void free_screen_buffer();
