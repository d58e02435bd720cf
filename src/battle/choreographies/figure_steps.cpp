#include "battle/choreographies/figure_steps.h"

#include <algorithm>
#include <span>

#include "battle/battle_state.h"
#include "battle/commands/player_commands.h"
#include "battle/map_view/actor_motion.h"
#include "battle/map_view/function_keys.h"
#include "battle/map_view/map_view.h"
#include "battle/map_view/range_shapes.h"
#include "battle/sprite_kinds.h"
#include "devices/sound_bank.h"
#include "devices/window_messages.h"
#include "engine/actor.h"
#include "engine/camera.h"
#include "engine/image_slots.h"
#include "engine/screen_buffer.h"

namespace choreo {

namespace {

bool valid_figure(int figure) { return figure >= 0 && figure < ACTOR_COUNT_MAX; }

std::span<const uint8_t> backdrop() {
  if (screen_buffer == nullptr) return {};
  return {screen_buffer, static_cast<size_t>(SCREEN_BUFFER_WIDTH) * SCREEN_BUFFER_HEIGHT};
}

}  // namespace

int caster_side_flag(uint16_t caster) {
  if (caster >= ACTOR_COUNT_MAX) return 0;
  const BattleStatus& s = battle_status_table[caster];
  int flag = s.side == SIDE_ENEMY ? 1 : 0;
  if (s.status == STATUS_CONFUSED) flag ^= 1;
  return flag;
}

void hold_caster(const EffectCall& call) {
  if (call.caster >= ACTOR_COUNT_MAX) return;
  if ((call.effect_code & EFFECT_CASTER_RUNS) == 0) actor_sprite_table[call.caster].anim_state = 2;
}

void turn_caster_to_targets(uint16_t caster) {
  const int count = std::min<int>(target_count, TARGET_LIST_CAPACITY);
  for (int i = 0; i < count; ++i) face_actor_towards(target_list[i], caster);
  run_turns();
}

int create_pixel_figure(uint16_t caster, int kind, int x, int y, int speed) {
  const int n = actor_count;
  if (n >= ACTOR_COUNT_MAX || kind < 0 || kind >= SPRITE_KIND_MAX) return -1;
  start_actor_animation(n, kind);
  place_actor_on_cell(10, 10, n);
  ActorRecord& a = actor_table[n];
  SpriteKindRecord& live = actor_sprite_table[n];
  a.x = static_cast<int16_t>(x);
  a.y = static_cast<int16_t>(y);
  const int16_t caster_facing = caster < ACTOR_COUNT_MAX ? actor_table[caster].facing : 1;
  a.facing = sprite_kind_table[kind].single_direction != 0 ? int16_t{1} : caster_facing;
  a.first_slot = static_cast<int16_t>(first_sprite_slot[kind]);
  a.kind = static_cast<int16_t>(kind);
  a.motion = MOTION_FIXED;
  a.hidden = 1;
  a.anim_counter = 0;
  live.anim_state = 0;
  live.single_direction = 1;
  actor_speed[n] = static_cast<uint8_t>(speed);
  actor_count = static_cast<uint16_t>(n + 1);
  return n;
}

void reveal_figure(int figure) {
  if (!valid_figure(figure)) return;
  actor_table[figure].hidden = 0;
  actor_sprite_table[figure].anim_state = 1;
}

bool animation_ended(int figure) {
  return !valid_figure(figure) || actor_sprite_table[figure].anim_state == 255;
}

int advance_held_figure(int figure, int direction) {
  if (!valid_figure(figure)) return 0;
  ActorRecord& a = actor_table[figure];
  const SpriteKindRecord& live = actor_sprite_table[figure];
  const int image = advance_actor_animation(figure, direction);
  // On the last image of the loop phase: released, the loop ends after this pass.
  const int loop = live.animation[30] % 30;
  if (a.state == 2 && live.anim_state == 1 && live.anim_phase == 1 && live.anim_position + 1 >= loop)
    a.state = 255;
  return image;
}

void draw_figure(int figure, int image) {
  if (!valid_figure(figure)) return;
  const ActorRecord& a = actor_table[figure];
  const SpriteKindRecord& live = actor_sprite_table[figure];
  blit_image_clipped(a.x - camera_x + live.draw_offset_x, a.y - camera_y + live.draw_offset_y, image);
}

void count_playing(int figure, int step) {
  if (!valid_figure(figure) || actor_sprite_table[figure].anim_state != 1) return;
  ActorRecord& a = actor_table[figure];
  a.anim_counter = static_cast<int16_t>(a.anim_counter + step);
}

void load_kind_sound(int slot, int kind) {
  if (kind < 0 || kind >= SPRITE_KIND_MAX) return;
  const uint16_t id = sprite_kind_table[kind].animation[ANIMATION_WORDS - 1];
  if (id == NO_SOUND) {
    if (program_sound_bank != nullptr) program_sound_bank->free_slot(slot);
    return;
  }
  load_effect_sound(slot, id);
}

void restore_backdrop() { copy_buffer_to_back_buffer(backdrop(), 0, 640, 480, 640); }

void restore_backdrop_lowered(int rows) {
  rows = std::clamp(rows, 0, 479);
  copy_buffer_to_back_buffer(backdrop(), static_cast<int64_t>(rows) * 640, 640, 480 - rows, 640);
}

void end_frame() {
  handle_function_keys();
  present_frame();
}

void run_map_view_frame() { run_frames(RUN_FIXED, 0, 1, CURSOR_HOVER); }

void finish_kind(const EffectCall& call, uint16_t first) {
  if (call.caster < ACTOR_COUNT_MAX) actor_sprite_table[call.caster].anim_state = 1;
  if (call.target != call.caster && call.target < ACTOR_COUNT_MAX)
    actor_sprite_table[call.target].anim_state = 0;
  actor_count = first;
  run_map_view_frame();
}

}  // namespace choreo
