/*
 * Supplies the building blocks from which the choreographies are put together: choosing targets,
 * creating and steering temporary figures, sounds, backdrop frames and walks along a line. New
 * figures take slot actor_count and raise it, and finish_kind sets it back to the value the
 * choreography began with. hold_caster and release_caster_and_target bracket the effect, so the
 * caster's own animation waits and then resumes. Target choice begins with start_occupant_rule,
 * continues with list_occupant per cell, and leaves its result in target_list.
 */
#include "battle/effects/effect_steps.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "battle/battle_state.h"
#include "battle/commands/player_commands.h"
#include "battle/map_view/actor_motion.h"
#include "battle/map_view/function_keys.h"
#include "battle/map_view/map_view.h"
#include "battle/map_view/range_shapes.h"
#include "battle/sprite_kinds.h"
#include "devices/application.h"
#include "devices/sound_bank.h"
#include "devices/window_messages.h"
#include "engine/actor.h"
#include "engine/camera.h"
#include "engine/drawing_primitives.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "engine/random.h"
#include "engine/screen_buffer.h"
#include "engine/sprite_blitters.h"

// Confusion swaps the sides: a confused enemy gets flag 0 and so strikes enemies, while a confused
// party figure gets 1.
int caster_side_flag(uint16_t caster) {
  const BattleStatus& s = battle_status_table[caster % ACTOR_COUNT_MAX];
  int flag = s.side == SIDE_ENEMY ? 1 : 0;
  if (s.status == STATUS_CONFUSED) flag ^= 1;
  return flag;
}

// Flag 0 takes only the enemy side as foes, flag 1 any side but the enemy's. Inert figures are
// foes to neither.
bool is_foe_for(int side_flag, uint16_t side) {
  if (side == SIDE_INERT) return false;
  return side_flag == 0 ? side == SIDE_ENEMY : side != SIDE_ENEMY;
}

void turn_caster_to_targets(uint16_t caster) {
  for (int i = 0; i < target_count && i < TARGET_LIST_CAPACITY; ++i)
    face_actor_towards(target_list[i], caster);
  run_turns();
}

// Gives 0..n - 1. The test for n below 1 avoids a division by zero and draws no random number.
int effect_random(int n) { return n < 1 ? 0 : game_rand() % n; }

void start_occupant_rule(OccupantRule& rule, uint16_t caster) {
  rule.caster = caster;
  rule.side_flag = caster_side_flag(caster);
  std::memset(rule.seen, 0, sizeof rule.seen);
  target_count = 0;
}

// The low byte of a grid entry is the figure, 0 for none. `seen` lists a figure once even if
// several visited cells name it, so its turn is queued once too. The turns are only queued here;
// the caller must still call run_turns.
void list_occupant(OccupantRule& rule, int cell_x, int cell_y) {
  if (!is_on_grid(cell_x, cell_y)) return;
  const int who = occupancy_grid[cell_index(cell_x, cell_y)] & 0xFF;
  if (who == 0 || who >= ACTOR_COUNT_MAX || rule.seen[who] != 0) return;
  if (!is_foe_for(rule.side_flag, battle_status_table[who].side)) return;
  rule.seen[who] = 1;
  append_target(who);
  face_actor_towards(static_cast<uint16_t>(who), rule.caster);
}

bool is_effect_cell_blocked(int x, int y) { return is_shape_blocked(x, y); }

int usable_kind(int kind) { return kind >= 0 && kind < SPRITE_KIND_MAX ? kind : -1; }

int16_t effect_facing(const EffectCall& call, int kind) {
  if (usable_kind(kind) >= 0 && sprite_kind_table[kind].single_direction != 0) return 1;
  return actor_table[call.caster % ACTOR_COUNT_MAX].facing;
}

namespace {

// Steps 1 and 3 to 4 of a new figure; the placing is the caller's.
int start_figure(int kind) {
  // A bad kind or a full figure table gives -1 before anything is changed, so callers must be
  // ready for a figure that was not created.
  if (usable_kind(kind) < 0 || actor_count >= ACTOR_COUNT_MAX) return -1;
  const int n = actor_count;
  start_actor_animation(n, kind);
  return n;
}

void finish_figure(const EffectCall& call, int n, int kind, int speed, int hidden, int anim_state) {
  ActorRecord& a = actor_table[n];
  a.kind = static_cast<int16_t>(kind);
  a.facing = effect_facing(call, kind);
  a.first_slot = static_cast<int16_t>(first_sprite_slot[kind]);
  a.frames_per_direction = sprite_kind_table[kind].frames_per_direction;
  a.hidden = static_cast<int16_t>(hidden);
  SpriteKindRecord& live = actor_sprite_table[n];
  live.single_direction = 1;
  // Overrides the state left by start_actor_animation, so a figure can be created waiting and
  // started later with reveal_figure.
  live.anim_state = static_cast<uint16_t>(anim_state);
  actor_speed[n] = static_cast<uint8_t>(speed);
  // Raised last: the frame loop draws slots below actor_count, so the figure joins the map only
  // once its record is filled.
  actor_count = static_cast<uint16_t>(n + 1);
}

}  // namespace

int add_figure_on_cell(const EffectCall& call, int kind, int cell_x, int cell_y, int speed, int hidden,
                       int anim_state) {
  const int n = start_figure(kind);
  if (n < 0) return -1;
  place_actor_on_cell(cell_x, cell_y, n);
  finish_figure(call, n, kind, speed, hidden, anim_state);
  return n;
}

int add_figure_at(const EffectCall& call, int kind, int px, int py, int cell_x, int cell_y, int speed,
                  int hidden, int anim_state) {
  const int n = start_figure(kind);
  if (n < 0) return -1;
  place_actor_on_cell(10, 10, n);
  ActorRecord& a = actor_table[n];
  a.x = static_cast<int16_t>(px);
  a.y = static_cast<int16_t>(py);
  a.cell_x = static_cast<int16_t>(cell_x);
  a.cell_y = static_cast<int16_t>(cell_y);
  finish_figure(call, n, kind, speed, hidden, anim_state);
  return n;
}

void reveal_figure(int figure) {
  actor_table[figure].hidden = 0;
  actor_sprite_table[figure].anim_state = 1;
}

void hide_figure(int figure) { actor_table[figure].hidden = 1; }

// Leaves anim_state alone, so a figure that has ended stays ended until reveal_figure sets it
// playing again.
void rewind_figure(int figure) {
  SpriteKindRecord& live = actor_sprite_table[figure];
  live.anim_phase = 0;
  live.anim_position = 0;
  actor_table[figure].anim_counter = 0;
}

// Held figures (2) and ended ones (255) do not count as playing.
bool any_playing(uint16_t first, uint16_t end) {
  for (int i = first; i < end && i < ACTOR_COUNT_MAX; ++i)
    if (actor_sprite_table[i].anim_state == 1) return true;
  return false;
}

void let_go_after_one_pass(int figure) {
  ActorRecord& a = actor_table[figure];
  const SpriteKindRecord& live = actor_sprite_table[figure];
  if (live.anim_state != 1 || a.state != 2 || live.anim_phase != 1) return;
  // With a loop length of 8 the figure is let go at position 7, since 7 + 1 reaches 8. A length of
  // 0 lets it go at once.
  const int loop = live.animation[30] % 30;
  if (loop == 0 || live.anim_position + 1 >= loop) a.state = 255;
}

bool figure_ended(int figure) { return actor_sprite_table[figure].anim_state == 255; }

int take_random_visible_cell() {
  const int count = std::min<int>(visible_cell_count, VISIBLE_CELL_CAPACITY);
  // Without this test the draw below would never end once the cells are all taken. An empty list
  // gives -1 as well.
  if (std::none_of(visible_cells, visible_cells + count, [](const VisibleCell& c) { return c.taken == 0; }))
    return -1;
  for (;;) {
    const int i = effect_random(count);
    if (visible_cells[i].taken == 0) {
      visible_cells[i].taken = 1;
      return i;
    }
  }
}

// Accepts the -1 of take_random_visible_cell and does nothing with it.
void free_visible_cell(int index) {
  if (index >= 0 && index < visible_cell_count && index < VISIBLE_CELL_CAPACITY)
    visible_cells[index].taken = 0;
}

void hold_caster(const EffectCall& call) {
  if ((call.effect_code & EFFECT_CASTER_RUNS) == 0)
    actor_sprite_table[call.caster % ACTOR_COUNT_MAX].anim_state = 2;
}

void release_caster_and_target(const EffectCall& call) {
  actor_sprite_table[call.caster % ACTOR_COUNT_MAX].anim_state = 1;
  // When the caster targets itself, setting 0 here would stop the animation just resumed above.
  if (call.target != call.caster) actor_sprite_table[call.target % ACTOR_COUNT_MAX].anim_state = 0;
}

void finish_kind(const EffectCall& call, uint16_t first) {
  release_caster_and_target(call);
  // Drops the figures added since `first` before the map frame runs, so that frame already shows
  // the map without them.
  actor_count = first;
  run_map_frames(1);
}

void run_map_frames(int count) { run_frames(RUN_FIXED, 0, count, CURSOR_HOVER); }

// The last word of a kind's animation data is its sound number.
uint16_t kind_sound(int kind) {
  return usable_kind(kind) >= 0 ? sprite_kind_table[kind].animation[ANIMATION_WORDS - 1] : NO_EFFECT_SOUND;
}

uint16_t live_sound(int figure) {
  return actor_sprite_table[figure % ACTOR_COUNT_MAX].animation[ANIMATION_WORDS - 1];
}

namespace {

void release_sound_slot(int slot) {
  if (app != nullptr && app->sound_bank != nullptr) app->sound_bank->free_slot(slot);
}

}  // namespace

int load_sound_into(int slot, uint16_t sound) {
  // A kind without a sound still empties the slot, so nothing stale plays from it.
  if (sound == NO_EFFECT_SOUND) {
    release_sound_slot(slot);
    return 0;
  }
  return load_effect_sound(slot, sound);
}

// Fills several slots with the same sound so that SoundCycle can start it again from another slot
// while an earlier one is still playing.
void load_kind_sound(int kind, int count) {
  const uint16_t sound = kind_sound(kind);
  for (int i = 0; i < count && i < EFFECT_SOUND_SLOTS; ++i) load_sound_into(EFFECT_SOUND_SLOT + i, sound);
}

// With count 3 the slots run 0, 1, 2, 0. The count should not exceed the slots load_kind_sound
// filled.
void SoundCycle::play() {
  if (count < 1) return;
  play_sound_effect(EFFECT_SOUND_SLOT + next, 0);
  next = (next + 1) % count;
}

void take_backdrop() { snapshot_screen(); }

void restore_backdrop() {
  if (screen_buffer == nullptr) return;
  copy_buffer_to_back_buffer(
      std::span<const uint8_t>(screen_buffer, SCREEN_BUFFER_WIDTH * SCREEN_BUFFER_HEIGHT), 0,
      SCREEN_BUFFER_WIDTH, SCREEN_BUFFER_HEIGHT, SCREEN_BUFFER_WIDTH);
}

// Draws at once, without the sorting or the hidden test of the map frame. Figure positions are map
// pixels, hence the camera is subtracted. anim_counter is not counted on here, unlike in
// queue_effect_frame.
void blit_figure(int figure, int direction) {
  const ActorRecord& a = actor_table[figure];
  const int image = advance_actor_animation(figure, direction);
  const SpriteKindRecord& live = actor_sprite_table[figure];
  blit_image_clipped(a.x - camera_x + live.draw_offset_x, a.y - camera_y + live.draw_offset_y, image);
}

void end_backdrop_frame() {
  handle_function_keys();
  present_frame();
}

bool LineWalk::point(int16_t* x, int16_t* y) const {
  if (index < 0 || index >= line_point_count || index >= LINE_POINT_CAPACITY) return false;
  *x = line_points_x[index];
  *y = line_points_y[index];
  return true;
}

void LineWalk::advance() {
  index += step;
  left -= std::abs(step);
}

// The computed line may begin at either end, so the walk looks for the caster's end and starts 20
// points in from it. With 100 points, s 4 and shorten 30 it starts at index 20 stepping +4, or at
// 80 stepping -4, with 70 left; one advance leaves 66. On a line shorter than 20 points the start
// lies outside it and point() returns false.
LineWalk start_line_walk(int from_x, int from_y, int caster_x, int caster_y, int s, int shorten) {
  compute_line_cells(from_x, from_y, caster_x, caster_y);
  LineWalk walk{};
  const bool from_caster =
      line_point_count > 0 && line_points_x[0] == caster_x && line_points_y[0] == caster_y;
  walk.index = from_caster ? 20 : line_point_count - 20;
  walk.step = from_caster ? s : -s;
  walk.left = line_point_count - shorten;
  return walk;
}
