#pragma once
// The figures of the map view: every battle figure, the camera actor, the town's leader and
// walkers and the temporary actors of effects are ActorRecords in one fixed table, and the
// battle keeps who stands where in occupancy_grid.

#include <cstdint>

// One actor, twenty signed 16-bit fields, written byte for byte into battle saves and the
// battle backup. A flying object (motion 5) reuses some fields as noted.
struct ActorRecord {
  int16_t facing;                // direction 1..8 it faces (flying: step divisor, 10)
  int16_t x;                     // map pixel x (flying: remaining x distance)
  int16_t y;                     // map pixel y (flying: remaining y distance)
  int16_t cell_x;                // cell column 0..149 (flying: screen x)
  int16_t cell_y;                // cell row 0..149 (flying: screen y)
  int16_t prev_cell_x;           // cell held at the start of the last frame's step (flying: target x)
  int16_t prev_cell_y;           // (flying: target screen y)
  int16_t queue_pos;             // index of the current MoveStep in its move queue
  int16_t anim_counter;          // display frames counted while its animation runs
  int16_t state;                 // 0 walking, 1 standing, 2 placed / idle, 255 finished
  int16_t progress_x;            // sub-cell counter of directions 3, 4, 7, 8 (objects: slot offset)
  int16_t progress_y;            // sub-cell counter of directions 1, 2, 5, 6
  int16_t first_slot;            // first image slot of its sprite kind
  int16_t motion;                // motion mode (MOTION_*)
  int16_t kind;                  // sprite kind
  int16_t image_slot;            // image slot queued for it in the latest frame
  int16_t frames_per_direction;  // images per facing of its kind
  int16_t hidden;                // 1: not drawn and holds no cell
  int16_t awake;                 // enemies: 0 dormant, 2 awake
  int16_t param;                 // enemies: enemy level row; others: character_table row
};
static_assert(sizeof(ActorRecord) == 40, "actor records are saved byte for byte");

inline constexpr int ACTOR_COUNT_MAX = 200;
inline constexpr int POINT_ACTOR = 99;   // the aimed-at point and the AI's probe
inline constexpr int PROBE_ACTOR = 199;  // stands on the AI's destination

inline constexpr int16_t MOTION_NORMAL = 0;
inline constexpr int16_t MOTION_FOLLOWED = 1;
inline constexpr int16_t MOTION_FIXED = 3;
inline constexpr int16_t MOTION_CAMERA_FAST = 4;
inline constexpr int16_t MOTION_FLYING = 5;
inline constexpr int16_t MOTION_CAMERA = 7;
inline constexpr int16_t MOTION_FADING = 255;

extern ActorRecord actor_table[ACTOR_COUNT_MAX];
extern uint16_t actor_count;  // actors in use

// 150 x 150 words, index y * 150 + x: the actor standing on the cell (0 none); bit 15 marks a
// cell of the range shape on show.
inline constexpr uint16_t OCCUPANCY_MARK = 0x8000;
extern uint16_t occupancy_grid[150 * 150];

// 1 while the camera walk searches its path: every cell on the grid counts as passable.
extern uint16_t camera_path_search;
// 0x8000 while a battle runs: cells held by other figures (or marked) block path searches.
extern uint16_t units_block_paths;

// 1 for an actor that covers a 2 x 2 block of cells: its own, one lower in x, one higher in y.
extern uint8_t actor_large[ACTOR_COUNT_MAX];

// No actors, an empty occupancy grid, paths searched for units that do not block.
void reset_actor_state();
