// The route search on random grids, checked against the plain search: the input lays out a
// field of up to 40 x 40 cells somewhere on the grid (the rest blocked), its blocked and
// occupied cells, the searcher, the step length and the two ends. Any difference traps.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "../tests/support/path_search_oracle.h"
#include "engine/actor.h"
#include "engine/map_files.h"
#include "engine/path_search.h"

namespace {

// Turns the fuzz input into small numbers, one byte per call. Once the input runs out every call
// reads 0, so a short input still describes a complete case, with its remaining field cells
// blocked.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  int next() { return pos_ < size_ ? data_[pos_++] : 0; }
  // Both ends are included and hi must not be below lo: in(1, 40) on byte 45 gives 1 + 45 % 40 =
  // 6.
  int in(int lo, int hi) { return lo + next() % (hi - lo + 1); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

struct Outcome {
  int result;
  uint16_t length;
  int16_t state, queue_pos, camera_state;
  MoveStep steps[MOVE_QUEUE_ENTRIES];
};

Outcome take(int result, int actor) {
  Outcome o{result,
            move_queue_length[actor],
            actor_table[actor].state,
            actor_table[actor].queue_pos,
            actor_table[0].state,
            {}};
  // The whole queue is kept, not just the first length entries, so a step written past the
  // reported length also counts as a difference.
  std::memcpy(o.steps, move_queues[actor], sizeof o.steps);
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  const int w = in.in(1, 40), h = in.in(1, 40);
  const int ox = in.in(0, 150 - w), oy = in.in(0, 150 - h);
  const int flags = in.next();
  units_block_paths = flags & 1 ? 0x8000 : 0;
  camera_path_search = 0;
  const int actor = in.in(0, 9);
  const uint16_t step = static_cast<uint16_t>(in.in(0, 255));
  // The ends may lie one cell outside the field, and with ox at 0 that is x = -1, off the grid.
  const int x0 = in.in(ox - 1, ox + w), y0 = in.in(oy - 1, oy + h);
  const int x1 = in.in(ox - 1, ox + w), y1 = in.in(oy - 1, oy + h);
  std::memset(occupancy_grid, 0, sizeof occupancy_grid);
  for (int i = 0; i < MAP_CELL_COUNT; ++i) cell_attributes[i].blocked = 1;
  for (int y = oy; y < oy + h; ++y)
    for (int x = ox; x < ox + w; ++x) {
      // Bytes 0 to 63 block the cell, 239 puts the mark on it, and 240 to 255 write occupant 0 to
      // 15, where 0 leaves the word as cleared.
      const int cell = in.next();
      cell_attributes[cell_index(x, y)].blocked = cell < 64 ? 1 : 0;
      if (cell >= 240) occupancy_grid[cell_index(x, y)] = static_cast<uint16_t>(cell - 240);
      if (cell == 239) occupancy_grid[cell_index(x, y)] = OCCUPANCY_MARK;
    }

  // Both searches must start from the same queue bytes and states, or leftovers of the first would
  // show up as a difference.
  std::memset(move_queues, 0, sizeof move_queues);
  actor_table[0].state = actor_table[actor].state = 42;
  Outcome fast = take(find_path(x0, y0, x1, y1, actor, step), actor);
  std::memset(move_queues, 0, sizeof move_queues);
  actor_table[0].state = actor_table[actor].state = 42;
  Outcome plain = take(oracle::find_path(x0, y0, x1, y1, actor, step), actor);
  if (std::memcmp(&fast, &plain, sizeof fast) != 0) __builtin_trap();
  return 0;
}
