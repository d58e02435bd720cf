/*
 * Collects the pictures of one frame, orders them by depth and draws them into the back buffer
 * through the run-length blitters. Queueing only culls and appends; draw_sprite_list then sorts,
 * finds the actor under the mouse in that order, draws and empties the list. Positions stay in map
 * pixels until the camera is subtracted at drawing. An actor's status, outline and blend are also
 * read when it is drawn, not when it is queued, so a change between the two shows in the same
 * frame.
 */
#include "battle/map_view/draw_list.h"

#include <cstring>
#include <span>
#include <utility>

#include "battle/battle_state.h"
#include "battle/sprite_kinds.h"
#include "devices/window_messages.h"
#include "engine/back_buffer.h"
#include "engine/camera.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "engine/palette.h"

DrawEntry draw_list[DRAW_LIST_CAPACITY];
uint16_t draw_list_count = 0;
uint8_t actor_highlight[ACTOR_COUNT_MAX];
uint8_t actor_blend[ACTOR_COUNT_MAX];
int8_t blend_tint_red = 0;
int8_t blend_tint_green = 0;
int8_t blend_tint_blue = 0;

void reset_draw_list_state() {
  std::memset(draw_list, 0, sizeof draw_list);
  draw_list_count = 0;
  std::memset(actor_highlight, 0, sizeof actor_highlight);
  // memset fills bytes, which fits here because actor_blend holds one byte per actor.
  std::memset(actor_blend, 128, sizeof actor_blend);
  blend_tint_red = blend_tint_green = blend_tint_blue = 0;
}

void queue_sprite(int x, int y, int slot, int actor, int highlight, int draw_kind, int mask_layer,
                  int depth) {
  const int sx = x - camera_x;
  const int sy = y - camera_y;
  // Only the top-left corner is tested, whatever the size of the image: with a clip rectangle from
  // 0 to 640, sx from -200 to 839 is queued.
  if (sx + QUEUE_MARGIN < clip_left || sx - QUEUE_MARGIN >= clip_right || sy + QUEUE_MARGIN < clip_top ||
      sy - QUEUE_MARGIN >= clip_bottom)
    return;
  if (draw_list_count >= DRAW_LIST_CAPACITY) return;
  // Reached only when the picture is really queued, so a culled actor keeps its earlier
  // image_slot. An actor number outside the table is queued without this step.
  if (actor >= 0 && actor < ACTOR_COUNT_MAX) actor_table[actor].image_slot = static_cast<int16_t>(slot);
  draw_list[draw_list_count++] = DrawEntry{static_cast<int16_t>(x),          static_cast<int16_t>(y),
                                           static_cast<int16_t>(slot),       static_cast<int16_t>(draw_kind),
                                           static_cast<int16_t>(highlight),  static_cast<int16_t>(actor),
                                           static_cast<int16_t>(mask_layer), 0,
                                           static_cast<int16_t>(depth)};
}

int32_t draw_key(const DrawEntry& entry) {
  // A depth of 20 at y 300 gives 280, but a depth of -1 counts as 65535 and puts the entry far
  // behind those with small depths.
  return static_cast<int32_t>(entry.y) - static_cast<int32_t>(static_cast<uint16_t>(entry.depth));
}

// Equal keys can change places when a smaller one is swapped past them: 5a, 5b, 3 becomes 3, 5b,
// 5a. The cost grows with the square of the count, which DRAW_LIST_CAPACITY keeps small.
void sort_draw_list() {
  for (int i = 0; i + 1 < draw_list_count; ++i)
    for (int j = i + 1; j < draw_list_count; ++j)
      if (draw_key(draw_list[i]) > draw_key(draw_list[j])) std::swap(draw_list[i], draw_list[j]);
}

// Later entries overwrite earlier hits, so after sorting the frontmost picture wins. The edges do
// not count: an image 48 wide at sx 100 is hit from 101 to 147. Transparent pixels inside the
// rectangle hit as well.
int hit_test_draw_list(int mx, int my) {
  int hit = 255;
  for (int i = 0; i < draw_list_count; ++i) {
    const DrawEntry& e = draw_list[i];
    if (e.slot < 0 || e.slot >= IMAGE_SLOT_COUNT) continue;
    const int sx = e.x - camera_x;
    const int sy = e.y - camera_y;
    if (sx < mx && mx < sx + image_width[e.slot] && sy < my && my < sy + image_height[e.slot]) hit = e.actor;
  }
  return hit;
}

SpriteClip clip_sprite(int sx, int sy, int width, int height, int pitch) {
  SpriteClip out;
  // left and right are columns inside the picture: with a clip rectangle from 0 to 640, a width of
  // 48 at sx -10 gives left 10, right 48 and 38 kept; at sx 620 it gives 0, 20 and 20.
  const int left = sx < clip_left ? clip_left - sx : 0;
  const int right = sx + width > clip_right ? clip_right - sx : width;
  const int skip = sy < clip_top ? clip_top - sy : 0;
  const int first = sy > clip_top ? sy : clip_top;
  const int last = sy + height < clip_bottom ? sy + height : clip_bottom;
  const int rows = last - first;
  const int kept = right - left;
  out.start_row = first;
  out.clipped = left != 0 || right != width || skip != 0 || sy + height > clip_bottom;
  if (!out.clipped) {
    out.visible = width > 0 && height > 0;
    out.clip = RleClip{0, 0, width, height, pitch};
    return out;
  }
  // A picture wholly outside leaves a count of zero or less: at sx -60 with width 48, left 60 and
  // right 48 keep -12.
  out.visible = kept > 0 && rows > 0 && kept <= width && rows <= height;
  out.clip = RleClip{left, skip, kept, rows, pitch};
  return out;
}

namespace {

bool slot_usable(int slot) { return slot >= 0 && slot < IMAGE_SLOT_COUNT && !image_data(slot).empty(); }

// Finds where in the mask a picture begins: the column comes from its unclipped left edge, the row
// from the first row drawn. With no mask loaded the cursor stays as constructed.
MaskCursor mask_cursor(int sx, int start_row, int mask_layer) {
  MaskCursor cursor;
  const int layer = mask_layer == 1 ? 1 : 0;
  if (occlusion_masks[layer] == nullptr) return cursor;
  cursor.mask = std::span<const uint8_t>(occlusion_masks[layer], MAP_MASK_BYTES);
  cursor.stride = map_width / 8;
  const int64_t map_x = camera_x + sx;
  const int64_t map_y = camera_y + start_row;
  // A picture hanging off the map's left or top edge has no mask over that part.
  if (map_x < 0 || map_y < 0) {
    cursor.byte = cursor.mask.size();
    return cursor;
  }
  // On a map 960 wide the stride is 120, so map pixel (21, 3) is byte 362, bit 5.
  cursor.byte = static_cast<size_t>(map_y * cursor.stride + map_x / 8);
  cursor.bit = static_cast<int>(map_x % 8);
  return cursor;
}

// Picks one of eight blitters from three choices: remap or shade table, outline or none, clipped
// or whole. A null remap selects the shade table.
void draw_masked_form(const PixelView& view, int sx, int sy, int slot, uint8_t outline, int mask_layer,
                      const uint8_t* remap) {
  if (!slot_usable(slot)) return;
  const SpriteClip c = clip_sprite(sx, sy, image_width[slot], image_height[slot], view.pitch);
  if (!c.visible) return;
  const RleStream stream = image_data(slot);
  // Starts at the first visible row but at the picture's own left edge, even when sx is negative,
  // just as the mask cursor does; the columns to pass over are given in c.clip.
  const int64_t offset = static_cast<int64_t>(c.start_row) * view.pitch + sx;
  const MaskCursor mask = mask_cursor(sx, c.start_row, mask_layer);
  const uint8_t* shade = shade_tables[4];
  if (remap != nullptr) {
    if (outline != 0) {
      if (c.clipped)
        draw_rle_masked_outline_remap_clipped(view, stream, offset, mask, c.clip, outline, remap);
      else
        draw_rle_masked_outline_remap(view, stream, offset, mask, outline, remap);
    } else if (c.clipped) {
      draw_rle_masked_remap_clipped(view, stream, offset, mask, c.clip, remap);
    } else {
      draw_rle_masked_remap(view, stream, offset, mask, remap);
    }
  } else if (outline != 0) {
    if (c.clipped)
      draw_rle_masked_outline_clipped(view, stream, offset, mask, c.clip, shade, outline);
    else
      draw_rle_masked_outline(view, stream, offset, mask, shade, outline);
  } else if (c.clipped) {
    draw_rle_masked_shadow_clipped(view, stream, offset, mask, c.clip, shade);
  } else {
    draw_rle_masked_shadow(view, stream, offset, mask, shade);
  }
}

void draw_blended(const PixelView& view, int sx, int sy, int slot, int alpha, int mask_layer) {
  if (!slot_usable(slot)) return;
  TintParameters tint;
  tint.alpha = alpha;
  tint.red_delta = blend_tint_red;
  tint.green_delta = blend_tint_green;
  tint.blue_delta = blend_tint_blue;
  const int layer = mask_layer == 1 ? 1 : 0;
  if (occlusion_masks[layer] != nullptr)
    tint.mask = std::span<const uint8_t>(occlusion_masks[layer], MAP_MASK_BYTES);
  // A single bit number, unlike the byte and bit pair of mask_cursor: map pixel (21, 3) on a map
  // 960 wide is 2901.
  tint.mask_index = (sx + camera_x) + static_cast<int64_t>(sy + camera_y) * map_width;
  tint.mask_row_bits = map_width;
  draw_rle_tinted(view, image_data(slot), sx + static_cast<int64_t>(sy) * view.pitch, tint,
                  current_colour_space());
}

// The actor's state outranks the queued draw kind, and the first matching test decides: a confused
// figure, or one with a running defence or attack buff, is drawn remapped even when it was queued
// as DRAW_BLENDED.
void draw_entry(const PixelView& view, const DrawEntry& e) {
  const int sx = e.x - camera_x;
  const int sy = e.y - camera_y;
  // An entry whose actor lies outside the table takes its status, outline and blend from actor 0.
  const int a = e.actor >= 0 && e.actor < ACTOR_COUNT_MAX ? e.actor : 0;
  const BattleStatus& s = battle_status_table[a];
  const uint8_t outline = actor_highlight[a];
  // The unsigned cast keeps a negative kind from giving a negative index.
  const int kind = static_cast<uint16_t>(actor_table[a].kind) % SPRITE_KIND_MAX;
  if (s.side == SIDE_INERT && sprite_kind_table[kind].control_kind != 3)
    draw_sprite_masked_remap(view, sx, sy, e.slot, outline, e.mask_layer, 3);
  else if (s.status == STATUS_CONFUSED)
    draw_sprite_masked_remap(view, sx, sy, e.slot, outline, e.mask_layer, 2);
  else if (s.turns_left != 0 && s.buff_kind == BUFF_DEFENCE)
    draw_sprite_masked_remap(view, sx, sy, e.slot, outline, e.mask_layer, 0);
  else if (s.turns_left != 0 && s.buff_kind == BUFF_ATTACK)
    draw_sprite_masked_remap(view, sx, sy, e.slot, outline, e.mask_layer, 1);
  else if (e.draw_kind == DRAW_MASKED)
    draw_sprite_masked(view, sx, sy, e.slot, outline, e.mask_layer);
  else if (e.draw_kind == DRAW_BLENDED)
    draw_blended(view, sx, sy, e.slot, actor_blend[a], e.mask_layer);
  else
    draw_sprite_plain(view, sx, sy, e.slot);
}

}  // namespace

void draw_sprite_plain(const PixelView& view, int sx, int sy, int slot) {
  if (!slot_usable(slot)) return;
  const SpriteClip c = clip_sprite(sx, sy, image_width[slot], image_height[slot], view.pitch);
  if (!c.visible) return;
  const int64_t offset = static_cast<int64_t>(c.start_row) * view.pitch + sx;
  if (c.clipped)
    draw_rle_clipped(view, image_data(slot), offset, c.clip);
  else
    draw_rle(view, image_data(slot), offset);
}

void draw_sprite_masked(const PixelView& view, int sx, int sy, int slot, uint8_t outline, int mask_layer) {
  draw_masked_form(view, sx, sy, slot, outline, mask_layer, nullptr);
}

void draw_sprite_masked_remap(const PixelView& view, int sx, int sy, int slot, uint8_t outline,
                              int mask_layer, int remap) {
  // The mask keeps the index within 0..3, so 5 reads as 1.
  draw_masked_form(view, sx, sy, slot, outline, mask_layer, colour_remaps[remap & 3]);
}

// Locks the back buffer for this one picture and draws nothing if the lock fails.
void draw_sprite_plain(int sx, int sy, int slot) {
  BackBufferLock lock;
  if (lock.ok()) draw_sprite_plain(lock.view(), sx, sy, slot);
}

void draw_sprite_masked(int sx, int sy, int slot, uint8_t outline, int mask_layer) {
  BackBufferLock lock;
  if (lock.ok()) draw_sprite_masked(lock.view(), sx, sy, slot, outline, mask_layer);
}

void draw_sprite_masked_remap(int sx, int sy, int slot, uint8_t outline, int mask_layer, int remap) {
  BackBufferLock lock;
  if (lock.ok()) draw_sprite_masked_remap(lock.view(), sx, sy, slot, outline, mask_layer, remap);
}

int draw_sprite_list(const PixelView& view) {
  // Sorting must come first, since the hit test takes the last match as the frontmost one.
  sort_draw_list();
  const int hit = hit_test_draw_list(mouse_x, mouse_y);
  for (int i = 0; i < draw_list_count; ++i) draw_entry(view, draw_list[i]);
  draw_list_count = 0;
  return hit;
}

int draw_sprite_list() {
  BackBufferLock lock;
  if (!lock.ok()) {
    // Without a lock the entries are still hit-tested and dropped; if kept, they would mix with
    // the next frame's and fill the list.
    sort_draw_list();
    const int hit = hit_test_draw_list(mouse_x, mouse_y);
    draw_list_count = 0;
    return hit;
  }
  return draw_sprite_list(lock.view());
}
