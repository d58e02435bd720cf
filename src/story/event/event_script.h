#pragma once
// The loaded timeline of the scene being played and the live state of its figures. The timeline
// player reads and changes these; reset_event_state clears them before every scene.

#include <cstdint>

#include "story/event/event_files.h"

// One figure of a scene, in map cells and pixels.
struct EventActor {
  int16_t tile_x;  // its cell, 0 .. 149
  int16_t tile_y;
  int16_t image_slot;  // 430 + a frame
  int16_t x;           // map pixels of its cell anchor, moved as it walks
  int16_t y;
};

extern uint8_t event_actor_count;  // 1 .. 30 once loaded
extern uint8_t event_step_count;   // 1 .. 255 once loaded
extern EventActorStart event_actor_starts[EVENT_ACTORS_MAX];
extern EventCommand event_commands[EVENT_ACTORS_MAX][EVENT_STEPS_MAX];  // [actor][step]
extern uint8_t event_trailing[EVENT_TRAILING_BYTES];
extern EventActor event_actors[EVENT_ACTORS_MAX];       // in actor order
extern EventActor event_draw_actors[EVENT_ACTORS_MAX];  // the copy sorted by tile y and drawn
extern int16_t event_sprite_count;                      // pictures loaded from the scene's sprite file
extern int16_t frames_per_event_step;                   // 12 at reset; 12 walking, 6 running
extern uint8_t event_fade_state;                        // 0 not faded in yet, 1 faded in this frame, 2 shown
extern uint8_t event_dialogue_pending;                  // per step: a dialogue may still start
extern uint8_t event_sound_pending;                     // per step: an event sound may still play
extern uint8_t event_effect_done;                       // per step: an appear or vanish effect has run

// Zeroes the counts, flags, start records, all commands, both figure tables and the trailing
// bytes; frames_per_event_step = 12.
void reset_event_state();

enum class EventScriptResult { loaded, missing, rejected };

// reset_event_state, then reads the timeline of event `event` (0 .. 50, its record's
// timeline_file) into the state above. missing: the file does not open (the scene shows "file
// not found" and ends the program); rejected: its bytes do not decode (logged), the state stays
// reset. Any other event number is missing.
EventScriptResult load_event_script(int event);

// Exchange sort of the first event_actor_count entries of event_draw_actors, ascending by tile y
// (not by pixel position): for each position in order, every later entry with a smaller tile y
// is swapped with it.
void sort_event_actors_by_y();

// One advance of a moving figure's animation: the next image, and after the sixth the cycle's
// first (430 + base_frame) again. counter runs 0 .. 5.
struct EventAnimation {
  int16_t image_slot;
  uint8_t counter;
};
constexpr EventAnimation advance_event_animation(EventAnimation a, uint16_t base_frame) {
  a.image_slot = static_cast<int16_t>(a.image_slot + 1);
  a.counter = static_cast<uint8_t>(a.counter + 1);
  if (a.counter >= EVENT_ANIMATION_FRAMES) {
    a.counter = 0;
    a.image_slot = static_cast<int16_t>(EVENT_FIRST_FIGURE_SLOT + base_frame);
  }
  return a;
}

// Where a figure's picture of width x height goes on the screen: its feet 24 pixels right of
// and 24 below its cell anchor (x, y are the figure's map pixels).
struct EventScreenPoint {
  int x, y;
};
constexpr EventScreenPoint event_figure_screen_point(int x, int y, int width, int height, int camera_left,
                                                     int camera_top) {
  return {x - width / 2 - camera_left + 24, y - height - camera_top + 24};
}

// Copies a decoded timeline into the state above.
void apply_event_timeline(const EventTimeline& timeline);
