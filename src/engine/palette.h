#pragma once
// The palette as loaded, the palette as shown (loaded plus the brightness option), the colour
// cube that turns a 6-bit colour into the nearest palette index, the tables derived from the
// palette (shades, tints, remaps, the half-blend table, the standard and interface colours),
// the off-screen surfaces and the steps of the grey-out effect.
//
// Palette file (".pal", ".col"): 256 triples of 6-bit red, green, blue (a byte each), then the
// 64 x 64 x 64 colour cube (entry r x 4096 + g x 64 + b). No header.

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/sprite_blitters.h"

namespace platform {
class Surface;
}

inline constexpr size_t PALETTE_COLOUR_BYTES = 768;
inline constexpr size_t COLOUR_CUBE_BYTES = 64 * 64 * 64;
inline constexpr size_t PALETTE_FILE_BYTES = PALETTE_COLOUR_BYTES + COLOUR_CUBE_BYTES;

extern uint8_t base_palette[256][3];  // as loaded, 8-bit components, before brightness
extern uint8_t work_palette[256][3];  // as last applied
extern uint8_t palette_red[256];      // 8-bit components of base_palette, for nearest_palette_index
extern uint8_t palette_green[256];
extern uint8_t palette_blue[256];
extern uint16_t palette6_red[256];  // 6-bit components of the last full palette file
extern uint16_t palette6_green[256];
extern uint16_t palette6_blue[256];
extern uint8_t colour_cube[COLOUR_CUBE_BYTES];

extern uint8_t shade_tables[10][256];
extern const uint8_t tint_factors[10][3];  // tenths of red, green, blue per shade table
extern uint8_t colour_remaps[4][256];
extern uint8_t half_blend_table[256 * 256];

// Standard colours, recomputed by every load_palette.
extern uint8_t colour_white;
extern uint8_t colour_yellow;
extern uint8_t colour_blue;
extern uint8_t colour_red;
extern uint8_t colour_green;

// Interface colours: each screen picks them with nearest_palette_index after loading its
// palette, from (200, 200, 200), (255, 0, 0), (40, 40, 40) and (255, 255, 0).
extern uint8_t ui_text_colour;
extern uint8_t ui_red;
extern uint8_t ui_dark;
extern uint8_t ui_yellow;

// The grey-out working components per palette index (6 bits) and the grey level of each.
extern int16_t fade_red[256];
extern int16_t fade_green[256];
extern int16_t fade_blue[256];
extern int16_t fade_grey[256];

// Takes a palette file's bytes as load_palette does (a component above 63 taken as 63). false,
// changing nothing, when fewer than PALETTE_FILE_BYTES bytes are given.
bool decode_palette_file(std::span<const uint8_t> bytes);
// Takes the 768 colour bytes as load_palette_colours does. false when fewer are given.
bool decode_palette_colours(std::span<const uint8_t> bytes);
// Reads a palette file: colours (6-bit, x 4 for the 8-bit tables and display_entries, flags 0)
// and the cube; recomputes the standard colours; applies nothing. A missing, short or unreadable
// file ends the program with exit code 1.
void load_palette(const char* name);
// Reads only the 768 colour bytes, x 4, into base_palette and display_entries; the cube, the
// 6-bit components and the standard colours stay. Missing or short file: exit code 1.
void load_palette_colours(const char* name);
// Copies 768 bytes of 8-bit red, green, blue into the display's entries and applies all 256.
void set_palette_rgb(const uint8_t* rgb);
// base_palette plus the brightness option (-50 .. 50), clamped to 0..255, into work_palette and
// applied through set_palette_rgb.
void apply_brightness();
// The cube's palette index for the 6-bit colour (each component clamped to 0 .. 63).
uint8_t lookup_colour_cube(int red, int green, int blue);
// The palette index nearest the 8-bit colour by the sum of absolute differences; the lowest
// index among equals.
uint8_t nearest_palette_index(int red, int green, int blue);
// The ten shade tables from base_palette and tint_factors.
void build_shade_tables();
// The four colour remaps from the 6-bit components.
void build_colour_remaps();
// The 256 x 256 half-way table from the 6-bit components.
void build_half_blend_table();
// The 6-bit components and the cube as the blending kernels read them.
ColourSpace current_colour_space();

// A system-memory 8-bit surface whose index 0 is transparent in keyed copies; nullptr for a
// size that is not positive. The caller owns it (release_offscreen_surface).
platform::Surface* create_offscreen_surface(int width, int height);
void release_offscreen_surface(platform::Surface* surface);
// Copies columns x .. x + width - 1 of rows y .. y + height - 1 of the source (rows stride
// apart) into the surface at the same place, the surface's rows taken as width bytes apart.
void copy_buffer_to_surface(std::span<const uint8_t> source, platform::Surface* surface, int x, int y,
                            int width, int height, int stride);
// Copies height rows of width bytes from (x, y) of the surface, its rows map_width bytes apart,
// into the destination, rows 640 bytes apart.
void copy_map_window_to_buffer(std::span<uint8_t> destination, platform::Surface* surface, int x, int y,
                               int width, int height);
// One step toward grey: each of the first pixel_count pixels p of the surface becomes the cube
// entry of (fade_red[p], fade_green[p], fade_blue[p]); then every component moves by 1 toward its
// grey. 1 when no component had to move (the pixels were drawn in their final grey), else 0.
int fade_to_grey_step(platform::Surface* surface, int pixel_count);
// One step back: the pixels come from screen_buffer at the same offsets, and the components
// move by 1 toward the real palette's. 1 when no component had to move, else 0.
int fade_from_grey_step(platform::Surface* surface, int pixel_count);

// The grey-out kernels over plain memory: pixels is the picture being shown, source the indices
// it is computed from (the same memory for the step toward grey).
int fade_to_grey_pixels(std::span<uint8_t> pixels, std::span<const uint8_t> source, const uint8_t* cube);
int fade_from_grey_pixels(std::span<uint8_t> pixels, std::span<const uint8_t> source, const uint8_t* cube);
