#pragma once
// The blitters that put pictures into the back buffer: the walkers of the RLE picture stream
// (0 n skips n pixels, 1 .. 3 special pixels, 4 .. 252 palette indices, 253 ends the picture,
// 254 ends the row, 255 skips one pixel), the raw copies with palette index 0 transparent, and
// the translucent, shadow and tinted image blits.
//
// Every drawing operation comes twice: a kernel that takes the destination as a PixelView
// (first argument) and draws into it, and the member the game calls, which locks the back
// buffer, hands it to the kernel and unlocks it. A destination offset is x + y x pitch, as the
// caller computes it with surface_pitch; nothing clips except the clipped members, but no
// kernel ever writes outside its view's pitch x height bytes, nor reads past the end of its
// stream, mask or source.

#include <cstddef>
#include <cstdint>
#include <span>

// A destination: height rows of pitch bytes, width of them visible in each row.
struct PixelView {
  uint8_t* pixels = nullptr;
  int pitch = 0;
  int width = 0;
  int height = 0;
  size_t size() const { return static_cast<size_t>(pitch) * static_cast<size_t>(height); }
};

// One picture as its byte stream (the codes above), rows top to bottom.
using RleImage = std::span<const uint8_t>;
using RleStream = RleImage;  // the walkers' name for the same bytes

// The bit of an occlusion mask byte for each bit position 0 .. 7 (the leftmost pixel first).
inline constexpr uint8_t mask_bits[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

// The occlusion mask under a picture: one bit per map pixel, the leftmost pixel in the top bit.
// byte and bit locate the picture's top-left pixel (the first drawn row for clipped members);
// stride is the bytes of one mask row. A set bit keeps the destination pixel unchanged.
struct MaskCursor {
  std::span<const uint8_t> mask;
  size_t byte = 0;
  int stride = 0;
  int bit = 0;  // 0 .. 7, 0 being the top bit (0x80)
};

// The clip arguments of the clipped walkers: rows_to_skip rows of the stream are passed over
// (by counting bytes equal to 254 from its start), then rows rows are drawn, each writing only
// the pixels of columns left .. left + width (both included); the destination moves by row_step
// bytes per row (the plain clipped member uses the pitch).
struct RleClip {
  int left = 0;
  int rows_to_skip = 0;
  int width = 0;
  int rows = 0;
  int row_step = 0;
};

// The 6-bit colour components of the palette and the colour cube, as the blends read them.
struct ColourSpace {
  const uint16_t* red = nullptr;  // 256 entries, 0 .. 63
  const uint16_t* green = nullptr;
  const uint16_t* blue = nullptr;
  const uint8_t* cube = nullptr;  // 64 x 64 x 64, index r x 4096 + g x 64 + b
};

// The arguments of the tinted blit beyond the picture and its destination.
struct TintParameters {
  int alpha = 0;  // 128: the picture's colour; 0: the destination's
  int8_t red_delta = 0;
  int8_t green_delta = 0;
  int8_t blue_delta = 0;
  std::span<const uint8_t> mask;  // the occlusion mask of the layer
  int64_t mask_index = 0;         // bit index of the map pixel under the picture's top-left pixel
  int mask_row_bits = 0;          // bits per mask row (the map width)
  bool ignore_mask = false;       // the mask flag -1: blend every pixel
};

// ---- Kernels: the destination is the view ----

// Codes 4 .. 252 as they are; 1 .. 3 and the skips leave pixels unchanged.
void draw_rle(const PixelView& view, RleStream stream, int64_t offset);
// Codes 4 .. 252 become table[under pixel x 256 + code], the under buffer read at the same
// offset as the destination (an under pixel outside the under buffer leaves the pixel alone).
void draw_rle_blend(const PixelView& view, RleStream stream, int64_t offset, std::span<const uint8_t> under,
                    std::span<const uint8_t, 65536> table);
// Codes 1, 2: the pixel through shade (shade 4 on the map); 3 skip; 4 .. 252 the code. Masked.
void draw_rle_masked_shadow(const PixelView& view, RleStream stream, int64_t offset, const MaskCursor& mask,
                            const uint8_t* shade);
// Codes 1 .. 3 skip; 4 .. 252 remap[code]. Masked.
void draw_rle_masked_remap(const PixelView& view, RleStream stream, int64_t offset, const MaskCursor& mask,
                           const uint8_t* remap);
// Code 1 shade; 2, 3 colour; 4 .. 252 the code. Masked.
void draw_rle_masked_outline(const PixelView& view, RleStream stream, int64_t offset, const MaskCursor& mask,
                             const uint8_t* shade, uint8_t colour);
// Code 1 skip; 2, 3 colour; 4 .. 252 remap[code]. Masked.
void draw_rle_masked_outline_remap(const PixelView& view, RleStream stream, int64_t offset,
                                   const MaskCursor& mask, uint8_t colour, const uint8_t* remap);
// The clipped masked members: as above, within clip.
void draw_rle_masked_shadow_clipped(const PixelView& view, RleStream stream, int64_t offset,
                                    const MaskCursor& mask, const RleClip& clip, const uint8_t* shade);
void draw_rle_masked_remap_clipped(const PixelView& view, RleStream stream, int64_t offset,
                                   const MaskCursor& mask, const RleClip& clip, const uint8_t* remap);
void draw_rle_masked_outline_clipped(const PixelView& view, RleStream stream, int64_t offset,
                                     const MaskCursor& mask, const RleClip& clip, const uint8_t* shade,
                                     uint8_t colour);
void draw_rle_masked_outline_remap_clipped(const PixelView& view, RleStream stream, int64_t offset,
                                           const MaskCursor& mask, const RleClip& clip, uint8_t colour,
                                           const uint8_t* remap);
// Codes 4 .. 252 as they are, within clip (clip.row_step is the view's pitch for the member).
void draw_rle_clipped(const PixelView& view, RleStream stream, int64_t offset, const RleClip& clip);
// Codes 1 .. 3: the pixel through shade (shade 1: window and text shadows); 4 .. 252 the code.
void draw_rle_xy_shadow(const PixelView& view, RleStream stream, int x, int y, const uint8_t* shade);
// Codes 4 .. 252: the under buffer's pixel at the same offset, each 6-bit component less 20
// (not below 0), through the cube; only offsets below 307200 are written.
void draw_rle_shadow_from(const PixelView& view, RleStream stream, int64_t offset,
                          std::span<const uint8_t> under, const ColourSpace& colours);
// Codes 4 .. 252 where the mask lets them: each component D + ((S - D) x alpha >> 7) + delta,
// clamped to 0 .. 63, through the cube (D the destination's colour, S the code's).
void draw_rle_tinted(const PixelView& view, RleStream stream, int64_t offset, const TintParameters& tint,
                     const ColourSpace& colours);

// Copies height rows of width bytes, the source rows stride bytes apart.
void copy_buffer_to_back_buffer(const PixelView& view, std::span<const uint8_t> source, int64_t offset,
                                int width, int height, int stride);
// Copies a packed width x height bitmap, leaving the destination where the source byte is 0.
void draw_raw_keyed(const PixelView& view, std::span<const uint8_t> source, int64_t offset, int width,
                    int height);
// The same with the source rows stride bytes apart.
void draw_raw_keyed_stride(const PixelView& view, std::span<const uint8_t> source, int64_t offset, int width,
                           int height, int stride);

// ---- The game's members: each locks the back buffer, draws, unlocks; draws nothing when the
// lock fails. The shade tables used are those of the palette module (4 on the map, 1 for
// window shadows). ----

void draw_rle(RleStream stream, int64_t offset);
void draw_rle_blend(RleStream stream, int64_t offset, std::span<const uint8_t> under,
                    std::span<const uint8_t, 65536> table);
void draw_rle_masked_shadow(RleStream stream, int64_t offset, const MaskCursor& mask);
void draw_rle_masked_remap(RleStream stream, int64_t offset, const MaskCursor& mask, const uint8_t* remap);
void draw_rle_masked_outline(RleStream stream, int64_t offset, const MaskCursor& mask, uint8_t colour);
void draw_rle_masked_outline_remap(RleStream stream, int64_t offset, const MaskCursor& mask, uint8_t colour,
                                   const uint8_t* remap);
void draw_rle_masked_shadow_clipped(RleStream stream, int64_t offset, const MaskCursor& mask,
                                    const RleClip& clip);
void draw_rle_masked_remap_clipped(RleStream stream, int64_t offset, const MaskCursor& mask,
                                   const RleClip& clip, const uint8_t* remap);
void draw_rle_masked_outline_clipped(RleStream stream, int64_t offset, const MaskCursor& mask,
                                     const RleClip& clip, uint8_t colour);
void draw_rle_masked_outline_remap_clipped(RleStream stream, int64_t offset, const MaskCursor& mask,
                                           const RleClip& clip, uint8_t colour, const uint8_t* remap);
// left, rows_to_skip, width and rows as in RleClip; rows advance by surface_pitch.
void draw_rle_clipped(RleStream stream, int64_t offset, int left, int rows_to_skip, int width, int rows);
void draw_rle_xy_shadow(RleStream stream, int x, int y);
void copy_buffer_to_back_buffer(std::span<const uint8_t> source, int64_t offset, int width, int height,
                                int stride);
void draw_raw_keyed(std::span<const uint8_t> source, int64_t offset, int width, int height);
void draw_raw_keyed_stride(std::span<const uint8_t> source, int64_t offset, int width, int height,
                           int stride);

// ---- Image-level blits over the image slots ----

// The slot's picture at (x, y), every pixel of code 4 .. 252 half-way between itself and the
// saved screen (screen_buffer) at the same position, through half_blend_table.
void blit_image_translucent(int x, int y, int slot);
// The slot's picture at (x, y) as a shadow: where it has a colour pixel, the back buffer shows
// the saved screen's pixel darkened by 20 in each 6-bit component.
void blit_image_shadow(int x, int y, int slot);
// The slot's picture at (x, y) blended into the back buffer with alpha (0 .. 128) plus the
// signed deltas, behind the occlusion mask of mask_layer unless mask_flag is -1. The mask bit of
// the picture's top-left pixel is that of map pixel (x + camera_x, y + camera_y).
void blit_image_tinted(int x, int y, int slot, int alpha, int mask_layer, int8_t red_delta,
                       int8_t green_delta, int8_t blue_delta, int mask_flag);
