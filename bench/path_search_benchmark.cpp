// The route search against its plain twin (lists walked for every node) on the same grids.
// Target: the unreachable goal on an open 150 x 150 field in under 3 ms, and at least 1000 times
// faster than the plain twin in the same run.
#include <benchmark/benchmark.h>

#include <cstring>

#include "../tests/support/path_search_oracle.h"
#include "engine/actor.h"
#include "engine/map_files.h"
#include "engine/path_search.h"

namespace {

struct Route {
  int x0, y0, x1, y1;
};

void clear_grid() {
  std::memset(cell_attributes, 0, sizeof cell_attributes);
  std::memset(occupancy_grid, 0, sizeof occupancy_grid);
  units_block_paths = 0;
  camera_path_search = 0;
  map_cols = map_rows = 150;
}

// Open field, the goal itself blocked: every cell is expanded.
Route unreachable() {
  clear_grid();
  cell_attributes[cell_index(75, 75)].blocked = 1;
  return {5, 5, 75, 75};
}

// A U open towards the start with the goal behind its bottom.
Route u_trap() {
  clear_grid();
  for (int y = 40; y <= 110; ++y) cell_attributes[cell_index(100, y)].blocked = 1;
  for (int x = 60; x <= 100; ++x) {
    cell_attributes[cell_index(x, 40)].blocked = 1;
    cell_attributes[cell_index(x, 110)].blocked = 1;
  }
  return {70, 75, 130, 75};
}

// A figure walking about 20 cells round a few obstacles.
Route typical() {
  clear_grid();
  for (int y = 44; y <= 52; ++y) cell_attributes[cell_index(50, y)].blocked = 1;
  for (int x = 55; x <= 58; ++x) cell_attributes[cell_index(x, 47)].blocked = 1;
  return {40, 48, 60, 46};
}

template <Route (*make)(), bool plain>
void run(benchmark::State& state) {
  Route r = make();
  for (auto _ : state) {
    int result =
        plain ? oracle::find_path(r.x0, r.y0, r.x1, r.y1, 1, 12) : find_path(r.x0, r.y0, r.x1, r.y1, 1, 12);
    benchmark::DoNotOptimize(result);
  }
}

}  // namespace

BENCHMARK(run<unreachable, false>)->Name("find_path/unreachable_open_150")->Unit(benchmark::kMillisecond);
BENCHMARK(run<unreachable, true>)
    ->Name("plain_search/unreachable_open_150")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(run<u_trap, false>)->Name("find_path/u_trap")->Unit(benchmark::kMillisecond);
BENCHMARK(run<u_trap, true>)->Name("plain_search/u_trap")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(run<typical, false>)->Name("find_path/typical_20_cells")->Unit(benchmark::kMicrosecond);
BENCHMARK(run<typical, true>)->Name("plain_search/typical_20_cells")->Unit(benchmark::kMicrosecond);
