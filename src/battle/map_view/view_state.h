#pragma once
// The globals of the map view that battles, towns and event scenes share: the view window,
// how the camera follows a figure, the frame loop's counters and the bottom status bar.
// The camera's own position is camera_x, camera_y (engine/camera.h).

#include <cstdint>

extern int16_t view_width;   // 640
extern int16_t view_height;  // 480
// The screen point at which the camera holds a followed figure.
extern int16_t follow_offset_x;
extern int16_t follow_offset_y;
// Pixels a followed figure and the camera move a frame: (2, 1), (8, 4) or (24, 12). One pair
// for everybody, so a figure that is not followed walks at the pair last set.
extern int16_t scroll_step_x;
extern int16_t scroll_step_y;
// 1 while the camera actor (motion 4 or 7) moves the camera; the battle walk clears it.
extern uint16_t camera_follow_enabled;
// The cell pick_cell_at found: the camera walk's start.
extern int16_t camera_cell_x;
extern int16_t camera_cell_y;
// The cell under the mouse as the pickers found it; may lie off the grid.
extern int16_t picked_tile_x;
extern int16_t picked_tile_y;
// The step direction 0..8 of the actor being updated.
extern uint16_t current_direction;
// 1 while the target choice runs: no figure moves.
extern uint16_t movement_frozen;

// +1 every frame of run_frames (wraps).
extern uint16_t frame_counter;
// The actor under the mouse as the draw list found it; 255 none (1000 before any frame).
extern int16_t hovered_actor;
// The status bar shows status_bar_actor while status_bar_shown is 1 and status_bar_hidden 0.
extern uint16_t status_bar_shown;
extern uint16_t status_bar_actor;
extern uint8_t status_bar_hidden;  // 1 while the camera walks or a battle dialogue runs
// Where the battle's cursor glides to while cursor_glide_active (engine/cursor_glide.h) is 1.
extern int16_t glide_target_x;
extern int16_t glide_target_y;
// 1 while F6 has handed the party to the computer.
extern uint8_t party_auto_control;

inline constexpr int16_t NO_ACTOR = 255;

// Back to the start of a program: view 640 x 480, steps (2, 1), follow enabled, nothing
// hovered (1000), no status bar, no glide, nothing frozen.
void reset_map_view_state();
