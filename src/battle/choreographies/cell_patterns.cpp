/*
 * Plays battle effects as patterns of temporary figures on map cells: shots, rays, rings, beams
 * and random bursts. A pattern notes actor_count in first, appends its figures from there, runs
 * frames until it is over and sets actor_count back to first, which drops them (play_ray hands
 * first to finish_kind instead). Figures lie one after another in actor_table, so the order of
 * creation often decides the order of showing. Where an OccupantRule is used, it is filled while
 * the figures are laid, before run_turns.
 */
#include "battle/choreographies/cell_patterns.h"

#include <array>
#include <cstring>

#include "battle/battle_state.h"
#include "battle/character_rules.h"
#include "battle/commands/player_commands.h"
#include "battle/effects/effect_steps.h"
#include "battle/map_view/range_shapes.h"
#include "battle/move_phase.h"
#include "battle/sprite_kinds.h"
#include "devices/sound_bank.h"
#include "devices/window_messages.h"
#include "engine/actor.h"
#include "engine/bitmap_text.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"

namespace {

constexpr int sign(int v) { return (v > 0) - (v < 0); }

struct Step {
  int dx, dy;
};

// The signs of the target's cell minus the caster's.
Step towards_target(const EffectCall& call) {
  const ActorRecord& c = actor_table[call.caster];
  const ActorRecord& t = actor_table[call.target];
  // Only the direction survives, not the distance: caster (2, 5) and target (6, 3) give (1, -1). A
  // ray along this step misses a target that is neither in line nor on a diagonal.
  return {sign(t.cell_x - c.cell_x), sign(t.cell_y - c.cell_y)};
}

// The anchor of a figure's cell; its pixel position when the cell lies off the grid.
CellPosition anchor_of(int actor) {
  const ActorRecord& a = actor_table[actor];
  if (is_on_grid(a.cell_x, a.cell_y)) return cell_positions[cell_index(a.cell_x, a.cell_y)];
  return {a.x, a.y};
}

void move_figure_to(int figure, const LineWalk& walk) {
  int16_t x = 0, y = 0;
  if (walk.point(&x, &y)) {
    actor_table[figure].x = x;
    actor_table[figure].y = y;
  }
}

// The target's hit reaction (the kind loaded after the effect set), with its sound when wanted.
void play_hit_reaction(const EffectCall& call, int sound_slot, bool party_side_only) {
  const int reaction = usable_kind(call.effect_kind() + 1);
  if (reaction < 0) return;
  start_actor_animation(call.target, reaction);
  // This test stands after the animation start, so with party_side_only an enemy target still
  // shows its reaction and only the sound is dropped.
  if (party_side_only && battle_status_table[call.target].side == SIDE_ENEMY) return;
  const uint16_t sound = live_sound(call.target);
  if (sound == NO_EFFECT_SOUND) return;
  load_sound_into(sound_slot, sound);
  play_sound_effect(sound_slot, 0);
}

void play_sweep(uint16_t first, int frames_per_position, int limit, bool extra_position) {
  const int count = actor_count - first;
  const SweepPlan plan{count + (extra_position ? 1 : 0), frames_per_position, SWEEP_HOLD_FRAMES, limit};
  run_sweep(
      plan,
      [&](int position, int hiding) {
        if (position >= count) return;
        const int f = first + position;
        // Blocked cells keep their position in the sweep and are passed over here, so they do not
        // change its rhythm.
        if (actor_table[f].facing == NEVER_SHOWN) return;
        actor_table[f].hidden = static_cast<int16_t>(hiding);
        actor_sprite_table[f].anim_state = 1;
      },
      draw_effect_frame);
}

// The three lanes of a beam around its centre cell: (dy, dx), (0, 0), (-dy, -dx).
std::array<Step, 3> lanes_of(Step d) { return {{{d.dy, d.dx}, {0, 0}, {-d.dy, -d.dx}}}; }

constexpr int BEAM_ROWS = 5;

// The figures of a beam, row by row, lane by lane (-1 where the table was full).
struct BeamFigures {
  int slot[BEAM_ROWS][3];
  int rows = 0;
};

// Lays a beam of `kind` figures along d from the caster: a lane blocked once stays blocked; open
// lanes get param `open`, blocked ones NEVER_SHOWN; rule (when given) lists the open lanes'
// occupants.
BeamFigures lay_beam(const EffectCall& call, int kind, int anim_state, int16_t open, OccupantRule* rule) {
  BeamFigures beam{};
  const Step d = towards_target(call);
  // For a straight step such as (1, 0) the lanes lie at (0, 1), (0, 0) and (0, -1) from the centre
  // cell.
  const std::array<Step, 3> lanes = lanes_of(d);
  bool blocked[3] = {false, false, false};
  int cx = actor_table[call.caster].cell_x;
  int cy = actor_table[call.caster].cell_y;
  for (int row = 0; row < BEAM_ROWS; ++row) {
    cx += d.dx;
    cy += d.dy;
    for (int l = 0; l < 3; ++l) {
      const int x = cx + lanes[l].dx;
      const int y = cy + lanes[l].dy;
      if (is_effect_cell_blocked(x, y)) blocked[l] = true;
      const int n = add_figure_on_cell(call, kind, x, y, 6, 1, anim_state);
      beam.slot[row][l] = n;
      if (n < 0) continue;
      // A blocked lane's figure still takes a slot, so callers must test param before showing it.
      actor_table[n].param = blocked[l] ? NEVER_SHOWN : open;
      if (!blocked[l] && rule != nullptr) list_occupant(*rule, x, y);
    }
    beam.rows = row + 1;
  }
  return beam;
}

}  // namespace

// The flight loop ends when the figure's anim_state leaves 1, and nothing in its body writes that
// field: state becomes 255 once the walk runs out, and run_map_frames has to do the rest. Without
// a free slot there is no flight and no shot sound, but the caster is set animating again and a
// hit still gets its reaction.
void play_projectile(const EffectCall& call) {
  const uint16_t first = actor_count;
  const int effect = call.effect_kind();
  const ActorRecord& c = actor_table[call.caster];
  const int n = add_figure_on_cell(call, effect, c.cell_x, c.cell_y, 5, 0, 1);
  target_list[0] = call.target;
  target_count = 1;
  const CellPosition from = anchor_of(call.target);
  const CellPosition to = anchor_of(call.caster);
  LineWalk walk = start_line_walk(from.x, from.y, to.x, to.y, 8, 28);
  hold_caster(call);
  load_sound_into(EFFECT_SOUND_SLOT, kind_sound(effect));
  if (n >= 0) {
    bool arrived = false;
    while (actor_sprite_table[n].anim_state == 1) {
      run_map_frames(1);
      if (walk.left < 1) {
        // This branch repeats on each frame until the animation ends, so arrived limits the sound
        // to one play.
        if (!arrived) play_sound_effect(EFFECT_SOUND_SLOT, 0);
        arrived = true;
        actor_table[n].state = 255;
      } else {
        move_figure_to(n, walk);
        walk.advance();
      }
    }
    hide_figure(n);
  }
  actor_sprite_table[call.caster].anim_state = 1;
  actor_count = first;
  if (call.command == 0 && last_damage > 0) play_hit_reaction(call, EFFECT_SOUND_SLOT + 1, true);
  run_map_frames(12);
}

// Lays rings 3, 2 and 1 in that order, so the sweep works from the outside inwards, one position
// per frame. Blocked cells get a figure too, marked in facing because that is the field play_sweep
// tests.
void play_square_rings(const EffectCall& call) {
  const uint16_t first = actor_count;
  const int effect = call.effect_kind();
  hold_caster(call);
  target_count = 0;
  find_targets_in_rings(call.caster, static_cast<uint16_t>(caster_side_flag(call.caster) | 0x8000), 0, 3);
  turn_caster_to_targets(call.caster);
  const ActorRecord& c = actor_table[call.caster];
  for (int r = 3; r >= 1; --r)
    walk_ring(c.cell_x, c.cell_y, r, [&](int x, int y) {
      const int n = add_figure_on_cell(call, effect, x, y, 4, 1, 0);
      if (n >= 0 && is_effect_cell_blocked(x, y)) actor_table[n].facing = NEVER_SHOWN;
    });
  load_sound_into(EFFECT_SOUND_SLOT, kind_sound(effect));
  play_sound_effect(EFFECT_SOUND_SLOT, PLAY_LOOPING);
  play_sweep(first, 1, 0, true);
  run_map_frames(1);
  release_caster_and_target(call);
  actor_count = first;
}

// Shows up to five cells in a line from the caster, ending before the first blocked one. If the
// very first is blocked, count is 0 and the sweep is left with its one empty position.
void play_ray(const EffectCall& call) {
  const uint16_t first = actor_count;
  const int effect = call.effect_kind();
  hold_caster(call);
  ActorRecord& c = actor_table[call.caster];
  const bool large = actor_large[call.caster] != 0;
  const int16_t saved_x = c.cell_x, saved_y = c.cell_y;
  // This can change the caster's cell, so the direction and the start cell must be read after it,
  // and the saved cell has to be put back at the end.
  if (large) align_attacker_to_target(call.caster, call.target);
  const Step d = towards_target(call);
  OccupantRule rule{};
  start_occupant_rule(rule, call.caster);
  int x = c.cell_x, y = c.cell_y;
  for (int step = 0; step < 5; ++step) {
    x += d.dx;
    y += d.dy;
    if (is_effect_cell_blocked(x, y)) break;
    if (add_figure_on_cell(call, effect, x, y, 4, 1, 1) >= 0) list_occupant(rule, x, y);
  }
  run_turns();
  load_sound_into(EFFECT_SOUND_SLOT, kind_sound(effect));
  play_sound_effect(EFFECT_SOUND_SLOT, PLAY_LOOPING);
  const int count = actor_count - first;
  run_sweep(
      SweepPlan{count + 1, 2, SWEEP_HOLD_FRAMES, 0},
      [&](int position, int hiding) {
        if (position >= count) return;
        actor_table[first + position].hidden = static_cast<int16_t>(hiding);
        actor_table[first + position].state = 2;
      },
      draw_effect_frame);
  if (large) {
    c.cell_x = saved_x;
    c.cell_y = saved_y;
    std::memset(occupancy_grid, 0, sizeof occupancy_grid);
  }
  finish_kind(call, first);
}

// Figures are stored eight to a ring, so first + ring + j lies on ray j; blocked cells must keep
// their slots or this sum would go wrong. The variable ring is an offset that grows by 8. With all
// 40 figures, five steps show them, hold then climbs to 31, and five more steps with hiding at 1
// hide them, provided CASTER_BURST_FRAMES is above 31.
void play_eight_rays(const EffectCall& call) {
  const uint16_t first = actor_count;
  const int effect = call.effect_kind();
  hold_caster(call);
  bool blocked[8] = {};
  const int cx = actor_table[call.caster].cell_x;
  const int cy = actor_table[call.caster].cell_y;
  // The corners and the middles of ring r, in the order of the ring walk.
  constexpr Step ring_cells[8] = {{1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}};
  for (int r = 1; r <= 5; ++r)
    for (int d = 0; d < 8; ++d) {
      const int x = cx + ring_cells[d].dx * r;
      const int y = cy + ring_cells[d].dy * r;
      if (is_effect_cell_blocked(x, y)) blocked[d] = true;
      const int n = add_figure_on_cell(call, effect, x, y, 3, 1, 1);
      if (n >= 0) actor_table[n].param = blocked[d] ? NEVER_SHOWN : 1;
    }
  turn_caster_to_targets(call.caster);
  load_sound_into(EFFECT_SOUND_SLOT, kind_sound(effect));
  play_sound_effect(EFFECT_SOUND_SLOT, PLAY_LOOPING);
  const int count = actor_count - first;
  int hold = 0;
  int hiding = 0;
  int ring = 0;
  while (hold < CASTER_BURST_FRAMES) {
    // A ring cut short by a full table is passed over whole, which keeps the index within the
    // figures laid here.
    if (ring + 8 <= count)
      for (int j = 0; j < 8; ++j)
        if (actor_table[first + ring + j].param == 1)
          actor_table[first + ring + j].hidden = static_cast<int16_t>(hiding);
    run_map_frames(2);
    ring += 8;
    if (ring >= count) {
      if (hiding != 0) break;
      if (++hold > 30) {
        hiding = 1;
        ring = 0;
      }
    }
  }
  release_caster_and_target(call);
  actor_count = first;
}

// The slots come back by row and lane, so the sweep can show the three cells of a row together.
// Open lanes carry param 1, and testing for it leaves out the blocked ones.
void play_three_lane_beam(const EffectCall& call) {
  const uint16_t first = actor_count;
  const int effect = call.effect_kind();
  hold_caster(call);
  OccupantRule rule{};
  start_occupant_rule(rule, call.caster);
  const BeamFigures beam = lay_beam(call, effect, 1, 1, &rule);
  run_turns();
  load_sound_into(EFFECT_SOUND_SLOT, kind_sound(effect));
  play_sound_effect(EFFECT_SOUND_SLOT, PLAY_LOOPING);
  run_sweep(
      SweepPlan{beam.rows, 2, SWEEP_HOLD_FRAMES, CASTER_BURST_FRAMES},
      [&](int row, int hiding) {
        for (int l = 0; l < 3; ++l) {
          const int f = beam.slot[row][l];
          if (f >= 0 && actor_table[f].param == 1) actor_table[f].hidden = static_cast<int16_t>(hiding);
        }
      },
      draw_effect_frame);
  release_caster_and_target(call);
  actor_count = first;
  run_map_frames(1);
}

// Keeps bursts going on random open cells for CASTER_BURST_FRAMES frames. A figure goes from idle
// (anim_state 0, hidden) to playing (1) to done (255), and is then rewound and hidden so that it
// can be picked again. The first figure laid starts at frame 0; after that, one idle figure, if
// there is one, starts on each third frame.
void play_caster_bursts(const EffectCall& call) {
  const uint16_t first = actor_count;
  const int effect = call.effect_kind();
  hold_caster(call);
  target_count = 0;
  find_targets_in_rings(call.caster, static_cast<uint16_t>(caster_side_flag(call.caster) | 0x8000), 0, 4);
  turn_caster_to_targets(call.caster);
  const int cx = actor_table[call.caster].cell_x;
  const int cy = actor_table[call.caster].cell_y;
  for (int r = 4; r >= 1; --r)
    walk_ring(cx, cy, r, [&](int x, int y) {
      if (!is_effect_cell_blocked(x, y)) add_figure_on_cell(call, effect, x, y, 2, 1, 0);
    });
  load_kind_sound(effect, 3);
  const int count = actor_count - first;
  uint8_t counted[ACTOR_COUNT_MAX] = {};
  SoundCycle sounds{3};
  int hits = 0;
  for (int frame = 0; frame < CASTER_BURST_FRAMES; ++frame) {
    int pick = -1;
    if (frame == 0 && count > 0) {
      pick = first;
    } else if (frame % 3 == 0) {
      int idle[ACTOR_COUNT_MAX];
      int idle_count = 0;
      for (int i = first; i < first + count; ++i)
        if (actor_sprite_table[i].anim_state == 0) idle[idle_count++] = i;
      if (idle_count > 0) pick = idle[effect_random(idle_count)];
    }
    draw_effect_frame();
    if (pick >= 0 && actor_sprite_table[pick].anim_state == 0) reveal_figure(pick);
    bool frame_hit = false;
    for (int i = first; i < first + count; ++i) {
      SpriteKindRecord& live = actor_sprite_table[i];
      const bool at_action =
          live.anim_state == 1 && live.anim_position == static_cast<uint16_t>(live.action_frame);
      // Through counted, a figure that stays on its action frame for several frames counts once.
      // Only one hit is taken per frame; figures that reach theirs in the same frame are marked as
      // counted without adding to hits.
      if (at_action && counted[i] == 0 && !frame_hit) {
        frame_hit = true;
        // Sounds are played on hits 1, 16, 31 and so on.
        if (hits++ % 15 == 0) sounds.play();
      }
      counted[i] = at_action ? 1 : 0;
      let_go_after_one_pass(i);
      if (live.anim_state == 255) {
        live.anim_state = 0;
        rewind_figure(i);
        hide_figure(i);
      }
    }
  }
  // The loop stops by frame count, so bursts may still be playing; they have to finish before
  // their slots are given up.
  wait_for_effect_actors(first, actor_count);
  std::memset(occupancy_grid, 0, sizeof occupancy_grid);
  actor_count = first;
  run_map_frames(1);
  release_caster_and_target(call);
}

// The bolt flies to the end of its line, up to seven steps away, and takes the target's position
// only when the walk is over. It then sets anim_state to 255 itself, so the loop ends without
// waiting for the rest of the animation.
void play_slow_bolt(const EffectCall& call) {
  const uint16_t first = actor_count;
  const int effect = call.effect_kind();
  hold_caster(call);
  const Step d = towards_target(call);
  int x = actor_table[call.caster].cell_x;
  int y = actor_table[call.caster].cell_y;
  // The last cell on the grid stands for an end that runs off it.
  int end_x = x, end_y = y;
  // The cell is tested before the step, so the line ends on the blocking cell itself if that is on
  // the grid. From x 2 with step (1, 0) and a block at x 5, end_x becomes 3, 4 and then 5.
  for (int steps = 0; steps < 7 && !is_effect_cell_blocked(x, y); ++steps) {
    x += d.dx;
    y += d.dy;
    if (is_on_grid(x, y)) {
      end_x = x;
      end_y = y;
    }
  }
  turn_caster_to_targets(call.caster);
  const ActorRecord& c = actor_table[call.caster];
  const int n = add_figure_on_cell(call, effect, c.cell_x, c.cell_y, 1, 0, 1);
  const CellPosition from = cell_positions[cell_index(end_x, end_y)];
  const CellPosition to = anchor_of(call.caster);
  LineWalk walk = start_line_walk(from.x, from.y, to.x, to.y, 3, 20);
  hold_caster(call);
  load_sound_into(EFFECT_SOUND_SLOT, kind_sound(effect));
  play_sound_effect(EFFECT_SOUND_SLOT, 0);
  if (n >= 0) {
    while (actor_sprite_table[n].anim_state == 1) {
      draw_effect_frame();
      if (walk.left < 1) {
        actor_table[n].state = 255;
        actor_sprite_table[n].anim_state = 255;
        actor_table[n].x = actor_table[call.target].x;
        actor_table[n].y = actor_table[call.target].y;
      } else {
        move_figure_to(n, walk);
        walk.advance();
      }
    }
    hide_figure(n);
  }
  release_caster_and_target(call);
  actor_count = first;
  run_map_frames(1);
}

// Both shots follow copies of one walk, with a revealed 14 frames into the loop. Until then its
// anim_state is 0, so it neither moves nor keeps the loop going: b must still be playing at that
// point for a to appear.
void play_two_projectiles(const EffectCall& call) {
  const uint16_t first = actor_count;
  const int effect = call.effect_kind();
  target_list[0] = call.target;
  target_count = 1;
  const ActorRecord& c = actor_table[call.caster];
  const int a = add_figure_on_cell(call, effect, c.cell_x, c.cell_y, 5, 0, 1);
  const int b = add_figure_on_cell(call, effect, c.cell_x, c.cell_y, 5, 0, 1);
  const CellPosition from = anchor_of(call.target);
  const CellPosition to = anchor_of(call.caster);
  LineWalk walks[2] = {start_line_walk(from.x, from.y, to.x, to.y, 8, 20), {}};
  walks[1] = walks[0];
  hold_caster(call);
  load_sound_into(EFFECT_SOUND_SLOT, kind_sound(effect));
  if (a >= 0) {
    hide_figure(a);
    actor_sprite_table[a].anim_state = 0;
  }
  const int figures[2] = {b, a};  // the second-created moves first
  bool arrived[2] = {false, false};
  int delay = 0;
  const auto playing = [](int f) { return f >= 0 && actor_sprite_table[f].anim_state == 1; };
  while (playing(a) || playing(b)) {
    run_map_frames(1);
    if (++delay == 14 && a >= 0) reveal_figure(a);
    for (int k = 0; k < 2; ++k) {
      const int f = figures[k];
      if (f < 0) continue;
      LineWalk& walk = walks[k];
      // A shot that has arrived is pinned to the target's position on each further frame, and its
      // own arrived flag gives it a single sound.
      if (walk.left < 1) {
        if (!arrived[k]) play_sound_effect(EFFECT_SOUND_SLOT, 0);
        arrived[k] = true;
        actor_table[f].state = 255;
        actor_table[f].x = actor_table[call.target].x;
        actor_table[f].y = actor_table[call.target].y;
      } else if (playing(f)) {
        move_figure_to(f, walk);
        walk.advance();
      }
    }
  }
  if (a >= 0) hide_figure(a);
  if (b >= 0) hide_figure(b);
  actor_sprite_table[call.caster].anim_state = 1;
  run_map_frames(1);
  actor_count = first;
  if (last_damage != 0 && call.command == 0 && battle_status_table[call.caster].side == SIDE_ENEMY)
    play_hit_reaction(call, EFFECT_SOUND_SLOT, false);
}

// Follows the path rule of play_ray, but the figures start idle and are released one by one. No
// figure is laid on or behind a blocked cell, so the last callback can accept them all.
void play_action_ray(const EffectCall& call) {
  const uint16_t first = actor_count;
  const int kind = call.base_kind;
  hold_caster(call);
  OccupantRule rule{};
  start_occupant_rule(rule, call.caster);
  const Step d = towards_target(call);
  int x = actor_table[call.caster].cell_x;
  int y = actor_table[call.caster].cell_y;
  for (int step = 0; step < 5; ++step) {
    x += d.dx;
    y += d.dy;
    if (is_effect_cell_blocked(x, y)) break;
    if (add_figure_on_cell(call, kind, x, y, 6, 1, 0) >= 0) list_occupant(rule, x, y);
  }
  run_turns();
  load_sound_into(EFFECT_SOUND_SLOT, ACTION_RAY_SOUND);
  play_sound_effect(EFFECT_SOUND_SLOT, 0);
  const int count = actor_count - first;
  run_release_loop(
      first, actor_count, 3,
      [&](int position) {
        if (position >= count) return false;
        const int f = first + position;
        if (actor_sprite_table[f].anim_state == 0) {
          reveal_figure(f);
          actor_table[f].state = 2;
        }
        return true;
      },
      [](int) { return true; });
  run_map_frames(1);
  release_caster_and_target(call);
  actor_count = first;
}

// Sends out four rays at once: each position of the release loop reveals the cells at the same
// distance on all four. A blocked cell shuts off the rest of its own ray only, and the figures
// there keep their slots.
void play_action_axes(const EffectCall& call) {
  const uint16_t first = actor_count;
  const int kind = call.base_kind;
  hold_caster(call);
  OccupantRule rule{};
  start_occupant_rule(rule, call.caster);
  constexpr Step rays[4] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
  constexpr int16_t facings[4] = {1, 3, 5, 7};
  int slots[4][5];
  const int cx = actor_table[call.caster].cell_x;
  const int cy = actor_table[call.caster].cell_y;
  for (int r = 0; r < 4; ++r) {
    bool blocked = false;
    for (int s = 0; s < 5; ++s) {
      const int x = cx + rays[r].dx * (s + 1);
      const int y = cy + rays[r].dy * (s + 1);
      if (is_effect_cell_blocked(x, y)) blocked = true;
      const int n = add_figure_on_cell(call, kind, x, y, 6, 1, 0);
      slots[r][s] = n;
      if (n < 0) continue;
      actor_table[n].facing = blocked ? NEVER_SHOWN : facings[r];
      if (!blocked) list_occupant(rule, x, y);
    }
  }
  run_turns();
  load_sound_into(EFFECT_SOUND_SLOT, ACTION_RAY_SOUND);
  play_sound_effect(EFFECT_SOUND_SLOT, 0);
  run_release_loop(
      first, actor_count, 3,
      [&](int position) {
        if (position >= 5) return false;
        for (int r = 0; r < 4; ++r) {
          const int f = slots[r][position];
          if (f < 0) continue;
          if (actor_table[f].facing == NEVER_SHOWN) {
            // A blocked figure is not revealed and would stay at anim_state 0. It gets 255, the
            // value play_caster_bursts also takes as finished, because the last callback does not
            // filter it out.
            actor_sprite_table[f].anim_state = 255;
          } else if (actor_sprite_table[f].anim_state == 0) {
            reveal_figure(f);
            actor_table[f].state = 2;
          }
        }
        return true;
      },
      [](int) { return true; });
  run_map_frames(1);
  release_caster_and_target(call);
  actor_count = first;
}

// Gives lay_beam no rule, so no occupants are listed here, and open lanes carry param 0 instead of
// 1. Blocked figures stay idle, so the last callback has to leave them out.
void play_action_beam(const EffectCall& call) {
  const uint16_t first = actor_count;
  const int kind = call.base_kind;
  hold_caster(call);
  const BeamFigures beam = lay_beam(call, kind, 0, 0, nullptr);
  run_turns();
  load_sound_into(EFFECT_SOUND_SLOT, ACTION_RAY_SOUND);
  play_sound_effect(EFFECT_SOUND_SLOT, 0);
  run_release_loop(
      first, actor_count, 3,
      [&](int row) {
        if (row >= beam.rows) return false;
        for (int l = 0; l < 3; ++l) {
          const int f = beam.slot[row][l];
          if (f >= 0 && actor_table[f].param != NEVER_SHOWN) reveal_figure(f);
        }
        return true;
      },
      [](int f) { return actor_table[f].param != NEVER_SHOWN; });
  release_caster_and_target(call);
  actor_count = first;
  release_sounds_from(EFFECT_SOUND_SLOT);
  run_map_frames(1);
}

// Finds which cell of a two-by-two attacker touches the target and makes it the attacker's cell.
// The four anchors are tested with three outer neighbours each, which covers the twelve
// surrounding cells once. With the attacker at (5, 5) and the target at (3, 5), the second anchor
// matches and the cell becomes (4, 5). The old cell is not kept, so a caller that needs it must
// save it first, as play_ray does.
void align_attacker_to_target(uint16_t attacker, uint16_t target) {
  ActorRecord& a = actor_table[attacker % ACTOR_COUNT_MAX];
  const int tx = actor_table[target % ACTOR_COUNT_MAX].cell_x;
  const int ty = actor_table[target % ACTOR_COUNT_MAX].cell_y;
  const int x = a.cell_x;
  const int y = a.cell_y;
  struct Anchor {
    int ax, ay;
    Step next[3];
  };
  const Anchor anchors[4] = {
      {x, y, {{1, 0}, {1, -1}, {0, -1}}},
      {x - 1, y, {{0, -1}, {-1, -1}, {-1, 0}}},
      {x - 1, y + 1, {{-1, 0}, {-1, 1}, {0, 1}}},
      {x, y + 1, {{0, 1}, {1, 1}, {1, 0}}},
  };
  for (const Anchor& anchor : anchors) {
    a.cell_x = static_cast<int16_t>(anchor.ax);
    a.cell_y = static_cast<int16_t>(anchor.ay);
    for (const Step& s : anchor.next)
      if (tx == anchor.ax + s.dx && ty == anchor.ay + s.dy) return;
  }
  // No neighbour matched, and the attacker is left on the last anchor, (x, y + 1).
  print_text(10, 10, 23, "Attacking failure !!!!");
  present_frame();
  wait_for_f1();
}
