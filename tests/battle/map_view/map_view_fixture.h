#pragma once
// A battle map for the view's tests: a free 150 x 150 lattice on the map surface with a
// ground colour, cell (x, y) anchored as the built maps anchor it, the data set's cell pick
// picture in slot 1 and every view module reset.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "battle/battle_state.h"
#include "battle/map_view/actor_motion.h"
#include "battle/map_view/cell_overlays.h"
#include "battle/map_view/draw_list.h"
#include "battle/map_view/floating_numbers.h"
#include "battle/map_view/function_keys.h"
#include "battle/map_view/map_view.h"
#include "battle/map_view/range_shapes.h"
#include "battle/map_view/view_state.h"
#include "battle/sprite_kinds.h"
#include "battle/stage_files.h"
#include "data/character_table.h"
#include "data/game_flow.h"
#include "engine/actor.h"
#include "engine/camera.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "engine/options_file.h"
#include "engine/palette.h"
#include "engine/path_search.h"
#include "platform/display.h"
#include "support/data_set.h"
#include "support/headless_platform.h"
#include "support/temp_dir.h"

namespace map_view_test {

inline constexpr uint8_t GROUND = 90;

inline void lay_out_free_map() {
  create_map_surface_and_masks();
  map_cols = map_rows = MAP_CELLS;
  for (int y = 0; y < MAP_CELLS; ++y)
    for (int x = 0; x < MAP_CELLS; ++x) {
      cell_attributes[cell_index(x, y)] = CellAttributes{0, 0, EXIT_NONE};
      cell_positions[cell_index(x, y)] =
          CellPosition{static_cast<int16_t>(1176 + 24 * (y - x)), static_cast<int16_t>(-912 + 12 * (x + y))};
    }
  block_cells_off_picture();
  std::fill(map_surface->bytes().begin(), map_surface->bytes().end(), GROUND);
  std::memset(occlusion_masks[0], 0, MAP_MASK_BYTES);
  std::memset(occlusion_masks[1], 0, MAP_MASK_BYTES);
}

inline void reset_battle_tables() {
  std::memset(actor_table, 0, sizeof actor_table);
  for (BattleStatus& s : battle_status_table) s = BattleStatus{};
  std::memset(occupancy_grid, 0, sizeof occupancy_grid);
  std::memset(actor_large, 0, sizeof actor_large);
  std::memset(actor_sprite_table, 0, sizeof actor_sprite_table);
  std::memset(move_queue_length, 0, sizeof move_queue_length);
  actor_count = 0;
  units_block_paths = 0;
  camera_path_search = 0;
  camera_x = camera_y = 0;
}

// A figure on a cell at its anchor, standing, of the side given.
inline void put_figure(int actor, int x, int y, uint16_t side) {
  ActorRecord& a = actor_table[actor];
  a.cell_x = a.prev_cell_x = static_cast<int16_t>(x);
  a.cell_y = a.prev_cell_y = static_cast<int16_t>(y);
  a.x = cell_positions[cell_index(x, y)].x;
  a.y = cell_positions[cell_index(x, y)].y;
  a.facing = 5;
  a.state = 2;
  battle_status_table[actor].side = side;
  occupancy_grid[cell_index(x, y)] = static_cast<uint16_t>(actor);
  if (actor_count <= actor) actor_count = static_cast<uint16_t>(actor + 1);
}

class MapViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_map_view_modules();
    reset_battle_tables();
    lay_out_free_map();
    previous_dir_ = std::filesystem::current_path();
    std::filesystem::current_path(test::data_set_dir());
    load_pcx_image("tile3.pcc", CELL_PICK_SLOT, 8);
    load_palette("battle.pal");
    build_shade_tables();
    build_colour_remaps();
  }
  void TearDown() override {
    free_image_block(CELL_PICK_SLOT);
    reset_map_view_modules();
    reset_battle_tables();
    std::filesystem::current_path(previous_dir_);
  }
  std::filesystem::path previous_dir_;
};

// The data set's sample battle in a folder of its own, on the headless display: its stage
// loaded, the view's pictures, the camera over cell (75, 63) with the camera actor on the
// view's middle cell.
class SampleBattleTest : public test::GameDisplayTest {
 protected:
  void SetUp() override {
    test::GameDisplayTest::SetUp();
    dir_ = std::make_unique<test::TempDir>();
    test::copy_data_set_root(dir_->path());
    std::filesystem::copy(std::filesystem::path(test::data_set_dir()) / "map", dir_->path() / "map");
    reset_map_view_modules();
    reset_battle_tables();
    reset_image_slots_state();
    reset_sprite_kinds_state();
    create_map_surface_and_masks();
    character_table = initial_character_table;
    game_state = STATE_RUNNING;
    set_clip_rect(0, 0, 639, 479);
    reset_stage_state(0);
    load_stage_file("bat1.pos", STAGE_LOAD_NEW);
    load_map_view_images();
    units_block_paths = OCCUPANCY_MARK;
    const CellPosition p = cell_positions[cell_index(75, 63)];
    set_camera_position(p.x, p.y);
    pick_cell_at(camera_x + 320, camera_y + 240 + image_width[first_sprite_slot[0]] / 2);
    ActorRecord& camera = actor_table[0];
    camera.cell_x = camera_cell_x;
    camera.cell_y = camera_cell_y;
    camera.x = cell_positions[cell_index(camera_cell_x, camera_cell_y)].x;
    camera.y = cell_positions[cell_index(camera_cell_x, camera_cell_y)].y;
    camera.motion = MOTION_CAMERA_FAST;
    camera.state = 1;
    battle_status_table[0].status = 0;
  }
  void TearDown() override {
    platform::display_keep_frames(false);
    reset_image_slots_state();
    reset_sprite_kinds_state();
    reset_map_view_modules();
    reset_battle_tables();
    character_table = initial_character_table;
    dir_.reset();
    test::GameDisplayTest::TearDown();
  }
  // The options file as the last write left it (empty when none was written).
  std::vector<uint8_t> options_file() const {
    const std::vector<unsigned char> bytes = dir_->read(OPTIONS_FILE);
    return {bytes.begin(), bytes.end()};
  }
  std::unique_ptr<test::TempDir> dir_;
};

}  // namespace map_view_test
