#pragma once
// A battle for the AI's tests: the data set's sample stage loaded on the headless display (its
// kinds: 0 hero, 1 goblin, 2 chest, 3..5 the summons), then its figures taken off and the map
// replaced by a free lattice, so that each test places the figures it needs with the stage's own
// placement and marks them on the grid.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle/ai/action_estimate.h"
#include "battle/ai/ai_candidates.h"
#include "battle/ai/ai_plan.h"
#include "battle/ai/ai_scoring.h"
#include "battle/ai/ai_targets.h"
#include "battle/battle_state.h"
#include "battle/enemy_stats.h"
#include "battle/map_view/map_view_fixture.h"
#include "battle/map_view/range_shapes.h"
#include "battle/move_phase.h"
#include "battle/sprite_kinds.h"
#include "battle/stage_files.h"
#include "data/character_table.h"
#include "engine/actor.h"
#include "engine/camera.h"
#include "engine/map_files.h"
#include "engine/random.h"
#include "support/battle_files.h"

// The command rules' values the AI sets (their header and the map view's floating numbers both
// name the number's frames, so they are declared here).
extern uint16_t action_effect_kind;
extern int16_t action_power;
extern int16_t action_cost;
extern uint16_t selected_list_index;

namespace ai_test {

inline constexpr int KIND_HERO = 0;
inline constexpr int KIND_GOBLIN = 1;
inline constexpr int KIND_CHEST = 2;
// Extra kinds the tests set up, each with its own sprite set written into the battle's folder.
inline constexpr int KIND_CUSTOM = 6;

class AiBattleTest : public map_view_test::SampleBattleTest {
 protected:
  void SetUp() override {
    map_view_test::SampleBattleTest::SetUp();
    map_view_test::lay_out_free_map();
    clear_figures();
    reset_ai_state();
    for (EnemyStats& e : enemy_stats_table) e = {};
    std::memset(movable_map, 0, sizeof movable_map);
    seed_random(5);
    // Every test kind fights at close range and can be hit by plain attacks.
    for (int k = 0; k < SPRITE_KIND_MAX; ++k) {
      sprite_kind_table[k].weapon_kind = 0;
      sprite_kind_table[k].hit_by_physical = 1;
    }
    sprite_kind_table[KIND_HERO].control_kind = 2;  // computer-played, as under F6
    sprite_kind_table[KIND_GOBLIN].control_kind = 1;
    sprite_kind_table[KIND_CHEST].control_kind = 3;
    // The camera over cell (60, 60): the cells around it lie in the view.
    const CellPosition p = cell_positions[cell_index(60, 60)];
    camera_x = static_cast<int16_t>(p.x - 296);
    camera_y = static_cast<int16_t>(p.y - 228);
  }
  void TearDown() override {
    reset_ai_state();
    map_view_test::SampleBattleTest::TearDown();
  }

  static void clear_figures() {
    for (int a = 1; a < ACTOR_COUNT_MAX; ++a) {
      if (a == POINT_ACTOR || a == PROBE_ACTOR) continue;
      actor_table[a] = {};
      battle_status_table[a] = {};
    }
    actor_count = 1;
    std::memset(occupancy_grid, 0, sizeof occupancy_grid);
    std::memset(actor_large, 0, sizeof actor_large);
  }

  // A figure on cell (x, y), counted from 0, by the stage's placement; an enemy of level row n,
  // or a party figure of character row n.
  static uint16_t place(int x, int y, int kind, int side, int n) {
    const uint16_t f = actor_count;
    add_battle_actor(x + 1, y + 1, kind, side, n, 5, 2);
    occupancy_grid[cell_index(x, y)] = f;
    return f;
  }
  static uint16_t enemy(int x, int y, int level_row = 4) {
    return place(x, y, KIND_GOBLIN, SIDE_ENEMY, level_row);
  }
  // A computer-played party figure of character row `row`, at full HP and MP.
  static uint16_t hero(int x, int y, int row) {
    const uint16_t f = place(x, y, KIND_HERO, SIDE_COMPUTER, row);
    CharacterRecord& c = character_table[static_cast<size_t>(row)];
    c.hp = c.max_hp;
    c.mp = c.max_mp;
    return f;
  }
  // Moves a placed figure to another cell.
  static void move_to(uint16_t f, int x, int y) {
    ActorRecord& a = actor_table[f];
    occupancy_grid[cell_index(a.cell_x, a.cell_y)] = 0;
    a.cell_x = a.prev_cell_x = static_cast<int16_t>(x);
    a.cell_y = a.prev_cell_y = static_cast<int16_t>(y);
    a.x = cell_positions[cell_index(x, y)].x;
    a.y = cell_positions[cell_index(x, y)].y;
    occupancy_grid[cell_index(x, y)] = f;
  }
  static void block(int x, int y) { cell_attributes[cell_index(x, y)].blocked = 1; }
  // Every cell of the square of half-width r around (x, y) reachable.
  static void open_square(int x, int y, int r) {
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if (is_on_grid(x + dx, y + dy)) movable_map[cell_index(x + dx, y + dy)] = 1;
  }
  static void stand_probe(int x, int y) { stand_point(POINT_ACTOR, x, y); }
  static std::vector<int> targets() { return {target_list, target_list + target_count}; }

  // A sprite set for kind KIND_CUSTOM + i with the entries given (each with one block and an
  // effect set), written into the battle's folder and named in kind_file_names.
  void custom_kind(int i, const std::vector<int>& entries, uint16_t control, uint16_t weapon) {
    using namespace battle_fixture;
    std::vector<Entry> list = {{0, {0}, 6, 0}};
    for (int e : entries) list.push_back({e, {0, 5}, 4, 7});
    const std::string name = "kind" + std::to_string(i) + ".nfs";
    dir_->write(name, sprite_set(0, list, "Custom", {battle_fixture::block(1, 1, 4)}));
    const int k = KIND_CUSTOM + i;
    std::snprintf(kind_file_names[k], sizeof kind_file_names[k], "%s", name.c_str());
    sprite_kind_table[k].control_kind = control;
    sprite_kind_table[k].weapon_kind = weapon;
    sprite_kind_table[k].hit_by_physical = 1;
  }
};

}  // namespace ai_test
