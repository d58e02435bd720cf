/*
 * Plays the effect kinds whose figures stand at set pixel places, cross the screen or shake the
 * view. Most kinds note actor_count on entry, hold the caster, settle the targets, append their
 * figures to the actor table and load the set's sound; finish_kind is then given the noted count.
 * In between runs a loop that redraws the background, pumps messages, advances and draws the
 * figures, and closes the frame. The flying picture, the four pounders and the shake append no
 * figures and so do without finish_kind. They blit images directly or move the camera.
 */
#include "battle/choreographies/figure_screen.h"

#include <algorithm>
#include <array>

#include "battle/ai/ai_targets.h"
#include "battle/battle_state.h"
#include "battle/character_rules.h"
#include "battle/choreographies/figure_steps.h"
#include "battle/commands/command_rules.h"
#include "battle/effects/effect_steps.h"
#include "battle/map_view/actor_motion.h"
#include "battle/map_view/draw_list.h"
#include "battle/map_view/map_view.h"
#include "battle/map_view/range_shapes.h"
#include "battle/move_phase.h"
#include "battle/sprite_kinds.h"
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

using namespace choreo;

namespace {

constexpr uint16_t RING_SEARCH_WHOLE = 0x8000;

// The choreography number, which is not the sprite set: effect_kind() gives the index into the
// sprite tables, while this picks the branch where one function serves several kinds.
int choreography_of(const EffectCall& call) { return call.effect_code & EFFECT_KIND_MASK; }

// Gives -1, 0 or 1: for -7 the two tests are 0 and 1, so 0 - 1 = -1.
int sign_of(int v) { return (v > 0) - (v < 0); }

void play_once(int slot) { play_sound_effect(slot, 0); }

// The caster's foes on the rings 1 .. 3 around it; the caster turns toward them.
void list_ring_foes(const EffectCall& call) {
  // The search has to come before the turn, because the turn is told only the caster and takes the
  // foes from the shared list.
  target_count = 0;
  find_targets_in_rings(call.caster, static_cast<uint16_t>(caster_side_flag(call.caster) | RING_SEARCH_WHOLE),
                        0, 3);
  turn_caster_to_targets(call.caster);
}

// Every visible foe of the caster; the caster turns toward them.
void list_visible_foes(const EffectCall& call) {
  target_count = 0;
  collect_visible_units_of_side(call.caster, caster_side_flag(call.caster));
  turn_caster_to_targets(call.caster);
}

// An id outside the actor table reads as 0 instead of running past the array, so a figure placed
// by it lands at the map origin.
int16_t actor_x(uint16_t a) { return a < ACTOR_COUNT_MAX ? actor_table[a].x : int16_t{0}; }
int16_t actor_y(uint16_t a) { return a < ACTOR_COUNT_MAX ? actor_table[a].y : int16_t{0}; }
// The result indexes step_offset_x and step_offset_y, whose entry 0 is unused, so a facing of 0 or
// less becomes 1 and one above 8 becomes 8.
int facing_of(uint16_t a) { return a < ACTOR_COUNT_MAX ? std::clamp<int>(actor_table[a].facing, 1, 8) : 1; }

// Figures that each show their own facing until the first one's animation ends; after 150
// frames the listed figures (all, or the first alone) leave their loop.
void play_facing_figures(const int* figures, int count, bool release_all) {
  // figures[0] is read on each pass below, so an empty list must leave here.
  if (count <= 0) return;
  int frames = 0;
  for (;;) {
    restore_backdrop();
    pump_messages();
    // First true on pass 151, then on each later pass. Releasing the first figure alone is enough
    // to end the loop, since its end is the only one tested.
    if (++frames > FIGURE_LOOP_FRAMES)
      for (int i = 0; i < (release_all ? count : 1); ++i) actor_table[figures[i]].state = 255;
    bool first_ended = false;
    // Read before anything is advanced, so that all figures of one pass follow the same answer
    // even if advancing changes the first.
    const bool first_shown = actor_table[figures[0]].hidden == 0;
    for (int i = 0; i < count; ++i) {
      const int f = figures[i];
      const int image = advance_actor_animation(f, actor_table[f].facing);
      // Only the first figure's end matters; the others are cut off wherever their animation
      // stands.
      if (i == 0 && figure_ended(f)) {
        first_ended = true;
        break;
      }
      // Kind 27 draws all its figures while the first is shown; the others draw their own.
      if (release_all ? actor_table[f].hidden == 0 : first_shown) draw_figure(f, image);
      count_playing(f);
    }
    if (first_ended) break;
    end_backdrop_frame();
  }
}

// The end of the kinds whose figures face their own way: the set's sound, the figures shown
// over the frozen view until the first one is done, then the common ending.
void show_facing_figures(const EffectCall& call, uint16_t first, const int* figures, int count,
                         bool release_all) {
  // The sound must be loaded first, as one sound goes to slot 3, the slot played next.
  load_set_sound(call.effect_kind(), 1);
  play_once(3);
  for (int i = 0; i < count; ++i) reveal_figure(figures[i]);
  snapshot_screen();
  restore_backdrop();
  play_facing_figures(figures, count, release_all);
  finish_kind(call, first);
}

// The repeated figures of kinds 18, 19 and 20: group g (0 .. groups - 1) of `per_group` figures
// is shown and set playing from 13 g frames on; the kind ends with its last figure.
void play_released_groups(const int* figures, int count, int per_group) {
  // Guards both the division by per_group and the read of figures[count - 1] that ends the loop.
  if (count <= 0 || per_group <= 0) return;
  // Rounds up, because a full actor table can leave the last group short: 10 figures in groups of
  // 4 give 13 / 4 = 3 groups, the last of 2.
  const int groups = (count + per_group - 1) / per_group;
  int released = 1;
  int counter = 0;
  const auto reveal_group = [&](int g) {
    for (int i = g * per_group; i < std::min(count, (g + 1) * per_group); ++i) reveal_figure(figures[i]);
  };
  reveal_group(0);
  for (;;) {
    restore_backdrop();
    pump_messages();
    // Group 0 is already out. The counter reaches 13 on pass 13, which brings group 1, and on pass
    // 26 group 2. The newest group is revealed again on each pass until the last one is out, after
    // which this block is skipped.
    if (released < groups) {
      if (++counter >= WAVE_FRAMES) {
        counter = 0;
        ++released;
      }
      reveal_group(released - 1);
    }
    for (int i = 0; i < count; ++i) {
      const int f = figures[i];
      // Figures not yet released pass through here too; the hidden test keeps them off the screen,
      // and count_playing leaves their counter alone until they play.
      const int image = advance_held_figure(f, 1);
      if (actor_table[f].hidden == 0 && !figure_ended(f)) draw_figure(f, image);
      count_playing(f);
    }
    // The last figure belongs to the last group released, so the loop waits for it alone.
    if (figure_ended(figures[count - 1])) break;
    end_backdrop_frame();
  }
}

}  // namespace

// One figure is laid over the frozen view. If it can't be made, the sound still plays and the kind
// still finishes.
void play_view_picture(const EffectCall& call) {
  const uint16_t first = actor_count;
  const int e = call.effect_kind();
  const bool translucent = choreography_of(call) == 10;
  hold_caster(call);
  list_visible_foes(call);
  // The camera's own map position is the view's corner: with camera_x at 320 the drawing computes
  // 320 - 320 = 0, and only the draw offset shifts the picture from there.
  const int figure = create_pixel_figure(call, e, camera_x, camera_y, 3);
  snapshot_screen();
  restore_backdrop();
  load_set_sound(e, 1);
  play_once(3);
  if (figure >= 0) {
    reveal_figure(figure);
    for (;;) {
      restore_backdrop();
      pump_messages();
      const int image = advance_held_figure(figure, 1);
      // Tested between advancing and drawing, so a finished figure is not drawn once more.
      if (figure_ended(figure)) break;
      if (actor_table[figure].hidden == 0) {
        if (translucent) {
          // draw_figure has no translucent form, so its placement (map place less camera plus draw
          // offset) is repeated here.
          const ActorRecord& a = actor_table[figure];
          const SpriteKindRecord& live = actor_sprite_table[figure];
          blit_image_translucent(a.x - camera_x + live.draw_offset_x, a.y - camera_y + live.draw_offset_y,
                                 image);
        } else {
          draw_figure(figure, image);
        }
      }
      count_playing(figure);
      end_backdrop_frame();
    }
  }
  finish_kind(call, first);
}

// Works on the live map instead of a snapshot: each pass copies the bare map, draws the figure on
// it and then lets the units be drawn on top. Drawing the figure after the sprite list would put
// it over them.
void play_caster_underlay(const EffectCall& call) {
  const uint16_t first = actor_count;
  const int e = call.effect_kind();
  hold_caster(call);
  list_ring_foes(call);
  const int figure = create_pixel_figure(call, e, actor_x(call.caster), actor_y(call.caster), 3);
  load_set_sound(e, 1);
  play_once(3);
  if (figure >= 0) {
    reveal_figure(figure);
    for (;;) {
      copy_map_window();
      pump_messages();
      const int image = advance_held_figure(figure, 1);
      if (figure_ended(figure)) break;
      if (actor_table[figure].hidden == 0) draw_figure(figure, image);
      count_playing(figure);
      // The units stand over the effect: every actor but the figure, drawn after it.
      actor_count = static_cast<uint16_t>(actor_count - 1);
      queue_actors();
      // Leaving out the last slot works only because the figure was the last actor appended. The
      // count has to be back before the next pass and before finish_kind.
      actor_count = static_cast<uint16_t>(actor_count + 1);
      draw_sprite_list();
      end_backdrop_frame();
    }
  }
  finish_kind(call, first);
}

void play_five_pictures(const EffectCall& call) {
  const uint16_t first = actor_count;
  const int e = call.effect_kind();
  hold_caster(call);
  list_visible_foes(call);
  std::array<int, 5> figures{};
  int count = 0;
  for (const auto& point : five_points) {
    const int f = create_pixel_figure(call, e, camera_x + point[0], camera_y + point[1], 3);
    // A full table ends the row early; the pictures already made still play.
    if (f < 0) break;
    actor_table[f].cell_x = actor_table[f].cell_y = 0;
    reveal_figure(f);
    figures[static_cast<size_t>(count++)] = f;
  }
  load_set_sound(e, 1);
  snapshot_screen();
  restore_backdrop();
  play_sound_effect(3, PLAY_LOOPING);
  std::array<int, 5> loops{};
  // The first picture alone decides the end. The count is tested first because figures starts
  // zeroed, and with no picture made figures[0] would point at actor 0.
  while (count > 0 && actor_sprite_table[figures[0]].anim_state == 1) {
    pump_messages();
    restore_backdrop();
    for (int i = 0; i < count; ++i) {
      const int f = figures[static_cast<size_t>(i)];
      ActorRecord& a = actor_table[f];
      const SpriteKindRecord& live = actor_sprite_table[f];
      // Both values are kept from before the advance, since a restart shows only in the
      // comparison: position 4 before and 0 after means the loop went round.
      const uint16_t position_before = live.anim_position;
      const int16_t counter_before = a.anim_counter;
      const int image = advance_actor_animation(f, 1);
      // Drawn without the set's draw offsets, unlike draw_figure, so five_points places the image
      // itself.
      blit_image_clipped(a.x - camera_x, a.y - camera_y, image);
      // The loop has just started again. A one-frame loop never leaves position 0, so its
      // counter going back counts too, or it would never end.
      const bool restarted = live.anim_phase == 1 && live.anim_position == 0 &&
                             (position_before != 0 || a.anim_counter < counter_before);
      // Each picture keeps its own tally, and the fourth restart counted puts its state to 255,
      // which releases it from the loop phase.
      if (restarted && ++loops[static_cast<size_t>(i)] >= 4) a.state = 255;
      count_playing(f);
    }
    end_backdrop_frame();
  }
  play_once(3);
  finish_kind(call, first);
}

// Kinds 14 and 25 differ only in where the figure stands; the target list is used as it was found.
void play_single_figure(const EffectCall& call) {
  const uint16_t first = actor_count;
  const int e = call.effect_kind();
  hold_caster(call);
  turn_caster_to_targets(call.caster);
  int x = actor_x(call.target);
  int y = actor_y(call.target);
  if (choreography_of(call) == 25) {
    // Read after the caster has turned, so the figure lands on the side the targets are on. Facing
    // 5, for example, adds 24 to x and 12 to y.
    const int facing = facing_of(call.caster);
    x = actor_x(call.caster) + step_offset_x[facing];
    y = actor_y(call.caster) + step_offset_y[facing];
  }
  const int figure = create_pixel_figure(call, e, x, y, 3);
  // A figure that could not be made is passed as a count of 0: the animation loop returns at once
  // and the kind still finishes.
  show_facing_figures(call, first, &figure, figure >= 0 ? 1 : 0, true);
}

// Draws the set's images straight to the screen in two flights, right to left and then left to
// right, without touching the actor table.
void play_flying_picture(const EffectCall& call) {
  const int e = call.effect_kind();
  collect_visible_units_of_side(call.caster, caster_side_flag(call.caster));
  // e indexes the sprite tables below, so a kind beyond them stops here, with the foes already
  // listed.
  if (e >= SPRITE_KIND_MAX) return;
  const SpriteKindRecord& kind = sprite_kind_table[e];
  const int base = first_sprite_slot[e];
  // The two image counts split the set: the first flight uses images 0 to phase0 - 1 and the
  // return flight starts right after them. With phase0 = 8 the return shows base + 8 onward.
  const int phase0 = kind.animation[0];
  const int phase2 = kind.animation[60];
  const int w = image_slot(base).width;
  snapshot_screen();
  load_set_sound(e, 3);
  restore_backdrop();
  int flash_slot = 0;
  const auto flash_and_fade = [&] {
    // One drawn value out of the range sets off a flash and a sound. Successive flashes go through
    // slots 3, 4 and 5 in turn, which is why three slots were loaded.
    if (effect_random(30) == 5) {
      flash_palette(36, 12, 12);
      play_once(3 + flash_slot);
      flash_slot = (flash_slot + 1) % 3;
    }
    // Runs on each frame, flash or not, so that an earlier flash keeps dying away.
    fade_palette_flash();
  };
  int x = 640;
  int y = kind.draw_offset_y + 100;
  int f = 0;
  // x starts at 640 and drops by 5 until the image width is passed: a width of 200 takes 840 / 5 =
  // 168 frames. The image is drawn 100 pixels left of x.
  for (int frame = 1; x > -w; ++frame) {
    restore_backdrop();
    flash_and_fade();
    blit_image_clipped(x - 100, y, base + f);
    x -= 5;
    if (frame % 3 == 0 && ++f >= phase0) f = 0;
    pump_messages();
    end_backdrop_frame();
  }
  // The return runs 200 pixels lower. x isn't reset, so it starts from beyond the left edge, where
  // the first flight left it.
  y = kind.draw_offset_y + 300;
  f = 0;
  for (int frame = 1; x < 640; ++frame) {
    restore_backdrop();
    flash_and_fade();
    blit_image_clipped(x, y, base + phase0 + f);
    x += 5;
    if (frame % 3 == 0 && ++f >= phase2) f = 0;
    pump_messages();
    end_backdrop_frame();
  }
  // The last flash may still be fading when the picture leaves, so the palette is set back to the
  // player's brightness.
  apply_brightness();
}

// All ten figures share one place and differ only in when they are released; the tenth comes out
// on pass 9 x 13 = 117.
void play_ten_on_target(const EffectCall& call) {
  const uint16_t first = actor_count;
  const int e = call.effect_kind();
  hold_caster(call);
  list_ring_foes(call);
  std::array<int, 10> figures{};
  int count = 0;
  for (int i = 0; i < 10; ++i) {
    const int f = create_pixel_figure(call, e, actor_x(call.target), actor_y(call.target), 2);
    if (f < 0) break;
    figures[static_cast<size_t>(count++)] = f;
  }
  load_set_sound(e, 1);
  play_once(3);
  snapshot_screen();
  restore_backdrop();
  play_released_groups(figures.data(), count, 1);
  finish_kind(call, first);
}

void play_ten_waves(const EffectCall& call) {
  const uint16_t first = actor_count;
  const int e = call.effect_kind();
  hold_caster(call);
  turn_caster_to_targets(call.caster);
  // Keeps the wave loops inside figures, which has room for ten full target lists.
  const int listed = std::min<int>(target_count, TARGET_LIST_CAPACITY);
  std::array<int, 10 * TARGET_LIST_CAPACITY> figures{};
  int count = 0;
  bool full = false;
  for (int wave = 0; wave < 10 && !full; ++wave)
    for (int t = 0; t < listed; ++t) {
      const uint16_t target = target_list[t];
      const int f = create_pixel_figure(call, e, actor_x(target), actor_y(target), 2);
      // Leaves both loops, so no later wave is begun. The wave under way stays short, and
      // play_released_groups allows for that.
      if (f < 0) {
        full = true;
        break;
      }
      figures[static_cast<size_t>(count++)] = f;
    }
  load_set_sound(e, 1);
  play_once(3);
  snapshot_screen();
  restore_backdrop();
  // Figures were stored wave by wave, so one group is one wave: with 3 targets, wave 2 is entries
  // 6 to 8. With no targets both numbers are 0 and the call returns at once.
  play_released_groups(figures.data(), count, listed);
  finish_kind(call, first);
}

void play_fanned_figures(const EffectCall& call) {
  const uint16_t first = actor_count;
  const int e = call.effect_kind();
  hold_caster(call);
  turn_caster_to_targets(call.caster);
  std::array<int, 3> figures{};
  int count = 0;
  if (call.caster < ACTOR_COUNT_MAX) {
    const ActorRecord& c = actor_table[call.caster];
    // Without a valid target the caster's own cell stands in; both signs are then 0 and the three
    // cells coincide.
    const int tx = call.target < ACTOR_COUNT_MAX ? actor_table[call.target].cell_x : c.cell_x;
    const int ty = call.target < ACTOR_COUNT_MAX ? actor_table[call.target].cell_y : c.cell_y;
    const int dx = sign_of(tx - c.cell_x);
    const int dy = sign_of(ty - c.cell_y);
    const int facing = facing_of(call.caster);
    // The sign pair is swapped to get the side cells. With the caster on (10, 10) and the target
    // on (13, 10), dx is 1 and dy 0, giving (10, 10), (10, 11) and (10, 9); the facing offset then
    // moves each one step forward.
    const int cells[3][2] = {
        {c.cell_x, c.cell_y}, {c.cell_x + dy, c.cell_y + dx}, {c.cell_x - dy, c.cell_y - dx}};
    for (const auto& cell : cells) {
      // A cell off the grid has no anchor: no figure there.
      if (!is_on_grid(cell[0], cell[1])) continue;
      const CellPosition& p = cell_positions[cell_index(cell[0], cell[1])];
      const int f = create_pixel_figure(call, e, p.x + step_offset_x[facing], p.y + step_offset_y[facing], 3);
      // A full table ends the fan, whereas a cell off the grid skips only its own figure.
      if (f < 0) break;
      figures[static_cast<size_t>(count++)] = f;
    }
  }
  show_facing_figures(call, first, figures.data(), count, true);
}

void play_eight_around(const EffectCall& call) {
  const uint16_t first = actor_count;
  const int e = call.effect_kind();
  hold_caster(call);
  collect_ray_targets(call.caster, caster_side_flag(call.caster), 5);
  turn_caster_to_targets(call.caster);
  std::array<int, 8> figures{};
  int count = 0;
  for (int d = 1; d <= 8; ++d) {
    const int f = create_pixel_figure(call, e, actor_x(call.caster) + step_offset_x[d],
                                      actor_y(call.caster) + step_offset_y[d], 3);
    if (f < 0) break;
    // Set after creation, which gives its own facing. play_facing_figures hands this value to the
    // animation, so each figure shows the direction it stands in.
    actor_table[f].facing = static_cast<int16_t>(d);
    figures[static_cast<size_t>(count++)] = f;
  }
  show_facing_figures(call, first, figures.data(), count, false);
}

void play_screen_picture_twice(const EffectCall& call) {
  const uint16_t first = actor_count;
  const int e = call.effect_kind();
  hold_caster(call);
  list_visible_foes(call);
  const int figure = create_pixel_figure(call, e, 0, 0, 3);
  snapshot_screen();
  restore_backdrop();
  load_set_sound(e, 1);
  play_sound_effect(3, PLAY_LOOPING);
  for (int pass = 0; pass < 2 && figure >= 0; ++pass) {
    ActorRecord& a = actor_table[figure];
    SpriteKindRecord& live = actor_sprite_table[figure];
    // The first pass leaves the figure ended, so phase, position, counter and state are all wound
    // back; otherwise the second pass would break off at once.
    live.anim_phase = 0;
    live.anim_position = 0;
    a.anim_counter = 0;
    a.state = 2;
    reveal_figure(figure);
    for (;;) {
      restore_backdrop();
      pump_messages();
      const int image = advance_held_figure(figure, 1);
      if (figure_ended(figure)) break;
      // The figure's place is used as a screen place, with neither camera nor draw offset, so (0,
      // 0) is the corner of the screen.
      if (a.hidden == 0) blit_image_clipped(a.x, a.y, image);
      count_playing(figure);
      end_backdrop_frame();
    }
  }
  // Slot 3 was started looping and nothing in the passes stops it.
  release_sounds_from(3);
  finish_kind(call, first);
}

// Three stages share the corners and the image index f: the drop, 180 frames of pounding, and the
// flight apart. The pictures are blitted directly, so no actor is made.
void play_four_pounders(const EffectCall& call) {
  const int e = call.effect_kind();
  collect_visible_units_of_side(call.caster, caster_side_flag(call.caster));
  if (e >= SPRITE_KIND_MAX) return;
  const SpriteKindRecord& kind = sprite_kind_table[e];
  const int base = first_sprite_slot[e];
  const int frames = kind.animation[0];
  const int w = image_slot(base).width;
  int f = 0;
  // Word 0 of the animation is the image count and the words after it are offsets from the set's
  // first image. The clamp keeps the index within 1 to 29.
  const auto image = [&] { return base + kind.animation[1 + std::clamp(f, 0, 28)]; };
  // f counts the frames of phase 0 round; true when it came back to the first.
  const auto advance = [&] {
    if (++f >= frames) f = 0;
    return f == 0;
  };
  snapshot_screen();
  int corners[4][2];
  for (int i = 0; i < 4; ++i) {
    corners[i][0] = actor_x(call.caster) - camera_x + pounder_corners[i][0];
    corners[i][1] = actor_y(call.caster) - camera_y + pounder_corners[i][1];
  }
  restore_backdrop();
  load_set_sound(e, 1);
  const auto draw_four = [&](int lift) {
    for (const auto& c : corners) blit_image_clipped(c[0], c[1] - lift, image());
  };

  // The pictures are drawn d pixels above their places: 400, 385 and so on down to 10, in 27
  // frames.
  int d = 400;
  while (d > 0) {
    restore_backdrop();
    draw_four(d);
    d -= 15;
    advance();
    pump_messages();
    end_backdrop_frame();
  }
  // d ends at -5 here, so subtracting it lowers the corners by 5 and the pounding starts where the
  // next step of the fall would have been.
  for (auto& c : corners) c[1] -= d;

  play_once(3);
  int jolt = 10;
  for (int frame = 1; frame <= 180; ++frame) {
    restore_backdrop_lowered(jolt);
    draw_four(0);
    jolt = 0;
    // advance runs only on each fifth frame. When it wraps to the first image, the sound plays and
    // the next frame's backdrop drops 10 rows; a set of 4 images pounds once in 20 frames.
    if (frame % 5 == 0 && advance()) {
      play_once(3);
      jolt = 10;
    }
    pump_messages();
    end_backdrop_frame();
  }

  flash_palette(36, 36, 36);
  play_once(3);
  static constexpr int apart[4][2] = {{-16, -8}, {16, -8}, {16, 8}, {-16, 8}};
  // Corners 0 and 3 leave on the left and 1 and 2 on the right; the loop goes on until all four
  // are out of sight.
  for (int frame = 1;
       corners[0][0] >= -w || corners[3][0] >= -w || corners[1][0] < 641 || corners[2][0] < 641; ++frame) {
    // Frame 180 of the pounding may have set a jolt that was not shown yet, so the first frame
    // here uses it up.
    restore_backdrop_lowered(frame == 1 ? jolt : 0);
    draw_four(0);
    for (int i = 0; i < 4; ++i) {
      corners[i][0] += apart[i][0];
      corners[i][1] += apart[i][1];
    }
    fade_palette_flash();
    if (frame % 4 == 0) advance();
    pump_messages();
    end_backdrop_frame();
  }
  apply_brightness();
}

// Moves the camera over the live map instead of a frozen view. With room on both sides a shake
// goes +48, -96 and +48 pixels and ends where it began.
void play_screen_shake(const EffectCall&) {
  for (int slot = 3; slot <= 5; ++slot) load_effect_sound(slot, SHAKE_SOUND);
  // The largest camera_x at which a view 640 pixels wide still lies on the map.
  const int right_edge = map_width - 640;
  const auto move = [](int steps, int by, auto allowed) {
    // The edge is tested before each step, so a move stops short instead of taking the view off
    // the map.
    for (int i = 0; i < steps && allowed(); ++i) {
      camera_x = static_cast<int16_t>(camera_x + by);
      run_map_frames(1);
    }
  };
  for (int shake = 0; shake < 5; ++shake) {
    play_once(3);
    move(3, 16, [&] { return camera_x + 16 <= right_edge; });
    play_once(4);
    move(6, -16, [] { return camera_x - 16 >= 0; });
    play_once(5);
    move(3, 16, [&] { return camera_x + 16 <= right_edge; });
  }
}
