/*
 * Plays effects made of many short-lived figures over a still picture of the map. Each one holds
 * the caster, appends its figures to the actor table from the old actor_count (kept in first) and
 * then loops: restore the backdrop, draw the shown figures, restart or retire those whose
 * anim_state is 255, present. The release counter staggers the first appearances, so the figures
 * don't start in step. Figures on map cells borrow them from the shared visible-cell list, which
 * must be built before the first cell is taken. Setting actor_count back to first discards the
 * figures.
 */
#include "battle/choreographies/scattered.h"

#include <algorithm>

#include "battle/ai/ai_targets.h"
#include "battle/battle_state.h"
#include "battle/effect_library.h"
#include "battle/effects/effect_steps.h"
#include "battle/map_view/actor_motion.h"
#include "battle/map_view/draw_list.h"
#include "battle/map_view/map_view.h"
#include "battle/sprite_kinds.h"
#include "data/options.h"
#include "devices/option_keys.h"
#include "devices/sound_bank.h"
#include "devices/window_messages.h"
#include "engine/actor.h"
#include "engine/camera.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "engine/palette.h"
#include "engine/sprite_blitters.h"

namespace {

// Every kind here starts so: the caster held, every visible foe listed and faced.
void list_visible_foes(const EffectCall& call) {
  hold_caster(call);
  collect_visible_units_of_side(call.caster, caster_side_flag(call.caster));
  turn_caster_to_targets(call.caster);
}

// A figure standing on a taken visible cell, or -1 when no cell is left (nothing created).
int add_figure_on_random_cell(const EffectCall& call, int kind, int speed) {
  // The taken cell has to be given back if no figure can be made, or it would stay reserved with
  // nobody on it.
  const int cell = take_random_visible_cell();
  if (cell < 0) return -1;
  const VisibleCell& v = visible_cells[cell];
  const CellPosition p = cell_positions[cell_index(v.x, v.y)];
  const int n = add_figure_at(call, kind, p.x, p.y, v.x, v.y, speed, 1, 0);
  if (n < 0) {
    free_visible_cell(cell);
    return -1;
  }
  actor_table[n].motion = MOTION_FIXED;
  // param remembers the index in visible_cells, which move_to_random_cell needs to free the cell
  // later.
  actor_table[n].param = static_cast<int16_t>(cell);
  return n;
}

// The figure leaves its cell for a new random one and plays again from its start; false (the
// figure is hidden and stays ended) when no cell is left.
bool move_to_random_cell(const EffectCall& call, int figure) {
  ActorRecord& a = actor_table[figure];
  // The old cell goes back before the new one is drawn, so it is among the candidates again. After
  // a false return param still names that freed cell, so callers must retire the figure and not
  // move it again.
  free_visible_cell(a.param);
  const int cell = take_random_visible_cell();
  if (cell < 0) {
    hide_figure(figure);
    return false;
  }
  const VisibleCell& v = visible_cells[cell];
  const CellPosition p = cell_positions[cell_index(v.x, v.y)];
  a.x = p.x;
  a.y = p.y;
  a.cell_x = v.x;
  a.cell_y = v.y;
  rewind_figure(figure);
  a.facing = effect_facing(call, a.kind);
  // Setting anim_state to 1 and hidden to 0 here lets a moved figure play at once, without waiting
  // for its turn in the caller's release counter.
  actor_sprite_table[figure].anim_state = 1;
  a.param = static_cast<int16_t>(cell);
  a.state = 2;
  a.motion = MOTION_FIXED;
  a.hidden = 0;
  return true;
}

// How high above its cell a drop starts: 200 to 340 pixels.
int drop_lift() { return effect_random(15) * 10 + 200; }

void play_bursts(const EffectCall& call, int count, bool sounding) {
  const uint16_t first = actor_count;
  const int effect = call.effect_kind();
  list_visible_foes(call);
  // effect_drop_count is shared state: play_rain reads it as its number of drops.
  effect_drop_count = static_cast<int16_t>(count);
  build_visible_cell_list(0);
  for (int i = 0; i < count; ++i) add_figure_on_random_cell(call, effect, 6);
  // Fewer than count figures may exist when cells or actor slots run out, so the loops below go by
  // n. With n at 0 the backdrop still shows for the full time, and the test of n keeps the
  // remainder from dividing by zero.
  const int n = actor_count - first;
  load_kind_sound(effect, EFFECT_SOUND_SLOTS);
  take_backdrop();
  restore_backdrop();
  if (!sounding) play_sound_effect(EFFECT_SOUND_SLOT, PLAY_LOOPING);
  bool sounded[ACTOR_COUNT_MAX] = {};
  bool gone[ACTOR_COUNT_MAX] = {};
  SoundCycle sounds{EFFECT_SOUND_SLOTS};
  int tick = 0;
  int release = 0;
  for (int frame = 0; frame < CELL_BURST_FRAMES; ++frame) {
    ++tick;
    pump_messages();
    if (n > 0) {
      // Figure k gets its first turn at frame 15 * k: with 20 figures the last one comes in at
      // frame 285 of 430. Later rounds of the counter find anim_state changed and leave the figure
      // alone.
      const int f = first + release;
      if (!gone[f - first] && actor_sprite_table[f].anim_state == 0) reveal_figure(f);
      if (tick == 15) {
        tick = 0;
        release = (release + 1) % n;
      }
    }
    restore_backdrop();
    for (int k = 0; k < n; ++k) {
      const int f = first + k;
      ActorRecord& a = actor_table[f];
      SpriteKindRecord& live = actor_sprite_table[f];
      if (gone[k]) continue;
      if (a.hidden == 0) {
        const int image = advance_actor_animation(f, 1);
        queue_sprite(a.x + live.draw_offset_x, a.y + live.draw_offset_y, image, f, 1, DRAW_OVER_MASKS, 0,
                     live.draw_offset_y);
        // The action frame can last several ticks; sounded limits the sound to one per appearance
        // and is cleared when the figure moves to a new cell.
        if (sounding && !sounded[k] && live.anim_position == static_cast<uint16_t>(live.action_frame)) {
          sounded[k] = true;
          sounds.play();
        }
      }
      // The extra 3 on the counter hurries the animation along, on top of what
      // advance_actor_animation does.
      if (live.anim_state == 1) a.anim_counter = static_cast<int16_t>(a.anim_counter + 3);
      if (live.anim_state == 255) {
        if (move_to_random_cell(call, f))
          sounded[k] = false;
        else
          gone[k] = true;
      }
    }
    draw_sprite_list();
    end_backdrop_frame();
  }
  play_sound_effect(EFFECT_SOUND_SLOT, PLAY_LOOPING);
  release_caster_and_target(call);
  // The figures are dropped before the map frame runs, so that frame no longer counts them among
  // the actors.
  actor_count = first;
  run_map_frames(1);
}

}  // namespace

void play_rain(const EffectCall& call) {
  const uint16_t first = actor_count;
  const int effect = call.effect_kind();
  list_visible_foes(call);
  build_visible_cell_list(0);
  const int drops = std::max<int>(effect_drop_count, 0);
  int16_t landing[ACTOR_COUNT_MAX] = {};
  uint8_t reuse[ACTOR_COUNT_MAX] = {};
  bool landed[ACTOR_COUNT_MAX] = {};
  for (int i = 0; i < drops; ++i) {
    const int n = add_figure_on_random_cell(call, effect, 6);
    if (n < 0) continue;
    // landing is indexed by the figure's place after first and not by i, because a failed add
    // leaves no figure behind. It must be read before the lift, while y is still the cell's own
    // height.
    landing[n - first] = actor_table[n].y;
    actor_table[n].y = static_cast<int16_t>(actor_table[n].y - drop_lift());
  }
  const int n = actor_count - first;
  load_kind_sound(effect, EFFECT_SOUND_SLOTS);
  take_backdrop();
  restore_backdrop();
  // Each drop falls again while its count allows: five falls each for 15 drops.
  const int falls_left = 6 - effect_drop_count / 5;
  SoundCycle sounds{EFFECT_SOUND_SLOTS};
  // With no drops made, finished equals n at once and the loop is skipped, which also keeps the
  // remainder by n below from dividing by zero.
  int finished = 0;
  int tick = 0;
  int release = 0;
  while (finished < n) {
    ++tick;
    pump_messages();
    const int r = first + release;
    // A value of 255 in reuse marks a drop that is done for good; without this test its turn could
    // reveal it again.
    if (reuse[release] != 255 && actor_sprite_table[r].anim_state == 0) reveal_figure(r);
    if (tick == 5) {
      tick = 0;
      release = (release + 1) % n;
    }
    restore_backdrop();
    for (int k = 0; k < n; ++k) {
      const int f = first + k;
      ActorRecord& a = actor_table[f];
      SpriteKindRecord& live = actor_sprite_table[f];
      if (reuse[k] == 255) continue;
      if (a.hidden == 0) blit_figure(f);
      if (live.anim_state == 1) {
        a.anim_counter = static_cast<int16_t>(a.anim_counter + 3);
        // The test is strict, so a drop stops just past its landing height. With effect_drop_step
        // at 8 it falls 10 a frame: from 100 toward 300 it reaches 300 after 20 frames, goes on to
        // 310, and counts as landed on the next one.
        if (a.y > landing[k]) {
          if (!landed[k]) sounds.play();
          landed[k] = true;
          // State 255 lets the animation leave its loop and run to its end. This branch repeats
          // each frame until then, so landed keeps the sound to one per fall.
          a.state = 255;
        } else {
          a.y = static_cast<int16_t>(a.y + effect_drop_step + 2);
        }
      }
      if (live.anim_state != 255) continue;
      // With 15 drops falls_left is 3, so reuse values 0 to 3 each allow another fall: four
      // repeats after the first. With 35 drops it is -1 and each drop falls once.
      if (reuse[k] <= falls_left && move_to_random_cell(call, f)) {
        // The new landing height is the y that move_to_random_cell has just set, so it is saved
        // before the drop is lifted again.
        landing[k] = a.y;
        a.y = static_cast<int16_t>(a.y - drop_lift());
        ++reuse[k];
        landed[k] = false;
      } else {
        hide_figure(f);
        ++finished;
        reuse[k] = 255;
      }
    }
    end_backdrop_frame();
  }
  finish_kind(call, first);
}

void play_lightning(const EffectCall& call) {
  const uint16_t first = actor_count;
  const int effect = call.effect_kind();
  list_visible_foes(call);
  // Puts a bolt back at its start: up to 40 pixels either side of its column and up to 49 above
  // the top of the view. Adding the camera position turns these screen places into map ones. For
  // column 80 the bolt lands between screen x 40 and 119.
  const auto arm = [&](int f, int column) {
    ActorRecord& a = actor_table[f];
    a.x = static_cast<int16_t>(BOLT_COLUMNS[column] + effect_random(80) - 40 + camera_x);
    a.y = static_cast<int16_t>(camera_y - effect_random(50));
    a.cell_x = a.cell_y = 50;
    a.state = 2;
    a.motion = MOTION_FIXED;
    // Hidden again after each strike, the bolt waits for its next turn in the release counter.
    a.hidden = 1;
    a.facing = effect_facing(call, effect);
    actor_sprite_table[f].anim_state = 3;
    actor_sprite_table[f].single_direction = 1;
  };
  for (int i = 0; i < 4; ++i) {
    const int f = add_figure_at(call, effect, 0, 0, 50, 50, 4, 1, 3);
    if (f >= 0) arm(f, i);
  }
  const int n = actor_count - first;
  load_kind_sound(effect, EFFECT_SOUND_SLOTS);
  play_sound_effect(EFFECT_SOUND_SLOT, 0);
  take_backdrop();
  restore_backdrop();
  uint8_t reuse[4] = {};
  SoundCycle sounds{EFFECT_SOUND_SLOTS};
  // Starting at 7 makes the first pass release a bolt at once instead of after 8 frames. As
  // release moves on before it is used, four bolts come in the order 1, 2, 3, 0.
  int tick = 7;
  int release = 0;
  int finished = 0;
  while (finished < n) {
    restore_backdrop();
    pump_messages();
    if (++tick == 8) {
      tick = 0;
      release = (release + 1) % n;
      if (reuse[release] != 255) reveal_figure(first + release);
    }
    // One value in ten sets off a flash, so lightning comes at about every tenth frame on average,
    // independent of the bolts.
    if (effect_random(10) == 5) {
      flash_palette(36, 36, 36);
      sounds.play();
    }
    fade_palette_flash();
    for (int k = 0; k < n; ++k) {
      const int f = first + k;
      if (reuse[k] == 255) continue;
      if (actor_table[f].hidden == 0) blit_figure(f);
      if (actor_sprite_table[f].anim_state == 1) ++actor_table[f].anim_counter;
    }
    for (int k = 0; k < n; ++k) {
      const int f = first + k;
      if (reuse[k] == 255 || actor_sprite_table[f].anim_state != 255) continue;
      // Four rearmings after the first strike give each bolt five strikes; then it is hidden and
      // counted as finished.
      if (reuse[k] < 4) {
        ++reuse[k];
        rewind_figure(f);
        arm(f, k);
      } else {
        hide_figure(f);
        ++finished;
        reuse[k] = 255;
      }
    }
    end_backdrop_frame();
  }
  run_map_frames(1);
  release_caster_and_target(call);
  // The loop can end on a frame that has just flashed, so the base colours are put back
  // explicitly.
  set_palette_rgb(&base_palette[0][0]);
  actor_count = first;
  // Lowering the option here would move the player's setting off its steps of 5, and further
  // with every storm: it stays as the player set it, within its limits, and the palette comes
  // back with it.
  brightness = static_cast<int16_t>(std::clamp<int>(brightness, -BRIGHTNESS_LIMIT, BRIGHTNESS_LIMIT));
  apply_brightness();
}

void play_cell_bursts(const EffectCall& call) { play_bursts(call, 20, false); }

void play_sounding_bursts(const EffectCall& call) { play_bursts(call, 22, true); }

void play_shadows(const EffectCall& call) {
  const uint16_t first = actor_count;
  const int effect = call.effect_kind();
  list_visible_foes(call);
  effect_drop_count = 10;
  // An unusable kind falls back to slot 0, and a slot beyond the image table gives a size of 0, so
  // neither reads outside the tables.
  const int base = usable_kind(effect) >= 0 ? first_sprite_slot[effect] : 0;
  const int w = base < IMAGE_SLOT_COUNT ? image_width[base] : 0;
  const int h = base < IMAGE_SLOT_COUNT ? image_height[base] : 0;
  // A shadow as wide or as high as the screen starts at its edge.
  const auto place = [&](int f) {
    // These are screen coordinates without the camera. Taking the picture's size off the range
    // keeps it whole on the screen: a shadow 200 wide starts at x 0 to 439.
    actor_table[f].x = static_cast<int16_t>(effect_random(640 - w));
    actor_table[f].y = static_cast<int16_t>(effect_random(480 - h));
  };
  for (int i = 0; i < 10; ++i) {
    const int f = add_figure_at(call, effect, 0, 0, 0, 0, 4, 1, 0);
    if (f < 0) continue;
    place(f);
    actor_table[f].motion = MOTION_FIXED;
  }
  const int n = actor_count - first;
  load_kind_sound(effect, 1);
  take_backdrop();
  restore_backdrop();
  play_sound_effect(EFFECT_SOUND_SLOT, PLAY_LOOPING);
  int tick = 0;
  int release = 0;
  for (int frame = 0; frame < SHADOW_FRAMES; ++frame) {
    ++tick;
    pump_messages();
    if (n > 0) {
      // The ten shadows come in 15 frames apart, the last at frame 135 of 230.
      if (actor_sprite_table[first + release].anim_state == 0) reveal_figure(first + release);
      if (tick == 15) {
        tick = 0;
        release = (release + 1) % n;
      }
    }
    restore_backdrop();
    for (int k = 0; k < n; ++k) {
      const int f = first + k;
      ActorRecord& a = actor_table[f];
      if (a.hidden == 0) blit_image_shadow(a.x, a.y, advance_actor_animation(f, 1));
      if (actor_sprite_table[f].anim_state == 1) a.anim_counter = static_cast<int16_t>(a.anim_counter + 3);
      if (actor_sprite_table[f].anim_state == 255) {
        // An ended shadow restarts at a new place in the same frame, so it does not wait for
        // release again.
        place(f);
        rewind_figure(f);
        a.facing = effect_facing(call, effect);
        actor_sprite_table[f].anim_state = 1;
        a.state = 2;
        a.motion = MOTION_FIXED;
        a.hidden = 0;
      }
    }
    end_backdrop_frame();
  }
  release_caster_and_target(call);
  actor_count = first;
  run_map_frames(1);
  release_sounds_from(EFFECT_SOUND_SLOT);
}
