#include "battle/battle_menu.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "battle/battle_hooks.h"
#include "battle/battle_state.h"
#include "battle/map_view/actor_motion.h"
#include "battle/map_view/cell_overlays.h"
#include "battle/map_view/draw_list.h"
#include "battle/map_view/map_view.h"
#include "battle/map_view/range_shapes.h"
#include "battle/sprite_kinds.h"
#include "battle/stage_files.h"
#include "data/game_flow.h"
#include "devices/application.h"
#include "devices/cd_player.h"
#include "devices/window_messages.h"
#include "edition.h"
#include "engine/actor.h"
#include "engine/image_slots.h"
#include "engine/screen_buffer.h"
#include "engine/sprite_blitters.h"
#include "platform/window.h"

bool (*scenario_step_reader)(int step, uint8_t* kind, uint8_t* index) = nullptr;

namespace {

// The first slot of the stage's figures and the first of the command icons: the slots between
// belong to the stage and its actions; the others are the battle's fixed pictures.
constexpr int FIRST_STAGE_SLOT = FIRST_UNIT_IMAGE_SLOT;
constexpr int FIRST_FIXED_SLOT_ABOVE = 1800;

// The game state the menu found when it opened; a cancelled save or load screen may have left
// another.
int32_t menu_entry_state = STATE_RUNNING;

void stop_cd() {
  if (app != nullptr && app->cd_player != nullptr) app->cd_player->stop();
}

void fade_in() {
  if (app != nullptr && app->display != nullptr) app->display->fade_in();
}

void fade_out() {
  if (app != nullptr && app->display != nullptr) app->display->fade_out();
}

void restore_background() {
  if (screen_buffer == nullptr) return;
  copy_buffer_to_back_buffer(std::span<const uint8_t>(screen_buffer, 640 * 480), 0, 640, 480, 640);
}

// Waits, pumping messages, until the key is up.
void wait_key_up(int key) {
  while (is_key_down(key) != 0) pump_messages();
}

// The view with its figures and the menu over it becomes the frame's background.
void take_menu_background() {
  game_state = menu_entry_state;
  copy_map_window();
  queue_actors();
  draw_sprite_list();
  blit_image_clipped(0, 0, BATTLE_MENU_SLOT);
  snapshot_screen();
}

// The battle's own pictures (cursor, cell pictures, boxes, command icons) copied aside while a
// stage is reloaded, since the stage reset frees every slot, and put back afterwards.
struct KeptSlots {
  struct Kept {
    int slot;
    ImageSlot row;
    std::vector<uint8_t> bytes;
  };
  std::vector<Kept> kept;

  void keep(int slot) {
    const ImageSlot row = image_slot(slot);
    if (row.pixels == nullptr || row.bytes == 0) return;
    kept.push_back({slot, row, std::vector<uint8_t>(row.pixels, row.pixels + row.bytes)});
  }
  void restore() {
    for (const Kept& k : kept) {
      free_image_block(k.slot);
      if (!alloc_image_slot(k.slot, static_cast<uint32_t>(k.bytes.size()))) continue;
      std::memcpy(image_pixels[k.slot], k.bytes.data(), k.bytes.size());
      image_width[k.slot] = k.row.width;
      image_height[k.slot] = k.row.height;
      image_allocated[k.slot] = k.row.allocated;
    }
    kept.clear();
  }
};

// After a reload the stage's kinds and the three summon kinds are loaded again; the kinds the
// battle had made beyond them (clones) are counted again from the figures that use them, their
// frames shared with the kind they were copied from, found by the figure's first slot.
void restore_clone_kinds() {
  const int loaded = sprite_kind_count;
  int wanted = loaded;
  for (int i = 1; i < actor_count && i < ACTOR_COUNT_MAX; ++i) {
    const int k = actor_table[i].kind;
    if (k >= loaded && k < SPRITE_KIND_MAX && k + 1 > wanted) wanted = k + 1;
  }
  for (int n = loaded; n < wanted; ++n) {
    int source = -1;
    for (int i = 1; i < actor_count && i < ACTOR_COUNT_MAX && source < 0; ++i) {
      if (actor_table[i].kind != n) continue;
      for (int o = 0; o < loaded; ++o)
        if (first_sprite_slot[o] == static_cast<uint16_t>(actor_table[i].first_slot)) source = o;
    }
    // A clone whose frames cannot be found shows the first kind's frames, never freed ones.
    if (source < 0) source = 0;
    first_sprite_slot[n] = first_sprite_slot[source];
    kind_speed[n] = kind_speed[source];
    kind_large[n] = kind_large[source];
    std::memcpy(kind_file_names[n], kind_file_names[source], sizeof kind_file_names[n]);
    std::memcpy(kind_display_names[n], kind_display_names[source], sizeof kind_display_names[n]);
  }
  sprite_kind_count = static_cast<uint16_t>(wanted);
  for (int i = 1; i < actor_count && i < ACTOR_COUNT_MAX; ++i) {
    const int k = actor_table[i].kind;
    if (k < 0 || k >= sprite_kind_count) continue;
    actor_table[i].first_slot = static_cast<int16_t>(first_sprite_slot[k]);
    actor_large[i] = kind_large[k];
  }
}

// A battle save of the battle given was loaded: it is set up in place and becomes the restart
// point.
void reload_battle(int battle) {
  if (battle_backup_writer != nullptr) battle_backup_writer();
  KeptSlots kept;
  for (int slot = 0; slot < FIRST_STAGE_SLOT; ++slot) kept.keep(slot);
  for (int slot = FIRST_FIXED_SLOT_ABOVE; slot < SCREEN_IMAGE_SLOTS; ++slot) kept.keep(slot);
  reset_stage_state(1);
  fade_out();
  battle_number = static_cast<uint16_t>(battle);
  clear_cell_marks();
  release_stage_images();
  char name[16];
  format_stage_file_name(battle, name);
  load_stage_file(name, STAGE_LOAD_RELOADED);
  restore_clone_kinds();
  kept.restore();
  run_frames(RUN_FIXED, 0, 3, CURSOR_HOVER);
  fade_in();
  battle_reloaded = 1;
  game_state = STATE_RUNNING;
}

}  // namespace

int battle_menu_control_at(int x, int y) {
  int hit = MENU_NONE;
  for (int item = MENU_RESTART; item <= MENU_QUIT; ++item)
    if (hit_test_image(x, y, BATTLE_MENU_SLOT + item) != 0) hit = item;
  return hit;
}

bool press_battle_menu_control(int item) {
  switch (item) {
    case MENU_RESTART:
      game_state = STATE_BATTLE_RESTART;
      std::memset(occupancy_grid, 0, sizeof occupancy_grid);
      std::memset(movable_map, 0, sizeof movable_map);
      if (battle_backup_reader != nullptr) battle_backup_reader();
      fade_out_and_clear();
      run_frames(RUN_FIXED, 0, 3, CURSOR_HOVER);
      fade_in();
      return true;
    case MENU_SAVE:
      if (battle_save_screen == nullptr || battle_save_screen() == 0) return false;
      run_frames(RUN_FIXED, 0, 3, CURSOR_HOVER);
      wait_mouse_release();
      return true;
    case MENU_LOAD: {
      if (battle_load_screen == nullptr || battle_load_screen() == 0) return false;
      uint8_t kind = SCENARIO_KIND_TOWN;
      uint8_t index = 0;
      const bool known = scenario_step_reader != nullptr && scenario_step_reader(current_step, &kind, &index);
      if (known && kind == SCENARIO_KIND_BATTLE && index >= 1 && index <= BATTLE_COUNT) {
        reload_battle(index);
      } else {
        // A town (or a step the battle cannot set up itself): the story driver runs it.
        stop_cd();
        fade_out();
        battle_reloaded = 1;
        game_state = STATE_RERUN_STEP;
        resumed_from_save = 1;
      }
      wait_mouse_release();
      return true;
    }
    case MENU_QUIT:
      game_state = STATE_BATTLE_QUIT;
      stop_cd();
      fade_out_and_clear();
      clear_screen();
      resumed_from_save = 0;
      return true;
    default:
      return false;
  }
}

void draw_battle_menu(int chosen) {
  restore_background();
  if (chosen >= MENU_RESTART && chosen <= MENU_QUIT) blit_image_clipped(0, 0, BATTLE_MENU_SLOT + chosen);
  blit_image_clipped(mouse_x, mouse_y, CURSOR_SLOT);
}

void run_escape_menu() {
  if constexpr (kKoreanEdition) return;
  if (is_key_down(platform::KEY_ESCAPE) == 0 || is_key_down(platform::KEY_CONTROL) != 0) return;
  load_sprite_file("menu.spr", BATTLE_MENU_SLOT, ALL_FRAMES);
  menu_entry_state = game_state;
  bool open = true;
  while (open) {
    take_menu_background();
    wait_key_up(platform::KEY_ESCAPE);
    int chosen = MENU_NONE;
    bool again = false;
    while (!again) {
      pump_messages();
      if (is_key_down(platform::KEY_ESCAPE) != 0) {
        wait_key_up(platform::KEY_ESCAPE);
        open = false;
        break;
      }
      if (mouse_button == 1 && chosen == MENU_NONE) chosen = battle_menu_control_at(mouse_x, mouse_y);
      draw_battle_menu(chosen);
      present_frame();
      if (mouse_button == 0 && chosen != MENU_NONE) {
        if (press_battle_menu_control(chosen)) open = false;
        again = true;
      }
    }
  }
  for (int slot = BATTLE_MENU_SLOT; slot < BATTLE_MENU_SLOT + BATTLE_MENU_FRAMES; ++slot)
    free_image_slot(slot);
}

// The sound effects stay as the player set them: a reload is no reason to switch them on.
void release_stage_images() {
  for (int slot = FIRST_STAGE_SLOT; slot < FIRST_FIXED_SLOT_ABOVE; ++slot) free_image_block(slot);
  hide_movement_grid();
}

void reset_battle_menu_state() {
  scenario_step_reader = nullptr;
  menu_entry_state = STATE_RUNNING;
}
