#pragma once
// One frame of the map's figures: walking the move queue cell by cell, flying objects, the
// camera that follows a figure or scrolls freely, the three-phase animation and the queueing
// of every visible figure into the draw list.
//
// A walker moves scroll_step_x by scroll_step_y pixels a frame (directions 2 and 6 twice the
// vertical step, 4 and 8 the horizontal step alone) and so crosses a cell in 12 / scroll_step_y
// frames, twice that on directions 4 and 8; its cell in occupancy_grid changes on the frame it
// arrives. Actor 0 of a battle is the invisible camera actor (motion 4 or 7).

#include <cstdint>

// Keeps the camera on the map picture: 0 <= camera_x <= map_width - view_width, likewise y.
void clamp_camera();
// Sets the camera from a position taken from data, clamped.
void set_camera_position(int x, int y);

// Takes this frame's step from the actor's move queue into current_direction.
void next_move_direction(int actor);
// Moves the actor one frame in direction 1..8 (0 stays) and keeps its cells in
// occupancy_grid; nothing while movement_frozen is 1.
void step_actor(int direction, int actor);
// Scrolls the camera one frame to follow the actor (255: by the direction alone) and copies
// the map window into the back buffer.
void scroll_camera(int direction, int actor);
// Copies the view's window of the map picture at the camera into the back buffer.
void copy_map_window();
// The direction asked for by the mouse at a screen edge or the arrow keys; 0 none.
int read_scroll_direction();

// Makes the actor a flying object that carries the image from one screen point to another.
void launch_flying_object(int from_x, int from_y, int to_x, int to_y, int actor, int image_slot);
// One frame of a flying object: queued at its point, then a tenth of the way left.
void step_flying_object(int actor);

// Advances the actor's animation one step; the image slot to draw for that facing.
int advance_actor_animation(int actor, int direction);

// One frame of every actor: camera, motion, animation and queueing. arrow_scroll 1 scrolls by
// read_scroll_direction instead of following actors.
void update_actors(int arrow_scroll);
// Queues actors 1 .. actor_count - 1 and advances their animations without camera or motion
// (the Korean edition moves them too).
void queue_actors();

// Puts a figure on a cell for the effects: its anchor, still, drawn, its animation holding its
// last image, no battle status.
void place_actor_on_cell(int x, int y, int actor);

// The number of the next free actor slot for a temporary actor (floating numbers, effect
// figures), or -1 when none is left below the fixed slots and the table's end.
int free_temporary_actor_slot();
