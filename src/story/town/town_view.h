#pragma once
// The town's world on the map view: loading a town record's map, pictures, leader, people and
// doors; one frame of every town actor (the people on their routes, the leader on its path with
// the camera after it); the frame's figures drawn behind the map's occlusion masks while the
// mouse is tested against them (doors first); the cell under the mouse; and the leader and a
// talk partner turned toward each other.
//
// Image slots of a town: 0 the cursor, 1 the cell pick mask ("tile3.pcc", non-zero pixels mark
// the 48 x 24 diamond of a cell), 2 the window, 20 faces, 70 doors, 80 .. 169 the ring icons,
// 180 the leader, 290 the standing people, 430 the walking people.
//
// Town actors live in actor_table (engine/actor.h): actor 0 the leader, 1 .. actor_count - 1
// the people. A standing person has motion 1 and its standing number k (from 1) in queue_pos.

#include <cstdint>

#include "battle/map_view/map_view.h"
#include "data/town_table.h"

inline constexpr int TOWN_CURSOR_SLOT = 0;
inline constexpr int TOWN_PICK_MASK_SLOT = 1;
inline constexpr int TOWN_WINDOW_SLOT = 2;
inline constexpr int TOWN_ACTORS_MAX = 20;  // the leader and at most 19 people
inline constexpr int RING_ICON_COUNT = 6;
inline constexpr int EMPTY_SLOT_SIZE = 50;  // the width and height an empty slot reports
inline constexpr uint8_t TOWN_OUTLINE_COLOUR = 5;

// draw_town_and_hit_test's answer: nothing, or a door (its index in the low bits).
inline constexpr uint16_t TOWN_HIT_NONE = 0xFF;
inline constexpr uint16_t TOWN_HIT_DOOR = 0x8000;
// queue_town_sprite's draw kinds.
inline constexpr int TOWN_DRAW_BEHIND_MASK = 0;
inline constexpr int TOWN_DRAW_OVER = 1;

// The town record being visited (0 .. 18); load_town reads it.
extern uint16_t current_town;
// +1 every frame of the town loop; its lowest bit paces the people's vertical steps.
extern uint16_t town_frame_counter;

// Per sprite file of the town record: its first slot and the frames the loader read.
struct TownSpriteRange {
  int16_t first_slot;
  int16_t count;
};
extern TownSpriteRange town_sprite_ranges[TOWN_SPRITE_FILES_MAX];
// The first of the seven frames of standing person k (k = 0 .. 19; people count from 1).
extern int16_t standing_person_slots[TOWN_ACTORS_MAX];
// The first slot of ring icon group k (k = 0 .. 5).
extern int16_t ring_icon_slots[RING_ICON_COUNT];

// The camera limits of the event scenes' camera steps (map pixels of the view's corner).
struct ViewLimits {
  int16_t left, top, right, bottom;
};
extern ViewLimits event_camera_limits;

// Clears the tables above, the town's frame counter and current_town.
void reset_town_view_state();

// Loads record current_town of town_table: its map, the town's pictures, the leader on its
// start cell (halted, facing the record's way), the camera over it, the people and the doors.
// false when current_town names no town (nothing is loaded).
bool load_town();
// After a map was loaded: the event camera's limits, the empty slots' size and the fixed slot
// tables (first_sprite_slot 1 .. 19, standing_person_slots, ring_icon_slots).
void init_town_view();
// Puts actor n on cell (x, y) at the cell's anchor, counters cleared, its image_slot n.
void init_walker(int cell_x, int cell_y, int actor);

// One frame of every town actor: its direction from its move queue, its move, its picture and
// its cell-step count; each visible figure is queued for draw_town_and_hit_test.
void update_town_walkers();
// The moves of one frame.
void step_walker_diagonally(int direction, int actor);
void advance_walker_subtile(int direction, int actor);
// The leader moves (actor is not read) and the camera scrolls after it; then the view of the
// map is copied to the back buffer as the frame's background.
void move_leader_and_scroll(int direction, int actor);
// Copies the 640 x 480 view of the map at the camera to the back buffer.
void copy_town_view();

// Appends a picture at screen (x, y) to the draw list when it overlaps the clip rectangle; the
// leader (actor 0) is stored as 0xFF so that it is never a hit.
void queue_town_sprite(int x, int y, int slot, int actor, int highlight, int draw_kind, int mask_layer);
// Draws the queue sorted by screen y behind the masks and empties it. Returns what lies under
// the mouse: TOWN_HIT_NONE, TOWN_HIT_DOOR | door index, or a person's actor index. Doors are
// tested first; among people the first hit in drawing order (the farthest back) wins.
uint16_t draw_town_and_hit_test();
// An RLE picture at screen (x, y) behind occlusion mask `layer`, outlined in colour 5 when
// highlight is not 0, clipped to the clip rectangle. Event scenes and dialogues use it too.
void draw_sprite_behind_mask(int x, int y, int slot, int highlight, int layer);

// Turns the leader toward talk_partner when they are neighbours, then the partner opposite
// the leader's facing.
void face_talk_partner();
