// The blitters as the game calls them: each locks the back buffer for one picture and hands it
// to its kernel.
#include "engine/back_buffer.h"
#include "engine/palette.h"
#include "engine/sprite_blitters.h"

namespace {
// Index into shade_tables for the masked shadows and plain outlines; the remap variants use the
// caller's table instead.
constexpr int MAP_SHADE = 4;     // shadows and outlines of figures on the map
constexpr int WINDOW_SHADE = 1;  // window and text shadows

// Every wrapper below runs through here. The lock lasts as long as draw does, since the destructor
// of BackBufferLock releases it on return, so draw must not keep the view. Without a lock the
// picture is left out and the caller is not told.
template <class Draw>
void with_back_buffer(Draw draw) {
  BackBufferLock lock;
  if (lock.ok()) draw(lock.view());
}

// The plain clipped member moves one pitch per row, whatever its caller computed.
RleClip pitch_clip(const PixelView& view, int left, int rows_to_skip, int width, int rows) {
  // The pitch is read under the current lock, so the row step fits the buffer being drawn to.
  return RleClip{left, rows_to_skip, width, rows, view.pitch};
}
}  // namespace

// The caller works out offset before this lock, so surface_pitch must already be right: the pixel
// (10, 2) is 1290 at a pitch of 640 but 2058 at 1024.
void draw_rle(RleStream stream, int64_t offset) {
  // The extra view argument selects the kernel of the same name; without it the call would come
  // back to this function.
  with_back_buffer([&](const PixelView& v) { draw_rle(v, stream, offset); });
}

// The table's size is part of its type: 65536 is 256 x 256, one entry for each pair of 8-bit
// colours.
void draw_rle_blend(RleStream stream, int64_t offset, std::span<const uint8_t> under,
                    std::span<const uint8_t, 65536> table) {
  with_back_buffer([&](const PixelView& v) { draw_rle_blend(v, stream, offset, under, table); });
}

void draw_rle_masked_shadow(RleStream stream, int64_t offset, const MaskCursor& mask) {
  with_back_buffer(
      [&](const PixelView& v) { draw_rle_masked_shadow(v, stream, offset, mask, shade_tables[MAP_SHADE]); });
}

// remap carries no length, so the caller must supply an entry for each colour the kernel looks up.
void draw_rle_masked_remap(RleStream stream, int64_t offset, const MaskCursor& mask, const uint8_t* remap) {
  with_back_buffer([&](const PixelView& v) { draw_rle_masked_remap(v, stream, offset, mask, remap); });
}

void draw_rle_masked_outline(RleStream stream, int64_t offset, const MaskCursor& mask, uint8_t colour) {
  with_back_buffer([&](const PixelView& v) {
    draw_rle_masked_outline(v, stream, offset, mask, shade_tables[MAP_SHADE], colour);
  });
}

void draw_rle_masked_outline_remap(RleStream stream, int64_t offset, const MaskCursor& mask, uint8_t colour,
                                   const uint8_t* remap) {
  // No shade table is passed here, unlike in draw_rle_masked_outline.
  with_back_buffer(
      [&](const PixelView& v) { draw_rle_masked_outline_remap(v, stream, offset, mask, colour, remap); });
}

// The caller's clip goes through unchanged, including its row step, which draw_rle_clipped would
// fill in from the view.
void draw_rle_masked_shadow_clipped(RleStream stream, int64_t offset, const MaskCursor& mask,
                                    const RleClip& clip) {
  with_back_buffer([&](const PixelView& v) {
    draw_rle_masked_shadow_clipped(v, stream, offset, mask, clip, shade_tables[MAP_SHADE]);
  });
}

void draw_rle_masked_remap_clipped(RleStream stream, int64_t offset, const MaskCursor& mask,
                                   const RleClip& clip, const uint8_t* remap) {
  with_back_buffer(
      [&](const PixelView& v) { draw_rle_masked_remap_clipped(v, stream, offset, mask, clip, remap); });
}

void draw_rle_masked_outline_clipped(RleStream stream, int64_t offset, const MaskCursor& mask,
                                     const RleClip& clip, uint8_t colour) {
  with_back_buffer([&](const PixelView& v) {
    draw_rle_masked_outline_clipped(v, stream, offset, mask, clip, shade_tables[MAP_SHADE], colour);
  });
}

void draw_rle_masked_outline_remap_clipped(RleStream stream, int64_t offset, const MaskCursor& mask,
                                           const RleClip& clip, uint8_t colour, const uint8_t* remap) {
  with_back_buffer([&](const PixelView& v) {
    draw_rle_masked_outline_remap_clipped(v, stream, offset, mask, clip, colour, remap);
  });
}

void draw_rle_clipped(RleStream stream, int64_t offset, int left, int rows_to_skip, int width, int rows) {
  with_back_buffer([&](const PixelView& v) {
    // With left 0, 3 rows to skip, width 20 and 5 rows at a pitch of 640, the clip becomes 0, 3,
    // 20, 5, 640.
    draw_rle_clipped(v, stream, offset, pitch_clip(v, left, rows_to_skip, width, rows));
  });
}

// Takes x and y in place of an offset, so no pitch from an earlier lock enters into the position.
void draw_rle_xy_shadow(RleStream stream, int x, int y) {
  with_back_buffer(
      [&](const PixelView& v) { draw_rle_xy_shadow(v, stream, x, y, shade_tables[WINDOW_SHADE]); });
}

void copy_buffer_to_back_buffer(std::span<const uint8_t> source, int64_t offset, int width, int height,
                                int stride) {
  with_back_buffer(
      [&](const PixelView& v) { copy_buffer_to_back_buffer(v, source, offset, width, height, stride); });
}

void draw_raw_keyed(std::span<const uint8_t> source, int64_t offset, int width, int height) {
  with_back_buffer([&](const PixelView& v) { draw_raw_keyed(v, source, offset, width, height); });
}

// Differs from draw_raw_keyed by the stride, which is passed on as given and not compared with the
// view's pitch.
void draw_raw_keyed_stride(std::span<const uint8_t> source, int64_t offset, int width, int height,
                           int stride) {
  with_back_buffer(
      [&](const PixelView& v) { draw_raw_keyed_stride(v, source, offset, width, height, stride); });
}
