// The people file reader over arbitrary bytes: the first byte chooses how many people the
// town has; a file it takes has every route walked cell by cell, over and over, as the town
// walks its people, and every cell met is looked up on the grid.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/map_files.h"
#include "story/town/town_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int people = data[0] % (TOWN_PEOPLE_MAX + 2);
  WalkerRoute routes[TOWN_PEOPLE_MAX];
  if (decode_people_file(std::span(data + 1, size - 1), people, routes) != nullptr) return 0;
  volatile int sum = 0;
  for (int n = 0; n < people; ++n) {
    const WalkerRoute& r = routes[n];
    int x = r.start_x, y = r.start_y;
    sum = sum + cell_attributes[y * MAP_CELLS + x].mask_layer;
    if (walker_stands(r)) continue;
    for (int lap = 0; lap < 2; ++lap)
      for (int s = 0; s < r.segment_count; ++s) {
        const CellStep step = direction_step(r.directions[s]);
        for (int k = 0; k < r.lengths[s] / PERSON_CELL_FRAMES[r.directions[s]]; ++k) {
          x += step.dx;
          y += step.dy;
          sum = sum + cell_attributes[y * MAP_CELLS + x].mask_layer;
        }
      }
  }
  return 0;
}
