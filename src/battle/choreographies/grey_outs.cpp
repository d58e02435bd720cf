/*
 * Fades the view to grey, plays an effect over it in the effect palette and fades the colours
 * back. Each kind freezes its caster, calls grey_out_view, makes its figures, takes a snapshot,
 * switches the palette, runs its loop and ends with bring_colours_back. The grey picture lives in
 * grey_out_surface between the two fades. screen_buffer serves both as work space for the fades
 * and as the frozen backdrop, so the order of these steps matters.
 */
#include "battle/choreographies/grey_outs.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <vector>

#include "battle/ai/ai_targets.h"
#include "battle/battle_state.h"
#include "battle/choreographies/figure_steps.h"
#include "battle/effect_library.h"
#include "battle/effects/effect_steps.h"
#include "battle/map_view/actor_motion.h"
#include "battle/map_view/draw_list.h"
#include "battle/sprite_kinds.h"
#include "battle/stage_files.h"
#include "devices/sound_bank.h"
#include "devices/window_messages.h"
#include "engine/actor.h"
#include "engine/camera.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "engine/palette.h"
#include "engine/random.h"
#include "engine/screen_buffer.h"
#include "engine/sprite_blitters.h"
#include "platform/display.h"

using namespace choreo;

// Made by grey_out_view and released by bring_colours_back or the reset. Null means that there is
// no grey view, and show_grey_view then copies the live map.
platform::Surface* grey_out_surface = nullptr;

namespace {

std::span<uint8_t> work_buffer() {
  // An empty span tells callers that there is no buffer to work on.
  if (screen_buffer == nullptr) return {};
  return {screen_buffer, static_cast<size_t>(GREY_OUT_PIXELS)};
}

// The stage palette's name as a string (the stage file's field need not end in a zero).
void load_stage_palette() {
  // One byte longer than the field and zeroed, so the copied name is closed even when it fills the
  // field.
  char name[sizeof stage_palette_name + 1] = {};
  std::memcpy(name, stage_palette_name, sizeof stage_palette_name);
  load_palette(name);
}

// The grey-out kinds freeze their caster whatever the effect code asks, after listing its
// visible foes and turning it toward them.
void freeze_and_list_foes(const EffectCall& call) {
  collect_visible_units_of_side(call.caster, caster_side_flag(call.caster));
  // The caster stays in this state through the whole effect, until bring_colours_back sets it to
  // 1.
  if (call.caster < ACTOR_COUNT_MAX) actor_sprite_table[call.caster].anim_state = 2;
  turn_caster_to_targets(call.caster);
}

// A figure drawn straight onto the screen at (0, 0), playing, held in its loop until released.
int create_screen_figure(const EffectCall& call, int speed, bool shown) {
  const int f = create_pixel_figure(call, call.effect_kind(), 0, 0, speed);
  if (f < 0) return f;
  actor_table[f].cell_x = actor_table[f].cell_y = 0;
  actor_table[f].hidden = shown ? 0 : 1;
  // Set to playing even when hidden: play_grey_picture draws its figure without looking at the
  // flag.
  actor_sprite_table[f].anim_state = 1;
  return f;
}

// A burst starts again on listed cell `index`: its place, its animation from the start.
void put_burst_on(int burst, int index, uint16_t caster, int kind) {
  // Neither the hidden flag nor anim_state is touched here, so the burst still has to be revealed
  // afterwards.
  const VisibleCell& c = visible_cells[index];
  ActorRecord& a = actor_table[burst];
  SpriteKindRecord& live = actor_sprite_table[burst];
  a.cell_x = c.x;
  a.cell_y = c.y;
  a.x = cell_positions[cell_index(c.x, c.y)].x;
  a.y = cell_positions[cell_index(c.x, c.y)].y;
  a.facing = sprite_kind_table[kind].single_direction != 0 || caster >= ACTOR_COUNT_MAX
                 ? int16_t{1}
                 : actor_table[caster].facing;
  // Remembers the list entry, so that the cell can be given back when this burst ends.
  a.param = static_cast<int16_t>(index);
  a.state = 2;
  a.motion = MOTION_FIXED;
  a.anim_counter = 0;
  live.anim_phase = 0;
  live.anim_position = 0;
  live.single_direction = 1;
}

}  // namespace

void show_grey_view() {
  if (grey_out_surface != nullptr)
    copy_buffer_to_back_buffer(grey_out_surface->bytes(), 0, 640, 480, 640);
  else
    copy_map_window();
  // The units are queued after the background copy and so stand over the grey view.
  queue_actors();
  draw_sprite_list();
}

void show_effect_palette() {
  load_palette_colours(EFFECT_PALETTE);
  // The effect is shown at the player's brightness, like every other palette of the battle.
  apply_brightness();
}

void grey_out_view() {
  // The palette and the map picture are taken before the grey palette is loaded, because the fade
  // starts from the old colours.
  std::memcpy(work_palette, base_palette, sizeof work_palette);
  copy_map_window_to_buffer(work_buffer(), map_surface, camera_x, camera_y, 640, 480);
  for (int i = 0; i < 256; ++i) {
    // A quarter of each channel is kept, and their mean is the grey: 252, 120 and 0 become 63, 30
    // and 0, giving 93 / 3 = 31.
    fade_red[i] = static_cast<int16_t>(palette_red[i] >> 2);
    fade_green[i] = static_cast<int16_t>(palette_green[i] >> 2);
    fade_blue[i] = static_cast<int16_t>(palette_blue[i] >> 2);
    fade_grey[i] = static_cast<int16_t>((fade_red[i] + fade_green[i] + fade_blue[i]) / 3);
  }
  load_palette(GREY_OUT_PALETTE);
  // Follows the palette load, so that the tables are built from the new colours.
  build_shade_tables();
  release_offscreen_surface(grey_out_surface);
  grey_out_surface = create_offscreen_surface(640, 480);
  copy_buffer_to_surface(work_buffer(), grey_out_surface, 0, 0, 640, 480, 640);
  // Without the surface the view is shown as it is, never greyed.
  if (grey_out_surface == nullptr) return;
  for (int step = 0; step < GREY_OUT_STEPS; ++step) {
    show_grey_view();
    // A result other than 0 ends the fade early; GREY_OUT_STEPS is only the upper limit.
    if (fade_to_grey_step(grey_out_surface, GREY_OUT_PIXELS) != 0) break;
    end_backdrop_frame();
  }
}

// A null call leaves the units' animation states alone and only drops the figures and restores the
// colours.
void bring_colours_back(const EffectCall* call, uint16_t first) {
  for (int i = 0; i < 2; ++i) {
    show_grey_view();
    present_frame();
  }
  // The target is skipped when it is the caster too, whose state is set on its own after the fade.
  if (call != nullptr && call->target != call->caster && call->target < ACTOR_COUNT_MAX)
    actor_sprite_table[call->target].anim_state = 0;
  // Drops the effect's figures before the fade, which queues the actors on each step and would
  // draw them again.
  actor_count = first;
  // The buffer has held the effect's backdrop since the snapshot, so the plain map is copied into
  // it anew.
  copy_map_window_to_buffer(work_buffer(), map_surface, camera_x, camera_y, 640, 480);
  load_stage_palette();
  build_shade_tables();
  // The stage palette comes back at the player's brightness, not at the file's colours.
  apply_brightness();
  if (grey_out_surface != nullptr) {
    for (int step = 0; step < GREY_OUT_STEPS; ++step) {
      show_grey_view();
      if (fade_from_grey_step(grey_out_surface, GREY_OUT_PIXELS) != 0) break;
      end_backdrop_frame();
    }
  }
  if (call != nullptr && call->caster < ACTOR_COUNT_MAX) actor_sprite_table[call->caster].anim_state = 1;
  run_map_frames(1);
  release_offscreen_surface(grey_out_surface);
  grey_out_surface = nullptr;
}

void play_grey_picture(const EffectCall& call) {
  const uint16_t first = actor_count;
  const int e = call.effect_kind();
  freeze_and_list_foes(call);
  grey_out_view();
  const int figure = create_screen_figure(call, 3, false);
  load_set_sound(e, 1);
  // The snapshot needs the grey view finished, as it overwrites the buffer that grey_out_view
  // worked in.
  snapshot_screen();
  show_effect_palette();
  restore_backdrop();
  play_sound_effect(3, 0);
  // The figure number doesn't change, so only the ended test leaves the loop; a failed creation
  // skips it.
  while (figure >= 0) {
    pump_messages();
    restore_backdrop();
    const int image = advance_held_figure(figure, 1);
    blit_image_clipped(0, 0, image);
    count_playing(figure);
    if (figure_ended(figure)) break;
    end_backdrop_frame();
  }
  bring_colours_back(&call, first);
}

// Kinds that scatter bursts over visible cells. Each burst is reused: when it ends early enough it
// moves to another random cell and plays again.
void play_grey_bursts(const EffectCall& call) {
  const uint16_t first = actor_count;
  const int e = call.effect_kind();
  const bool every_cell = (call.effect_code & EFFECT_KIND_MASK) == 29;
  freeze_and_list_foes(call);
  grey_out_view();
  effect_drop_count = GREY_BURSTS;
  build_visible_cell_list(every_cell ? 1 : 0);
  std::array<int, GREY_BURSTS> bursts{};
  int count = 0;
  for (int i = 0; i < GREY_BURSTS; ++i) {
    const int index = take_random_visible_cell();
    if (index < 0) break;
    // The counter gains 3 a frame below, so a speed of 3 is reached in one frame and a speed of 13
    // in five.
    const int b = create_pixel_figure(call, e, 0, 0, every_cell ? 13 : 3);
    if (b < 0) break;
    put_burst_on(b, index, call.caster, e);
    bursts[static_cast<size_t>(count++)] = b;
  }
  load_set_sound(e, EFFECT_SOUND_SLOTS);
  snapshot_screen();
  show_effect_palette();
  restore_backdrop();

  std::array<bool, GREY_BURSTS> hit{};
  int frame = 0;
  int tick = 0;
  int release = 0;
  int hits_heard = 0;
  int sound_slot = 0;
  while (count > 0) {
    ++frame;
    ++tick;
    pump_messages();
    const int next = bursts[static_cast<size_t>(release)];
    // Only a burst still waiting is revealed. The index moves on one burst each
    // BURST_RELEASE_FRAMES and wraps, so the bursts start staggered.
    if (actor_sprite_table[next].anim_state == 0) reveal_figure(next);
    if (tick >= BURST_RELEASE_FRAMES) {
      tick = 0;
      release = (release + 1) % count;
    }
    restore_backdrop();
    bool first_hit_of_frame = true;
    int ended = 0;
    for (int i = 0; i < count; ++i) {
      const int b = bursts[static_cast<size_t>(i)];
      ActorRecord& a = actor_table[b];
      const SpriteKindRecord& live = actor_sprite_table[b];
      const int image = advance_held_figure(b, 1);
      // Read after the advance, so a burst that has just stopped is not drawn.
      const bool playing = live.anim_state == 1;
      if (a.hidden == 0 && playing)
        queue_sprite(a.x + live.draw_offset_x, a.y + live.draw_offset_y, image, b, 1, DRAW_OVER_MASKS, 0,
                     live.draw_offset_y);
      if (playing && !hit[static_cast<size_t>(i)] &&
          live.anim_position == static_cast<uint16_t>(live.action_frame)) {
        hit[static_cast<size_t>(i)] = true;
        // At most one hit a frame is counted, and one in four counted hits sounds: the 1st, 5th
        // and 9th use the first, second and third slot.
        if (first_hit_of_frame) {
          first_hit_of_frame = false;
          if (hits_heard++ % 4 == 0) {
            play_sound_effect(EFFECT_SOUND_SLOT + sound_slot, 0);
            sound_slot = (sound_slot + 1) % 5;
          }
        }
      }
      count_playing(b, 3);
      // The old cell is given back before a new one is drawn, so it can be picked again. From
      // BURST_RESTART_FRAMES on, bursts are left ended and the effect runs out.
      if (figure_ended(b) && frame < BURST_RESTART_FRAMES) {
        free_visible_cell(a.param);
        const int index = take_random_visible_cell();
        if (index >= 0) {
          put_burst_on(b, index, call.caster, e);
          reveal_figure(b);
          hit[static_cast<size_t>(i)] = false;
        }
      }
      // Asked again because a burst restarted just above no longer counts as ended.
      if (figure_ended(b)) ++ended;
    }
    draw_sprite_list();
    end_backdrop_frame();
    if (ended == count) break;
  }
  bring_colours_back(&call, first);
}

void play_grey_quake(const EffectCall& call) {
  const uint16_t first = actor_count;
  const int e = call.effect_kind();
  freeze_and_list_foes(call);
  grey_out_view();
  const int figure = create_screen_figure(call, 10, true);
  load_set_sound(e, 1);
  snapshot_screen();
  show_effect_palette();
  restore_backdrop();
  std::vector<uint8_t> saved(GREY_OUT_PIXELS);
  while (figure >= 0 && actor_sprite_table[figure].anim_state == 1) {
    pump_messages();
    restore_backdrop();
    SpriteKindRecord& live = actor_sprite_table[figure];
    if (actor_table[figure].hidden == 0) blit_image_clipped(100, 0, advance_held_figure(figure, 1));
    if (live.anim_state == 1 && live.anim_position == static_cast<uint16_t>(live.action_frame)) {
      // The quake comes once, however often the picture shows its action frame.
      live.action_frame = 255;
      play_sound_effect(3, 0);
      const std::span<uint8_t> buffer = work_buffer();
      // snapshot_screen is about to write the picture into the backdrop, so the clean one is set
      // aside first.
      if (!buffer.empty()) std::copy(buffer.begin(), buffer.end(), saved.begin());
      snapshot_screen();
      // Ten jolts of 2 level and 2 lowered frames make 40 frames, during which the picture's
      // animation stands still.
      for (int jolt = 0; jolt < 10; ++jolt) {
        for (int i = 0; i < 2; ++i) {
          restore_backdrop();
          end_backdrop_frame();
        }
        for (int i = 0; i < 2; ++i) {
          restore_backdrop_lowered(QUAKE_ROWS);
          end_backdrop_frame();
        }
      }
      // Without the clean backdrop put back, the picture as it stood at the quake would stay
      // behind the later images.
      if (!buffer.empty()) std::copy(saved.begin(), saved.end(), buffer.begin());
    }
    count_playing(figure, 3);
    end_backdrop_frame();
  }
  bring_colours_back(&call, first);
}

// Drops a grey view left over from an effect, so that show_grey_view goes back to the live map.
void reset_grey_outs_state() {
  release_offscreen_surface(grey_out_surface);
  grey_out_surface = nullptr;
}
