#pragma once
// The effect frame: one action's choreography played with temporary effect figures. The caster's
// action animation runs to its action frame; then the procedure of the effect code's kind
// (kind_table.h) creates its figures from slot actor_count up, plays them and sets actor_count
// back; then the caster finishes its animation.

#include <cstdint>

// The arguments of play_action_effect, handed to the procedure of the action's kind.
struct EffectCall {
  uint16_t set_count;    // animation sets the action loaded before its effect set
  uint16_t effect_code;  // bits 0..11 the choreography kind
  uint16_t command;      // 0 plain attack, 1 special, 2 magic
  uint16_t base_kind;    // the first sprite kind the action loaded
  uint16_t caster;
  uint16_t target;
  // The effect set's sprite kind.
  constexpr uint16_t effect_kind() const { return static_cast<uint16_t>(base_kind + set_count); }
};
// One choreography: plays the action and returns when it is over.
using KindProcedure = void (*)(const EffectCall& call);

// One cell of the view, for the kinds that scatter figures over it.
struct VisibleCell {
  int16_t x;
  int16_t y;
  uint8_t taken;  // 1 while a figure of the running kind stands on it
};

// A 640 x 480 view holds about 540 cell anchors, so the list never fills.
inline constexpr int VISIBLE_CELL_CAPACITY = 800;
extern VisibleCell visible_cells[VISIBLE_CELL_CAPACITY];
extern uint16_t visible_cell_count;

// Frames the map view runs once both animations have ended.
inline constexpr int EFFECT_TAIL_FRAMES = 6;

// Plays one action's choreography and returns when it is over. base_kind: the first sprite kind
// the action loaded; set_count: the animation sets loaded before the effect set (the effect set
// is kind base_kind + set_count); command 0 a plain attack, 1 special, 2 magic.
void play_action_effect(uint16_t set_count, uint16_t effect_code, uint16_t command, uint16_t base_kind,
                        uint16_t caster, uint16_t target);
// One frame of the battle map as the effects show it: the map window, the figures 1 ..
// actor_count - 1 that are not out of action (playing ones counted on one frame), the cursor,
// the function keys and the present.
void draw_effect_frame();
// Its two halves around the message pump: the map window with the figures queued, then the
// sorted figures and the cursor drawn.
void queue_effect_frame();
void draw_queued_effect_frame();
// Mode 0 lists every visible cell that is not blocked, mode 1 every visible cell: the cells
// whose anchor lies strictly inside the view, columns then rows.
void build_visible_cell_list(int mode);
// Draws effect frames until none of slots first .. end - 1 animates; at least one frame.
void wait_for_effect_actors(uint16_t first, uint16_t end);

// An empty visible-cell list.
void reset_effect_frame_state();
