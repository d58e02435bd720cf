#pragma once
// A town visit: the loop that walks the party's leader through a town in batches of 12 frames,
// with the first click of each batch; the people it talks to, the buildings it enters (shops,
// inn, used shop, the doors that may leave the town), the ring menu, the option keys and the
// visit's exit rule (town_state). The town's world itself (map, people, doors, drawing and the
// hit test) is town_view.h.
//
// Sound slots of a visit: 1 .. 6 the record's sounds of "talvsndt.snf" (1 clicks, 3 a door,
// 4 a chosen icon, 5 the town's ambient sound, 6 the answer of a person who has nothing to say).

#include <cstdint>

// What the hit test recorded in a batch.
enum TownHitKind : int16_t {
  TOWN_HIT_KIND_NONE = 0,
  TOWN_HIT_KIND_PERSON = 1,
  TOWN_HIT_KIND_DOOR = 2,
};

// What happens when the leader comes to a halt (town_trigger, dialogue_pages.h).
inline constexpr int16_t TRIGGER_NONE = 0;
inline constexpr int16_t TRIGGER_TALK = 1;
inline constexpr int16_t TRIGGER_ENTER = 2;

inline constexpr int TOWN_BATCH_FRAMES = 12;
// run_town_frames' modes and answers.
inline constexpr int TOWN_FRAMES_PLAIN = 0;
inline constexpr int TOWN_FRAMES_CONVERSATION = 1;
inline constexpr int TOWN_FRAMES_WAIT_HALT = 2;
inline constexpr uint16_t TOWN_BATCH_NOTHING = 0xFF;
inline constexpr uint16_t TOWN_BATCH_HIT = 1;
inline constexpr uint16_t TOWN_BATCH_TALK_ENDED = 1000;
inline constexpr int16_t NOTHING_HOVERED = 0x4000;
// The ambient sound may play once this many passes have gone by since the last one.
inline constexpr int AMBIENT_PASSES = 100;
inline constexpr uint32_t TOWN_RANDOM_SEED = 623;
// The leader's paths count 12 frames a cell (24 on directions 4 and 8).
inline constexpr uint16_t TOWN_PATH_STEP = 12;

// ---- The visit's state (reset_town_mode_state clears it, but current_town) ----
extern int16_t building_kind;       // the last door hit: its index, which is its building kind
extern int16_t town_hit_index;      // the actor or door index the batch recorded
extern int16_t town_hit_kind;       // a TownHitKind
extern uint8_t town_entry_state;    // 0 at the start, 1 faded in, 2 after the entry conversation
extern uint8_t talked_in_order[4];  // the talk-in-order rule's marks of people 1 .. 4
extern uint8_t town_resumed;        // 1: the visit was entered from a loaded game
extern int16_t ambient_passes;      // passes since the ambient sound last played
extern uint8_t ambient_ready;       // 1 once it may play again

// Everything of the visit cleared, the ring menu closed, nothing hovered (1000).
void reset_town_mode_state();

// Test hook: called with the mode at the start of every batch of frames (null: none).
extern void (*town_batch_hook)(int mode);

// The town step of the story: record `town` of town_table (0 .. 18), resumed when it was
// entered from a loaded game (no entry conversation then). Returns once game_state is not 0:
// 1 when the party left or a game was loaded, 2 on the ring menu's quit. Clears
// resumed_from_save. A record the table does not hold ends the step at once (game_state 1).
void run_town_step(int town, bool resumed);

// One pass of the loop: the option keys, the ambient sound, the exit cells, a batch with its
// click, the entry conversation, a pending talk or building, the ring menu.
void run_town_pass();
// One batch of frames and the handling of its left click: a person is walked to for a talk, a
// door for its building, an empty cell walked to.
void handle_town_click();
// Twelve frames (mode TOWN_FRAMES_*; with TOWN_FRAMES_WAIT_HALT, `actor` stops once it stands
// exactly on its cell). mouse_button then holds the first click of the batch. Returns
// TOWN_BATCH_TALK_ENDED when the conversation ended in the batch, else TOWN_BATCH_HIT when a
// hit was recorded, else TOWN_BATCH_NOTHING.
uint16_t run_town_frames(int mode, int actor);

// Batches of TOWN_FRAMES_WAIT_HALT until the actor stands halted.
void wait_until_halted(int actor);
// The conversation loaded (or none) is shown until it ends; the talk and the hit are cleared.
void run_town_conversation();
// The talk-in-order rule after a talk with talk_partner; true when the party leaves.
bool note_town_talk();
// The door of building_kind reached: its building's screen, or the town left, or nothing (the
// door stays the pending target) as the exit rule says.
void dispatch_building();
// The party leaves: game_state 1, the music stops, the screen fades out.
void leave_town();

// The image slots of the record's sprite files freed (each 50 x 50 afterwards), and loaded
// again into the same slots.
void free_town_sprites();
void reload_town_sprites();
// The view at the camera onto the back buffer (the map surface, or the Korean edition's
// picture in memory).
void copy_town_view_to_back_buffer();
// Frees everything the visit loaded: its sprites, slots 0 .. 2, its sounds (and the Korean
// edition's map picture).
void clean_up_town();
