/*
 * Small shared steps for placing, advancing, timing and drawing effect figures. A figure is made
 * hidden by create_pixel_figure; a kind's loop then advances it, draws the returned image and lets
 * count_playing run its counter. Bad figure and kind numbers are ignored, so a failed creation
 * (-1) does no harm here.
 */
#include "battle/choreographies/figure_steps.h"

#include <algorithm>
#include <span>

#include "battle/effects/effect_steps.h"
#include "battle/map_view/actor_motion.h"
#include "battle/sprite_kinds.h"
#include "engine/actor.h"
#include "engine/camera.h"
#include "engine/image_slots.h"
#include "engine/screen_buffer.h"
#include "engine/sprite_blitters.h"

namespace choreo {

namespace {

bool valid_figure(int figure) { return figure >= 0 && figure < ACTOR_COUNT_MAX; }

}  // namespace

int create_pixel_figure(const EffectCall& call, int kind, int x, int y, int speed) {
  const int n = add_figure_at(call, kind, x, y, 10, 10, speed, 1, 0);
  if (n >= 0) {
    actor_table[n].motion = MOTION_FIXED;
    actor_table[n].anim_counter = 0;
  }
  return n;
}

int advance_held_figure(int figure, int direction) {
  if (!valid_figure(figure)) return 0;
  // The advance comes first, so the release check sees the new position.
  const int image = advance_actor_animation(figure, direction);
  let_go_after_one_pass(figure);
  return image;
}

void draw_figure(int figure, int image) {
  if (!valid_figure(figure)) return;
  const ActorRecord& a = actor_table[figure];
  const SpriteKindRecord& live = actor_sprite_table[figure];
  blit_image_clipped(a.x - camera_x + live.draw_offset_x, a.y - camera_y + live.draw_offset_y, image);
}

void count_playing(int figure, int step) {
  // A waiting figure's counter stands still, so its first image gets its full time.
  if (!valid_figure(figure) || actor_sprite_table[figure].anim_state != 1) return;
  ActorRecord& a = actor_table[figure];
  a.anim_counter = static_cast<int16_t>(a.anim_counter + step);
}

void load_set_sound(int kind, int count) {
  if (kind < 0 || kind >= SPRITE_KIND_MAX) return;
  const uint16_t sound = sprite_kind_table[kind].animation[ANIMATION_WORDS - 1];
  for (int i = 0; i < count && i < EFFECT_SOUND_SLOTS; ++i) load_sound_into(EFFECT_SOUND_SLOT + i, sound);
}

void restore_backdrop_lowered(int rows) {
  if (screen_buffer == nullptr) return;
  // At least one row is left to copy.
  rows = std::clamp(rows, 0, SCREEN_BUFFER_HEIGHT - 1);
  const std::span<const uint8_t> backdrop(screen_buffer,
                                          static_cast<size_t>(SCREEN_BUFFER_WIDTH) * SCREEN_BUFFER_HEIGHT);
  // The copy starts `rows` rows down and is that much shorter, so it stays inside the back buffer:
  // 10 rows down, the backdrop's last 10 are dropped.
  copy_buffer_to_back_buffer(backdrop, static_cast<int64_t>(rows) * SCREEN_BUFFER_WIDTH, SCREEN_BUFFER_WIDTH,
                             SCREEN_BUFFER_HEIGHT - rows, SCREEN_BUFFER_WIDTH);
}

}  // namespace choreo
