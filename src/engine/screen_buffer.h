#pragma once
// The work buffer: one 640 x 480 byte image of the screen, the background of menus and boxes
// and the pixels that translucent drawing and the grey-out effects blend with.

#include <cstdint>

#include "engine/sprite_blitters.h"

inline constexpr int SCREEN_BUFFER_WIDTH = 640;
inline constexpr int SCREEN_BUFFER_HEIGHT = 480;

extern uint8_t* screen_buffer;  // 640 x 480 bytes; null before start-up and after the window is gone

// Allocates the work buffer (cleared); the entry calls it once at start-up.
void allocate_screen_buffer();
// Frees it and sets screen_buffer to null.
void free_screen_buffer();

// Copies the view's top 480 rows of 640 bytes (rows the view's pitch apart) into destination
// (640 x 480 bytes, rows 640 apart). Rows or columns the view lacks are left as they were.
void snapshot_screen(const PixelView& view, uint8_t* destination);
// Copies the back buffer into screen_buffer, the frozen background that the screens then
// put back every frame with copy_buffer_to_back_buffer. Nothing when either is missing.
void snapshot_screen();
