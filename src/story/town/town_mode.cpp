/*
 * Runs a visit to a town as a loop of passes until game_state is no longer STATE_RUNNING. A pass
 * draws a batch of frames, turns the click collected in it into a path for the leader plus a
 * pending town_trigger, and carries out that trigger once the leader has halted. Walking, waiting
 * and conversations all draw through run_town_frames, which also overwrites mouse_button and may
 * record a new hit, so values needed after a wait are copied before it. Leaving only sets
 * game_state and fades the screen; the pass under way still runs to its end, and clean-up follows
 * the loop.
 */
#include "story/town/town_mode.h"

#include <algorithm>
#include <cstring>

#include "battle/map_view/view_state.h"
#include "data/game_flow.h"
#include "data/options.h"
#include "data/town_rules.h"
#include "data/town_state.h"
#include "data/town_table.h"
#include "devices/application.h"
#include "devices/cd_player.h"
#include "devices/option_keys.h"
#include "devices/sound_bank.h"
#include "devices/window_messages.h"
#include "edition.h"
#include "engine/actor.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "engine/map_geometry.h"
#include "engine/palette.h"
#include "engine/path_search.h"
#include "engine/random.h"
#include "engine/screenshot.h"
#include "platform/window.h"
#include "story/dialogue_files.h"
#include "story/dialogue_pages.h"
#include "story/event/event_player.h"
#include "story/shops/buy_screen.h"
#include "story/shops/inn_screen.h"
#include "story/shops/sell_screen.h"
#include "story/shops/shop_state.h"
#include "story/town/ring_menu.h"
#include "story/town/town_files.h"
#include "story/town/town_view.h"

int16_t building_kind = 0;
int16_t town_hit_index = 0;
int16_t town_hit_kind = TOWN_HIT_KIND_NONE;
uint8_t town_entry_state = 0;
uint8_t talked_in_order[4] = {};
uint8_t town_resumed = 0;
int16_t ambient_passes = 0;
uint8_t ambient_ready = 0;
void (*town_batch_hook)(int mode) = nullptr;

namespace {

// The visit's state as a visit starts; the test hook stays.
void clear_visit_state() {
  building_kind = 0;
  town_hit_index = 0;
  town_hit_kind = TOWN_HIT_KIND_NONE;
  town_entry_state = 0;
  std::memset(talked_in_order, 0, sizeof talked_in_order);
  town_resumed = 0;
  ambient_passes = 0;
  ambient_ready = 0;
  town_trigger = TRIGGER_NONE;
  talk_partner = 0;
  // No actor has the number 1000, so nobody is drawn highlighted before the first hit is recorded.
  hovered_actor = 1000;
  reset_ring_menu_state();
}

}  // namespace

void reset_town_mode_state() {
  clear_visit_state();
  town_batch_hook = nullptr;
}

namespace {

// Falls back to record 0 when current_town is out of range, which includes TOWN_COUNT, the value
// run_town_step stores for a town it refuses.
const TownRecord& town_record() { return town_table[current_town < TOWN_COUNT ? current_town : 0]; }
TownState& visit_state() { return town_state[current_town < TOWN_STATE_ENTRIES ? current_town : 0]; }

void stop_music() {
  if (music_off == 0 && app != nullptr && app->cd_player != nullptr) app->cd_player->stop();
}

void fade_in_town() {
  if (app != nullptr && app->display != nullptr) app->display->fade_in();
  apply_brightness();
}

bool on_grid(int x, int y) { return x >= 0 && y >= 0 && x < MAP_CELLS && y < MAP_CELLS; }

bool actor_halted(int actor) { return actor_table[actor].state == 1; }

// A person of this visit: actors 1 .. actor_count - 1.
bool is_person(int actor) { return actor >= 1 && actor < std::min<int>(actor_count, TOWN_ACTORS_MAX); }

// The person with nothing to say, under conversation mode 1.
bool silent_person(int actor) {
  // walkers counts the leader too, so walkers - 1 is the number of the last person: with walkers 8
  // the people are actors 1 to 7 and actor 7 is the silent one.
  const TownRecord& r = town_record();
  return r.conversation_mode == 1 && actor == r.walkers - 1;
}

// The leader stands on its cell with an empty path.
void halt_leader() {
  move_queues[0][0] = MoveStep{0, 0, 0};
  move_queue_length[0] = 1;
  actor_table[0].queue_pos = 0;
  actor_table[0].state = 1;
}

// A path for the leader; true when one was written (the leader walks).
bool walk_leader_to(int x, int y) {
  // The path starts from the leader's cell, so callers first wait until the leader is halted; in
  // mid-step its pixel position would not match that cell. Success is read back from the state and
  // queue length afterwards.
  const ActorRecord& leader = actor_table[0];
  find_path(leader.cell_x, leader.cell_y, x, y, 0, TOWN_PATH_STEP);
  return actor_table[0].state == 0 && move_queue_length[0] >= 1;
}

// The leader stops a cell short of its goal: the last run loses a cell, and a run left empty
// goes; with no run left the leader is halted where it stands.
void trim_last_cell() {
  // A last run of 36 frames on direction 3 becomes 24, and one of 48 on direction 4 becomes 24 as
  // well. A run of a single cell drops to 0 and is removed, so a leader already next to its goal
  // does not move at all.
  int length = std::min<int>(move_queue_length[0], MOVE_QUEUE_ENTRIES);
  if (length <= 0) return;
  MoveStep& last = move_queues[0][length - 1];
  const int cell = last.direction == 4 || last.direction == 8 ? 2 * TOWN_PATH_STEP : TOWN_PATH_STEP;
  last.length = static_cast<uint16_t>(std::max(0, last.length - cell));
  if (last.length == 0) --length;
  if (length == 0) {
    halt_leader();
    return;
  }
  move_queue_length[0] = static_cast<uint16_t>(length);
}

void poll_option_keys() {
  if (is_key_down(platform::KEY_F12)) {
    save_screenshot();
    ++screenshot_counter;
  }
  if (is_key_down(platform::KEY_F1)) press_brightness_up_key();
  if (is_key_down(platform::KEY_F2)) press_brightness_down_key();
  if (is_key_down(platform::KEY_F3)) press_sound_effects_key();
  bool music_key = is_key_down(platform::KEY_F4) != 0;
  // F4 with the menu (Alt) key held is not taken as the music key here, because Windows uses that
  // pair to close a window.
  if constexpr (!kKoreanEdition) music_key = music_key && is_key_down(platform::KEY_MENU) == 0;
  if (music_key) {
    const TownRecord& r = town_record();
    press_music_key(r.cd_first + 1, r.cd_last + 1);
  }
}

void play_ambient_sound() {
  // The counter rises by one a pass up to 100, and the pass after that sets ambient_ready. From
  // then on each pass plays the sound with an even chance. game_rand is called only while the
  // sound is ready, so changing this test shifts the visit's random sequence.
  if (ambient_ready == 0) {
    if (ambient_passes >= AMBIENT_PASSES)
      ambient_ready = 1;
    else
      ++ambient_passes;
  }
  if (ambient_ready == 1 && game_rand() % 2 == 0) {
    play_sound_effect(5, 0);
    ambient_passes = 0;
    ambient_ready = 0;
  }
}

void check_exit_cell() {
  // The cell counts only when the leader has halted on it; walking across an exit cell does not
  // end the visit.
  const ActorRecord& leader = actor_table[0];
  if (leader.state != 1 || !on_grid(leader.cell_x, leader.cell_y)) return;
  const TownState& s = visit_state();
  if (exit_cell_leaves(s.rule, s.flag, cell_attributes[cell_index(leader.cell_x, leader.cell_y)].exit_code))
    leave_town();
}

void run_entry_conversation() {
  const TownRecord& r = town_record();
  // State 1 is reached after the first batch has been faded in, and moving on to 2 makes this run
  // once. In a resumed visit the state simply stays at 1.
  if (town_entry_state != 1 || r.entry_conversation_on != 1 || town_resumed != 0) return;
  talk_partner = 1;
  load_town_dialogue(r.dialogue_index_file, r.dialogue_text_file, r.entry_conversation);
  run_town_conversation();
  town_entry_state = 2;
}

void run_talk() {
  if (town_trigger != TRIGGER_TALK || !actor_halted(0)) return;
  face_talk_partner();
  const TownRecord& r = town_record();
  // For the silent person no text is loaded; run_town_frames plays a sound and ends the
  // conversation in its first frame.
  if (!silent_person(talk_partner))
    load_town_dialogue(r.dialogue_index_file, r.dialogue_text_file, talk_partner);
  run_town_conversation();
  if (note_town_talk()) leave_town();
}

void handle_ring_menu_clicks() {
  // Left clicks are taken here only while the menu is open, and handle_town_click takes them only
  // while it is closed, so a click does not serve both.
  if (mouse_button == 1 && ring_menu_open == 1) {
    mouse_button = 0;
    press_ring_menu_control(ring_menu_control_at(mouse_x, mouse_y));
  }
  if (mouse_button == 2) {
    mouse_button = 0;
    press_ring_menu_right();
  }
  run_ring_menu_action();
}

}  // namespace

void run_town_step(int town, bool resumed) {
  current_town = static_cast<uint16_t>(town >= 0 && town < TOWN_COUNT ? town : TOWN_COUNT);
  game_state = STATE_RUNNING;
  reset_map_state();
  clear_visit_state();
  // Must follow clear_visit_state, which sets the flag back to 0.
  town_resumed = resumed ? 1 : 0;
  resumed_from_save = 0;
  if (current_town >= TOWN_COUNT) {
    game_state = STATE_NEXT_STEP;
    return;
  }
  const TownRecord& r = town_record();
  for (int s = 1; s <= TOWN_SOUNDS; ++s) load_ui_sound(s, r.sound_ids[s - 1]);
  load_town();
  // This has to come after load_town, which fills the door records and door_count. The record and
  // the door table are both moved, since drawing and the hit test read only the table. The
  // building kind stays, so the other doors keep their indices.
  if (visit_state().rule == RULE_DOOR_AFTER_INN && RULE2_HIDDEN_DOOR < door_count) {
    DoorRecord& d = door_records[RULE2_HIDDEN_DOOR];
    d.x = d.y = HIDDEN_DOOR_POSITION;
    d.target_x = d.target_y = 0;
    set_door(HIDDEN_DOOR_POSITION, HIDDEN_DOOR_POSITION, 0, 0, d.picture + DOOR_PICTURE_SLOT_OFFSET,
             d.building_kind);
  }
  // The colour indices below are looked up in the current palette, so it has to be loaded before
  // them.
  load_palette("town.pal");
  ui_text_colour = nearest_palette_index(200, 200, 200);
  ui_red = nearest_palette_index(255, 0, 0);
  ui_dark = nearest_palette_index(40, 40, 40);
  ui_yellow = nearest_palette_index(255, 255, 0);
  build_shade_tables();
  play_cd_track_pair(r.cd_first + 1, r.cd_last + 1);
  seed_random(TOWN_RANDOM_SEED);
  while (game_state == STATE_RUNNING) {
    run_town_pass();
  }
  clean_up_town();
}

// The click is handled before the talk and the building, so a target that needs no walk is served
// in the same pass. The entry conversation also relies on coming after the click step, which does
// the first fade-in.
void run_town_pass() {
  poll_option_keys();
  play_ambient_sound();
  check_exit_cell();
  handle_town_click();
  run_entry_conversation();
  run_talk();
  if (town_trigger == TRIGGER_ENTER && actor_halted(0)) dispatch_building();
  handle_ring_menu_clicks();
}

uint16_t run_town_frames(int mode, int actor) {
  int16_t kept = 0;
  bool recorded = false, ended = false;
  if (town_batch_hook != nullptr) town_batch_hook(mode);
  for (int frame = 0; frame < TOWN_BATCH_FRAMES; ++frame) {
    ++town_frame_counter;
    const int16_t click = poll_click();
    // The first click of the batch is kept for the caller and later ones are dropped. The dialogue
    // page below still gets the click of its own frame.
    if (kept == 0 && click != 0) kept = click;
    update_town_walkers();
    const uint16_t hit = draw_town_and_hit_test();
    // One hit is recorded per batch, and none while a talk or building is pending, so
    // building_kind cannot change once TRIGGER_ENTER is set, whatever the mouse passes over.
    if (!recorded && hit != TOWN_HIT_NONE && town_trigger == TRIGGER_NONE) {
      recorded = true;
      hovered_actor = static_cast<int16_t>(hit);
      town_hit_index = static_cast<int16_t>(hit & ~TOWN_HIT_DOOR);
      // The kind follows the index it was recorded with, so that a click never pairs a door's
      // kind with a person's number or the other way round.
      town_hit_kind = (hit & TOWN_HIT_DOOR) != 0 ? TOWN_HIT_KIND_DOOR : TOWN_HIT_KIND_PERSON;
      if (town_hit_kind == TOWN_HIT_KIND_DOOR) building_kind = town_hit_index;
    }
    // Once the conversation has ended, the remaining frames of the batch are still drawn, but no
    // further page is run.
    if (mode == TOWN_FRAMES_CONVERSATION && !ended) {
      if (!silent_person(talk_partner)) {
        ended = run_town_dialogue_page(click) != 0;
      } else {
        play_sound_effect(6, 0);
        ended = true;
      }
    }
    if (town_trigger == TRIGGER_TALK) hovered_actor = talk_partner;
    draw_ring_menu();
    if (ring_menu_action != 1) blit_image_clipped(mouse_x, mouse_y, TOWN_CURSOR_SLOT);
    present_frame();
    // Both counters are zero exactly when the actor stands on a cell. A person's route would never
    // end by itself, so it is stopped here; its queue is left alone, and setting state to 0 later
    // resumes the route at the same point.
    if (mode == TOWN_FRAMES_WAIT_HALT && actor >= 0 && actor < ACTOR_COUNT_MAX) {
      ActorRecord& a = actor_table[actor];
      if (a.progress_x == 0 && a.progress_y == 0) a.state = 1;
    }
  }
  mouse_button = kept;
  if (ended) return TOWN_BATCH_TALK_ENDED;
  return recorded ? TOWN_BATCH_HIT : TOWN_BATCH_NOTHING;
}

void wait_until_halted(int actor) {
  if (actor < 0 || actor >= ACTOR_COUNT_MAX) return;
  while (!actor_halted(actor)) run_town_frames(TOWN_FRAMES_WAIT_HALT, actor);
}

void handle_town_click() {
  const uint16_t hit = run_town_frames(TOWN_FRAMES_PLAIN, 0);
  // The fade comes after the first batch, so the town has been drawn before the screen brightens.
  if (town_entry_state == 0) {
    fade_in_town();
    town_entry_state = 1;
  }
  // While a trigger is pending no hits are recorded, so an empty batch then says nothing about the
  // mouse and the hover is kept.
  if (hit == TOWN_BATCH_NOTHING && town_trigger == TRIGGER_NONE) {
    hovered_actor = NOTHING_HOVERED;
    town_hit_kind = TOWN_HIT_KIND_NONE;
  }
  if (mouse_button != 1 || ring_menu_state != RING_CLOSED) return;

  if (town_hit_kind == TOWN_HIT_KIND_PERSON && is_person(town_hit_index)) {
    // Copied before the waits, whose batches can record another hit. The person is halted first so
    // that its cell is final when the path is made, and the leader second so that the path starts
    // on a whole cell.
    talk_partner = town_hit_index;
    wait_until_halted(talk_partner);
    wait_until_halted(0);
    const ActorRecord& person = actor_table[talk_partner];
    if (walk_leader_to(person.cell_x, person.cell_y)) trim_last_cell();
    town_trigger = TRIGGER_TALK;
    return;
  }
  if (town_hit_kind == TOWN_HIT_KIND_DOOR && town_hit_index >= 0 &&
      town_hit_index < std::min<int>(door_count, TOWN_DOORS_MAX)) {
    wait_until_halted(0);
    const TownDoor& door = door_table[town_hit_index];
    walk_leader_to(door.target_x, door.target_y);
    town_trigger = TRIGGER_ENTER;
    return;
  }
  if (hit != TOWN_BATCH_NOTHING) return;
  // The leader and the camera following it move until the halt, so the cell under the mouse is
  // picked after it.
  wait_until_halted(0);
  pick_tile_under_mouse(0);
  if (on_grid(picked_tile_x, picked_tile_y) &&
      cell_attributes[cell_index(picked_tile_x, picked_tile_y)].blocked == 0) {
    walk_leader_to(picked_tile_x, picked_tile_y);
    // The last person spoken to was halted for the talk and walks on once the leader goes
    // elsewhere. One that stands by its record stays put even with state 0, because its motion is
    // MOTION_FOLLOWED.
    if (is_person(talk_partner)) actor_table[talk_partner].state = 0;
  }
  town_trigger = TRIGGER_NONE;
}

void run_town_conversation() {
  reset_dialogue_state();
  while (run_town_frames(TOWN_FRAMES_CONVERSATION, 0) != TOWN_BATCH_TALK_ENDED) {
  }
  hovered_actor = NOTHING_HOVERED;
  town_trigger = TRIGGER_NONE;
  town_hit_kind = TOWN_HIT_KIND_NONE;
  // Drops the click that closed the last page, which would otherwise count as a click on the town.
  mouse_button = 0;
}

bool note_town_talk() {
  if (visit_state().rule != RULE_TALK_IN_ORDER) return false;
  return note_talk_in_order(talked_in_order, talk_partner);
}

void leave_town() {
  game_state = STATE_NEXT_STEP;
  stop_music();
  fade_out_and_clear();
}

namespace {

void run_building_screen(BuildingAction action) {
  switch (action) {
    case BuildingAction::shop:
      run_shop_buy_screen();
      break;
    case BuildingAction::inn:
      run_inn_screen();
      break;
    case BuildingAction::used_shop:
      run_sell_screen();
      break;
    default:
      break;
  }
}

void enter_building(BuildingAction action) {
  play_sound_effect(3, 0);
  // The screen goes dark before the palette changes, so the town is not shown in the colours of
  // the building.
  fade_out_and_clear();
  load_palette(INSIDE_PALETTE_FILE);
  free_town_sprites();
  shop_visit = shop_visit_of(town_record(), static_cast<uint8_t>(current_town), building_kind);
  run_building_screen(action);
  const TownState& s = visit_state();
  // Tested after the inn screen has run, so a flag changed during the stay already counts here.
  if (action == BuildingAction::inn && s.rule == RULE_INN_STAY && s.flag == 1) {
    stop_music();
    reload_town_sprites();
    game_state = STATE_NEXT_STEP;
    fade_out_and_clear();
    return;
  }
  reload_town_sprites();
  ActorRecord& leader = actor_table[0];
  // Turns the leader round as it comes out: facing 2 becomes 6 and 7 becomes 3.
  leader.facing = static_cast<int16_t>(leader.facing <= 4 ? leader.facing + 4 : leader.facing - 4);
  load_palette("town.pal");
  // Puts the map in place of the building's picture before the fade-in. The figures are missing
  // until the next batch draws them.
  copy_town_view_to_back_buffer();
  present_frame();
  fade_in_town();
  town_trigger = TRIGGER_NONE;
  town_hit_kind = TOWN_HIT_KIND_NONE;
  mouse_button = 0;
}

}  // namespace

void dispatch_building() {
  const TownState& s = visit_state();
  const BuildingAction action = building_action(building_kind, s.rule, s.flag);
  switch (action) {
    case BuildingAction::shop:
    case BuildingAction::inn:
    case BuildingAction::used_shop:
      enter_building(action);
      break;
    case BuildingAction::leave:
      if (building_kind == BUILDING_EXIT_DOOR) play_sound_effect(3, 0);
      leave_town();
      break;
    case BuildingAction::nothing:
      // The door stays the pending target, but no longer the recorded hit: hits are not
      // recorded while a building is pending, so the next click would lead back to this door
      // for ever. It goes to the cell under the mouse instead.
      town_hit_kind = TOWN_HIT_KIND_NONE;
      break;
  }
}

void free_town_sprites() {
  for (const TownSpriteRange& range : town_sprite_ranges) {
    for (int slot = range.first_slot; slot < range.first_slot + range.count && slot < IMAGE_SLOT_COUNT;
         ++slot) {
      if (slot < 0) continue;
      free_image_block(slot);
      image_width[slot] = image_height[slot] = EMPTY_SLOT_SIZE;
    }
  }
}

void reload_town_sprites() {
  const TownRecord& r = town_record();
  const int files = std::min<int>(r.sprite_file_count, TOWN_SPRITE_FILES_MAX);
  // The ranges are written again from what was loaded, because free_town_sprites goes by them and
  // not by the record.
  for (int i = 0; i < files; ++i) {
    town_sprite_ranges[i].first_slot = static_cast<int16_t>(r.sprite_files[i].first_slot);
    town_sprite_ranges[i].count =
        static_cast<int16_t>(load_rle_image_file(r.sprite_files[i].file, r.sprite_files[i].first_slot));
  }
}

void copy_town_view_to_back_buffer() { copy_town_view(); }

void clean_up_town() {
  free_town_sprites();
  // These three slots are loaded apart from the record's sprite files and stay loaded during a
  // building visit, so they are freed by name.
  for (const int slot : {TOWN_PICK_MASK_SLOT, TOWN_CURSOR_SLOT, TOWN_WINDOW_SLOT}) free_image_block(slot);
  release_sounds_from(1);
  if constexpr (kKoreanEdition) free_map_buffer();
}
