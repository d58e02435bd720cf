#pragma once
// Routes over the 150 x 150 cells: an A* search whose step cost is 1 in all eight directions
// and whose heuristic is the squared distance to the goal (so it prefers cells near the goal
// to short routes), written into the actor's move queue as runs of equal direction.

#include <cstdint>

// One run of a move queue: a direction 1..8 and its length in movement units (the caller's
// step length per cell, twice that on directions 4 and 8); remaining is the mover's count.
struct MoveStep {
  uint16_t direction;
  uint16_t length;
  uint16_t remaining;
};
static_assert(sizeof(MoveStep) == 6, "move queues are saved byte for byte");

inline constexpr int MOVE_QUEUE_ACTORS = 200;
inline constexpr int MOVE_QUEUE_ENTRIES = 100;

extern MoveStep move_queues[MOVE_QUEUE_ACTORS][MOVE_QUEUE_ENTRIES];
extern uint16_t move_queue_length[MOVE_QUEUE_ACTORS];  // entries in use per actor

// A node of the last search, valid until the next one.
struct SearchNode {
  int32_t f;  // g + h
  int32_t h;  // squared distance to the goal
  int32_t g;  // steps from the start
  int16_t x, y;
  int32_t parent;        // node index of the parent, -1 for the start
  uint16_t children[8];  // node indices of the neighbours found when it was expanded
  uint8_t child_count;
  uint8_t list;  // which list holds it (internal)
};

// 1 when the actor may enter cell (x, y), else 0. Cells off the grid never pass. While
// camera_path_search is 1 every cell on the grid passes; otherwise a blocked cell fails, and
// while units_block_paths is 0x8000 so does a cell whose occupancy word is neither 0 nor the
// actor's own number.
int is_cell_passable(int x, int y, int actor);

// The direction 1..8 of the signs of (x1 - x0, y1 - y0), whatever the distance; 0 for the
// same cell, which also sets the state of actor slot 0 to 1.
int direction_between(int x0, int y0, int x1, int y1);

// Searches from cell (x0, y0) to cell (x1, y1) for the actor; the goal's node or null when no
// route exists. Its parents lead back to the start.
const SearchNode* astar_search(int x0, int y0, int x1, int y1, int actor);
// The parent of a node of the last search, null for the start.
const SearchNode* search_node_parent(const SearchNode* node);

// Searches a route and writes it into the actor's move queue (at most 100 runs: a longer
// route is cut and the figure stops early); the actor's state and queue_pos become 0 and the
// state of actor slot 0 is set to 1 before that. No route: queue length 1, actor state 1,
// result 1. Start equal to goal: queue length 1, state 1, no entry written, result 0.
// An actor number of 200 or more is refused (result 1, nothing written).
int find_path(int x0, int y0, int x1, int y1, int actor, uint16_t step_length);

// Every actor's move queue empty.
void reset_path_search_state();
