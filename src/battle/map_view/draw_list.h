#pragma once
// The draw list of the map view: every frame each visible figure, effect sprite and cursor
// picture is queued as one DrawEntry; draw_sprite_list then sorts the list back to front,
// draws each entry with the blitter its actor's state asks for and reports the actor whose
// picture lies under the mouse.

#include <cstdint>

#include "engine/actor.h"
#include "engine/sprite_blitters.h"

// Nine signed words, in this order.
struct DrawEntry {
  int16_t x;           // map picture x of the image's top-left pixel
  int16_t y;           // map picture y
  int16_t slot;        // image slot of the RLE image
  int16_t draw_kind;   // DRAW_MASKED, DRAW_BLENDED, anything else plain
  int16_t highlight;   // the queue's outline request (the battle drawing takes actor_highlight)
  int16_t actor;       // the actor the picture belongs to
  int16_t mask_layer;  // 0 or 1
  int16_t spare;       // always 0
  int16_t depth;       // subtracted from y to give the sort key (a figure's foot line)
};
static_assert(sizeof(DrawEntry) == 18);

inline constexpr int DRAW_LIST_CAPACITY = 100;
inline constexpr int16_t DRAW_MASKED = 0;
inline constexpr int16_t DRAW_OVER_MASKS = 1;
inline constexpr int16_t DRAW_FLYING = 5;
inline constexpr int16_t DRAW_BLENDED = 255;
// How far off the clip rectangle a picture's top-left may lie and still be queued.
inline constexpr int QUEUE_MARGIN = 200;

extern DrawEntry draw_list[DRAW_LIST_CAPACITY];
extern uint16_t draw_list_count;

// Outline colour of each actor's sprite (0 none); the range shapes, the targeting, the move
// phase and the effects set it.
extern uint8_t actor_highlight[ACTOR_COUNT_MAX];
// Alpha out of 128 of an actor drawn with DRAW_BLENDED (128 opaque).
extern uint8_t actor_blend[ACTOR_COUNT_MAX];
// 6-bit amounts added to every pixel of a blended sprite, shared by all actors.
extern int8_t blend_tint_red;
extern int8_t blend_tint_green;
extern int8_t blend_tint_blue;

// Empty list, no outlines, every actor opaque, no tint.
void reset_draw_list_state();

// Appends an entry when the image's top-left (map pixels, less the camera) lies within 200
// pixels of the clip rectangle, and records the slot in the actor's image_slot. A full list
// (100) takes nothing more.
void queue_sprite(int x, int y, int slot, int actor, int highlight, int draw_kind, int mask_layer, int depth);

// The sort key of an entry: y minus the unsigned depth, in 32 bits.
int32_t draw_key(const DrawEntry& entry);
// The list's exchange sort (not stable), smallest key first.
void sort_draw_list();
// The actor of the last entry, in drawing order, whose slot's rectangle strictly holds the
// point (screen pixels); 255 when none.
int hit_test_draw_list(int mouse_x, int mouse_y);
// Sorts, hit-tests against the mouse, draws every entry into the back buffer and empties the
// list. Returns the actor under the mouse or 255.
int draw_sprite_list();
// The same into a view (the back buffer's pitch is the view's).
int draw_sprite_list(const PixelView& view);

// Where a w x h picture at screen (sx, sy) lands against the clip rectangle.
struct SpriteClip {
  bool visible = false;  // false: nothing to draw
  bool clipped = false;  // true: the clipped blitter with clip
  int start_row = 0;     // the first screen row drawn
  RleClip clip;
};
SpriteClip clip_sprite(int sx, int sy, int width, int height, int pitch);

// The three drawing forms, into the view; screen position, clipped to the clip rectangle.
void draw_sprite_plain(const PixelView& view, int sx, int sy, int slot);
// Behind the occlusion mask of the layer, outlined in colour when it is not 0.
void draw_sprite_masked(const PixelView& view, int sx, int sy, int slot, uint8_t outline, int mask_layer);
// The same through colour_remaps[remap] (0 blue, 1 yellow, 2 red, 3 grey).
void draw_sprite_masked_remap(const PixelView& view, int sx, int sy, int slot, uint8_t outline,
                              int mask_layer, int remap);
// The game's members into the back buffer.
void draw_sprite_plain(int sx, int sy, int slot);
void draw_sprite_masked(int sx, int sy, int slot, uint8_t outline, int mask_layer);
void draw_sprite_masked_remap(int sx, int sy, int slot, uint8_t outline, int mask_layer, int remap);
