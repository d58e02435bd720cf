/*
 * Loads a town, moves its leader and people a frame at a time, draws them and reports what lies
 * under the mouse. load_town fills the shared actor table, move queues and door table from the
 * record current_town names. In a frame, update_town_walkers takes a direction from each actor's
 * queue, moves the actor, and the camera with the leader, and puts its picture on the shared draw
 * list. draw_town_and_hit_test then adds the door under the mouse, sorts, draws and empties that
 * list. The update has to come first, because it copies the map view that the pictures are drawn
 * over.
 */
#include "story/town/town_view.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "battle/map_view/actor_motion.h"
#include "battle/map_view/draw_list.h"
#include "battle/map_view/view_state.h"
#include "battle/sprite_kinds.h"
#include "devices/window_messages.h"
#include "edition.h"
#include "engine/actor.h"
#include "engine/back_buffer.h"
#include "engine/camera.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "engine/map_geometry.h"
#include "engine/path_search.h"
#include "engine/sprite_blitters.h"
#include "story/dialogue_pages.h"
#include "story/town/town_files.h"
#include "story/town/town_view_tables.h"

// Index into town_table, which has to be set before load_town is called; load_town refuses an
// index of TOWN_COUNT or more.
uint16_t current_town = 0;
uint16_t town_frame_counter = 0;
TownSpriteRange town_sprite_ranges[TOWN_SPRITE_FILES_MAX];
// Indexed by a standing person's running number, not by its actor number; load_town keeps that
// number in the actor's queue_pos.
int16_t standing_person_slots[TOWN_ACTORS_MAX];
int16_t ring_icon_slots[RING_ICON_COUNT];
ViewLimits event_camera_limits;

void reset_town_view_state() {
  current_town = 0;
  town_frame_counter = 0;
  std::memset(town_sprite_ranges, 0, sizeof town_sprite_ranges);
  std::memset(standing_person_slots, 0, sizeof standing_person_slots);
  std::memset(ring_icon_slots, 0, sizeof ring_icon_slots);
  event_camera_limits = ViewLimits{};
}

namespace {

bool on_grid(int x, int y) { return x >= 0 && y >= 0 && x < MAP_CELLS && y < MAP_CELLS; }

int16_t i16(int v) { return static_cast<int16_t>(v); }

// Where the picture of a cell's figure stands: the cell's mask layer (0 off the grid).
int cell_mask_layer(const ActorRecord& a) {
  // The grid test has to come before the lookup, since cell_index of a cell off the grid would
  // read outside cell_attributes. Mask layers other than 1 count as 0.
  if (!on_grid(a.cell_x, a.cell_y)) return 0;
  return cell_attributes[cell_index(a.cell_x, a.cell_y)].mask_layer == 1 ? 1 : 0;
}

bool slot_ok(int slot) { return slot >= 0 && slot < IMAGE_SLOT_COUNT; }

// Keeps the slot arithmetic in range: a facing of 0 would otherwise give first + 7 * (0 - 1),
// seven slots before the person's first picture.
int facing_or_default(int facing) { return facing >= 1 && facing <= 8 ? facing : 1; }

// The animation counters run for the whole visit; they are read as unsigned so that a counter
// that has wrapped still picks a frame of the cycle.
int ticks(int16_t counter) { return static_cast<uint16_t>(counter); }

// This frame's direction of actor n out of its move queue.
int next_town_direction(int n) {
  // Returns 0 for no step, else the direction to walk this frame. It uses up one frame of the
  // current run, so it may be called once per actor and frame; a second call would shorten the
  // route.
  ActorRecord& a = actor_table[n];
  // This test must stay ahead of the queue code: a standing person's queue_pos holds its picture
  // number, which the range check below would reset.
  if (a.state == 1 || a.motion == MOTION_FOLLOWED) return 0;
  const int length = std::min<int>(move_queue_length[n], MOVE_QUEUE_ENTRIES);
  // A walker without runs has nothing that would end its route: it stays where it is.
  if (length <= 0) return 0;
  if (a.queue_pos < 0 || a.queue_pos >= length) a.queue_pos = 0;
  // The count walked down is `length`, as find_path writes it and the battle walks it;
  // `remaining` keeps a route's full count to start the run again.
  MoveStep& run = move_queues[n][a.queue_pos];
  int d = 0;
  if (run.length > 0) {
    d = run.direction;
    if (d != 0) a.facing = i16(d);
    --run.length;
    return d;
  }
  if (a.progress_x != 0 || a.progress_y != 0) {
    // A run that ran out between two cells: finish the cell step it began.
    return run.direction;
  }
  // The run is refilled before the queue moves on, so a person's route can be walked again after
  // its last segment.
  run.length = run.remaining;
  ++a.queue_pos;
  if (a.queue_pos >= length) {
    a.queue_pos = 0;
    // The leader's path is walked once and halts it, while people fall through and start again at
    // entry 0.
    if (n == 0) {
      a.state = 1;
      return 0;
    }
    d = move_queues[n][0].direction;
  } else {
    d = move_queues[n][a.queue_pos].direction;
  }
  if (d != 0) {
    a.facing = i16(d);
    MoveStep& next = move_queues[n][a.queue_pos];
    // The new run's first frame is used in this same call, so no frame is lost between two runs: a
    // run of 24 still takes 24 frames.
    if (next.length > 0) --next.length;
  }
  return d;
}

// Picks the picture from the direction d walked this frame, or from the stored facing when the
// actor is halted or d is 0.
int town_actor_slot(int n, int d) {
  const ActorRecord& a = actor_table[n];
  const int facing = facing_or_default(a.facing);
  if (n == 0) {
    if (a.state == 1 || d < 1 || d > 8) {
      // A halted leader with a talk or a building pending holds one fixed frame instead of running
      // through the idle cycle.
      if (town_trigger != 0) return leader_stand_slot(facing, LEADER_PENDING_FRAME);
      return leader_stand_slot(facing, leader_idle_frames[(ticks(a.anim_counter) / IDLE_FRAME_TICKS) % 12]);
    }
    return leader_walk_slot(d, (ticks(a.anim_counter) / WALK_PHASE_TICKS) % 6);
  }
  if (a.motion == MOTION_FOLLOWED) {
    const int k = a.queue_pos >= 0 && a.queue_pos < TOWN_ACTORS_MAX ? a.queue_pos : 0;
    return standing_person_slots[k] + standing_person_frames[(ticks(a.anim_counter) / IDLE_FRAME_TICKS) % 12];
  }
  const int first = first_sprite_slot[n];
  if (a.state == 1 || d < 1 || d > 8) return first + 7 * (facing - 1);
  // A walking person has seven pictures per direction, one standing and then six of the walk.
  // Direction 3 in walk phase 2 gives first + 14 + 1 + 2, or first + 17.
  return first + 7 * (d - 1) + 1 + (ticks(a.anim_counter) / WALK_PHASE_TICKS) % 6;
}

}  // namespace

// Puts an actor on a cell and clears its movement. It leaves state at 0, which means not halted,
// so a caller that wants the actor to stand must set state, and queue_pos if it is used,
// afterwards. Off the grid the cell is stored but the pixel position keeps its old value.
void init_walker(int cell_x, int cell_y, int actor) {
  if (actor < 0 || actor >= ACTOR_COUNT_MAX) return;
  ActorRecord& a = actor_table[actor];
  a.cell_x = a.prev_cell_x = i16(cell_x);
  a.cell_y = a.prev_cell_y = i16(cell_y);
  if (on_grid(cell_x, cell_y)) {
    a.x = cell_positions[cell_index(cell_x, cell_y)].x;
    a.y = cell_positions[cell_index(cell_x, cell_y)].y;
  }
  a.queue_pos = a.anim_counter = a.state = a.progress_x = a.progress_y = 0;
  a.image_slot = i16(actor);
}

// Needs the map to be loaded already, since the camera limits come from its size: a map of 1600 by
// 1200 gives 960 and 720.
void init_town_view() {
  event_camera_limits = ViewLimits{0, 0, i16(map_width - 640), i16(map_height - 480)};
  // Only the slots that hold nothing report the empty size; a picture loaded before keeps its own.
  for (int slot = 2; slot < SCREEN_IMAGE_SLOTS; ++slot)
    if (image_pixels[slot] == nullptr) image_width[slot] = image_height[slot] = EMPTY_SLOT_SIZE;
  for (int n = 1; n < TOWN_ACTORS_MAX; ++n)
    first_sprite_slot[n] = static_cast<uint16_t>(person_first_slot(n));
  for (int k = 0; k < RING_ICON_COUNT; ++k) ring_icon_slots[k] = i16(TOWN_ICON_SLOT + 15 * k);
  for (int k = 0; k < TOWN_ACTORS_MAX; ++k) standing_person_slots[k] = i16(standing_person_slot(k));
}

// Returns false only for a town index outside the table. The results of the people and door
// loaders are not passed on, so a town whose people file fails still opens, with everyone
// standing.
bool load_town() {
  if (current_town >= TOWN_COUNT) return false;
  const TownRecord& r = town_table[current_town];
  if constexpr (kKoreanEdition) {
    free_map_buffer();
    if (load_map_into_buffer(r.map_file) != MapLoadResult::loaded) load_map_file(r.map_file);
  } else {
    load_map_file(r.map_file);
  }
  first_sprite_slot[0] = TOWN_LEADER_SLOT;
  init_town_view();
  free_image_block(TOWN_PICK_MASK_SLOT);
  load_pcx_image("tile3.pcc", TOWN_PICK_MASK_SLOT, 8);
  free_image_block(TOWN_CURSOR_SLOT);
  load_rle_image_file("cursor.spr", TOWN_CURSOR_SLOT);
  free_image_block(TOWN_WINDOW_SLOT);
  load_rle_image_file("window.spr", TOWN_WINDOW_SLOT);
  std::memset(town_sprite_ranges, 0, sizeof town_sprite_ranges);
  const int files = std::min<int>(r.sprite_file_count, TOWN_SPRITE_FILES_MAX);
  for (int i = 0; i < files; ++i) {
    town_sprite_ranges[i].first_slot = i16(r.sprite_files[i].first_slot);
    town_sprite_ranges[i].count =
        i16(load_rle_image_file(r.sprite_files[i].file, r.sprite_files[i].first_slot));
  }

  // The leader: halted on its start cell with an empty path.
  const int start_x = std::clamp<int>(r.start_x, 0, MAP_CELLS - 1);
  const int start_y = std::clamp<int>(r.start_y, 0, MAP_CELLS - 1);
  // One empty run, not an empty queue; together with state 1 below it keeps the leader still until
  // a path is written.
  move_queues[0][0] = MoveStep{0, 0, 0};
  move_queue_length[0] = 1;
  init_walker(start_x, start_y, 0);
  scroll_step_x = 2;
  scroll_step_y = 1;
  ActorRecord& leader = actor_table[0];
  leader.queue_pos = 0;
  leader.state = 1;
  leader.motion = MOTION_NORMAL;

  // The camera holds the leader 312 pixels right of and 228 below the view's corner; a start
  // near the map's edge puts the camera on the picture and the leader off its follow point
  // until it walks back to it.
  const int corner_x = start_x - 3, corner_y = start_y - 16;
  int cx = leader.x - 312, cy = leader.y - 228;
  if (on_grid(corner_x, corner_y)) {
    cx = cell_positions[cell_index(corner_x, corner_y)].x;
    cy = cell_positions[cell_index(corner_x, corner_y)].y;
  }
  // The offsets are taken before clamp_camera moves the camera, so they keep the wanted distance.
  // With the leader at x 200 and an offset of 312, a camera held at 0 shows him at 200, and it
  // does not follow him sideways until he nears 312.
  follow_offset_x = i16(leader.x - cx);
  follow_offset_y = i16(leader.y - cy);
  camera_x = i16(cx);
  camera_y = i16(cy);
  clamp_camera();
  leader.facing = i16(facing_or_default(r.leader_facing));

  // The people.
  const int people = std::clamp<int>(r.walkers - 1, 0, TOWN_PEOPLE_MAX - 1);
  actor_count = static_cast<uint16_t>(people + 1);
  load_people_file(r.walker_file, people);
  int standing = 0;
  for (int n = 1; n <= people; ++n) {
    const WalkerRoute& route = walker_routes[n - 1];
    ActorRecord& a = actor_table[n];
    a.motion = MOTION_NORMAL;
    init_walker(std::clamp<int>(route.start_x, 0, MAP_CELLS - 1),
                std::clamp<int>(route.start_y, 0, MAP_CELLS - 1), n);
    if (walker_stands(route)) {
      ++standing;
      // Set after init_walker, which clears queue_pos and state. The number starts at 1 and
      // selects the entry of standing_person_slots that town_actor_slot draws from.
      a.queue_pos = i16(standing);
      a.state = 1;
      a.motion = MOTION_FOLLOWED;
      move_queue_length[n] = 0;
      continue;
    }
    const int segments = std::clamp<int>(route.segment_count, 0, ROUTE_SEGMENTS_MAX);
    for (int s = 0; s < segments; ++s) {
      const auto length = static_cast<uint16_t>(std::max<int>(route.lengths[s], 0));
      // The length is stored twice: one copy is counted down while walking, the other refills it
      // when the run is over.
      move_queues[n][s] = MoveStep{static_cast<uint16_t>(route.directions[s]), length, length};
    }
    move_queue_length[n] = static_cast<uint16_t>(segments);
  }

  load_door_file(r.door_file, std::clamp<int>(r.doors, 0, TOWN_DOORS_MAX));
  party_size = r.party_size;
  return true;
}

void step_walker_diagonally(int direction, int actor) {
  ActorRecord& a = actor_table[actor];
  const ScreenStep s = person_screen_step(direction, town_frame_counter);
  // Directions 2, 4, 6 and 8 and a halt leave both the pixel position and the animation counter
  // alone; the cell still changes in advance_walker_subtile.
  if (direction != 1 && direction != 3 && direction != 5 && direction != 7) return;
  a.x = i16(a.x + s.x);
  a.y = i16(a.y + s.y);
  ++a.anim_counter;
}

// Counts frames along one axis and changes the cell once rule.frames are reached.
// next_town_direction reads a nonzero counter as being between two cells, so the counter has to
// return to 0 exactly at a cell change.
void advance_walker_subtile(int direction, int actor) {
  ActorRecord& a = actor_table[actor];
  a.prev_cell_x = a.cell_x;
  a.prev_cell_y = a.cell_y;
  if (direction < 1 || direction > 8) return;
  const SubcellRule rule =
      subcell_rule(direction, actor == 0 ? LEADER_SUBCELL_PERIOD : PERSON_SUBCELL_PERIOD);
  int16_t& counter = rule.uses_x ? a.progress_x : a.progress_y;
  counter = i16(counter + rule.sign);
  if (std::abs(counter) < rule.frames) return;
  counter = 0;
  const int x = a.cell_x + rule.cell_dx, y = a.cell_y + rule.cell_dy;
  // A step that would leave the grid ends on the cell it started from.
  if (!on_grid(x, y)) return;
  a.cell_x = i16(x);
  a.cell_y = i16(y);
}

void copy_town_view() {
  if constexpr (kKoreanEdition) {
    if (map_buffer != nullptr) {
      // The width and height shrink to a map smaller than the view, so no row runs past the
      // picture. On a map 1280 wide, a camera at (100, 50) starts copying at 100 + 50 * 1280 =
      // 64100.
      const int w = std::min<int>(view_width, map_width);
      const int h = std::min<int>(view_height, map_height);
      const int x = std::clamp<int>(camera_x, 0, std::max(0, map_width - w));
      const int y = std::clamp<int>(camera_y, 0, std::max(0, map_height - h));
      // The window's corner on the picture is where the rows start; they land at the screen's.
      const size_t corner = static_cast<size_t>(x) + static_cast<size_t>(y) * map_width;
      const std::span<const uint8_t> source(map_buffer + corner, MAP_PICTURE_BYTES - corner);
      copy_buffer_to_back_buffer(source, 0, w, h, map_width);
      return;
    }
  }
  copy_map_window();
}

// Moves the leader and decides separately whether the camera goes along. The tests read the
// positions from before the step, so the moves are collected in lx, ly, cx and cy and applied
// together after the switch. A direction of 0 moves nothing but still advances the animation and
// copies the view.
void move_leader_and_scroll(int direction, int /*actor*/) {
  ActorRecord& a = actor_table[0];
  ++a.anim_counter;
  const int sx = scroll_step_x, sy = scroll_step_y;
  // The edge tests are strict: with a step of 2, a camera at x 3 still scrolls left to 1, but one
  // at 2 stays.
  const auto L = [&] { return camera_x > sx; };
  const auto R = [&] { return camera_x + sx + view_width < map_width; };
  const auto U = [&] { return camera_y > sy; };
  const auto D = [&] { return camera_y + sy + view_height < map_height; };
  const auto X = [&] { return a.x - camera_x == follow_offset_x; };
  const auto Yu = [&] { return a.y - camera_y <= follow_offset_y; };
  const auto Yd = [&] { return a.y - camera_y >= follow_offset_y; };
  // Allows the leader to be up to 2 pixels off the follow height, whereas the sideways test X
  // needs an exact match.
  const auto Ynear = [&] { return std::abs(a.y - follow_offset_y - camera_y) < 3; };
  int lx = 0, ly = 0, cx = 0, cy = 0;
  switch (direction) {
    case 1:
      // The diagonals share this order: scroll both axes if the leader is at the follow point,
      // else sideways alone, else up or down alone.
      lx = -sx, ly = -sy;
      if (L() && U() && X() && Yu())
        cx = -sx, cy = -sy;
      else if (L() && X())
        cx = -sx;
      else if (U() && Ynear())
        cy = -sy;
      break;
    case 2:
      // The leader moves scroll_step_y + 1 and the camera 2 * scroll_step_y; both are 2 because
      // load_town sets the step to 1, and another step would make them drift apart.
      ly = -(sy + 1);
      if (U() && Ynear()) cy = -2 * sy;
      break;
    case 3:
      lx = sx, ly = -sy;
      if (R() && U() && X() && Yu())
        cx = sx, cy = -sy;
      else if (R() && X())
        cx = sx;
      else if (U() && Ynear())
        cy = -sy;
      break;
    case 4:
      lx = sx;
      if (R() && (X() || a.x + sx - camera_x == follow_offset_x)) cx = sx;
      break;
    case 5:
      lx = sx, ly = sy;
      if (R() && D() && X() && Yd())
        cx = sx, cy = sy;
      else if (R() && X())
        cx = sx;
      else if (D() && Ynear())
        cy = sy;
      break;
    case 6:
      ly = sy + 1;
      if (D() && Ynear()) cy = 2 * sy;
      break;
    case 7:
      lx = -sx, ly = sy;
      if (L() && D() && X() && Yd())
        cx = -sx, cy = sy;
      else if (L() && X())
        cx = -sx;
      else if (D() && Ynear())
        cy = sy;
      break;
    case 8:
      lx = -sx;
      if (L() && (X() || a.x - sx - camera_x == follow_offset_x)) cx = -sx;
      break;
    default:
      break;
  }
  a.x = i16(a.x + lx);
  a.y = i16(a.y + ly);
  camera_x = i16(camera_x + cx);
  camera_y = i16(camera_y + cy);
  copy_town_view();
}

// The leader is actor 0 and goes first, so the camera has its final place for this frame before
// the people's screen positions are worked out from it.
void update_town_walkers() {
  const int count = std::min<int>(actor_count, TOWN_ACTORS_MAX);
  for (int n = 0; n < count; ++n) {
    const int d = next_town_direction(n);
    if (n == 0)
      move_leader_and_scroll(d, 0);
    else
      step_walker_diagonally(d, n);
    ActorRecord& a = actor_table[n];
    const int slot = town_actor_slot(n, d);
    // A standing person gets direction 0, for which step_walker_diagonally leaves the counter
    // alone, so its idle animation is advanced here.
    if (n != 0 && a.motion == MOTION_FOLLOWED) ++a.anim_counter;
    if (slot_ok(slot)) {
      const int w = image_width[slot], h = image_height[slot];
      // Centres the picture on the actor and sets its foot by the height. A person at (400, 300)
      // with a 60 by 90 picture and the camera at (100, 50) is drawn at x 400 - 30 - 100 + 24 =
      // 294 and y 300 - 90 - 50 + 22 = 182.
      queue_town_sprite(a.x - w / 2 - camera_x + 24, a.y - h - camera_y + (n == 0 ? 30 : 22), slot, n,
                        hovered_actor == n ? 1 : 0, TOWN_DRAW_BEHIND_MASK, cell_mask_layer(a));
    }
    // Comes after the picture is queued, so the mask layer used is that of the cell the actor
    // stood on when the frame began.
    advance_walker_subtile(d, n);
  }
}

void queue_town_sprite(int x, int y, int slot, int actor, int highlight, int draw_kind, int mask_layer) {
  // When the list is full the picture is dropped without notice, and it can then be neither seen
  // nor hit this frame.
  if (!slot_ok(slot) || draw_list_count >= DRAW_LIST_CAPACITY) return;
  const int w = image_width[slot], h = image_height[slot];
  if (!(clip_left <= x + w && x < clip_right && clip_top <= y + h && y < clip_bottom)) return;
  draw_list[draw_list_count++] = DrawEntry{i16(x),
                                           i16(y),
                                           i16(slot),
                                           i16(draw_kind),
                                           i16(highlight),
                                           i16(actor == 0 ? TOWN_HIT_NONE : actor),
                                           i16(mask_layer),
                                           0,
                                           0};
}

void draw_sprite_behind_mask(int x, int y, int slot, int highlight, int layer) {
  draw_sprite_masked(x, y, slot, highlight != 0 ? TOWN_OUTLINE_COLOUR : 0, layer);
}

namespace {

bool inside_picture(int mx, int my, int sx, int sy, int slot) {
  if (!slot_ok(slot)) return false;
  // The box test runs first, so hit_test_image is asked only about points inside the picture.
  return sx < mx && mx < sx + image_width[slot] && sy < my && my < sy + image_height[slot] &&
         hit_test_image(mx - sx, my - sy, slot) == 1;
}

}  // namespace

// Returns TOWN_HIT_DOOR combined with the door's index, a person's actor number, or TOWN_HIT_NONE.
uint16_t draw_town_and_hit_test() {
  const int mx = mouse_x, my = mouse_y;
  uint16_t hit = TOWN_HIT_NONE;
  const int doors = std::min<int>(door_count, TOWN_DOORS_MAX);
  for (int i = 0; i < doors; ++i) {
    const TownDoor& door = door_table[i];
    const int sx = door.x - camera_x, sy = door.y - camera_y;
    // Doors are tested before people and the first match wins, so a door under the mouse hides any
    // person there from the hit test. A door's picture is queued only while the mouse is on it.
    if (hit == TOWN_HIT_NONE && inside_picture(mx, my, sx, sy, door.image_slot)) {
      hit = static_cast<uint16_t>(TOWN_HIT_DOOR | i);
      queue_town_sprite(sx, sy, door.image_slot, door.image_slot, 0, TOWN_DRAW_OVER, 0);
    }
  }
  sort_draw_list();
  for (int i = 0; i < draw_list_count; ++i) {
    const DrawEntry& e = draw_list[i];
    // Tested in drawing order, so where two people overlap under the mouse the one drawn first is
    // reported.
    if (hit == TOWN_HIT_NONE && inside_picture(mx, my, e.x, e.y, e.slot))
      hit = static_cast<uint16_t>(e.actor);
    if (e.draw_kind == TOWN_DRAW_BEHIND_MASK)
      draw_sprite_behind_mask(e.x, e.y, e.slot, e.highlight, e.mask_layer);
    else
      blit_image_clipped(e.x, e.y, e.slot);
  }
  // The list has to be emptied here, since queue_town_sprite appends and the next frame's pictures
  // would otherwise follow this frame's.
  draw_list_count = 0;
  return hit;
}

void face_talk_partner() {
  const int partner = talk_partner;
  if (partner <= 0 || partner >= ACTOR_COUNT_MAX) return;
  ActorRecord& leader = actor_table[0];
  ActorRecord& other = actor_table[partner];
  const int facing = facing_toward_partner(leader.cell_x - other.cell_x, leader.cell_y - other.cell_y);
  // A result of 0 keeps the leader's old facing. The partner is turned afterwards because its
  // facing is derived from the leader's final one.
  if (facing != 0) leader.facing = i16(facing);
  other.facing = i16(opposite_direction(facing_or_default(leader.facing)));
}
