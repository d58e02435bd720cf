#pragma once
// The battle map view's frame loop and the screens around it: run_frames advances the world
// by a number of display frames (every battle screen, menu, effect and dialogue calls it), the
// status bar at the bottom, the camera walk to a figure, the cell under a map pixel, the
// view's message box, the reset before a stage loads and the effects' palette flash.
//
// Image slots the view draws: 0 the cursor, 1 the cell pick picture, 25 the message box,
// 30 the cell cursor, 40 the status bar's frame.

#include <cstdint>

inline constexpr int CURSOR_SLOT = 0;
inline constexpr int MESSAGE_BOX_SLOT = 25;
inline constexpr int CELL_CURSOR_SLOT = 30;
inline constexpr int STATUS_BAR_SLOT = 40;
inline constexpr int MESSAGE_BOX_FRAMES = 200;

inline constexpr int RUN_SCROLLS = 0;   // run_frames mode: the mouse at the edges and the arrows scroll
inline constexpr int RUN_FIXED = 1;     // the camera follows the figures alone
inline constexpr int CURSOR_HOVER = 0;  // cursor_mode: the hovered actor is found every frame
inline constexpr int CURSOR_CELL = 1;   // the cell cursor on picked_tile_x, picked_tile_y
inline constexpr int CURSOR_NONE = 2;

// Runs count frames: function keys, the click poll (not while the cursor glides), the actors,
// the draw list, the status bar, the cursor, the present. 1 when an actor was under the mouse
// in a frame (it is then in hovered_actor), else 255. mouse_button holds the first click of
// the call (1 left, 2 right) or 0 afterwards. actor is not read.
uint16_t run_frames(int mode, int actor, int count, int cursor_mode);

// The status bar of status_bar_actor, when shown.
void draw_status_bar();
// One step of the software cursor toward the target (the system pointer goes there on
// arrival), then the cursor at the mouse.
void glide_battle_cursor(int target_x, int target_y);
// Walks the camera actor from the view's middle cell to the actor's cell: mode 0 one frame a
// cell, 1 three frames, 2 starts the walk and returns.
void center_camera_on_actor(int actor, int mode);
// Pumps messages while mouse_button is not 0.
void wait_mouse_release();
// The first cell, rows then columns, whose pick picture holds the map pixel; the result goes
// to camera_cell_x, camera_cell_y, which keep their values when no cell matches.
void pick_cell_at(int px, int py);
// The cell under the mouse, found by stepping from the actor's cell toward the pointer, into
// picked_tile_x, picked_tile_y (which may lie off the grid; never the actor's own cell). Needs
// the cell pick picture in slot 1. Battles, towns and scenes share it.
void pick_tile_under_mouse(int actor);
// The grids and counters of a battle cleared before a stage loads; keep_clone_slots 0 frees
// the clone and summon rows (the Korean edition frees them always).
void reset_stage_state(int keep_clone_slots);
// The view's message box over the frozen scene, until a click or 200 frames.
void show_message_box(const char* text, uint8_t colour);
// The effects' flash: base_palette plus 4 r, 4 g, 4 b (at most 255) into work_palette, not
// applied; each fade step moves work_palette 8 toward base_palette and applies it.
void flash_palette(int red, int green, int blue);
void fade_palette_flash();

// Loads the view's own pictures: "cursor.spr" into slot 0, "tile3.pcc" into 1, "mass.spr"
// into 25, "tile3.spr" into 30 and "hpbox.spr" into 40.
void load_map_view_images();
// Frees them again.
void free_map_view_images();

// Every module of the view back to its start (tests and a new game).
void reset_map_view_modules();
