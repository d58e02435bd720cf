/*
 * Moves, animates and queues the battle map's figures one frame at a time. update_actors takes an
 * actor's direction from its move queue through the shared current_direction, scrolls the camera
 * by it, moves the figure and its words in occupancy_grid, then picks an image and queues it. The
 * order matters: the camera compares the figure's position before the step, and the scroll steps
 * chosen for the camera are also the walkers' speed. queue_actors skips the camera and, outside
 * the Korean edition, the motion. Flying objects reuse the actor's cell and pixel fields for a
 * glide across the screen.
 */
#include "battle/map_view/actor_motion.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "battle/battle_state.h"
#include "battle/map_view/draw_list.h"
#include "battle/map_view/view_state.h"
#include "battle/sprite_kinds.h"
#include "devices/window_messages.h"
#include "edition.h"
#include "engine/actor.h"
#include "engine/back_buffer.h"
#include "engine/camera.h"
#include "engine/map_files.h"
#include "engine/path_search.h"
#include "platform/display.h"
#include "platform/window.h"

namespace {

bool valid_actor(int actor) { return actor >= 0 && actor < ACTOR_COUNT_MAX; }

// The cast to unsigned comes before the remainder, so a negative kind still gives an index from 0
// to SPRITE_KIND_MAX - 1.
int kind_of(const ActorRecord& a) { return static_cast<uint16_t>(a.kind) % SPRITE_KIND_MAX; }

// The cells a figure holds: its own and, for a large one, the three others of its block.
template <class Visit>
void for_each_held_cell(int actor, int x, int y, Visit visit) {
  const int count = actor_large[actor] != 0 ? 4 : 1;
  constexpr CellStep block[4] = {{0, 0}, {-1, 0}, {-1, 1}, {0, 1}};
  for (int i = 0; i < count; ++i) {
    const int cx = x + block[i].dx;
    const int cy = y + block[i].dy;
    // A large figure at the map's border has block cells off the grid; those are passed over, so
    // visit gets valid words only.
    if (is_on_grid(cx, cy)) visit(occupancy_grid[cell_index(cx, cy)]);
  }
}

}  // namespace

void clamp_camera() {
  // A map smaller than the view gives a maximum of 0, which pins the camera to the top-left and
  // keeps the clamp's bounds in order.
  const int max_x = std::max(0, map_width - view_width);
  const int max_y = std::max(0, map_height - view_height);
  camera_x = static_cast<int16_t>(std::clamp<int>(camera_x, 0, max_x));
  camera_y = static_cast<int16_t>(std::clamp<int>(camera_y, 0, max_y));
}

void set_camera_position(int x, int y) {
  // Limited to 16 bits before the narrowing, which would otherwise wrap: 40000 would turn into
  // -25536 and clamp to the left edge instead of the right one.
  camera_x = static_cast<int16_t>(std::clamp(x, -32768, 32767));
  camera_y = static_cast<int16_t>(std::clamp(y, -32768, 32767));
  clamp_camera();
}

// Each entry's length is a number of frames, counted down in the queue itself, so a walked queue
// is used up and has to be filled again. An entry of length 3 gives its direction on three calls;
// the fourth moves on to the next entry.
void next_move_direction(int actor) {
  if (!valid_actor(actor)) return;
  ActorRecord& a = actor_table[actor];
  const int length = move_queue_length[actor];
  if (a.queue_pos < 0 || a.queue_pos >= MOVE_QUEUE_ENTRIES) a.queue_pos = 0;
  MoveStep& s = move_queues[actor][a.queue_pos];
  if (s.length > 0) {
    current_direction = s.direction;
    if (s.direction != 0) a.facing = static_cast<int16_t>(s.direction);
    s.length = static_cast<uint16_t>(s.length - 1);
    return;
  }
  // Between two cells the queue waits until the figure stands on a cell.
  if (a.progress_x != 0 || a.progress_y != 0) return;
  a.queue_pos = static_cast<int16_t>(a.queue_pos + 1);
  // The end of the queue puts the actor in state 255, after which update_actors no longer reads
  // the queue and gives it direction 0.
  if (a.queue_pos >= length || a.queue_pos >= MOVE_QUEUE_ENTRIES) {
    a.queue_pos = 0;
    a.state = 255;
    current_direction = 0;
    return;
  }
  MoveStep& next = move_queues[actor][a.queue_pos];
  current_direction = next.direction;
  if (next.direction != 0) a.facing = static_cast<int16_t>(next.direction);
  // The new entry's first frame is spent in this same call, so a figure does not pause between two
  // entries.
  if (next.length > 0) next.length = static_cast<uint16_t>(next.length - 1);
}

// Runs for standing figures too: with direction 0 it takes the figure's words out of
// occupancy_grid and writes them back. On the frame of arrival both the old and the new cell are
// held; the old one is freed on the next call, when it has become prev_cell.
void step_actor(int direction, int actor) {
  if (movement_frozen == 1 || !valid_actor(actor)) return;
  ActorRecord& a = actor_table[actor];
  const int sx = scroll_step_x;
  const int sy = scroll_step_y;
  // The frames that cross one cell: steps of 1, 4 and 12 give 12, 3 and 1 frames.
  const int n = sy > 0 ? 12 / sy : 12;
  // Actor 0 stays out of the grid, where 0 means an empty cell.
  if (actor != 0)
    for_each_held_cell(actor, a.prev_cell_x, a.prev_cell_y, [&](uint16_t& word) {
      // Only the actor's own number is erased, so another figure registered in the same cell keeps
      // its word.
      if (word == actor) word = 0;
    });
  a.prev_cell_x = a.cell_x;
  a.prev_cell_y = a.cell_y;

  struct Step {
    int px, py;    // pixels a frame, in units of the steps
    bool on_x;     // counter progress_x, else progress_y
    int counter;   // +1 or -1
    int bound;     // cells' worth of frames: 1 or 2 n, signed by the counter
    int cdx, cdy;  // the cell change
  };
  // Indexed by direction. For example, direction 5 with steps 8 and 4 has n = 3: progress_y runs
  // 1, 2, 3, and on the third frame it returns to 0 and cell_y grows by one, the figure having
  // moved 24 pixels right and 12 down. Directions 4 and 8 need 2 n frames, since they change both
  // cell coordinates on the horizontal step alone.
  static constexpr Step steps[9] = {
      {0, 0, false, 0, 0, 0, 0},   {-1, -1, false, -1, 1, 0, -1}, {0, -2, false, -1, 1, -1, -1},
      {1, -1, true, -1, 1, -1, 0}, {1, 0, true, 1, 2, -1, 1},     {1, 1, false, 1, 1, 0, 1},
      {0, 2, false, 1, 1, 1, 1},   {-1, 1, true, 1, 1, 1, 0},     {-1, 0, true, -1, 2, 1, -1}};
  if (direction >= 1 && direction <= 8) {
    const Step& s = steps[direction];
    a.x = static_cast<int16_t>(a.x + s.px * sx);
    a.y = static_cast<int16_t>(a.y + (s.py * sy));
    int16_t& progress = s.on_x ? a.progress_x : a.progress_y;
    progress = static_cast<int16_t>(progress + s.counter);
    const int bound = s.bound * n;
    if ((s.counter < 0 && progress <= -bound) || (s.counter > 0 && progress >= bound)) {
      progress = 0;
      a.cell_x = static_cast<int16_t>(a.cell_x + s.cdx);
      a.cell_y = static_cast<int16_t>(a.cell_y + s.cdy);
    }
  }
  // A hidden figure is erased above but not written back, so it gives up its cells.
  if (actor != 0 && a.hidden != 1)
    for_each_held_cell(actor, a.cell_x, a.cell_y, [&](uint16_t& word) {
      // An occupied word is left as it is: of two figures on a cell, the one already registered
      // keeps it.
      if (word == 0) word = static_cast<uint16_t>(actor);
    });
}

void copy_map_window() {
  // A missing picture, or one that is not 8 bits a pixel, leaves the back buffer as it was.
  if (map_surface == nullptr || map_surface->bits_per_pixel() != 8) return;
  BackBufferLock lock;
  if (!lock.ok()) return;
  uint8_t* pixels = map_surface->lock();
  if (pixels == nullptr) return;
  const int pitch = map_surface->pitch();
  const int width = std::min<int>(view_width, std::min(pitch, lock.view().width));
  const int height = std::min<int>(view_height, std::min(map_surface->height(), lock.view().height));
  // The window never reads off the picture, wherever the camera was put.
  const int x = std::clamp<int>(camera_x, 0, std::max(0, pitch - width));
  const int y = std::clamp<int>(camera_y, 0, std::max(0, map_surface->height() - height));
  const std::span<const uint8_t> source(pixels + static_cast<size_t>(y) * pitch + x,
                                        map_surface->bytes().size() - (static_cast<size_t>(y) * pitch + x));
  copy_buffer_to_back_buffer(lock.view(), source, 0, width, height, pitch);
  map_surface->unlock();
}

// The first switch turns the direction into a code for the movement there is room for, and the
// second applies it. While an actor is followed, an axis scrolls only when the figure stands at
// its follow offset on that axis, so near a map edge the figure walks across the screen until it
// is back at that offset. A blocked diagonal falls back to one axis when following, but does
// nothing in free scrolling.
void scroll_camera(int direction, int actor) {
  const int sx = scroll_step_x;
  const int sy = scroll_step_y;
  const int w = view_width;
  const int h = view_height;
  // The comparisons are strict, so a scroll stops short of the border: with a step of 8, camera_x
  // 9 goes to 1 but 8 stays at 8.
  const auto room_left = [&] { return camera_x > sx; };
  const auto room_right = [&] { return camera_x + sx + w < map_width; };
  const auto room_up = [&] { return camera_y > sy; };
  const auto room_down = [&] { return camera_y + sy + h < map_height; };
  // 255 and any number outside the table scroll by the direction alone.
  const bool followed = actor != 255 && valid_actor(actor);
  const bool at_column = followed && actor_table[actor].x - camera_x == follow_offset_x;
  const bool at_row = followed && actor_table[actor].y - camera_y == follow_offset_y;

  int code = 0;
  switch (direction) {
    case 1:
      if (!followed)
        code = room_left() && room_up() ? 1 : 0;
      else if (room_left() && room_up() && at_column && at_row)
        code = 1;
      else if (room_left() && at_column)
        code = 8;
      else if (room_up() && at_row)
        code = 2;
      break;
    case 2:
      if (room_up() && (!followed || at_row)) {
        // First half of the double vertical step of direction 2; code 2 below makes the other
        // half. Diagonals that fall back to code 2 skip this line and move a single step, as the
        // figure does. Direction 6 works the same way.
        camera_y = static_cast<int16_t>(camera_y - sy);
        code = 2;
      }
      break;
    case 3:
      if (!followed)
        code = room_right() && room_up() ? 3 : 0;
      else if (room_right() && room_up() && at_column && at_row)
        code = 3;
      else if (room_right() && at_column)
        code = 4;
      else if (room_up() && at_row)
        code = 2;
      break;
    case 4:
      if (room_right() && (!followed || at_column)) code = 4;
      break;
    case 5:
      if (!followed)
        code = room_right() && room_down() ? 5 : 0;
      else if (room_right() && room_down() && at_column && at_row)
        code = 5;
      else if (room_right() && at_column)
        code = 4;
      else if (room_down() && at_row)
        code = 6;
      break;
    case 6:
      if (room_down() && (!followed || at_row)) {
        camera_y = static_cast<int16_t>(camera_y + sy);
        code = 6;
      }
      break;
    case 7:
      if (!followed)
        code = room_left() && room_down() ? 7 : 0;
      else if (room_left() && room_down() && at_column && at_row)
        code = 7;
      else if (room_left() && at_column)
        code = 8;
      else if (room_down() && at_row)
        code = 6;
      break;
    case 8:
      if (room_left() && (!followed || at_column)) code = 8;
      break;
    default:
      break;
  }

  // The room is tested again because directions 2 and 6 have already moved the camera once. With a
  // step of 4, camera_y 10 goes to 6 and then 2, while 6 goes to 2 and the second half is skipped.
  switch (code) {
    case 1:
      if (camera_x >= sx && camera_y >= sy) camera_x = static_cast<int16_t>(camera_x - sx);
      camera_y = static_cast<int16_t>(camera_y - sy);
      break;
    case 2:
      if (camera_y >= sy) camera_y = static_cast<int16_t>(camera_y - sy);
      break;
    case 3:
      if (room_right() && camera_y >= sy) camera_x = static_cast<int16_t>(camera_x + sx);
      camera_y = static_cast<int16_t>(camera_y - sy);
      break;
    case 4:
      if (room_right()) camera_x = static_cast<int16_t>(camera_x + sx);
      break;
    case 5:
      if (room_right() && room_down()) camera_x = static_cast<int16_t>(camera_x + sx);
      camera_y = static_cast<int16_t>(camera_y + sy);
      break;
    case 6:
      if (room_down()) camera_y = static_cast<int16_t>(camera_y + sy);
      break;
    case 7:
      if (camera_x >= sx && room_down()) camera_x = static_cast<int16_t>(camera_x - sx);
      camera_y = static_cast<int16_t>(camera_y + sy);
      break;
    case 8:
      if (camera_x >= sx) camera_x = static_cast<int16_t>(camera_x - sx);
      break;
    default:
      break;
  }
  // Copied even when the camera stands still, which lays the map over the previous frame's
  // figures.
  copy_map_window();
}

// Directions run clockwise from 1 at the upper left: 2 up, 3 upper right, 4 right, 5 lower right,
// 6 down, 7 lower left, 8 left. The mouse on the view's outermost pixels wins over the keys, and
// corners are tested before edges because a corner also satisfies both edge tests.
int read_scroll_direction() {
  const int mx = mouse_x;
  const int my = mouse_y;
  const int w = view_width;
  const int h = view_height;
  if (mx == 0 && my == 0) return 1;
  if (my == 0 && mx == w - 1) return 3;
  if (my == h - 1 && mx == 0) return 7;
  if (my == h - 1 && mx == w - 1) return 5;
  if (mx == 0) return 8;
  if (mx == w - 1) return 4;
  if (my == h - 1) return 6;
  if (my == 0) return 2;
  const bool up = is_key_down(platform::KEY_UP) != 0;
  const bool down = is_key_down(platform::KEY_DOWN) != 0;
  const bool left = is_key_down(platform::KEY_LEFT) != 0;
  const bool right = is_key_down(platform::KEY_RIGHT) != 0;
  if (down && left) return 7;
  if (down && right) return 5;
  if (up && left) return 1;
  if (up && right) return 3;
  if (down) return 6;
  if (up) return 2;
  if (right) return 4;
  if (left) return 8;
  return 0;
}

// Gives the record's fields another meaning for the flight: cell_x and cell_y are the current
// screen point, prev_cell_x and prev_cell_y the target, x and y the distance left, as start minus
// target. step_flying_object relies on this layout.
void launch_flying_object(int from_x, int from_y, int to_x, int to_y, int actor, int image_slot) {
  if (!valid_actor(actor)) return;
  ActorRecord& a = actor_table[actor];
  a.state = 0;
  a.facing = 10;
  a.cell_x = static_cast<int16_t>(from_x);
  a.cell_y = static_cast<int16_t>(from_y);
  a.prev_cell_x = static_cast<int16_t>(to_x);
  a.prev_cell_y = static_cast<int16_t>(to_y);
  a.x = static_cast<int16_t>(from_x - to_x);
  a.y = static_cast<int16_t>(from_y - to_y);
  a.motion = MOTION_FLYING;
  a.first_slot = static_cast<int16_t>(image_slot);
  a.hidden = 0;
  BattleStatus& s = battle_status_table[actor];
  s.side = 0;
  s.status = 0;
  s.turns_left = 0;
  s.buff_kind = 0;
}

namespace {

// One axis of a flying object: position and remaining distance move a tenth of the way (and
// one pixel more while the distance is not a multiple of ten).
void fly_axis(int16_t& position, int16_t& remaining) {
  const int rem = remaining;
  const int step = rem / 10;
  int pos = position - step;
  int left = rem;
  if (rem % 10 != 0) {
    // Toward the target: the position moves against the sign of the remaining distance.
    pos += rem > 0 ? -1 : 1;
    left += rem > 0 ? -1 : 1;
  }
  left -= step;
  position = static_cast<int16_t>(pos);
  remaining = static_cast<int16_t>(left);
}

}  // namespace

void step_flying_object(int actor) {
  if (!valid_actor(actor)) return;
  ActorRecord& a = actor_table[actor];
  // The flight is kept in screen pixels while the draw list takes map pixels, so the camera is
  // added. Queueing comes before the arrival test, so the object is also drawn on its target.
  queue_sprite(camera_x + a.cell_x, camera_y + a.cell_y, a.first_slot, actor, 0, DRAW_FLYING, 0, 32767);
  if (a.cell_x == a.prev_cell_x && a.cell_y == a.prev_cell_y) {
    a.state = 255;
    return;
  }
  fly_axis(a.cell_x, a.x);
  fly_axis(a.cell_y, a.y);
}

// The animation table holds three phases of 30 entries: a count, then image offsets. Phase 0 plays
// once, phase 1 repeats until the actor's state is 255 or 1, and phase 2 plays once and ends the
// animation. Empty phases are passed over.
int advance_actor_animation(int actor, int direction) {
  if (!valid_actor(actor)) return 0;
  ActorRecord& a = actor_table[actor];
  SpriteKindRecord& live = actor_sprite_table[actor];
  const auto count_of = [&](int phase) {
    // The phase may run past 2 once the animation has ended; the range test keeps such a phase
    // from reading beyond the table.
    return phase >= 0 && phase < 3 ? live.animation[phase * 30] % 30 : 0;
  };
  int p = live.anim_phase;
  int c = count_of(p);
  if (c == 0) {
    ++p;
    c = count_of(p);
  }
  int pos = live.anim_position;
  if (live.anim_state != 255) {
    const int speed = actor_speed[actor] != 0 ? actor_speed[actor] : 6;
    // The speed is the number of frames an image lasts: at the default of 6, a counter of 13 shows
    // position 2. The counter restarts whenever a phase ends or repeats.
    pos = std::max(0, static_cast<int>(a.anim_counter)) / speed;
    if ((a.state == 255 || a.state == 1) && p == 1) {
      // A repeating phase of up to four images is played to its end before it is left; a longer
      // one is cut off at once.
      if (pos >= c || c > 4) {
        ++p;
        if (count_of(p) == 0) ++p;
        pos = 0;
        a.anim_counter = 0;
      }
    } else if (pos >= c) {
      if (p == 1 && c > 0) {
        pos = 0;
      } else {
        ++p;
        for (int skip = 0; skip < 2 && p < 3 && count_of(p) == 0; ++skip) ++p;
        pos = 0;
      }
      a.anim_counter = 0;
    }
  }
  const int facing = std::clamp(direction, 1, 8) - 1;
  if (p >= 3) {
    live.anim_state = 255;
    live.anim_phase = static_cast<uint16_t>(p);
    live.anim_position = static_cast<uint16_t>(pos);
    if (live.single_direction == 0) {
      // Overwrites the whole live record, including the end state stored just above, so the figure
      // returns to its kind's initial animation state.
      live = sprite_kind_table[kind_of(a)];
      // The fresh copy names the figure's own pictures, so that an animation resumed on it later
      // (a summoner shown again) draws the figure and not the first slots.
      live.anim_base_slot = static_cast<uint16_t>(a.first_slot);
      return facing * a.frames_per_direction + a.first_slot;
    }
    // The phase's images follow its count at entry 60, so with 4 images the last is entry 64.
    const int last = count_of(2) > 0 ? live.animation[60 + count_of(2)] : 0;
    // Stops the drawing at once: animate_and_queue reads hidden after this call and does not queue
    // the image returned here.
    a.hidden = 1;
    return last + live.frames_per_direction * facing + live.anim_base_slot;
  }
  live.anim_phase = static_cast<uint16_t>(p);
  live.anim_position = static_cast<uint16_t>(pos);
  // Position 28 is the last image entry of a phase; a larger one would read the next phase's
  // count.
  const int index = std::min(pos, 28);
  // Slots are grouped by facing: facing 3 at position 2 of phase 1 reads entry 33 and adds two
  // directions' worth of frames and the base slot.
  return live.animation[p * 30 + 1 + index] + live.frames_per_direction * facing + live.anim_base_slot;
}

namespace {

// Steps 6 and 7 of a frame: the animation counter and the queueing.
void animate_and_queue(int i, int draw_kind) {
  ActorRecord& a = actor_table[i];
  SpriteKindRecord& live = actor_sprite_table[i];
  if (live.anim_state == 1) a.anim_counter = static_cast<int16_t>(a.anim_counter + 1);
  const int motion = a.motion;
  if (!((motion >= 0 && motion <= 3) || motion == MOTION_FADING)) return;
  int image;
  if (live.anim_state != 0) {
    image = advance_actor_animation(i, a.facing);
  } else {
    image = (std::clamp<int>(a.facing, 1, 8) - 1) * a.frames_per_direction + first_sprite_slot[kind_of(a)];
    // For this side progress_x selects the picture within the facing rather than counting
    // movement.
    if (battle_status_table[i].side == SIDE_INERT) image += a.progress_x;
  }
  // Tested only now because the animation may just have hidden the figure; a hidden figure's
  // animation therefore still advances.
  if (a.hidden == 1) return;
  const int layer =
      is_on_grid(a.cell_x, a.cell_y) ? cell_attributes[cell_index(a.cell_x, a.cell_y)].mask_layer : 0;
  // draw_offset_y goes into both y and depth, so it cancels out of draw_key's result. With a.y 300
  // and an offset of -60, y is 240, the depth read as unsigned is 65476 and the key is 300 -
  // 65536, so figures with negative offsets sort by their own y.
  queue_sprite(a.x + live.draw_offset_x, a.y + live.draw_offset_y, image, i, hovered_actor == i ? 1 : 0,
               draw_kind, layer, live.draw_offset_y);
}

int draw_kind_of(int motion) {
  if (motion == MOTION_FIXED) return DRAW_OVER_MASKS;
  if (motion == MOTION_FADING) return DRAW_BLENDED;
  return DRAW_MASKED;
}

}  // namespace

void update_actors(int arrow_scroll) {
  bool free_scroll = arrow_scroll == 1;
  const int count = std::min<int>(actor_count, ACTOR_COUNT_MAX);
  // The scroll steps are shared and outlast the actor that set them: later actors in the loop walk
  // at that speed, and earlier ones do so from the next frame.
  for (int i = 0; i < count; ++i) {
    if (battle_status_table[i].status == STATUS_OUT) continue;
    ActorRecord& a = actor_table[i];
    const int draw_kind = draw_kind_of(a.motion);
    if (a.state != 0)
      current_direction = 0;
    else if (a.motion != MOTION_FLYING)
      next_move_direction(i);

    // Scrolls once a frame, on the first actor that is not out, instead of once for each actor.
    if (free_scroll) {
      scroll_step_x = 8;
      scroll_step_y = 4;
      scroll_camera(read_scroll_direction(), 255);
      free_scroll = false;
      arrow_scroll = 2;  // the rest of the frame does no camera work
    } else if (arrow_scroll == 0) {
      if (a.motion == MOTION_FOLLOWED) {
        scroll_step_x = 2;
        scroll_step_y = 1;
        // Comes before step_actor, so that the figure is still at its follow offset when the
        // camera tests it; both then move by the same steps and the offset holds.
        scroll_camera(current_direction, i);
      } else if (a.motion == MOTION_CAMERA_FAST && camera_follow_enabled == 1) {
        scroll_step_x = 24;
        scroll_step_y = 12;
        scroll_camera(current_direction, i);
      } else if (a.motion == MOTION_CAMERA && camera_follow_enabled == 1) {
        scroll_step_x = 8;
        scroll_step_y = 4;
        scroll_camera(current_direction, i);
      }
    }

    if (a.motion == MOTION_FLYING)
      step_flying_object(i);
    else if (a.motion != MOTION_FIXED)
      step_actor(current_direction, i);
    animate_and_queue(i, draw_kind);
  }
}

void queue_actors() {
  const int count = std::min<int>(actor_count, ACTOR_COUNT_MAX);
  for (int i = 1; i < count; ++i) {
    if (battle_status_table[i].status == STATUS_OUT) continue;
    ActorRecord& a = actor_table[i];
    const int draw_kind = draw_kind_of(a.motion);
    if constexpr (kKoreanEdition) {
      // current_direction is shared, and next_move_direction can return without writing it between
      // cells, so it is cleared to keep a previous figure's direction out of this one.
      current_direction = 0;
      if (a.state == 0 && a.motion != MOTION_FLYING) next_move_direction(i);
      if (a.motion == MOTION_FLYING)
        step_flying_object(i);
      else if (a.motion != MOTION_FIXED)
        step_actor(current_direction, i);
    }
    animate_and_queue(i, draw_kind);
  }
}

// prev_cell_x and prev_cell_y are left alone, so the next step_actor erases the actor's number
// from the cells it held there. Off the grid the cell is stored but the pixel position stays as it
// was.
void place_actor_on_cell(int x, int y, int actor) {
  if (!valid_actor(actor)) return;
  ActorRecord& a = actor_table[actor];
  a.cell_x = static_cast<int16_t>(x);
  a.cell_y = static_cast<int16_t>(y);
  if (is_on_grid(x, y)) {
    a.x = cell_positions[cell_index(x, y)].x;
    a.y = cell_positions[cell_index(x, y)].y;
  }
  a.frames_per_direction = actor_sprite_table[actor].frames_per_direction;
  // Any state but 0 keeps the move queue from being read, so the figure stands still.
  a.state = 2;
  a.motion = MOTION_NORMAL;
  a.hidden = 0;
  a.progress_x = a.progress_y = 0;
  a.param = 0;
  // With this set, the end of the animation hides the figure instead of restoring its kind's
  // record.
  actor_sprite_table[actor].single_direction = 1;
  BattleStatus& s = battle_status_table[actor];
  s.status = 0;
  s.side = 0;
  s.turns_left = 0;
}

// Reserves nothing: until actor_count is raised, a second call returns the same slot.
int free_temporary_actor_slot() {
  const int next = actor_count;
  if (next >= ACTOR_COUNT_MAX || next == POINT_ACTOR || next == PROBE_ACTOR) return -1;
  return next;
}
