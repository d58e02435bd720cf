#pragma once
// The palette as loaded, the palette as shown (loaded plus the brightness option), the colour
// cube and the tables derived from the palette.

#include <cstdint>

extern uint8_t base_palette[256][3];   // as loaded, 8-bit components, before brightness
extern uint8_t work_palette[256][3];   // as last applied

// Copies 768 bytes of 8-bit red, green, blue into the display's entries and applies all 256.
void set_palette_rgb(const uint8_t* rgb);
// base_palette plus the brightness option, clamped to 0..255, applied through set_palette_rgb.
void apply_brightness();
