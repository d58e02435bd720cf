/*
 * Plays the summon picture full screen over a greyed view. The order matters: the view greys, the
 * summoner is hidden, the grey view is drawn and saved as the backdrop, and then the palette
 * changes. The picture loops over that backdrop until its animation ends, after which the summoner
 * is shown again and the colours return.
 */
#include "battle/choreographies/summon_sequence.h"

#include <algorithm>

#include "battle/ai/ai_targets.h"
#include "battle/choreographies/figure_steps.h"
#include "battle/choreographies/grey_outs.h"
#include "battle/commands/player_commands.h"
#include "battle/effects/effect_steps.h"
#include "battle/map_view/actor_motion.h"
#include "battle/map_view/range_shapes.h"
#include "battle/sprite_kinds.h"
#include "devices/sound_bank.h"
#include "devices/window_messages.h"
#include "engine/actor.h"
#include "engine/image_slots.h"
#include "engine/screen_buffer.h"

using namespace choreo;

void play_summon_sequence(uint16_t caster, uint16_t kind) {
  const uint16_t first = actor_count;
  // The summoner looks at every visible member of its own side.
  collect_visible_units_of_side(caster, 1);
  turn_caster_to_targets(caster);
  grey_out_view();

  const EffectCall call{0, EFFECT_CODE_SUMMON, 0, kind, caster, caster};
  const int figure = create_pixel_figure(call, kind, 0, 0, 5);
  if (figure >= 0) {
    actor_table[figure].cell_x = actor_table[figure].cell_y = 0;
    actor_table[figure].facing = 1;
    actor_sprite_table[figure].anim_state = 1;
  }
  load_set_sound(kind, 1);
  if (caster < ACTOR_COUNT_MAX) {
    actor_table[caster].hidden = 1;
    actor_sprite_table[caster].anim_state = 0;
  }

  // The backdrop: the grey view with the units, the summoner missing.
  show_grey_view();
  snapshot_screen();
  show_effect_palette();
  restore_backdrop();
  play_sound_effect(3, 0);
  // Without a figure the loop is skipped and the colours still come back. From frame 201 state 255
  // lets the animation run out, and figure_ended then breaks off before that last frame is
  // presented.
  for (int frames = 1; figure >= 0; ++frames) {
    pump_messages();
    restore_backdrop();
    const int image = advance_actor_animation(figure, 1);
    blit_image_clipped(0, 0, image);
    count_playing(figure);
    if (figure_ended(figure)) break;
    if (frames > SUMMON_LOOP_FRAMES) actor_table[figure].state = 255;
    end_backdrop_frame();
  }

  // The summoner must be visible again before the colours return, because that step draws the
  // units once more.
  if (caster < ACTOR_COUNT_MAX) {
    actor_table[caster].hidden = 0;
    actor_sprite_table[caster].anim_state = 1;
  }
  bring_colours_back(nullptr, first);
}
