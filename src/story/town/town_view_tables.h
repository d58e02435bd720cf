#pragma once
// The fixed tables of the town's view: which image slot shows the leader and each person in
// each pose, the idle animations, how a person's few pixels a frame add up to a cell step, and
// which way the leader turns to face the person it talks to. Pure, so the town loop and its
// tests share them.

#include <cstdint>

// The leader: walking toward d (1 .. 8) in phase 0 .. 5, standing with facing f in frame 0 .. 6.
inline constexpr int LEADER_WALK_SLOT = 180;
inline constexpr int LEADER_STAND_SLOT = 228;
constexpr int leader_walk_slot(int direction, int phase) {
  return LEADER_WALK_SLOT + 6 * (direction - 1) + phase;
}
constexpr int leader_stand_slot(int facing, int frame) {
  return LEADER_STAND_SLOT + 7 * (facing - 1) + frame;
}
// The fixed idle frame while a talk or a building is pending.
inline constexpr int LEADER_PENDING_FRAME = 3;

// Walking person n (actor 1 .. 19): 56 frames from here; per direction d its standing frame
// 7 (d - 1) and its walk 7 (d - 1) + 1 + phase.
constexpr int person_first_slot(int actor) { return 430 + 56 * (actor - 1); }
constexpr int person_stand_slot(int actor, int facing) { return person_first_slot(actor) + 7 * (facing - 1); }
constexpr int person_walk_slot(int actor, int direction, int phase) {
  return person_first_slot(actor) + 7 * (direction - 1) + 1 + phase;
}
// The k-th standing person (k from 1): seven frames from here.
constexpr int standing_person_slot(int k) { return 290 + 7 * k; }

// Idle animations: an entry lasts 16 frames.
inline constexpr int IDLE_FRAME_TICKS = 16;
inline constexpr int16_t leader_idle_frames[12] = {0, 1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1};
inline constexpr int16_t standing_person_frames[12] = {0, 1, 2, 3, 2, 1, 0, 4, 5, 6, 5, 4};
// A walking figure's phase changes every 6 frames.
inline constexpr int WALK_PHASE_TICKS = 6;

// A person moves only on the screen diagonals: one pixel across a frame and, when the town's
// frame counter is odd, one down or up. Directions 2, 4, 6 and 8 move nothing on screen.
struct ScreenStep {
  int x, y;
};
constexpr ScreenStep person_screen_step(int direction, int frames) {
  const int b = frames & 1;
  switch (direction) {
    case 1:
      return {-1, -b};
    case 3:
      return {1, -b};
    case 5:
      return {1, b};
    case 7:
      return {-1, b};
    default:
      return {0, 0};
  }
}

// Counting frames into a cell step: the counter (progress_x or progress_y) and its sign, the
// count at which the step ends and the cell change then. period is 12 for the leader and 24 for
// a person on directions 1, 3, 5 and 7; 2 and 6 take 12 frames and 4 and 8 take 24 for both.
struct SubcellRule {
  bool uses_x;  // progress_x, else progress_y
  int sign;     // +1 or -1 a frame
  int frames;   // the step ends when |counter| reaches it
  int cell_dx, cell_dy;
};
constexpr SubcellRule subcell_rule(int direction, int period) {
  switch (direction) {
    case 1:
      return {false, -1, period, 0, -1};
    case 2:
      return {false, -1, 12, -1, -1};
    case 3:
      return {true, -1, period, -1, 0};
    case 4:
      return {true, 1, 24, -1, 1};
    case 5:
      return {false, 1, period, 0, 1};
    case 6:
      return {false, 1, 12, 1, 1};
    case 7:
      return {true, 1, period, 1, 0};
    case 8:
      return {true, -1, 24, 1, -1};
    default:
      return {false, 0, 0, 0, 0};
  }
}
inline constexpr int LEADER_SUBCELL_PERIOD = 12;
inline constexpr int PERSON_SUBCELL_PERIOD = 24;

// The leader's facing toward a talk partner from (dx, dy) = leader cell - partner cell: the
// direction of the step from its cell to the partner's; 0 (keep the facing) when they are not
// neighbours.
constexpr int facing_toward_partner(int dx, int dy) {
  if (dx < -1 || dx > 1 || dy < -1 || dy > 1) return 0;
  constexpr int table[3][3] = {{6, 7, 8}, {5, 0, 1}, {4, 3, 2}};  // [dx + 1][dy + 1]
  return table[dx + 1][dy + 1];
}
// The partner then faces opposite_direction (engine/map_geometry.h) of the leader's facing.
