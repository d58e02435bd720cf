#include "engine/image_slots.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "devices/application.h"
#include "devices/window_messages.h"
#include "engine/back_buffer.h"
#include "engine/bitmap_text.h"
#include "engine/byte_cursor.h"
#include "engine/file_layer.h"
#include "engine/palette.h"
#include "platform/platform.h"

uint16_t image_width[IMAGE_SLOT_COUNT];
uint16_t image_height[IMAGE_SLOT_COUNT];
uint8_t* image_pixels[IMAGE_SLOT_COUNT];
uint8_t image_allocated[IMAGE_SLOT_COUNT];
uint32_t image_bytes[IMAGE_SLOT_COUNT];

int16_t clip_left = 0;
int16_t clip_top = 0;
int16_t clip_right = 639;
int16_t clip_bottom = 480;

namespace {

// The blocks the slots point at. Every loader's block is owned here, flagged or not, so that
// replacing or freeing a slot's block never leaks it and never leaves a dangling pointer.
std::unique_ptr<uint8_t[]> slot_blocks[IMAGE_SLOT_COUNT];

constexpr uint32_t PCX_HEADER_BYTES = 128;
constexpr uint32_t PCX_PALETTE_BYTES = 768;
// Larger than any picture of the game (the map is 2400 x 1800), small enough to allocate.
constexpr uint64_t PCX_MAX_PIXELS = 4096ull * 4096ull;

bool valid_slot(int slot) { return slot >= 0 && slot < IMAGE_SLOT_COUNT; }

// Puts a new block of size bytes into the slot (cleared), releasing the old one.
uint8_t* replace_block(int slot, uint32_t size) {
  slot_blocks[slot] = std::make_unique<uint8_t[]>(size == 0 ? 1 : size);
  image_pixels[slot] = slot_blocks[slot].get();
  image_bytes[slot] = size;
  return image_pixels[slot];
}

std::vector<uint8_t> read_picture_file(const char* name) {
  std::vector<uint8_t> bytes;
  if (!read_whole_file(name, &bytes)) fail_data_file(name, "missing or unreadable");
  return bytes;
}

// Stores one frame: flagged frames go through alloc_image_slot (a refused allocation leaves the
// slot as it was, dimensions included), the others replace the slot's block.
void store_frame(int slot, uint16_t width, uint16_t height, std::span<const uint8_t> data, bool flagged) {
  const auto size = static_cast<uint32_t>(data.size());
  if (flagged) {
    if (!alloc_image_slot(slot, size)) return;
  } else {
    replace_block(slot, size);
  }
  image_width[slot] = width;
  image_height[slot] = height;
  if (!data.empty()) std::memcpy(image_pixels[slot], data.data(), data.size());
}

}  // namespace

ImageSlot image_slot(int slot) {
  if (!valid_slot(slot)) return {};
  return {image_width[slot], image_height[slot], image_pixels[slot], image_allocated[slot],
          image_bytes[slot]};
}

RleImage image_data(int slot) {
  if (!valid_slot(slot) || image_pixels[slot] == nullptr) return {};
  return RleImage(image_pixels[slot], image_bytes[slot]);
}

bool alloc_image_slot(int slot, uint32_t size) {
  if (!valid_slot(slot)) return false;
  if (image_allocated[slot] == 0) {
    replace_block(slot, size);
    image_allocated[slot] = 1;
    return true;
  }
  print_text(10, 10, colour_white, "Buffer #%d already malloc!!", slot);
  present_frame();
  wait_for_f1();
  return false;
}

void free_image_slot(int slot) {
  if (!valid_slot(slot) || image_allocated[slot] != 1) return;
  free_image_block(slot);
}

void free_image_block(int slot) {
  if (!valid_slot(slot)) return;
  slot_blocks[slot].reset();
  image_pixels[slot] = nullptr;
  image_bytes[slot] = 0;
  image_allocated[slot] = 0;
}

PictureError decode_sprite_file(std::span<const uint8_t> bytes, int first, uint16_t which, bool long_form,
                                bool flagged, int* count) {
  ByteCursor cursor(bytes);
  uint16_t frames;
  if (!cursor.read_u16(&frames)) return "no frame count";
  *count = frames;
  const bool all = which == ALL_FRAMES;
  if (all && (first < 0 || first + frames > IMAGE_SLOT_COUNT)) return "more frames than slots from the first";
  if (!all && !valid_slot(first)) return "first slot out of range";
  if (!all && which >= frames) return "frame number not below the frame count";
  for (int i = 0; i < frames; ++i) {
    uint32_t size;
    if (long_form) {
      if (!cursor.read_u32(&size)) return "truncated frame size";
    } else {
      uint16_t short_size;
      if (!cursor.read_u16(&short_size)) return "truncated frame size";
      size = short_size;
    }
    uint16_t width, height;
    if (!cursor.read_u16(&width) || !cursor.read_u16(&height)) return "truncated frame header";
    std::span<const uint8_t> data;
    if (!cursor.read_bytes(size, &data)) return "truncated frame data";
    // The stream itself is not checked: every walker stops at the end of its bytes and every
    // kernel at the end of its view, so a frame that strays from its stated size still draws.
    if (!all && i < which) continue;
    store_frame(all ? first + i : first, width, height, data, flagged);
    if (!all) break;
  }
  return nullptr;
}

PictureError decode_raw_image_file(std::span<const uint8_t> bytes, int first, int* count) {
  ByteCursor cursor(bytes);
  uint16_t images;
  if (!cursor.read_u16(&images)) return "no image count";
  *count = images;
  if (first < 0 || first + images > IMAGE_SLOT_COUNT) return "more images than slots from the first";
  for (int i = 0; i < images; ++i) {
    uint16_t width, height;
    if (!cursor.read_u16(&width) || !cursor.read_u16(&height)) return "truncated image header";
    std::span<const uint8_t> data;
    if (!cursor.read_bytes(static_cast<size_t>(width) * height, &data)) return "truncated image data";
    store_frame(first + i, width, height, data, false);
  }
  return nullptr;
}

PictureError decode_pcx_image(std::span<const uint8_t> bytes, int slot, const char** damage) {
  if (damage != nullptr) *damage = nullptr;
  // Only xmax and ymax are read: rows are taken to be the width and to start at column 0.
  ByteCursor header(bytes);
  uint16_t xmax = 0, ymax = 0;
  if (!header.seek(8) || !header.read_u16(&xmax) || !header.read_u16(&ymax)) return "no picture size";
  const uint32_t width = xmax + 1u, height = ymax + 1u;
  if (width > 0xFFFF || height > 0xFFFF || static_cast<uint64_t>(width) * height > PCX_MAX_PIXELS) {
    return "picture too large for a slot";
  }
  if (!valid_slot(slot)) return "slot out of range";

  const uint32_t total = width * height;
  uint8_t* pixels = replace_block(slot, total);
  image_width[slot] = static_cast<uint16_t>(width);
  image_height[slot] = static_cast<uint16_t>(height);
  // Runs cross row ends freely and a run past the last pixel is cut. The count alone ends the
  // pixels, as in the game; input that ends first leaves the rest of the picture 0.
  uint32_t written = 0;
  for (size_t i = PCX_HEADER_BYTES; written < total && i < bytes.size(); ++i) {
    const uint8_t b = bytes[i];
    if ((b & 0xC0) == 0xC0) {
      if (++i == bytes.size()) break;
      const uint32_t run = std::min<uint32_t>(b & 0x3F, total - written);
      std::memset(pixels + written, bytes[i], run);
      written += run;
    } else {
      pixels[written++] = b;
    }
  }
  if (written < total && damage != nullptr) *damage = "its pixels end early";

  // The palette is the file's last 768 bytes, whatever comes before them.
  if (bytes.size() < PCX_PALETTE_BYTES) {
    if (damage != nullptr) *damage = "it is too short to hold a palette";
    return nullptr;
  }
  const uint8_t* rgb = bytes.data() + bytes.size() - PCX_PALETTE_BYTES;
  for (int i = 0; i < 256; ++i) {
    std::memcpy(base_palette[i], rgb + i * 3, 3);
    if (app != nullptr && app->display != nullptr) {
      app->display->display_entries[i] = PaletteEntry{rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2], 0};
    }
  }
  return nullptr;
}

namespace {

int load_sprites(const char* name, int first, uint16_t which, bool long_form, bool flagged) {
  std::vector<uint8_t> bytes = read_picture_file(name);
  int count = 0;
  if (PictureError error = decode_sprite_file(bytes, first, which, long_form, flagged, &count)) {
    fail_data_file(name, error);
  }
  return count;
}

}  // namespace

int load_sprite_file(const char* name, int first, uint16_t which) {
  return load_sprites(name, first, which, true, true);
}

int load_sprite_file16(const char* name, int first, uint16_t which) {
  return load_sprites(name, first, which, false, true);
}

int load_rle_image_file(const char* name, int first) {
  return load_sprites(name, first, ALL_FRAMES, false, false);
}

int load_raw_image_file(const char* name, int first) {
  std::vector<uint8_t> bytes = read_picture_file(name);
  int count = 0;
  if (PictureError error = decode_raw_image_file(bytes, first, &count)) fail_data_file(name, error);
  return count;
}

void load_pcx_image(const char* name, int slot, int /*depth*/) {
  std::vector<uint8_t> bytes = read_picture_file(name);
  const char* damage = nullptr;
  if (PictureError error = decode_pcx_image(bytes, slot, &damage)) fail_data_file(name, error);
  if (damage != nullptr) platform::log_damaged_file(name, damage);
}

void set_clip_rect(int left, int top, int right, int bottom) {
  clip_left = static_cast<int16_t>(left);
  clip_top = static_cast<int16_t>(top);
  clip_right = static_cast<int16_t>(right);
  clip_bottom = static_cast<int16_t>(bottom);
}

void blit_image_clipped(const PixelView& view, int x, int y, int slot) {
  if (!valid_slot(slot)) return;
  const ImageSlot picture = image_slot(slot);
  const int w = picture.width, h = picture.height;
  if (x + w < clip_left || x >= clip_right || y + h < clip_top || y >= clip_bottom) return;
  const int64_t pitch = view.pitch;
  if (x >= clip_left && x + w <= clip_right && y >= clip_top && y + h <= clip_bottom) {
    draw_rle(view, image_data(slot), x + y * pitch);
    return;
  }
  const int first_column = x < clip_left ? clip_left - x : 0;
  const int last_column = x + w > clip_right ? clip_right - x : w;
  const int first_row = y < clip_top ? clip_top - y : 0;
  const int row_end = y + h > clip_bottom ? clip_bottom - y : h;
  const int width = last_column - first_column;
  const int rows = row_end - first_row;
  if (width == 0 || rows <= 0) return;
  draw_rle_clipped(view, image_data(slot), x + (y + first_row) * pitch,
                   RleClip{first_column, first_row, width, rows, view.pitch});
}

void draw_raw_image_clipped(const PixelView& view, int x, int y, int slot) {
  if (!valid_slot(slot)) return;
  const int w = image_width[slot], h = image_height[slot];
  // A bitmap smaller than its stated size (a slot whose size was set afterwards) is not drawn.
  if (static_cast<uint64_t>(w) * h > image_bytes[slot]) return;
  const RleImage data = image_data(slot);
  if (x + w < clip_left || x >= clip_right || y + h < clip_top || y >= clip_bottom) return;
  const int64_t pitch = view.pitch;
  if (x >= clip_left && y >= clip_top && x + w < clip_right && y + h < clip_bottom) {
    draw_raw_keyed(view, data, x + y * pitch, w, h);
    return;
  }
  const int left = std::max<int>(x, clip_left), right = std::min<int>(x + w, clip_right);
  const int top = std::max<int>(y, clip_top), bottom = std::min<int>(y + h, clip_bottom);
  if (right <= left || bottom <= top) return;
  const size_t from = static_cast<size_t>(top - y) * w + static_cast<size_t>(left - x);
  draw_raw_keyed_stride(view, data.subspan(from), left + top * pitch, right - left, bottom - top, w);
}

void blit_image(int x, int y, int slot) {
  if (!valid_slot(slot)) return;
  draw_rle(image_data(slot), x + static_cast<int64_t>(y) * surface_pitch);
}

void blit_image_clipped(int x, int y, int slot) {
  BackBufferLock lock;
  if (lock.ok()) blit_image_clipped(lock.view(), x, y, slot);
}

void draw_raw_image_clipped(int x, int y, int slot) {
  BackBufferLock lock;
  if (lock.ok()) draw_raw_image_clipped(lock.view(), x, y, slot);
}

int hit_test_rle(RleImage stream, int x, int y) {
  if (x < 0 || y < 0) return 0;
  // Row y starts after the y-th byte equal to 254, counted over every byte of the stream.
  size_t i = 0;
  for (int rows = 0; rows < y; ++i) {
    if (i == stream.size() || stream[i] == 253) return 0;
    if (stream[i] == 254) ++rows;
  }
  int64_t column = 0;  // a long frame of skip runs passes any int
  while (i < stream.size()) {
    const uint8_t code = stream[i++];
    if (code == 0) {
      if (i == stream.size()) return 0;
      column += stream[i++];
      if (x < column) return 0;
    } else if (code == 253 || code == 254) {
      return 0;
    } else {
      if (column == x) return code >= 2 && code <= 252 ? 1 : 0;
      ++column;
    }
  }
  return 0;
}

int hit_test_image(int x, int y, int slot) { return hit_test_rle(image_data(slot), x, y); }

void wait_for_f1() {
  while (!::is_key_down(static_cast<int>(platform::KEY_F1))) pump_messages();
  while (::is_key_down(static_cast<int>(platform::KEY_F1))) {
  }
}

void reset_image_slots_state() {
  for (int slot = 0; slot < IMAGE_SLOT_COUNT; ++slot) free_image_block(slot);
  set_clip_rect(0, 0, 639, 480);
}
