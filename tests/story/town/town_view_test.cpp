// The town's world on the headless display with the data set's first town: loading it, its
// people on their routes, the leader walking a path with the camera after it, the hit test of
// doors and people, the cell under the mouse and the turn toward a talk partner.
#include "story/town/town_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "battle/map_view/draw_list.h"
#include "battle/map_view/map_view.h"
#include "battle/map_view/view_state.h"
#include "battle/sprite_kinds.h"
#include "data/data_root.h"
#include "devices/window_messages.h"
#include "edition.h"
#include "engine/actor.h"
#include "engine/back_buffer.h"
#include "engine/camera.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "engine/map_geometry.h"
#include "engine/path_search.h"
#include "platform/display.h"
#include "story/dialogue_pages.h"
#include "story/town/town_files.h"
#include "support/data_set.h"
#include "support/headless_platform.h"

namespace {

CellPosition anchor(int x, int y) { return cell_positions[cell_index(x, y)]; }

struct CellStep {
  int dx, dy;
};
// The cell change of a step in each direction (index 0 unused).
constexpr CellStep STEP_CELLS[9] = {{0, 0}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1},
                                    {0, 1}, {1, 1},  {1, 0},   {1, -1}};

class TownViewTest : public test::GameDisplayTest {
 protected:
  void SetUp() override {
    test::GameDisplayTest::SetUp();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(test::data_set_dir());
    std::memset(data_root, 0, sizeof data_root);
    reset_map_view_modules();
    reset_town_file_state();
    reset_town_view_state();
    std::memset(actor_table, 0, sizeof actor_table);
    std::memset(move_queue_length, 0, sizeof move_queue_length);
    create_map_surface_and_masks();
    set_clip_rect(0, 0, 639, 479);
    town_trigger = 0;
    talk_partner = 0;
    current_town = 0;
    ASSERT_TRUE(load_town());
  }
  void TearDown() override {
    for (int slot = 0; slot < SCREEN_IMAGE_SLOTS; ++slot) free_image_block(slot);
    if constexpr (kKoreanEdition) free_map_buffer();
    reset_map_view_modules();
    reset_town_file_state();
    reset_town_view_state();
    std::filesystem::current_path(previous_);
    test::GameDisplayTest::TearDown();
  }
  // One frame of the town loop's world: the actors, then the drawing.
  static uint16_t frame() {
    update_town_walkers();
    const uint16_t hit = draw_town_and_hit_test();
    ++town_frame_counter;
    return hit;
  }
  std::filesystem::path previous_;
};

// The view is the map picture under the camera: the Korean edition's plain picture in its own
// buffer, the English one on the map surface.
TEST_F(TownViewTest, TheViewShowsTheMapPictureUnderTheCamera) {
  camera_x = 312;
  camera_y = 200;
  copy_town_view();
  present_frame();
  const std::vector<uint8_t>& shown = platform::display_last_frame().pixels;
  ASSERT_EQ(shown.size(), 640u * 480u);
  std::vector<uint8_t> picture(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const size_t at = static_cast<size_t>(y + camera_y) * map_width + static_cast<size_t>(x + camera_x);
      if constexpr (kKoreanEdition) {
        ASSERT_NE(map_buffer, nullptr);
        picture[static_cast<size_t>(y) * 640 + x] = map_buffer[at];
      } else {
        picture[static_cast<size_t>(y) * 640 + x] =
            map_surface->bytes()[static_cast<size_t>(y + camera_y) * map_surface->pitch() + x + camera_x];
      }
    }
  EXPECT_GT(std::count_if(picture.begin(), picture.end(), [](uint8_t p) { return p != 0; }), 640 * 100);
  EXPECT_TRUE(shown == picture) << "the frame is not the picture under the camera";
}

TEST_F(TownViewTest, LoadsTheLeaderPeopleAndDoorsOfTheRecord) {
  const TownRecord& r = town_table[0];
  EXPECT_EQ(actor_count, r.walkers);
  const ActorRecord& leader = actor_table[0];
  EXPECT_EQ(leader.cell_x, r.start_x);
  EXPECT_EQ(leader.cell_y, r.start_y);
  EXPECT_EQ(leader.x, anchor(r.start_x, r.start_y).x);
  EXPECT_EQ(leader.state, 1);
  EXPECT_EQ(leader.facing, r.leader_facing);
  EXPECT_EQ(first_sprite_slot[0], 180);
  EXPECT_EQ(first_sprite_slot[3], 430 + 56 * 2);
  EXPECT_EQ(standing_person_slots[2], 290 + 14);
  EXPECT_EQ(ring_icon_slots[5], 80 + 75);
  // The camera holds the leader 312 right of and 228 below its corner.
  EXPECT_EQ(follow_offset_x, 312);
  EXPECT_EQ(follow_offset_y, 228);
  EXPECT_EQ(leader.x - camera_x, 312);
  EXPECT_EQ(leader.y - camera_y, 228);
  EXPECT_EQ(door_count, r.doors);
  EXPECT_EQ(party_size, r.party_size);
  for (int i = 0; i < r.sprite_file_count; ++i) EXPECT_GT(town_sprite_ranges[i].count, 0) << i;
  int standing = 0;
  for (int n = 1; n < actor_count; ++n) {
    const WalkerRoute& route = walker_routes[n - 1];
    EXPECT_EQ(actor_table[n].cell_x, route.start_x) << n;
    if (walker_stands(route)) {
      ++standing;
      EXPECT_EQ(actor_table[n].motion, 1) << n;
      EXPECT_EQ(actor_table[n].queue_pos, standing) << n;
    } else {
      EXPECT_EQ(move_queue_length[n], route.segment_count) << n;
    }
  }
}

TEST_F(TownViewTest, PeopleWalkTheirRoutesAndStartThemAgain) {
  int walking = 0, period = 0;
  for (int n = 1; n < actor_count; ++n)
    if (!walker_stands(walker_routes[n - 1])) {
      ++walking;
      int p = 0;
      for (int s = 0; s < walker_routes[n - 1].segment_count; ++s) p += walker_routes[n - 1].lengths[s];
      period = period == 0 ? p : period;
    }
  ASSERT_GT(walking, 0);
  // Every walking person one cell on after 24 frames of a diagonal first segment.
  for (int f = 0; f < 24; ++f) frame();
  for (int n = 1; n < actor_count; ++n) {
    const WalkerRoute& route = walker_routes[n - 1];
    const ActorRecord& a = actor_table[n];
    SCOPED_TRACE(n);
    if (walker_stands(route)) {
      EXPECT_EQ(a.cell_x, route.start_x);
      EXPECT_EQ(a.x, anchor(route.start_x, route.start_y).x);
      EXPECT_EQ(a.anim_counter, 24);
      continue;
    }
    const int d = route.directions[0];
    if (d % 2 == 0 || route.lengths[0] < 24) continue;
    const int cx = route.start_x + STEP_CELLS[d].dx, cy = route.start_y + STEP_CELLS[d].dy;
    EXPECT_EQ(a.cell_x, cx);
    EXPECT_EQ(a.cell_y, cy);
    EXPECT_EQ(a.x, anchor(cx, cy).x);
    EXPECT_EQ(a.y, anchor(cx, cy).y);
    EXPECT_EQ(a.facing, d);
    EXPECT_EQ(a.progress_x + a.progress_y, 0);
  }
  // After a whole route each person is back on its start, walking its first segment again.
  for (int n = 1; n < actor_count; ++n) {
    const WalkerRoute& route = walker_routes[n - 1];
    if (walker_stands(route)) continue;
    int p = 0;
    for (int s = 0; s < route.segment_count; ++s) p += route.lengths[s];
    ASSERT_EQ(p, period) << "the test walks one period for everybody";
  }
  for (int f = 24; f < period; ++f) frame();
  for (int n = 1; n < actor_count; ++n) {
    const WalkerRoute& route = walker_routes[n - 1];
    if (walker_stands(route)) continue;
    const ActorRecord& a = actor_table[n];
    EXPECT_EQ(a.cell_x, route.start_x) << n;
    EXPECT_EQ(a.cell_y, route.start_y) << n;
    EXPECT_EQ(a.x, anchor(route.start_x, route.start_y).x) << n;
    EXPECT_EQ(a.y, anchor(route.start_x, route.start_y).y) << n;
  }
  frame();  // no pause at the route's end: the first segment runs at once
  for (int n = 1; n < actor_count; ++n) {
    if (walker_stands(walker_routes[n - 1])) continue;
    EXPECT_EQ(actor_table[n].queue_pos, 0) << n;
    EXPECT_NE(actor_table[n].progress_x + actor_table[n].progress_y, 0) << n;
  }
}

TEST_F(TownViewTest, APersonWithoutSegmentsStaysOnItsCell) {
  ActorRecord& a = actor_table[1];
  a.motion = 0;
  a.state = 0;
  move_queue_length[1] = 0;
  const ActorRecord before = a;
  for (int f = 0; f < 50; ++f) frame();
  EXPECT_EQ(a.x, before.x);
  EXPECT_EQ(a.y, before.y);
  EXPECT_EQ(a.cell_x, before.cell_x);
}

TEST_F(TownViewTest, NobodyStepsOffTheGrid) {
  init_walker(0, 40, 1);
  for (int f = 0; f < 24; ++f) advance_walker_subtile(3, 1);  // x - 1
  EXPECT_EQ(actor_table[1].cell_x, 0);
  EXPECT_EQ(actor_table[1].progress_x, 0);
  init_walker(149, 149, 0);
  for (int f = 0; f < 12; ++f) advance_walker_subtile(6, 0);  // x + 1, y + 1
  EXPECT_EQ(actor_table[0].cell_x, 149);
  EXPECT_EQ(actor_table[0].cell_y, 149);
}

TEST_F(TownViewTest, TheLeaderWalksAPathWithTheCameraAfterIt) {
  const TownRecord& r = town_table[0];
  // Up the picture from the start, which lies near the map's bottom edge, so that the camera
  // always has room to follow; every direction is walked on the way.
  const CellStep goals[] = {{0, -6}, {-3, -6}, {-6, -6}, {-8, -8}, {-5, -9}, {-2, -4}};
  int walked = 0;
  for (const CellStep& g : goals) {
    const ActorRecord& leader = actor_table[0];
    const int x0 = leader.cell_x, y0 = leader.cell_y;
    const int gx = r.start_x + g.dx, gy = r.start_y + g.dy;
    if (cell_attributes[cell_index(gx, gy)].blocked != 0) continue;
    if (find_path(x0, y0, gx, gy, 0, 12) != 0) continue;
    const int16_t cam_x = camera_x, cam_y = camera_y;
    int frames = 0;
    while (actor_table[0].state == 0 && frames < 3000) {
      frame();
      ++frames;
      ASSERT_GE(camera_x, 0);
      ASSERT_LE(camera_x + 640, map_width);
    }
    SCOPED_TRACE(std::to_string(gx) + "," + std::to_string(gy));
    EXPECT_EQ(leader.cell_x, gx);
    EXPECT_EQ(leader.cell_y, gy);
    EXPECT_EQ(leader.x, anchor(gx, gy).x);
    EXPECT_EQ(leader.y, anchor(gx, gy).y);
    EXPECT_EQ(leader.x - camera_x, follow_offset_x);
    EXPECT_EQ(leader.y - camera_y, follow_offset_y);
    EXPECT_EQ(camera_x - cam_x, leader.x - anchor(x0, y0).x);
    EXPECT_EQ(camera_y - cam_y, leader.y - anchor(x0, y0).y);
    // Halted, it shows its idle picture; with a talk pending the fixed frame 3.
    update_town_walkers();
    ASSERT_GT(draw_list_count, 0);
    EXPECT_EQ(actor_table[0].image_slot, 0);  // not read in towns
    bool leader_queued = false;
    for (int i = 0; i < draw_list_count; ++i)
      if (draw_list[i].actor == TOWN_HIT_NONE && draw_list[i].slot >= 228 && draw_list[i].slot < 284)
        leader_queued = true;
    EXPECT_TRUE(leader_queued);
    draw_town_and_hit_test();
    ++walked;
  }
  EXPECT_GE(walked, 3);
}

TEST_F(TownViewTest, TheCameraStopsAtTheMapEdgeAndWaitsForTheFollowColumn) {
  ActorRecord& leader = actor_table[0];
  camera_x = 2;  // no room to the left
  leader.x = static_cast<int16_t>(camera_x + follow_offset_x);
  move_leader_and_scroll(8, 0);
  EXPECT_EQ(camera_x, 2);
  EXPECT_EQ(leader.x - camera_x, follow_offset_x - 2);
  move_leader_and_scroll(4, 0);  // back on its column after the move: the camera goes along
  EXPECT_EQ(camera_x, 4);
  camera_x = static_cast<int16_t>(map_width - 640 - 2);
  leader.x = static_cast<int16_t>(camera_x + follow_offset_x);
  move_leader_and_scroll(4, 0);
  EXPECT_EQ(camera_x, map_width - 642);
  move_leader_and_scroll(5, 0);  // off its column: only the leader moves across
  EXPECT_EQ(camera_x, map_width - 642);
}

// An opaque point (px, py) of the slot's picture whose pixel one row lower is opaque as well.
bool opaque_point(int slot, int* px, int* py) {
  for (int y = 1; y + 2 < image_height[slot]; ++y)
    for (int x = 1; x + 1 < image_width[slot]; ++x)
      if (hit_test_image(x, y, slot) == 1 && hit_test_image(x, y + 1, slot) == 1) {
        *px = x;
        *py = y;
        return true;
      }
  return false;
}

TEST_F(TownViewTest, DoorsAreHitBeforePeopleAndTheFarthestBackPersonWins) {
  ASSERT_GT(door_count, 0);
  const TownDoor& door = door_table[0];
  int px = 0, py = 0;
  ASSERT_TRUE(opaque_point(door.image_slot, &px, &py));
  camera_x = static_cast<int16_t>(door.x - 100);
  camera_y = static_cast<int16_t>(door.y - 100);
  mouse_x = static_cast<int16_t>(100 + px);
  mouse_y = static_cast<int16_t>(100 + py);
  {
    BackBufferLock lock;
    ASSERT_TRUE(lock.ok());
    std::memset(lock.view().pixels, 0, lock.view().size());
  }
  queue_town_sprite(100, 100, door.image_slot, 3, 0, TOWN_DRAW_BEHIND_MASK, 0);
  EXPECT_EQ(draw_town_and_hit_test(), TOWN_HIT_DOOR | 0);
  EXPECT_EQ(draw_list_count, 0);
  {
    BackBufferLock lock;
    EXPECT_NE(lock.view().pixels[(100 + py) * lock.view().pitch + 100 + px], 0);
  }
  // Without doors: the person in front of nobody; the leader is never a hit, so the person
  // behind it is; of two people the one drawn first (smaller y) wins.
  door_count = 0;
  struct Queued {
    int actor, y;
  };
  struct Case {
    Queued a, b;
    uint16_t hit;
  };
  const Case cases[] = {
      {{3, 100}, {-1, 0}, 3},
      {{0, 99}, {4, 100}, 4},
      {{4, 100}, {5, 99}, 5},
      {{5, 99}, {4, 100}, 5},
  };
  for (const Case& c : cases) {
    for (const Queued& q : {c.a, c.b})
      if (q.actor >= 0) queue_town_sprite(100, q.y, door.image_slot, q.actor, 0, TOWN_DRAW_BEHIND_MASK, 0);
    mouse_y = static_cast<int16_t>(100 + py);
    EXPECT_EQ(draw_town_and_hit_test(), c.hit) << c.a.actor << " " << c.b.actor;
  }
  mouse_x = 5;
  mouse_y = 5;
  queue_town_sprite(100, 100, door.image_slot, 3, 0, TOWN_DRAW_BEHIND_MASK, 0);
  EXPECT_EQ(draw_town_and_hit_test(), TOWN_HIT_NONE);
}

TEST_F(TownViewTest, FiguresHideBehindTheMaskAndClipOnBothSides) {
  int px = 0, py = 0;
  const int slot = door_table[0].image_slot;
  ASSERT_TRUE(opaque_point(slot, &px, &py));
  const auto pixel_after_draw = [&](int x, int y, int cx, int cy) {
    BackBufferLock lock;
    std::memset(lock.view().pixels, 0, lock.view().size());
    draw_sprite_behind_mask(x, y, slot, 0, 0);
    return lock.view().pixels[(cy)*lock.view().pitch + cx];
  };
  camera_x = 0;
  camera_y = 0;
  std::memset(occlusion_masks[0], 0, MAP_MASK_BYTES);
  EXPECT_NE(pixel_after_draw(100, 100, 100 + px, 100 + py), 0);
  std::memset(occlusion_masks[0], 0xFF, MAP_MASK_BYTES);
  EXPECT_EQ(pixel_after_draw(100, 100, 100 + px, 100 + py), 0);
  std::memset(occlusion_masks[0], 0, MAP_MASK_BYTES);
  // A clip rectangle narrower than the picture: clipped on both sides, drawn inside.
  set_clip_rect(100 + px - 1, 0, 100 + px + 1, 479);
  EXPECT_NE(pixel_after_draw(100, 100, 100 + px, 100 + py), 0);
  set_clip_rect(0, 0, 639, 479);
}

TEST_F(TownViewTest, PicksTheCellUnderTheMouse) {
  const ActorRecord& leader = actor_table[0];
  const CellStep offsets[] = {{2, 1}, {-3, 4}, {5, -2}, {0, -6}, {1, 1}, {-1, 0}, {4, 4}, {-4, -2}};
  for (const CellStep& o : offsets) {
    const int tx = leader.cell_x + o.dx, ty = leader.cell_y + o.dy;
    mouse_x = static_cast<int16_t>(anchor(tx, ty).x - camera_x + 24);
    mouse_y = static_cast<int16_t>(anchor(tx, ty).y - camera_y + 12);
    pick_tile_under_mouse(0);
    EXPECT_EQ(picked_tile_x, tx) << o.dx << "," << o.dy;
    EXPECT_EQ(picked_tile_y, ty) << o.dx << "," << o.dy;
  }
  // On its own cell the walk steps off it first and comes back to it.
  mouse_x = static_cast<int16_t>(leader.x - camera_x + 24);
  mouse_y = static_cast<int16_t>(leader.y - camera_y + 12);
  pick_tile_under_mouse(0);
  EXPECT_EQ(picked_tile_x, leader.cell_x);
  EXPECT_EQ(picked_tile_y, leader.cell_y);
}

TEST_F(TownViewTest, TheLeaderAndItsPartnerFaceEachOther) {
  struct Case {
    int dx, dy;  // leader cell - partner cell
    int leader, partner;
  };
  const Case cases[] = {
      {-1, -1, 6, 2}, {-1, 0, 7, 3}, {-1, 1, 8, 4}, {0, -1, 5, 1}, {0, 1, 1, 5},
      {1, -1, 4, 8},  {1, 0, 3, 7},  {1, 1, 2, 6},  {2, 0, 4, 8},  {0, 0, 4, 8},
  };
  for (const Case& c : cases) {
    actor_table[0].facing = 4;
    init_walker(50, 50, 0);
    init_walker(50 - c.dx, 50 - c.dy, 2);
    talk_partner = 2;
    face_talk_partner();
    EXPECT_EQ(actor_table[0].facing, c.leader) << c.dx << "," << c.dy;
    EXPECT_EQ(actor_table[2].facing, c.partner) << c.dx << "," << c.dy;
  }
}

}  // namespace
