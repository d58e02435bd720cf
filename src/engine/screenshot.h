#pragma once
// The screenshot F12 writes: the back buffer as a 640 x 480 PCX picture of 8 bits with
// run-length rows and the palette as loaded, named talv<N>.pcx in the current folder.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/sprite_blitters.h"

inline constexpr int SCREENSHOT_WIDTH = 640;
inline constexpr int SCREENSHOT_HEIGHT = 480;
inline constexpr size_t PCX_HEADER_SIZE = 128;
inline constexpr uint8_t PCX_PALETTE_MARKER = 12;

using PcxHeader = std::array<uint8_t, PCX_HEADER_SIZE>;

// The number in the next screenshot's name; 0 at the start of every run. The F12 handlers
// add 1 after each save_screenshot.
extern int16_t screenshot_counter;

// The header of a 640 x 480 picture of 8 bits, one plane, run-length coded.
PcxHeader screenshot_header();
// The header this edition writes. The Korean edition copies the first 128 bytes of
// "pcxhead.dat", or writes screenshot_header() when that file is missing or shorter.
PcxHeader edition_screenshot_header();
// Appends the 480 coded rows of the view's top-left 640 x 480 pixels to out: a byte of 0xC0 or
// more as 0xC1 and the byte; runs of up to 63 equal smaller bytes as 0xC0 | n and the byte (a
// single one as itself); no run crosses a row or includes column 639. Nothing is appended when
// the view is smaller than 640 x 480.
void encode_screenshot_rows(const PixelView& view, std::vector<uint8_t>& out);
// The whole file: header, rows, the marker 12 and the 768 bytes of palette.
std::vector<uint8_t> encode_screenshot(const PixelView& view, const PcxHeader& header,
                                       const uint8_t (&palette)[256][3]);

// Writes the back buffer with base_palette as "talv<screenshot_counter>.pcx". Names already on
// disk are passed over (screenshot_counter moves on to the first free one), so shots of an
// earlier run are never overwritten. Returns true when the file was written in full; a file
// that cannot be created or written is logged, removed and reported as false.
bool save_screenshot();

// The screenshot counter back to 0.
void reset_screenshot_state();
