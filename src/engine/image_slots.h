#pragma once
// The numbered image slots that hold every picture of the game, the picture files that fill
// them (RLE sprite files in their long and short forms, raw sprite files, PCX pictures), the
// clip rectangle with the clipped draws of a slot, the pixel hit test and the wait for F1.
//
// File formats (little-endian, no magic):
//   RLE sprite file, long form:  u16 count; count x {u32 size; u16 width; u16 height; size bytes}
//   RLE sprite file, short form: the same with a u16 size
//   raw sprite file:             u16 count; count x {u16 width; u16 height; width x height bytes}
//   PCX picture:                 the 128-byte header, of which only xmax (u16 at 8) and ymax (u16
//                                at 10) are read; the run-length pixels from byte 128; the
//                                palette in the file's last 768 bytes (8-bit red, green, blue)
// Which form a sprite file has is fixed by the loader its screen calls.

#include <cstdint>
#include <span>

#include "engine/sprite_blitters.h"

inline constexpr int IMAGE_SLOT_COUNT = 3024;  // 3000 for the screens, the rest for the quit box
// The slots every screen may fill: the quit box opens over any screen into the slots above.
inline constexpr int SCREEN_IMAGE_SLOTS = 3000;
inline constexpr uint16_t ALL_FRAMES = 0xFFFF;

// One slot is one row of these tables (ImageSlot below gathers a row).
extern uint16_t image_width[IMAGE_SLOT_COUNT];
extern uint16_t image_height[IMAGE_SLOT_COUNT];
extern uint8_t* image_pixels[IMAGE_SLOT_COUNT];    // an RLE stream or a raw bitmap
extern uint8_t image_allocated[IMAGE_SLOT_COUNT];  // 1 while the block came from alloc_image_slot
extern uint32_t image_bytes[IMAGE_SLOT_COUNT];     // the bytes the slot's block holds

// The clip rectangle: for RLE pictures clip_right is the last column drawn, for raw bitmaps the
// first column not drawn; clip_bottom is the first row not drawn for both.
extern int16_t clip_left;
extern int16_t clip_top;
extern int16_t clip_right;
extern int16_t clip_bottom;

// One slot: its row of the tables.
struct ImageSlot {
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t* pixels = nullptr;  // an RleImage stream or a raw bitmap
  uint8_t allocated = 0;
  uint32_t bytes = 0;
};
// The slot's row (an empty slot for a number out of range).
ImageSlot image_slot(int slot);

// The slot's data as a stream (empty for a slot number out of range or without data).
RleImage image_data(int slot);

// Gives the slot a block of size bytes (cleared) and sets its flag. When the slot is already
// allocated: the message "Buffer #%d already malloc!!" at (10, 10), a present, the wait for F1,
// and the slot keeps its old block untouched. false when nothing was allocated.
bool alloc_image_slot(int slot, uint32_t size);
// Frees an allocated slot's block: flag 0, pointer null, size 0. Slots without the flag stay.
void free_image_slot(int slot);
// Frees whatever block the slot holds, flagged or not: the screens that load with
// load_rle_image_file, load_raw_image_file or load_pcx_image release their blocks this way.
void free_image_block(int slot);

// Long-form RLE sprite file: which = ALL_FRAMES loads frame i into slot first + i, otherwise
// frame `which` alone into slot first. Returns the file's frame count. A missing or bad file
// (a frame that runs past the end of the file, a frame count that does not fit the slots,
// which not below the count) ends the program with exit code 1. A frame's stream is taken as
// it is: the walkers stop at its end and the kernels at their view.
int load_sprite_file(const char* name, int first, uint16_t which);
// The same for the short form.
int load_sprite_file16(const char* name, int first, uint16_t which);
// Short-form RLE sprite file, every frame into slots first, first + 1, ..., the blocks without
// the flag. Returns the count; a missing or bad file ends the program with exit code 1.
int load_rle_image_file(const char* name, int first);
// Raw sprite file, every image into slots first, first + 1, ..., without the flag. Returns the
// count; a missing or bad file ends the program with exit code 1.
int load_raw_image_file(const char* name, int first);
// A PCX picture into the slot as a raw bitmap (without the flag), width xmax + 1 and height
// ymax + 1; the file's last 768 bytes into base_palette and the display's entries (not
// applied). depth is always 8. A missing file, one without a size or one too large for a slot
// ends the program with exit code 1; short pixel data leaves the rest of the picture 0 and a
// file shorter than a palette leaves the palette, each named once in the log as damaged.
void load_pcx_image(const char* name, int slot, int depth);

// What went wrong with a picture file's bytes; nullptr when they were taken.
using PictureError = const char*;
// The decoders behind the loaders, over a file's bytes; they fill the slots as the loaders do
// and report a bad file instead of ending the program. *count receives the frame count.
PictureError decode_sprite_file(std::span<const uint8_t> bytes, int first, uint16_t which, bool long_form,
                                bool flagged, int* count);
PictureError decode_raw_image_file(std::span<const uint8_t> bytes, int first, int* count);
// *damage (when given) names what is wrong with a picture that was taken all the same.
PictureError decode_pcx_image(std::span<const uint8_t> bytes, int slot, const char** damage = nullptr);

// Draws the slot's RLE picture at back-buffer offset x + y x surface_pitch, unclipped.
void blit_image(int x, int y, int slot);
// Draws the slot's RLE picture clipped to the clip rectangle.
void blit_image_clipped(int x, int y, int slot);
// Draws the slot's raw bitmap, index 0 transparent, clipped to the clip rectangle.
void draw_raw_image_clipped(int x, int y, int slot);
// The clipped draws as kernels: the same rules into a view.
void blit_image_clipped(const PixelView& view, int x, int y, int slot);
void draw_raw_image_clipped(const PixelView& view, int x, int y, int slot);
void set_clip_rect(int left, int top, int right, int bottom);
// 1 when the slot's RLE picture, its top-left corner at (0, 0), has a visible pixel at (x, y):
// codes 2 .. 252; skips, code 1 and the end codes are no hit.
int hit_test_image(int x, int y, int slot);
// The hit test over a stream.
int hit_test_rle(RleImage stream, int x, int y);
// Pumps messages until F1 is held, then waits without pumping until it is released.
void wait_for_f1();

// Every slot freed and the clip rectangle back to the whole screen (0, 0, 639, 480).
void reset_image_slots_state();
