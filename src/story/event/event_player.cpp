/*
 * Plays one story scene from start to end: it loads the map, pictures, sounds and timeline, then
 * runs the command grid step by step and frame by frame. In a frame the actors' commands are
 * looked up by kind first and mode second and change the live actor records, which are copied to a
 * draw list, sorted and painted over the map. Commands steer the loop through shared globals: they
 * can move the frame counter to end a step, suppress the redraw or raise the skip flag. The flags
 * that hold dialogue, sound and effects to once per step are reset between steps.
 */
#include "story/event/event_player.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "battle/map_view/draw_list.h"
#include "battle/map_view/view_state.h"
#include "battle/sprite_kinds.h"
#include "data/game_flow.h"
#include "data/options.h"
#include "devices/application.h"
#include "devices/cd_player.h"
#include "devices/sound_bank.h"
#include "devices/window_messages.h"
#include "edition.h"
#include "engine/actor.h"
#include "engine/back_buffer.h"
#include "engine/bitmap_text.h"
#include "engine/camera.h"
#include "engine/file_layer.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "engine/map_geometry.h"
#include "engine/palette.h"
#include "engine/path_search.h"
#include "engine/sprite_blitters.h"
#include "story/dialogue_files.h"
#include "story/dialogue_pages.h"
#include "story/event/event_script.h"
#include "story/event/event_table.h"
#include "story/shops/shop_state.h"
#include "story/town/town_files.h"
#include "story/town/town_view.h"
#include "story/windows/bag_windows.h"

uint8_t event_playing = 0;
int16_t event_current_step = 0;
// Commands write this too: setting it to the step length or beyond makes the frame loop of
// run_event_timeline end the step.
int16_t event_current_frame = 0;
uint8_t event_followed_actor = EVENT_NO_FOLLOWED_ACTOR;
// Once nonzero, play_frame performs no further commands, camera scrolls return at once and the
// timeline loop stops.
uint8_t event_skipped = 0;
// Set by commands that have already presented their own pictures; play_frame then leaves out its
// drawing once and clears the flag.
uint8_t event_redraw_suppressed = 0;
uint8_t event_first_idle_done = 0;
uint8_t event_animation_counters[EVENT_ACTORS_MAX];
// Marked per grid cell before the gift is applied, so a gift command that runs on many frames, or
// is met again by a skip, pays out once.
uint8_t event_gift_given[EVENT_ACTORS_MAX][EVENT_STEPS_MAX];
void (*event_scene_hook)(int event) = nullptr;
void (*event_frame_observer)() = nullptr;

namespace {

// 1 once the skip's gifts, music and fade are done: a key held over many checks skips once.
uint8_t skip_handled = 0;

int16_t i16(int v) { return static_cast<int16_t>(v); }

int actors_in_scene() { return std::min<int>(event_actor_count, EVENT_ACTORS_MAX); }

bool on_grid(int x, int y) { return x >= 0 && y >= 0 && x < MAP_CELLS && y < MAP_CELLS; }

// A cell a figure may stand on: on the grid, with its camera point on the grid too.
bool scene_cell(int x, int y) {
  int cx, cy;
  // Cell (2, 20) is on the grid, but its camera cell would have x = -1, so it is refused.
  return on_grid(x, y) && event_camera_cell(x, y, &cx, &cy);
}

int figure_slot(int frame) { return EVENT_FIRST_FIGURE_SLOT + frame; }

bool esc_held() {
  // Without Esc in this edition, the loops that test it end by a click or by running out.
  if constexpr (kKoreanEdition) return false;
  return is_key_down(platform::KEY_ESCAPE) != 0;
}

// The camera point of a cell (the anchor of the cell 3 left and 16 up); false off the grid.
bool camera_point(int tile_x, int tile_y, int* x, int* y) {
  int cx, cy;
  // On failure x and y keep their old values; run_event_timeline relies on this and starts them at
  // 0. For cell (20, 30) the anchor taken is that of cell (17, 14).
  if (!on_grid(tile_x, tile_y) || !event_camera_cell(tile_x, tile_y, &cx, &cy)) return false;
  *x = cell_positions[cell_index(cx, cy)].x;
  *y = cell_positions[cell_index(cx, cy)].y;
  return true;
}

int mask_layer_of(const EventActor& e) {
  if (!on_grid(e.tile_x, e.tile_y)) return 0;
  return cell_attributes[cell_index(e.tile_x, e.tile_y)].mask_layer == 1 ? 1 : 0;
}

void draw_figure(const EventActor& e) {
  const int slot = e.image_slot;
  // The slot indexes the size tables next, so a figure with a slot outside them is simply not
  // drawn.
  if (slot < 0 || slot >= IMAGE_SLOT_COUNT) return;
  const EventScreenPoint p =
      event_figure_screen_point(e.x, e.y, image_width[slot], image_height[slot], camera_x, camera_y);
  draw_sprite_behind_mask(p.x, p.y, slot, 0, mask_layer_of(e));
}

// play_frame refreshes the draw list one actor at a time, so partway through a frame it mixes new
// entries with last frame's sorted ones. A command that draws by itself calls this first to get
// the whole list consistent.
void copy_actors_for_drawing() {
  std::memcpy(event_draw_actors, event_actors, sizeof event_draw_actors);
  sort_event_actors_by_y();
}

// The scene under its dialogue boxes: the map window and the figures in their last order.
void draw_dialogue_backdrop() {
  if (event_frame_observer != nullptr) event_frame_observer();
  // Nothing is sorted or presented here: the order is the one show_dialogue prepared through
  // copy_actors_for_drawing.
  copy_town_view();
  for (int i = 0; i < actors_in_scene(); ++i) draw_figure(event_draw_actors[i]);
}

// The tinted picture, clipped to the screen: it is blended in a box of its own size that holds
// the screen's pixels under it, and only the part on the screen is copied back, so a figure at
// the screen's edge neither wraps to the other side nor writes past the buffer.
void draw_effect_picture(int x, int y, int slot, int alpha, int8_t red, int8_t green, int8_t blue) {
  const RleImage stream = image_data(slot);
  if (stream.empty()) return;
  const int w = image_width[slot], h = image_height[slot];
  if (w <= 0 || h <= 0) return;
  BackBufferLock lock;
  if (!lock.ok()) return;
  const PixelView& screen = lock.view();
  const int left = std::max(0, x), top = std::max(0, y);
  const int right = std::min(screen.width, x + w), bottom = std::min(screen.height, y + h);
  if (left >= right || top >= bottom) return;
  std::vector<uint8_t> box(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  // Maps a screen row to the box, starting at the first visible column. With x = -10 and w = 40,
  // left is 0, so the pointer starts at box column 10 and 30 pixels are copied.
  const auto box_at = [&](int row) { return box.data() + static_cast<size_t>(row - y) * w + (left - x); };
  const auto screen_at = [&](int row) {
    return screen.pixels + static_cast<size_t>(row) * screen.pitch + left;
  };
  // The blend reads the pixels beneath the picture, so the background has to be in the box before
  // the tinted draw.
  for (int row = top; row < bottom; ++row) std::memcpy(box_at(row), screen_at(row), right - left);
  TintParameters tint;
  tint.alpha = alpha;
  tint.red_delta = red;
  tint.green_delta = green;
  tint.blue_delta = blue;
  tint.ignore_mask = true;
  draw_rle_tinted(PixelView{box.data(), w, w, h}, stream, 0, tint, current_colour_space());
  for (int row = top; row < bottom; ++row) std::memcpy(screen_at(row), box_at(row), right - left);
}

// One frame of a figure effect; false when Esc ends the effect.
bool effect_frame(int x, int y, int image, int alpha, int8_t red, int8_t green, int8_t blue) {
  poll_click();
  // Only the flag is raised here; the gifts, music and fade follow in skip_scene when control
  // returns to play_frame.
  if (esc_held()) {
    event_skipped = 1;
    return false;
  }
  copy_town_view();
  draw_effect_picture(x, y, image, alpha, red, green, blue);
  // Figures showing the effect's own picture are left out, or the plain figure would cover the
  // tinted one. This goes by slot, so another actor with the same picture is hidden too. The
  // remaining figures are painted over the effect.
  for (int i = 0; i < actors_in_scene(); ++i)
    if (event_draw_actors[i].image_slot != image) draw_figure(event_draw_actors[i]);
  present_frame();
  if (event_frame_observer != nullptr) event_frame_observer();
  return true;
}

void stop_music() {
  if (!music_off && app != nullptr && app->cd_player != nullptr) app->cd_player->stop();
}

// A file the scene cannot go on without: the music stops and the program ends with code 1.
[[noreturn]] void fail_scene_file(const char* name, const char* reason) {
  if (app != nullptr && app->cd_player != nullptr) app->cd_player->stop();
  fail_data_file(name, reason);
}

// ---- Gifts ----

void give_gift(int actor, int step) {
  // The mark is set even when the bag drops the gift, so a dropped gift is not tried again.
  if (event_gift_given[actor][step] != 0) return;
  event_gift_given[actor][step] = 1;
  apply_event_gift(event_commands[actor][step]);
}

// ---- The commands ----

// What a command sees: its actor, step and the scene's frame.
struct CommandContext {
  int event;
  int actor;
  int step;
};

// The loop's increment and length check then end the step, provided no later actor raises the
// length in the same frame. The remaining actors of the frame still perform their commands.
void end_step_now() { event_current_frame = frames_per_event_step; }

void advance_animation(int actor, const EventCommand& c) {
  EventActor& e = event_actors[actor];
  const EventAnimation next =
      advance_event_animation(EventAnimation{e.image_slot, event_animation_counters[actor]}, c.base_frame);
  e.image_slot = next.image_slot;
  event_animation_counters[actor] = next.counter;
}

// The pending flag is shared by the scene, so a step opens one dialogue at most, that of the first
// actor to reach it. The draw list is rebuilt before the scroll because the scroll paints it, and
// the skip flag is tested after the scroll because Esc during it cancels the dialogue.
void show_dialogue(const CommandContext& k, const EventCommand& c) {
  if (event_dialogue_pending == 0) return;
  event_dialogue_pending = 0;
  copy_actors_for_drawing();
  const EventActor& e = event_actors[k.actor];
  scroll_camera_if_far(e.tile_x, e.tile_y);
  if (event_skipped == 0) {
    load_event_dialogue(k.event, c.arg);
    reset_dialogue_state();
    if (dialogue_page_count != 0) event_skipped = run_event_dialogue();
  }
  end_step_now();
  event_redraw_suppressed = 1;
}

// The gift is handed over before the box waits, so leaving the box with Esc cannot lose it, and
// the mark in event_gift_given keeps skip_scene from giving it twice. An arg outside 1 .. 3 shows
// no box and just ends the step.
void hand_over_gift(const CommandContext& k, const EventCommand& c) {
  give_gift(k.actor, k.step);
  copy_actors_for_drawing();
  if (c.arg >= EVENT_GIFT_EQUIPMENT && c.arg <= EVENT_GIFT_MONEY) {
    for (;;) {
      draw_event_frame(k.actor, k.step, c.arg, 1);
      const int16_t click = poll_click();
      if (click == 1 || click == 2) break;
      if (esc_held()) {
        event_skipped = 1;
        break;
      }
    }
    // One picture without the box, so that it is gone from the screen before the scene goes on.
    if (event_skipped == 0) draw_event_frame(0, 0, 0, 0);
  }
  end_step_now();
}

void fade_scene_in(const CommandContext&, const EventCommand&) {
  if (app != nullptr && app->display != nullptr) app->display->fade_in();
  // Twelve reaches the end of a walking step and lies past the end of a running one, so the step
  // is over after this frame whichever length holds.
  event_current_frame = EVENT_WALK_FRAMES;
}

void stand(const CommandContext& k, const EventCommand& c) {
  event_actors[k.actor].image_slot = i16(figure_slot(c.base_frame));
}

// Walking and running: the step's length, the animation, the pixels and, on the step's last
// frame, the cell (a cell off the grid or at its edge is never entered).
void move_figure(const CommandContext& k, const EventCommand& c, bool run, bool followed) {
  EventActor& e = event_actors[k.actor];
  // The camera travels to a figure only when the followed actor changes; after that it keeps the
  // figure in place by adding the same pixels to both.
  if (followed && k.actor != event_followed_actor) {
    scroll_camera_to_tile(e.tile_x, e.tile_y);
    event_followed_actor = static_cast<uint8_t>(k.actor);
  }
  // Written on each frame by each mover, so the last mover in actor order decides the length the
  // loop compares with.
  frames_per_event_step = run ? EVENT_RUN_FRAMES : EVENT_WALK_FRAMES;
  const int f = event_current_frame;
  // The picture changes twice per cell: on frames 0 and 6 when walking, 0 and 3 when running.
  if (f % (run ? 3 : 6) == 0) advance_animation(k.actor, c);
  const PixelStep p = event_frame_motion(c.mode, c.direction);
  e.x = i16(e.x + p.x);
  e.y = i16(e.y + p.y);
  if (followed) {
    camera_x = i16(camera_x + p.x);
    camera_y = i16(camera_y + p.y);
  }
  // The pixels have moved a little on each frame, while the cell changes once, on the last one:
  // frame 11 of a walk or 5 of a run. The direction is checked because direction_step is meant for
  // 1 .. 8 only.
  if (f == event_cell_change_frame(c.mode) && c.direction >= 1 && c.direction <= 8) {
    const CellStep step = direction_step(c.direction);
    const int x = e.tile_x + step.dx, y = e.tile_y + step.dy;
    if (scene_cell(x, y)) {
      e.tile_x = i16(x);
      e.tile_y = i16(y);
    }
  }
}

void walk(const CommandContext& k, const EventCommand& c) { move_figure(k, c, false, false); }
void walk_followed(const CommandContext& k, const EventCommand& c) { move_figure(k, c, false, true); }
void run(const CommandContext& k, const EventCommand& c) { move_figure(k, c, true, false); }
void run_followed(const CommandContext& k, const EventCommand& c) { move_figure(k, c, true, true); }

// Until the opening fade has passed its two frames the figure holds its base picture; then the
// animation advances on every fourth frame. In a first step of 12 frames, frames 0 and 1 stand, 2
// and 3 change nothing, and frame 4 makes the first advance. The first-idle flag is shared by all
// actors and cleared by end_step.
void idle_loop(const CommandContext& k, const EventCommand& c) {
  if (event_fade_state != 2) {
    stand(k, c);
    return;
  }
  if (event_current_frame % 4 != 0) return;
  if (event_first_idle_done == 0) {
    event_first_idle_done = 1;
    stand(k, c);
  }
  advance_animation(k.actor, c);
}

void play_event_sound(const CommandContext& k, const EventCommand& c) {
  stand(k, c);
  if (k.event < 0 || k.event >= EVENT_COUNT || event_table[k.event].wave_count < 1) return;
  if (event_sound_pending == 0) return;
  event_sound_pending = 0;
  // Args count from 0 and sounds from 1, as run_event_step loads them: arg 0 plays sound 1. The
  // pending flag above keeps the sound from restarting on each frame of the step.
  if (c.arg <= 4) play_sound_effect(c.arg + 1, 0);
}

EventScreenPoint effect_point(const EventActor& e, int image) {
  return event_figure_screen_point(e.x, e.y, image_width[image], image_height[image], camera_x, camera_y);
}

// The picture of the actor's next step (the step after the last is the file's column 255 at
// most, which the timeline holds).
int next_step_slot(const CommandContext& k) {
  const int next = std::min(k.step + 1, EVENT_STEPS_MAX - 1);
  return figure_slot(event_commands[k.actor][next].base_frame);
}

// The effect runs as a whole inside one frame of the step, and event_effect_done keeps later
// frames from repeating it. The figure then takes its next step's picture at once, so it stays
// visible when the effect ends.
void appear(const CommandContext& k, const EventCommand& c) {
  EventActor& e = event_actors[k.actor];
  if (event_effect_done == 0) {
    copy_actors_for_drawing();
    const int image = figure_slot(c.base_frame);
    const EventScreenPoint p = effect_point(e, image);
    play_actor_appear_effect(p.x, p.y, image);
    event_effect_done = 1;
    event_redraw_suppressed = 1;
  }
  e.image_slot = i16(next_step_slot(k));
}

void vanish(const CommandContext& k, const EventCommand& c) {
  EventActor& e = event_actors[k.actor];
  if (event_effect_done != 0) {
    e.image_slot = i16(next_step_slot(k));
    return;
  }
  // The slot is set before the draw list is copied, so that effect_frame recognises the figure by
  // its picture and leaves out the plain copy.
  e.image_slot = i16(figure_slot(c.base_frame));
  copy_actors_for_drawing();
  const EventScreenPoint p = effect_point(e, e.image_slot);
  play_actor_vanish_effect(p.x, p.y, e.image_slot);
  event_effect_done = 1;
  event_redraw_suppressed = 1;
}

using CommandFunction = void (*)(const CommandContext&, const EventCommand&);

// Kinds that act whatever the mode; a null entry leaves the command to its mode.
constexpr CommandFunction kind_functions[8] = {
    nullptr, show_dialogue, hand_over_gift, nullptr, nullptr, nullptr, nullptr, fade_scene_in,
};
// Mode 5 lies just past the end of this table, which is how perform_command falls through to the
// action table.
constexpr CommandFunction mode_functions[5] = {stand, walk, walk_followed, run, run_followed};
// Mode 5, by kind.
constexpr CommandFunction action_functions[6] = {idle_loop,        nullptr, nullptr,
                                                 play_event_sound, appear,  vanish};

// The kind wins over the mode: kind 1 with mode 1 opens a dialogue and does not walk. A kind that
// acts only in mode 5 is ignored elsewhere: kind 3 with mode 1 walks and plays no sound. Each
// index is checked against its table, so unknown values do nothing.
void perform_command(const CommandContext& k) {
  const EventCommand& c = event_commands[k.actor][k.step];
  if (c.kind < std::size(kind_functions) && kind_functions[c.kind] != nullptr) {
    kind_functions[c.kind](k, c);
  } else if (c.mode < std::size(mode_functions)) {
    mode_functions[c.mode](k, c);
  } else if (c.mode == EVENT_MODE_ACTION && c.kind < std::size(action_functions) &&
             action_functions[c.kind] != nullptr) {
    action_functions[c.kind](k, c);
  }
}

// Esc (or a dialogue left with Esc): the remaining gifts, the music off, the skip noted and
// the screen faded out, once.
void skip_scene(int step) {
  event_skipped = 1;
  if (skip_handled != 0) return;
  skip_handled = 1;
  // Starts with the current step, since an actor later in the order may not have handed over its
  // gift yet.
  give_remaining_event_gifts(step);
  stop_music();
  opening_skipped = 1;
  fade_out_and_clear();
}

bool step_is_still(int step) {
  for (int a = 0; a < actors_in_scene(); ++a) {
    const uint8_t mode = event_commands[a][step].mode;
    // An unknown mode, 6 for example, also counts as not still.
    if (mode != EVENT_MODE_STAND && mode != EVENT_MODE_ACTION) return false;
  }
  return true;
}

void end_step(int step) {
  event_effect_done = 0;
  event_sound_pending = 1;
  event_dialogue_pending = 1;
  event_first_idle_done = 0;
  // Column step + 1 is read below and must exist; for the last step it is the spare column after
  // it.
  if (step + 1 >= EVENT_STEPS_MAX) return;
  for (int a = 0; a < actors_in_scene(); ++a) {
    const EventCommand& now = event_commands[a][step];
    const EventCommand& next = event_commands[a][step + 1];
    // With an unchanged direction the picture and counter carry on, so a walk over several cells
    // does not restart its cycle at each cell. A turn starts at the new direction's first picture.
    if (next.direction == now.direction) continue;
    event_animation_counters[a] = 0;
    event_actors[a].image_slot = i16(figure_slot(next.base_frame));
  }
}

// Actors act in index order and each is copied to the draw list right after its command. A skip
// raised by one actor stops the commands of those after it, and the checks below then leave the
// frame undrawn.
void play_frame(int event, int step) {
  for (int a = 0; a < actors_in_scene(); ++a) {
    poll_click();
    if (event_skipped == 0) perform_command(CommandContext{event, a, step});
    if (!kKoreanEdition && (esc_held() || event_skipped != 0)) skip_scene(step);
    event_draw_actors[a] = event_actors[a];
  }
  if (event_redraw_suppressed != 0) {
    event_redraw_suppressed = 0;
  } else if (event_skipped == 0) {
    draw_event_frame(0, 0, 0, 0);
    // The second picture slows still steps down: 12 frames are presented 24 times.
    if (step_is_still(step)) draw_event_frame(0, 0, 0, 0);
  }
  if (event_skipped != 0) return;
  // The fade starts only after the first frame has been handled. The state goes from 0 to 1 to 2
  // over two frames, and idle_loop waits for 2.
  if (event_fade_state == 0) {
    if (app != nullptr && app->display != nullptr) app->display->fade_in();
    event_fade_state = 1;
  } else if (event_fade_state == 1) {
    event_fade_state = 2;
  }
}

void free_slot_to_empty(int slot) {
  free_image_block(slot);
  // The sizes are reset with the block, so code that measures the slot does not get those of the
  // freed picture.
  image_width[slot] = image_height[slot] = EMPTY_SLOT_SIZE;
}

}  // namespace

// Goes further than the reset at the start of run_event_timeline: it also drops the scene hook and
// the frame observer, which otherwise last from scene to scene.
void reset_event_player_state() {
  event_playing = 0;
  event_current_step = event_current_frame = 0;
  event_followed_actor = EVENT_NO_FOLLOWED_ACTOR;
  event_skipped = event_redraw_suppressed = event_first_idle_done = 0;
  skip_handled = 0;
  std::memset(event_animation_counters, 0, sizeof event_animation_counters);
  std::memset(event_gift_given, 0, sizeof event_gift_given);
  event_scene_hook = nullptr;
  event_frame_observer = nullptr;
}

// Goes step by step and by actor within a step, the order of normal play, which matters when a
// filling bag drops gifts. A skip at step 7 of 20 covers steps 7 .. 19, and gifts already marked
// are passed over.
void give_remaining_event_gifts(int first_step) {
  const int steps = std::min<int>(event_step_count, EVENT_STEPS_MAX);
  for (int s = std::max(first_step, 0); s < steps; ++s)
    for (int a = 0; a < actors_in_scene(); ++a)
      if (event_commands[a][s].kind == EVENT_KIND_GIFT) give_gift(a, s);
}

// Actor and step serve only to find the gift text, so a plain redraw passes four zeros.
void draw_event_frame(int actor, int step, int gift_kind, int message_mode) {
  copy_town_view();
  sort_event_actors_by_y();
  for (int i = 0; i < actors_in_scene(); ++i) draw_figure(event_draw_actors[i]);
  if (message_mode == 1 && gift_kind != 0 && actor >= 0 && actor < EVENT_ACTORS_MAX && step >= 0 &&
      step < EVENT_STEPS_MAX) {
    draw_rle_xy_shadow(image_data(EVENT_MESSAGE_BOX_SLOT), EVENT_MESSAGE_BOX_X, EVENT_MESSAGE_BOX_Y);
    const std::string text = event_gift_text(event_commands[actor][step]);
    if (!text.empty())
      print_text(EVENT_MESSAGE_TEXT_X, EVENT_MESSAGE_TEXT_Y, ui_text_colour, "%s", text.c_str());
  }
  present_frame();
  if (event_frame_observer != nullptr) event_frame_observer();
}

void step_camera(int direction) {
  step_event_camera(direction, event_camera_limits.right, event_camera_limits.bottom, &camera_x, &camera_y);
}

namespace {

// How far the camera is from a target, in the steps' own measure: every step of a walk on the
// lattice shortens it.
int camera_distance(int dx, int dy) { return std::abs(dx) + 2 * std::abs(dy); }

void walk_camera_to(int target_x, int target_y) {
  for (;;) {
    const int dx = camera_x - target_x, dy = camera_y - target_y;
    const int direction = camera_walk_direction(dx, dy);
    if (direction == 0) return;
    int16_t x = camera_x, y = camera_y;
    // The step is tried on copies and kept only if it brings the camera nearer. The distance is a
    // whole number that must shrink each round, so the loop ends even when a limit or an uneven
    // start keeps the target out of reach: with 10 pixels left sideways, a step of 48 would leave
    // 38, and the walk stops.
    if (!step_event_camera(direction, event_camera_limits.right, event_camera_limits.bottom, &x, &y)) return;
    if (camera_distance(x - target_x, y - target_y) >= camera_distance(dx, dy)) return;
    camera_x = x;
    camera_y = y;
    draw_event_frame(0, 0, 0, 0);
    if (esc_held()) {
      event_skipped = 1;
      return;
    }
  }
}

}  // namespace

void scroll_camera_to_tile(int tile_x, int tile_y) {
  int x, y;
  if (event_skipped != 0 || !camera_point(tile_x, tile_y, &x, &y)) return;
  walk_camera_to(x, y);
}

void scroll_camera_if_far(int tile_x, int tile_y) {
  int x, y;
  if (event_skipped != 0 || !camera_point(tile_x, tile_y, &x, &y)) return;
  // Up to 320 pixels across and 240 down the view stays put; beyond that it walks the whole way to
  // the figure's camera point, not just back into range.
  if (event_camera_near(camera_x - x, camera_y - y)) return;
  walk_camera_to(x, y);
}

void play_actor_appear_effect(int x, int y, int image) {
  for (int alpha = 0; alpha < EVENT_APPEAR_FRAMES; ++alpha)
    if (!effect_frame(x, y, image, alpha, 0, 0, 0)) return;
}

void play_actor_vanish_effect(int x, int y, int image) {
  // Alpha starts at 128 and falls by 4 a frame, so k = 10 draws with 88, while the tint shifts
  // toward red.
  for (int k = 0; k < EVENT_VANISH_FRAMES; ++k)
    if (!effect_frame(x, y, image, 128 - 4 * k, 20, -5, -5)) return;
}

// Needs the timeline loaded by load_event_script and an event number already checked by
// run_event_step, as it indexes event_table directly.
void run_event_timeline(int event) {
  event_playing = static_cast<uint8_t>(event);
  event_followed_actor = EVENT_NO_FOLLOWED_ACTOR;
  event_fade_state = 0;
  event_effect_done = 0;
  event_sound_pending = 1;
  event_dialogue_pending = 1;
  event_skipped = 0;
  skip_handled = 0;
  event_redraw_suppressed = 0;
  event_first_idle_done = 0;
  std::memset(event_gift_given, 0, sizeof event_gift_given);
  set_clip_rect(0, 0, view_width - 1, view_height);

  const EventRecord& record = event_table[event];
  // The count is kept because the clean-up at the end frees exactly this many figure slots.
  event_sprite_count = i16(load_rle_image_file(record.sprite_file, EVENT_FIRST_FIGURE_SLOT));
  free_image_block(EVENT_MESSAGE_BOX_SLOT);
  load_rle_image_file("mass.spr", EVENT_MESSAGE_BOX_SLOT);

  load_palette(record.palette_file);
  build_shade_tables();
  if constexpr (!kKoreanEdition) build_half_blend_table();
  // These are indices into the palette just loaded, so they have to be looked up after
  // load_palette and again for each scene.
  ui_text_colour = nearest_palette_index(200, 200, 200);
  ui_red = nearest_palette_index(255, 0, 0);
  ui_dark = nearest_palette_index(40, 40, 40);
  ui_yellow = nearest_palette_index(255, 255, 0);
  play_cd_track_pair(record.cd_track + 1, record.cd_track + 1);

  std::memset(event_animation_counters, 0, sizeof event_animation_counters);
  for (int a = 0; a < actors_in_scene(); ++a) {
    const EventActorStart& start = event_actor_starts[a];
    EventActor& e = event_actors[a];
    e.tile_x = i16(start.tile_x);
    e.tile_y = i16(start.tile_y);
    e.image_slot = i16(figure_slot(start.frame));
    if (on_grid(start.tile_x, start.tile_y)) {
      e.x = cell_positions[cell_index(start.tile_x, start.tile_y)].x;
      e.y = cell_positions[cell_index(start.tile_x, start.tile_y)].y;
    }
    event_draw_actors[a] = e;
  }
  // The first view holds actor 0 at its follow point, kept on the map's picture.
  int x = 0, y = 0;
  if (actors_in_scene() > 0) camera_point(event_actor_starts[0].tile_x, event_actor_starts[0].tile_y, &x, &y);
  // The inner max keeps the upper bound from falling below 0, since std::clamp requires it to be
  // no less than the lower one.
  camera_x = i16(std::clamp<int>(x, 0, std::max<int>(0, event_camera_limits.right)));
  camera_y = i16(std::clamp<int>(y, 0, std::max<int>(0, event_camera_limits.bottom)));

  // Set only while the timeline plays, so that dialogues opened by it can repaint the scene
  // beneath their boxes.
  event_dialogue_backdrop = draw_dialogue_backdrop;
  const int steps = std::min<int>(event_step_count, EVENT_STEP_COUNT_MAX);
  for (int s = 0; s < steps && event_skipped == 0; ++s) {
    event_current_step = i16(s);
    // The length is read again on every frame, so a mover's change on frame 0 already applies to
    // the step in progress.
    for (event_current_frame = 0; event_current_frame < frames_per_event_step; ++event_current_frame) {
      play_frame(event, s);
      if (event_skipped != 0) break;
    }
    end_step(s);
  }
  event_dialogue_backdrop = nullptr;

  // A skipped scene has had its music stopped and its screen faded by skip_scene.
  if (event_skipped == 0) {
    stop_music();
    fade_out_and_clear();
  }
  free_image_block(EVENT_MESSAGE_BOX_SLOT);
  for (int k = 0; k < event_sprite_count; ++k)
    if (EVENT_FIRST_FIGURE_SLOT + k < IMAGE_SLOT_COUNT) free_slot_to_empty(EVENT_FIRST_FIGURE_SLOT + k);
}

void run_event_step(int event) {
  // A set hook replaces the whole scene, before the event number is even checked.
  if (event_scene_hook != nullptr) {
    event_scene_hook(event);
    return;
  }
  if (event < 0 || event >= EVENT_COUNT) return;
  const EventRecord& record = event_table[event];
  reset_map_state();
  const int waves = std::min<int>(record.wave_count, EVENT_WAVES_MAX);
  if (app != nullptr && app->sound_bank != nullptr)
    for (int i = 1; i <= waves; ++i) app->sound_bank->load_wave_file(record.wave_file[i - 1], i);

  if constexpr (kKoreanEdition) {
    free_map_buffer();
    // The map goes through the buffer when that works and is loaded directly otherwise; the buffer
    // is released after the scene.
    if (load_map_into_buffer(record.map) != MapLoadResult::loaded) load_map_file(record.map);
  } else {
    load_map_file(record.map);
  }
  init_town_view();
  const int portraits = load_rle_image_file("face.spr", DIALOGUE_PORTRAIT_SLOT);
  free_image_block(DIALOGUE_WINDOW_SLOT);
  load_rle_image_file("window.spr", DIALOGUE_WINDOW_SLOT);
  if (app != nullptr && app->display != nullptr) app->display->load_palette_file("town.pal");
  load_palette("town.pal");
  build_shade_tables();

  switch (load_event_script(event)) {
    case EventScriptResult::loaded:
      break;
    case EventScriptResult::missing:
      // fail_scene_file does not return, so this case cannot run on into the next.
      fail_scene_file(record.timeline_file, "it does not open");
    case EventScriptResult::rejected:
      fail_scene_file(record.timeline_file, "it is not a timeline of this game");
  }
  run_event_timeline(event);

  free_slot_to_empty(DIALOGUE_WINDOW_SLOT);
  for (int k = 0; k < portraits && DIALOGUE_PORTRAIT_SLOT + k < IMAGE_SLOT_COUNT; ++k)
    free_slot_to_empty(DIALOGUE_PORTRAIT_SLOT + k);
  if (waves != 0) release_sounds_from(1);
  if constexpr (kKoreanEdition) free_map_buffer();
}

// run_event_step calls this ahead of its loads; called after them it would wipe the map size, the
// sprite slots and the dialogue and town file state.
void reset_map_state() {
  view_width = 640;
  view_height = 480;
  camera_x = camera_y = 0;
  map_cols = map_rows = 0;
  reset_path_search_state();
  std::memset(occupancy_grid, 0, sizeof occupancy_grid);
  std::memset(first_sprite_slot, 0, sizeof first_sprite_slot);
  actor_count = 0;
  draw_list_count = 0;
  hovered_actor = 1000;
  reset_dialogue_files_state();
  reset_dialogue_state();
  reset_town_file_state();
  talk_partner = 0;
  town_trigger = 0;
  reset_shop_state();
  reset_bag_window_state();
  picked_tile_x = picked_tile_y = 0;
}
