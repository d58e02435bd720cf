#pragma once
// The event player: a scene's timeline played on its map. All figures perform their command of
// a step together, frame by frame; the next step starts when the step is over. The player only
// watches: clicks dismiss gift messages and drive the dialogue, and Esc skips the rest of the
// scene in the English edition (its remaining gifts are still given, each once).
//
// Image slots of a scene: 2 the dialogue window, 3 the message box, 20 on the portraits, 430 on
// the figures. Sound slots 1 .. wave_count hold the scene's sounds.

#include <cstdint>

#include "story/event/event_files.h"

inline constexpr int EVENT_MESSAGE_BOX_SLOT = 3;
inline constexpr int EVENT_NO_FOLLOWED_ACTOR = 255;
// The gift message box and its line.
inline constexpr int EVENT_MESSAGE_BOX_X = 171;
inline constexpr int EVENT_MESSAGE_BOX_Y = 224;
inline constexpr int EVENT_MESSAGE_TEXT_X = 183;
inline constexpr int EVENT_MESSAGE_TEXT_Y = 230;
// Frames of the figure effects.
inline constexpr int EVENT_APPEAR_FRAMES = 128;  // alpha 0 .. 127, no tint
inline constexpr int EVENT_VANISH_FRAMES = 32;   // alpha 128, 124, .. 4, toward red

// The timeline's locals, kept here so that tests can watch a scene being played.
extern uint8_t event_playing;            // the event number of the scene being played
extern int16_t event_current_step;       // 0 .. step count - 1
extern int16_t event_current_frame;      // within the step; a dialogue, gift or fade ends it
extern uint8_t event_followed_actor;     // the actor the camera goes with; 255 none
extern uint8_t event_skipped;            // 1 once Esc skipped the scene: nothing more is drawn
extern uint8_t event_redraw_suppressed;  // this frame's redraw is left out (after an effect)
extern uint8_t event_first_idle_done;    // the step's first idle-looping actor has restarted
extern uint8_t event_animation_counters[EVENT_ACTORS_MAX];  // 0 .. 5
// Gifts already given, so that a skip gives each remaining one exactly once.
extern uint8_t event_gift_given[EVENT_ACTORS_MAX][EVENT_STEPS_MAX];

// Tests of the story driver: when set, runs in place of every scene (nullptr: scenes play).
extern void (*event_scene_hook)(int event);
// Tests: when set, called after every frame a scene presents (its timeline, camera walks,
// effects and gift messages) and before every frame of its dialogue.
extern void (*event_frame_observer)();

// The timeline's locals cleared; no scene playing; no hook or observer.
void reset_event_player_state();

// The whole scene of event `event` (0 .. 50), from loading to freeing: the map, portraits,
// window, sounds, palette and timeline, then the timeline played. Reports a skip only through
// opening_skipped. A timeline or dialogue file that cannot be read stops the CD and ends the
// program with exit code 1 and a message naming the file.
void run_event_step(int event);
// Plays the loaded timeline of event `event` and frees the scene's figures and message box.
void run_event_timeline(int event);

// Gives every gift command of steps first_step .. step count - 1 (all actors) not given yet.
void give_remaining_event_gifts(int first_step);
// One frame of the scene: the map window at the camera, the figures sorted by tile y behind the
// masks and, with message_mode 1 and a gift kind, the gift message of command [actor][step];
// then presents it.
void draw_event_frame(int actor, int step, int gift_kind, int message_mode);

// Camera walks toward the camera point of a cell, one camera step and one drawn frame at a time.
// A walk ends when it arrives, when a step is refused by the view limits or no longer brings
// the camera nearer (a target off the steps' lattice), or (English edition) on Esc.
void scroll_camera_to_tile(int tile_x, int tile_y);
// The same, unless the camera point is within 320 pixels across and 240 down.
void scroll_camera_if_far(int tile_x, int tile_y);
// One cell-sized camera step toward direction 1 .. 8 within the view limits.
void step_camera(int direction);

// The figure effects at screen point (x, y), each a loop of frames of its own. The picture is
// clipped to the screen; the loop ends early on Esc (English edition).
void play_actor_appear_effect(int x, int y, int image);
void play_actor_vanish_effect(int x, int y, int image);

// Frees what a map screen loaded and clears the shared map state before the next screen: the
// view and camera, the cell grid's size, the move queues, the occupancy grid, the sprite
// kinds' first slots, the actor and draw-list counts, the dialogue, the town's doors, people
// and talk state, the shop and bag-window selections and the picked tile.
void reset_map_state();
