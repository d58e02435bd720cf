/*
 * Drives the battle scene frame by frame and holds the helpers built around that loop. run_frames
 * reads keys and clicks, updates the actors, draws the sprites, the status bar and the cursor,
 * then presents; the camera walk calls it repeatedly, while the message box runs its own loop over
 * a snapshot. Both cell pickers test pixels of the picture in CELL_PICK_SLOT, so
 * load_map_view_images has to run before them. The cells they find go into shared view globals
 * instead of being returned.
 */
#include "battle/map_view/map_view.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>

#include "battle/battle_state.h"
#include "battle/enemy_stats.h"
#include "battle/map_view/actor_motion.h"
#include "battle/map_view/cell_overlays.h"
#include "battle/map_view/draw_list.h"
#include "battle/map_view/floating_numbers.h"
#include "battle/map_view/function_keys.h"
#include "battle/map_view/range_shapes.h"
#include "battle/map_view/view_state.h"
#include "battle/sprite_kinds.h"
#include "data/character_table.h"
#include "devices/window_messages.h"
#include "edition.h"
#include "engine/actor.h"
#include "engine/back_buffer.h"
#include "engine/bitmap_text.h"
#include "engine/camera.h"
#include "engine/cursor_glide.h"
#include "engine/drawing_primitives.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "engine/palette.h"
#include "engine/path_search.h"
#include "engine/screen_buffer.h"

uint16_t run_frames(int mode, int /*actor*/, int count, int cursor_mode) {
  // A click from before the call must not be reported as one made during it.
  mouse_button = 0;
  int16_t first_click = 0;
  uint16_t result = 255;
  for (int frame = 0; frame < count; ++frame) {
    frame_counter = static_cast<uint16_t>(frame_counter + 1);
    handle_function_keys();
    if (cursor_glide_active != 1) {
      const int16_t click = poll_click();
      // The first click wins; later ones in the same call are dropped.
      if (first_click == 0 && click != 0) first_click = click;
    }
    if (cursor_mode == CURSOR_HOVER) hovered_actor = NO_ACTOR;
    update_actors(mode == RUN_SCROLLS ? 1 : 0);
    int hit = 255;
    if (cursor_mode == CURSOR_CELL) {
      if (is_on_grid(picked_tile_x, picked_tile_y)) {
        const CellPosition p = cell_positions[cell_index(picked_tile_x, picked_tile_y)];
        // Drawn before the sprite list, so that figures cover the cell cursor.
        blit_image_clipped(p.x - camera_x, p.y - camera_y, CELL_CURSOR_SLOT);
      }
      // The hit is ignored in this mode, so the call returns 255 even with an actor under the
      // mouse.
      draw_sprite_list();
    } else {
      hit = draw_sprite_list();
    }
    draw_status_bar();
    if (result == 255 && hit != 255) {
      hovered_actor = static_cast<int16_t>(hit);
      result = 1;
    }
    if (cursor_glide_active == 1)
      glide_battle_cursor(glide_target_x, glide_target_y);
    else
      blit_image_clipped(mouse_x, mouse_y, CURSOR_SLOT);
    present_frame();
  }
  // Callers read the click from mouse_button after the call. It is written last, so whatever
  // happened to the variable during the frames does not matter.
  mouse_button = first_click;
  return result;
}

namespace {

// A bar's width: value x 174 / maximum, nothing for a negative width.
void draw_bar(int y, int value, int maximum, uint8_t colour) {
  if (maximum == 0) return;
  // The division truncates: 50 of 120 gives 8700 / 120 = 72 pixels, and a value below maximum /
  // 174 draws nothing. A value above the maximum is not cut to 174.
  const int width = value * 174 / maximum;
  if (width > 0) fill_rect(80, y, width, 6, colour);
}

}  // namespace

void draw_status_bar() {
  if (status_bar_shown != 1) return;
  if constexpr (!kKoreanEdition)
    if (status_bar_hidden != 0) return;
  // An index past the table falls back to actor 0.
  const int a = status_bar_actor < ACTOR_COUNT_MAX ? status_bar_actor : 0;
  const BattleStatus& status = battle_status_table[a];
  if (status.side == SIDE_INERT) return;
  blit_image(0, 0, STATUS_BAR_SLOT);
  const uint8_t dark = lookup_colour_cube(35, 35, 23);
  const uint8_t light = lookup_colour_cube(55, 55, 33);
  const uint8_t mp_colour = lookup_colour_cube(0, 0, 63);
  const uint8_t hp_colour = lookup_colour_cube(63, 0, 0);
  if (status.side == SIDE_PARTY || status.side == SIDE_COMPUTER) {
    CharacterRecord& c = character_table[status.ref % CHARACTER_ROWS];
    // c is a reference, so drawing the bar also changes the character's own record: negative mp is
    // stored back as 0.
    if (c.mp < 0) c.mp = 0;
    // The dark copy goes one pixel right and down and is printed first, so the light text lies
    // over it as over a shadow.
    print_text(16, 404, dark, "%s   LV : %d", c.name, c.lv);
    print_text(15, 403, light, "%s   LV : %d", c.name, c.lv);
    if (c.max_mp != 0) draw_bar(449, c.mp, c.max_mp, mp_colour);
    if (c.max_hp != 0) draw_bar(428, c.hp, c.max_hp, hp_colour);
  } else if (status.side == SIDE_ENEMY) {
    const ActorRecord& actor = actor_table[a];
    const char* name = kind_display_names[static_cast<uint16_t>(actor.kind) % SPRITE_KIND_MAX];
    const EnemyStats& stats = enemy_stats_table[a];
    print_text(16, 404, dark, "%.19s   LV : %d ", name, stats.level);
    print_text(15, 403, light, "%.19s   LV : %d", name, stats.level);
    // The current values come from the actor's own stats, the maxima from the level table's row;
    // param is clamped so that it always names a row.
    const EnemyStats& row = enemy_level_table[std::clamp<int>(actor.param, 0, ENEMY_LEVELS - 1)];
    if (row.mp > 0) draw_bar(449, stats.mp, row.mp, mp_colour);
    if (row.hp > 0) draw_bar(428, stats.hp, row.hp, hp_colour);
  }
}

void glide_battle_cursor(int target_x, int target_y) { glide_cursor_to(target_x, target_y, CURSOR_SLOT); }

void wait_mouse_release() {
  while (mouse_button != 0) pump_messages();
}

void pick_tile_under_mouse(int actor) {
  if (actor < 0 || actor >= ACTOR_COUNT_MAX) return;
  const ActorRecord& a = actor_table[actor];
  const int mx = mouse_x;
  const int my = mouse_y;
  int x = a.cell_x;
  int y = a.cell_y;
  // The middle of the actor's cell on the screen, 24 right and 12 below its corner. The loop moves
  // this point and the cell x, y together.
  int sx = a.x - camera_x + 24;
  int sy = a.y - camera_y + 12;
  const ImageSlot mask = image_slot(CELL_PICK_SLOT);
  bool last_step = false;
  for (int steps = 0; steps < 101; ++steps) {
    // Each pass moves one cell diagonally on the screen toward the pointer: y + 1 is (+24, +12), x
    // + 1 is (-24, +12). From (300, 200) with the pointer at (350, 230), two passes of y + 1 reach
    // (348, 224), which is near enough for the pixel test below.
    if (sy < my) {
      if (sx < mx)
        ++y, sx += 24;
      else
        ++x, sx -= 24;
      sy += 12;
    } else {
      if (sx < mx)
        --x, sx += 24;
      else
        --y, sx -= 24;
      sy -= 12;
    }
    if (last_step) break;
    // The pointer now lies in this cell's box, px 1..47 and py 1..23, which for the point (348,
    // 224) above gives (26, 18). A set pixel settles the cell. A clear one means a corner that
    // belongs to a neighbour, so one more step is taken and its cell accepted untested.
    if (std::abs(sx - mx) < 24 && std::abs(sy - my) < 12) {
      const int px = mx - sx + 24;
      const int py = my - sy + 12;
      const size_t at = static_cast<size_t>(py) * mask.width + static_cast<size_t>(px);
      const bool set = mask.pixels != nullptr && px >= 0 && py >= 0 && px < mask.width && py < mask.height &&
                       at < mask.bytes && mask.pixels[at] != 0;
      if (set) break;
      last_step = true;
    }
  }
  picked_tile_x = static_cast<int16_t>(x);
  picked_tile_y = static_cast<int16_t>(y);
}

void pick_cell_at(int px, int py) {
  const uint8_t* mask = image_pixels[CELL_PICK_SLOT];
  const int w = image_width[CELL_PICK_SLOT];
  const int h = image_height[CELL_PICK_SLOT];
  // Makes sure that row * w + col below stays inside the loaded bytes; the product is formed in 64
  // bits so that it cannot overflow.
  if (mask == nullptr || static_cast<int64_t>(w) * h > static_cast<int64_t>(image_bytes[CELL_PICK_SLOT]))
    return;
  const int rows = std::min<int>(map_rows, MAP_CELLS);
  const int cols = std::min<int>(map_cols, MAP_CELLS);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x) {
      const CellPosition c = cell_positions[cell_index(x, y)];
      // The boxes of neighbouring cells overlap, so passing this test is not enough: the pick
      // picture's pixel decides between them.
      if (px < c.x || px >= c.x + 46 || py < c.y || py >= c.y + 24) continue;
      const int col = px - c.x;
      const int row = py - c.y;
      if (col >= w || row >= h || mask[row * w + col] == 0) continue;
      camera_cell_x = static_cast<int16_t>(x);
      camera_cell_y = static_cast<int16_t>(y);
      return;
    }
}

void center_camera_on_actor(int actor, int mode) {
  if (actor < 0 || actor >= ACTOR_COUNT_MAX) return;
  // Used twice: as the last argument of find_path and as the number of frames per run_frames call
  // in the walk. Mode 2 gets 3 as well.
  const int step = mode == 0 ? 1 : 3;
  status_bar_hidden = 1;
  camera_path_search = 1;
  ActorRecord& camera = actor_table[0];
  // units_block_paths serves as a flag here. If it already holds OCCUPANCY_MARK, the walk starts
  // from the cell at the middle of the view, lowered by half an image height; otherwise it is set
  // now and the walk starts from the camera actor's stored cell.
  if (units_block_paths == OCCUPANCY_MARK) {
    const int half = image_height[first_sprite_slot[0] % IMAGE_SLOT_COUNT] / 2;
    pick_cell_at(camera_x + 320, camera_y + 240 + half);
  } else {
    units_block_paths = OCCUPANCY_MARK;
    camera_cell_x = camera.cell_x;
    camera_cell_y = camera.cell_y;
  }
  const int sx = camera_cell_x;
  const int sy = camera_cell_y;
  find_path(sx, sy, actor_table[actor].cell_x, actor_table[actor].cell_y, 0, static_cast<uint16_t>(step));
  camera_path_search = 0;
  if (is_on_grid(sx, sy)) {
    // Takes the screen point where the start cell stands now as the point to hold, so the view
    // does not jump when the walk begins. A cell at map x 700 with camera_x 400 gives 300.
    follow_offset_x = static_cast<int16_t>(cell_positions[cell_index(sx, sy)].x - camera_x);
    follow_offset_y = static_cast<int16_t>(cell_positions[cell_index(sx, sy)].y - camera_y);
  }
  // State 1 after the search means there is no walk to run, so just the status bar comes back.
  if (camera.state == 1) {
    status_bar_hidden = 0;
    return;
  }
  camera.cell_x = static_cast<int16_t>(sx);
  camera.cell_y = static_cast<int16_t>(sy);
  if (is_on_grid(sx, sy)) {
    camera.x = cell_positions[cell_index(sx, sy)].x;
    camera.y = cell_positions[cell_index(sx, sy)].y;
  }
  // The walk starts exactly on the cell. State 0 marks it as running, and the loop below ends when
  // the state leaves 0.
  camera.progress_x = camera.progress_y = 0;
  camera.state = 0;
  camera.motion = mode == 0 ? MOTION_CAMERA_FAST : MOTION_CAMERA;
  // The caller's own frames carry the walk on; status_bar_hidden is still 1 on this return.
  if (mode == 2) return;
  // A walk takes at most one frame per step of its queue; the bound only guards a queue that
  // never empties.
  for (int guard = 0; camera.state == 0 && guard < 100000; ++guard)
    run_frames(RUN_FIXED, 0, step, CURSOR_HOVER);
  status_bar_hidden = 0;
}

void reset_stage_state(int keep_clone_slots) {
  std::memset(occupancy_grid, 0, sizeof occupancy_grid);
  std::memset(movable_map, 0, sizeof movable_map);
  // Every block in these slots is released first, which is why the two slot counters below can
  // start again from their first values.
  for (int slot = 0; slot < 3000; ++slot) free_image_block(slot);
  next_unit_image_slot = FIRST_UNIT_IMAGE_SLOT;
  next_effect_image_slot = FIRST_EFFECT_IMAGE_SLOT;
  for (int i = 0; i < 100; ++i) actor_speed[i] = 6;
  bool free_rows = keep_clone_slots == 0;
  if constexpr (kKoreanEdition) free_rows = true;
  if (free_rows)
    for (int row = FIRST_SUMMON_ROW; row < CHARACTER_ROWS; ++row) {
      // The whole field is zeroed, so nothing of a longer old name is left behind the new one.
      std::memset(character_table[row].name, 0, sizeof character_table[row].name);
      std::strcpy(character_table[row].name, "empty");
    }
  // The painted cells belong to the map about to be replaced.
  for (CellOverlay& o : cell_overlays) o.saved.clear();
  cell_overlay_count = 0;
  cell_marks_shown = 0;
  grid_cell_count = 0;
  movement_grid_shown = 0;
}

void show_message_box(const char* text, uint8_t colour) {
  hovered_actor = NO_ACTOR;
  // The text colour with each component 20 lower but not below 0: (30, 10, 63) becomes (10, 0,
  // 43).
  const uint8_t shadow =
      lookup_colour_cube(std::max(0, palette6_red[colour] - 20), std::max(0, palette6_green[colour] - 20),
                         std::max(0, palette6_blue[colour] - 20));
  update_actors(0);
  draw_sprite_list();
  draw_rle_xy_shadow(image_data(MESSAGE_BOX_SLOT), 171, 224);
  print_text(184, 231, shadow, "%s", text);
  print_text(183, 230, colour, "%s", text);
  // The finished picture is kept without the cursor. Each frame copies it back before drawing the
  // cursor, so the pointer leaves no trail.
  snapshot_screen();
  for (int frame = 0; frame < MESSAGE_BOX_FRAMES; ++frame) {
    if (screen_buffer != nullptr)
      copy_buffer_to_back_buffer(std::span<const uint8_t>(screen_buffer, 640 * 480), 0, 640, 480, 640);
    const int16_t click = poll_click();
    blit_image_clipped(mouse_x, mouse_y, CURSOR_SLOT);
    present_frame();
    if (click == 1 || click == 2) break;
  }
  // Waits for the button to come up, so that the click which closed the box is not taken by the
  // next screen.
  wait_mouse_release();
}

void flash_palette(int red, int green, int blue) {
  // The arguments are scaled by 4 to the palette's 0..255 range: red 10 adds 40, so a base of 230
  // would reach 270 and is stored as 255.
  const int add[3] = {4 * red, 4 * green, 4 * blue};
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c)
      work_palette[i][c] = static_cast<uint8_t>(std::clamp(base_palette[i][c] + add[c], 0, 255));
}

void fade_palette_flash() {
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) {
      const int base = base_palette[i][c];
      // The base is the floor of the fade: with base 100, 105 goes to 97 and is stored as 100. The
      // longest fade, 255 down to 0, takes 32 calls. A component below its base jumps to it in one
      // call.
      work_palette[i][c] = static_cast<uint8_t>(std::max(base, work_palette[i][c] - 8));
    }
  set_palette_rgb(&work_palette[0][0]);
}

void load_map_view_images() {
  load_rle_image_file("cursor.spr", CURSOR_SLOT);
  load_pcx_image("tile3.pcc", CELL_PICK_SLOT, 8);
  load_rle_image_file("mass.spr", MESSAGE_BOX_SLOT);
  load_rle_image_file("tile3.spr", CELL_CURSOR_SLOT);
  load_rle_image_file("hpbox.spr", STATUS_BAR_SLOT);
}

void free_map_view_images() {
  for (int slot : {CURSOR_SLOT, CELL_PICK_SLOT, MESSAGE_BOX_SLOT, CELL_CURSOR_SLOT, STATUS_BAR_SLOT})
    free_image_block(slot);
}

void reset_map_view_modules() {
  reset_map_view_state();
  reset_draw_list_state();
  reset_cell_overlay_state();
  reset_range_shape_state();
  reset_floating_number_state();
}
