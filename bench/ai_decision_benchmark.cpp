// One decision of the computer's figure: every action it may take tried from every cell it can
// reach and the best one's target list built. The figure reaches 13 cells (the most a move phase
// grants, 729 cells) on a crowded field of 40 party figures and 40 enemies. Target: at most 2 ms,
// an eighth of a 60 Hz frame, for the data set's enemy and for a figure that has all 56 actions.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "battle/ai/ai_plan.h"
#include "battle/battle_state.h"
#include "battle/enemy_stats.h"
#include "battle/map_view/range_shapes.h"
#include "battle/sprite_kinds.h"
#include "data/character_table.h"
#include "engine/actor.h"
#include "engine/camera.h"
#include "engine/map_files.h"
#include "engine/random.h"

namespace {

constexpr int REACH = 13;
constexpr int CX = 75, CY = 75;
constexpr int KIND_HERO = 0, KIND_GOBLIN = 1, KIND_EVERY_ACTION = 2;

// A sprite set's action table with every entry present (its blocks are never read here).
std::vector<char> every_action_set() {
  std::vector<char> bytes(782, 0);
  for (int e = 0; e < ACTION_ENTRY_COUNT; ++e) bytes[static_cast<size_t>(2 + 13 * e + 2)] = 1;
  return bytes;
}

void place(int x, int y, int kind, uint16_t side, int n) {
  const uint16_t f = actor_count++;
  ActorRecord& a = actor_table[f];
  a = {};
  a.cell_x = a.prev_cell_x = static_cast<int16_t>(x);
  a.cell_y = a.prev_cell_y = static_cast<int16_t>(y);
  a.x = cell_positions[cell_index(x, y)].x;
  a.y = cell_positions[cell_index(x, y)].y;
  a.kind = static_cast<int16_t>(kind);
  a.param = static_cast<int16_t>(n);
  a.state = 2;
  BattleStatus& s = battle_status_table[f];
  s = {};
  s.side = side;
  s.ref = side == SIDE_ENEMY ? f : static_cast<uint16_t>(n);
  if (side == SIDE_ENEMY) enemy_stats_table[f] = enemy_level_table[n];
  occupancy_grid[cell_index(x, y)] = f;
}

// The crowded field, the acting enemy (figure 1) in its middle; returns it.
uint16_t set_up(int acting_kind) {
  static const std::filesystem::path dir = [] {
    const std::filesystem::path d = std::filesystem::temp_directory_path() / "ai_decision_benchmark";
    std::filesystem::create_directories(d);
    std::filesystem::copy_file(std::filesystem::path(TALV_DATA_DIR_EN) / "goblin.nfs", d / "goblin.nfs",
                               std::filesystem::copy_options::overwrite_existing);
    const std::vector<char> set = every_action_set();
    std::ofstream(d / "every.nfs", std::ios::binary)
        .write(set.data(), static_cast<std::streamsize>(set.size()));
    return d;
  }();
  std::filesystem::current_path(dir);
  map_cols = map_rows = MAP_CELLS;
  for (int y = 0; y < MAP_CELLS; ++y)
    for (int x = 0; x < MAP_CELLS; ++x) {
      cell_attributes[cell_index(x, y)] = CellAttributes{0, 0, EXIT_NONE};
      cell_positions[cell_index(x, y)] =
          CellPosition{static_cast<int16_t>(1176 + 24 * (y - x)), static_cast<int16_t>(-912 + 12 * (x + y))};
    }
  std::memset(occupancy_grid, 0, sizeof occupancy_grid);
  std::memset(actor_table, 0, sizeof actor_table);
  for (BattleStatus& s : battle_status_table) s = {};
  character_table = initial_character_table;
  const char* names[3] = {"hero.nfs", "goblin.nfs", "every.nfs"};
  for (int k = 0; k < 3; ++k) {
    std::snprintf(kind_file_names[k], sizeof kind_file_names[k], "%s", names[k]);
    sprite_kind_table[k] = {};
    sprite_kind_table[k].control_kind = k == KIND_HERO ? 2 : 1;
    sprite_kind_table[k].hit_by_physical = 1;
  }
  actor_count = 1;
  place(CX, CY, acting_kind, SIDE_ENEMY, 40);
  enemy_stats_table[1].hp = enemy_stats_table[1].mp = 30000;
  enemy_stats_table[1].move_value = 180;  // reach 13
  // 40 party figures and 40 enemies in a spiral of rings 2..12.
  int heroes = 0, enemies = 0, i = 0;
  for (int r = 2; r <= 12 && (heroes < 40 || enemies < 40); ++r)
    walk_ring(CX, CY, r, [&](int x, int y) {
      if (++i % 3 != 0) return;
      if ((i / 3) % 2 == 0 && heroes < 40) {
        place(x, y, KIND_HERO, SIDE_COMPUTER, heroes % 10);
        ++heroes;
      } else if (enemies < 40) {
        place(x, y, KIND_GOBLIN, SIDE_ENEMY, 10 + enemies % 30);
        if (enemies % 4 == 0) enemy_stats_table[actor_count - 1].hp = 1;  // hurt: worth a heal
        ++enemies;
      }
    });
  std::memset(movable_map, 0, sizeof movable_map);
  for (int dy = -REACH; dy <= REACH; ++dy)
    for (int dx = -REACH; dx <= REACH; ++dx) movable_map[cell_index(CX + dx, CY + dy)] = 1;
  const CellPosition p = cell_positions[cell_index(CX, CY)];
  camera_x = static_cast<int16_t>(p.x - 296);
  camera_y = static_cast<int16_t>(p.y - 228);
  move_range = REACH;
  reset_ai_state();
  seed_random(11);
  return 1;
}

void run_decision(benchmark::State& state, int kind) {
  const uint16_t f = set_up(kind);
  for (auto _ : state) {
    plan_ai_move(REACH, f);
    benchmark::DoNotOptimize(ai_action);
    benchmark::DoNotOptimize(target_count);
  }
  state.counters["action"] = ai_action;
  state.counters["targets"] = target_count;
}

void BM_DecisionOfTheDataSetsEnemy(benchmark::State& state) { run_decision(state, KIND_GOBLIN); }
void BM_DecisionOfAFigureWithEveryAction(benchmark::State& state) { run_decision(state, KIND_EVERY_ACTION); }

BENCHMARK(BM_DecisionOfTheDataSetsEnemy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecisionOfAFigureWithEveryAction)->Unit(benchmark::kMicrosecond);

}  // namespace
