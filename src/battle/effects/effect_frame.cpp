/*
 * Drives an action's choreography frame by frame and draws the battle map while it runs.
 * play_action_effect draws frames until the caster's animation reaches its action frame, hands
 * over to the blocking procedure of the effect's kind, then goes on drawing until caster and
 * target have both stopped. Those procedures in turn use draw_effect_frame, wait_for_effect_actors
 * and the visible-cell list. Progress is shared through the live records in actor_sprite_table,
 * where anim_state 1 means playing, and actor_count bounds what is drawn.
 */
#include "battle/effects/effect_frame.h"

#include <algorithm>
#include <cstring>

#include "battle/battle_state.h"
#include "battle/character_rules.h"
#include "battle/commands/command_menu.h"
#include "battle/commands/command_rules.h"
#include "battle/effects/effect_steps.h"
#include "battle/effects/kind_table.h"
#include "battle/map_view/actor_motion.h"
#include "battle/map_view/draw_list.h"
#include "battle/map_view/function_keys.h"
#include "battle/sprite_kinds.h"
#include "devices/sound_bank.h"
#include "devices/window_messages.h"
#include "engine/actor.h"
#include "engine/camera.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"

VisibleCell visible_cells[VISIBLE_CELL_CAPACITY];
uint16_t visible_cell_count = 0;

void reset_effect_frame_state() {
  std::memset(visible_cells, 0, sizeof visible_cells);
  visible_cell_count = 0;
}

void play_action_effect(uint16_t set_count, uint16_t effect_code, uint16_t command, uint16_t base_kind,
                        uint16_t caster, uint16_t target) {
  const EffectCall call{set_count,
                        effect_code,
                        command,
                        base_kind,
                        static_cast<uint16_t>(caster % ACTOR_COUNT_MAX),
                        static_cast<uint16_t>(target % ACTOR_COUNT_MAX)};
  std::memset(actor_highlight, 0, sizeof actor_highlight);
  SpriteKindRecord& caster_live = actor_sprite_table[call.caster];
  const SpriteKindRecord& target_live = actor_sprite_table[call.target];
  // A caster whose animation ends before the target's gets its own kind's record back, whose
  // action frame may match too: only the action's own animation fires the effect, and once.
  bool played = false;
  for (;;) {
    // Tested before the first draw, so the caster's animation must already be started by the
    // caller. If neither figure is playing, only the tail frames run and the kind's procedure is
    // not called.
    if (caster_live.anim_state != 1 && target_live.anim_state != 1) {
      run_map_frames(EFFECT_TAIL_FRAMES);
      return;
    }
    draw_effect_frame();
    if (!played && caster_live.anim_state == 1 &&
        caster_live.action_frame == static_cast<int>(caster_live.anim_position)) {
      played = true;
      caster_live.action_frame = 255;
      kind_procedure(effect_code)(call);
    }
  }
}

// Shows the effect on the target itself instead of on a new figure, and only for a blow that did
// damage. The caster's and the target's sounds go into neighbouring slots, so loading the second
// does not replace the first.
void play_default_kind(const EffectCall& call) {
  if (call.command == 2 || action_effect_kind == 6 || last_damage <= 0) return;
  const int kind = usable_kind(call.effect_kind());
  if (kind < 0) return;
  start_actor_animation(call.target, kind);
  if (live_sound(call.caster) != NO_EFFECT_SOUND) {
    load_sound_into(EFFECT_SOUND_SLOT, live_sound(call.caster));
    play_sound_effect(EFFECT_SOUND_SLOT, 0);
  }
  if (battle_status_table[call.target].side != SIDE_ENEMY && live_sound(call.target) != NO_EFFECT_SOUND) {
    load_sound_into(EFFECT_SOUND_SLOT + 1, live_sound(call.target));
    play_sound_effect(EFFECT_SOUND_SLOT + 1, 0);
  }
}

void queue_effect_frame() {
  copy_map_window();
  const int count = std::min<int>(actor_count, ACTOR_COUNT_MAX);
  for (int i = 1; i < count; ++i) {
    if (battle_status_table[i].status == STATUS_OUT) continue;
    ActorRecord& a = actor_table[i];
    const SpriteKindRecord& live = actor_sprite_table[i];
    // Only state 1 counts on. A figure held in state 2 still gets its image from
    // advance_actor_animation below, but with its counter at rest.
    if (live.anim_state == 1) a.anim_counter = static_cast<int16_t>(a.anim_counter + 1);
    int image;
    if (live.anim_state != 0) {
      image = advance_actor_animation(i, a.facing);
    } else {
      // Standing image: with 4 frames per direction, facing 3 starts (3 - 1) * 4 = 8 images after
      // the kind's first slot. The clamp keeps a facing outside 1..8 within the kind's directions.
      image = first_sprite_slot[static_cast<uint16_t>(a.kind) % SPRITE_KIND_MAX] +
              (std::clamp<int>(a.facing, 1, 8) - 1) * live.frames_per_direction;
      if (battle_status_table[i].side == SIDE_INERT) image += a.progress_x;
    }
    // Comes after the animation step, so a hidden figure that is playing still moves on.
    if (a.hidden != 0) continue;
    // Effect figures can carry a cell off the map. They get layer 0 rather than an index outside
    // cell_attributes.
    const int layer =
        is_on_grid(a.cell_x, a.cell_y) ? cell_attributes[cell_index(a.cell_x, a.cell_y)].mask_layer : 0;
    queue_sprite(a.x + live.draw_offset_x, a.y + live.draw_offset_y, image, i, 0, DRAW_MASKED, layer,
                 live.draw_offset_y);
  }
}

void draw_queued_effect_frame() {
  draw_sprite_list();
  blit_image_clipped(mouse_x, mouse_y, 0);
}

void draw_effect_frame() {
  queue_effect_frame();
  pump_messages();
  draw_queued_effect_frame();
  handle_function_keys();
  present_frame();
}

void build_visible_cell_list(int mode) {
  visible_cell_count = 0;
  for (int x = 0; x < MAP_CELLS; ++x)
    for (int y = 0; y < MAP_CELLS; ++y) {
      const CellPosition p = cell_positions[cell_index(x, y)];
      if (!point_in_rect(p.x, p.y, camera_x, camera_y, camera_x + 640, camera_y + 480)) continue;
      if (mode == 0 && cell_attributes[cell_index(x, y)].blocked != 0) continue;
      if (visible_cell_count >= VISIBLE_CELL_CAPACITY) return;
      visible_cells[visible_cell_count++] = VisibleCell{static_cast<int16_t>(x), static_cast<int16_t>(y), 0};
    }
}

// busy is sampled before the draw, so one more frame is shown after the last figure has stopped.
// Letting figures go after the draw keeps a repeating animation from holding up the wait.
void wait_for_effect_actors(uint16_t first, uint16_t end) {
  const uint16_t last = std::min<uint16_t>(end, ACTOR_COUNT_MAX);
  bool busy;
  do {
    busy = any_playing(first, last);
    draw_effect_frame();
    for (int i = first; i < last; ++i) let_go_after_one_pass(i);
  } while (busy);
}
