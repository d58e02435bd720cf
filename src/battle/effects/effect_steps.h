#pragma once
// The steps every choreography shares: who the caster's foes are, the effect figures (created in
// slot actor_count up, never past the table's end), holding and releasing the caster, the common
// ending, the target rules, the effect sounds, the frozen backdrop, the line walk, the sweep of
// figures shown one after another and the release loop of figures that play once each.

#include <cstdint>

#include "battle/effects/effect_frame.h"

// Sound slots the effects load: 3 .. 7.
inline constexpr int EFFECT_SOUND_SLOT = 3;
inline constexpr int EFFECT_SOUND_SLOTS = 5;
// The sound word of a kind that has none.
inline constexpr uint16_t NO_EFFECT_SOUND = 0xFFFF;
// A figure's facing that keeps it from ever being shown; its param when its lane is blocked.
inline constexpr int16_t NEVER_SHOWN = 255;

// ---- sides and targets ----

// 1 when the caster's foes are the party side (an enemy caster, or a confused party caster),
// 0 when they are the enemies.
int caster_side_flag(uint16_t caster);
// True when a figure of this side is a foe for the side flag (side 3 never is).
bool is_foe_for(int side_flag, uint16_t side);
// The caster turns towards every figure of target_list, then the turns are played.
void turn_caster_to_targets(uint16_t caster);
// random (n) of the choreographies: the game's next number modulo n; 0 when n < 1.
int effect_random(int n);

// The occupant rule: for each cell a figure is put on, its occupant is listed once when it is a
// foe; the caster is queued to turn towards the last one listed. Starts with target_count 0.
struct OccupantRule {
  uint16_t caster;
  int side_flag;
  uint8_t seen[256];
};
void start_occupant_rule(OccupantRule& rule, uint16_t caster);
void list_occupant(OccupantRule& rule, int cell_x, int cell_y);

// ---- figures ----

// True for a cell the effects treat as blocked: off the 150 x 150 grid or blocked by the map.
bool is_effect_cell_blocked(int x, int y);
// The sprite kind a kind procedure may start, or -1 when the number lies past the kind table.
int usable_kind(int kind);
// Creates an effect figure of the kind in slot actor_count and raises actor_count: animation
// started, placed on the cell (place_actor_on_cell), the facing rule (1 for a one-direction kind,
// else the caster's), first_slot, the hold flag, the speed, hidden and anim_state as given.
// Returns the slot, or -1 (nothing created) when the table is full or the kind is unusable.
int add_figure_on_cell(const EffectCall& call, int kind, int cell_x, int cell_y, int speed, int hidden,
                       int anim_state);
// The same at map pixel (px, py), the cell fields on (cell_x, cell_y).
int add_figure_at(const EffectCall& call, int kind, int px, int py, int cell_x, int cell_y, int speed,
                  int hidden, int anim_state);
// The facing rule for a figure of the kind.
int16_t effect_facing(const EffectCall& call, int kind);
// Shown and playing.
void reveal_figure(int figure);
// The figure's animation from its start again (phase, position and counter 0).
void rewind_figure(int figure);
// Not drawn (the slot stays until actor_count is set back).
void hide_figure(int figure);
// True while some slot first .. end - 1 plays.
bool any_playing(uint16_t first, uint16_t end);

// A random entry of visible_cells that is not taken, marked taken; -1 (nothing marked) when the
// list is empty or every entry is taken.
int take_random_visible_cell();
// The entry is free again (nothing for an index off the list).
void free_visible_cell(int index);

// ---- the caster ----

// Freezes the caster on its action frame unless the effect code lets it run (bit 15).
void hold_caster(const EffectCall& call);
// The caster resumes; the target, when it is not the caster, stops on its standing image.
void release_caster_and_target(const EffectCall& call);
// release_caster_and_target, actor_count back to first, one map-view frame.
void finish_kind(const EffectCall& call, uint16_t first);
// run_frames in the effects' way: fixed camera, hovered figure found, count frames.
void run_map_frames(int count);

// ---- sounds ----

// The sound number of a kind's record or a live copy (its last animation word).
uint16_t kind_sound(int kind);
uint16_t live_sound(int figure);
// Frees the slot, then loads the sound unless it is NO_EFFECT_SOUND; 1 when it loaded.
int load_sound_into(int slot, uint16_t sound);
// The effect kind's sound into slots 3 .. 3 + count - 1.
void load_kind_sound(int kind, int count);
// Plays the slots 3, 4, ... in turn, count of them.
struct SoundCycle {
  int count;
  int next = 0;
  void play();
};

// ---- the frozen backdrop ----

// The last presented picture into screen_buffer.
void take_backdrop();
// screen_buffer back into the back buffer.
void restore_backdrop();
// The figure's next image over the backdrop at its map position less the camera plus its draw
// offsets; direction 1 unless given.
void blit_figure(int figure, int direction = 1);
// The function keys, then the present.
void end_backdrop_frame();

// ---- the line walk ----

// A projectile's walk along the line computed between two cell anchors, from 20 points off the
// caster's end toward the other one: index and step, and the distance left.
struct LineWalk {
  int index;
  int step;
  int left;
  // The current point; false when the index lies off the computed points.
  bool point(int16_t* x, int16_t* y) const;
  void advance();
};
// compute_line_cells (from, caster anchor) and a walk of s points a move starting 20 points off
// the caster's end; left = line_point_count - shorten.
LineWalk start_line_walk(int from_x, int from_y, int caster_x, int caster_y, int s, int shorten);

// ---- the sweep and the release loop ----

// Figures appear one position at a time (every `frames` frames), stay for `hold` frames, then
// disappear in the same order: show(position, hiding) sets the figures of one position for the
// pass, draw() draws one frame. The sweep ends after the hiding pass, or at the latest once the
// hold counter reaches `limit` (0: no limit).
struct SweepPlan {
  int positions;  // positions per pass
  int frames;     // frames per position
  int hold;       // hold frames before hiding
  int limit;      // the hold counter that ends the loop at the latest (0 none)
};
template <class Show, class Draw>
void run_sweep(const SweepPlan& plan, Show show, Draw draw) {
  int hold = 0;
  int hiding = 0;
  int position = 0;
  int tick = 0;
  for (;;) {
    if (plan.limit > 0 && hold >= plan.limit) return;
    if (position < plan.positions) {
      show(position, hiding);
      draw();
      if (++tick >= plan.frames) {
        tick = 0;
        ++position;
      }
      continue;
    }
    if (hiding != 0) return;
    if (++hold > plan.hold) {
      hiding = 1;
      position = 0;
      tick = 0;
    } else {
      draw();
    }
  }
}

// A figure held in its loop phase (state 2) is let go once it has shown the loop's last frame,
// so that a set whose loop phase is not empty still ends.
void let_go_after_one_pass(int figure);
// True once the figure's animation has ended (anim_state 255).
bool figure_ended(int figure);

// The release loop: release(position) starts the figures of one position and returns false once
// no position is left; then an effect frame; every ended figure is hidden; every `every` frames
// the next position. Returns when every figure first .. end - 1 that waited(figure) counts has
// ended; held figures are let go after one pass of their loop.
template <class Release, class Waited>
void run_release_loop(uint16_t first, uint16_t end, int every, Release release, Waited waited) {
  int position = 0;
  int tick = 0;
  bool all_released = false;
  for (;;) {
    if (!all_released) all_released = !release(position);
    draw_effect_frame();
    bool done = true;
    for (int i = first; i < end; ++i) {
      let_go_after_one_pass(i);
      if (figure_ended(i))
        hide_figure(i);
      else if (waited(i))
        done = false;
    }
    if (done && all_released) return;
    if (++tick >= every) {
      tick = 0;
      ++position;
    }
  }
}
