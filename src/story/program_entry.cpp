/*
 * Runs the program from a fresh state to its exit code. Module globals are reset first, then the
 * battle and dialog hooks are pointed at the story's functions, and only then are the application,
 * its display, fonts and sound created. After the data root is read come the opening pictures, the
 * options and the title menu, which holds control until it returns; a farewell picture and the
 * teardown follow. The edition constant picks between the English and Korean paths at compile
 * time.
 */
#include "story/program_entry.h"

#include "battle/battle_hooks.h"
#include "battle/battle_menu.h"
#include "battle/battle_state.h"
#include "battle/character_rules.h"
#include "battle/effect_library.h"
#include "battle/enemy_stats.h"
#include "battle/map_view/function_keys.h"
#include "battle/sprite_kinds.h"
#include "battle/stage_files.h"
#include "data/bags.h"
#include "data/character_table.h"
#include "data/data_root.h"
#include "data/game_flow.h"
#include "data/items.h"
#include "data/options.h"
#include "data/town_state.h"
#include "devices/application.h"
#include "devices/cd_player.h"
#include "devices/sound_bank.h"
#include "devices/window_messages.h"
#include "edition.h"
#include "engine/actor.h"
#include "engine/bitmap_text.h"
#include "engine/camera.h"
#include "engine/cursor_glide.h"
#include "engine/drawing_primitives.h"
#include "engine/file_layer.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "engine/path_search.h"
#include "engine/random.h"
#include "engine/screen_buffer.h"
#include "engine/screenshot.h"
#include "platform/window.h"
#include "story/dialogue_files.h"
#include "story/dialogue_pages.h"
#include "story/menu_state.h"
#include "story/quit_box.h"
#include "story/save_files.h"
#include "story/save_slots.h"
#include "story/scenario.h"
#include "story/timed_screens.h"
#include "story/title_menu.h"
#include "story/windows/save_screens.h"

namespace {

// What the battle menu needs to know of a loaded step.
bool read_scenario_step(int step, uint8_t* kind, uint8_t* index) {
  // Steps outside 0 to SCENARIO_STEPS - 1 return false and leave both outputs untouched, so the
  // caller must test the result before using them.
  if (step < 0 || step >= SCENARIO_STEPS) return false;
  *kind = scenario_steps[step].kind;
  *index = scenario_steps[step].index;
  return true;
}

constexpr int SHOW_NORMAL = 1;

// English: the two logo files; Korean: title picture 0 with its palette, by the clock rule.
void show_opening_logos() {
  fade_out_and_clear();
  if constexpr (kKoreanEdition) {
    // The Korean opening picture is one of the title pictures, so they are loaded before it is
    // shown; the English logos come from files of their own and the loading can wait.
    load_title_pictures();
    show_first_title_picture();
  } else {
    show_logo_picture("rvlogo.pcx");
    show_logo_picture("tbmlogo.pcx");
    load_title_pictures();
  }
}

// Korean counts the options as missing when read_options returns 0. English goes by whether the
// file opens, so a file that opens but reads badly still counts as present.
void read_options_at_start() {
  if constexpr (kKoreanEdition) {
    options_file_missing = read_options() == 0 ? 1 : 0;
  } else {
    FileHandle file = file_open(OPTIONS_FILE, "rb");
    options_file_missing = file == 0 ? 1 : 0;
    file_close(file);
    if (!options_file_missing) read_options();
  }
}

// Every module's globals as at program start, so that a run begins alike however the process
// came to it.
void reset_module_states() {
  reset_options_state();
  reset_game_flow_state();
  reset_character_table_state();
  reset_bags_state();
  reset_items_state();
  reset_actor_state();
  reset_path_search_state();
  reset_bitmap_text_state();
  reset_screenshot_state();
  reset_image_slots_state();
  reset_window_messages_state();
  reset_cd_player_state();
  reset_sprite_kinds_state();
  reset_battle_state();
  reset_enemy_stats_state();
  reset_effect_library_state();
  reset_stage_files_state();
  reset_character_rules_state();
  reset_town_state();
  reset_data_root_state();
  reset_save_files_state();
  reset_title_menu_state();
  reset_cursor_glide_state();
  reset_menu_state();
  reset_camera_state();
  reset_random_state();
  reset_drawing_primitives_state();
  reset_dialogue_files_state();
  reset_dialogue_state();
}

}  // namespace

int WinMain() {
  // Must stay ahead of the hook assignments and all set-up: a reset run later could wipe what they
  // have stored.
  reset_module_states();
  exit_confirm_hook = run_exit_confirm_dialog;
  battle_backup_writer = write_battle_backup;
  battle_backup_reader = read_battle_backup;
  battle_save_screen = run_battle_save_screen;
  battle_load_screen = run_battle_load_screen;
  scenario_step_reader = read_scenario_step;
  app = new GameApplication;
  app->create_display(SHOW_NORMAL, handle_window_message);
  app->start();
  app->set_option(0);
  platform::hide_system_cursor();

  allocate_screen_buffer();
  clear_screen();

  app->display->create_font(24, "c:\\windows\\fonts\\hdrb.ttf");
  load_fonts("hangul.fnt", "english.fnt");
  query_surface_pitch();
  set_clip_rect(0, 0, 639, 480);

  if constexpr (!kKoreanEdition) create_map_surface_and_masks();

  app->create_cd_player();
  app->create_sound_bank();

  read_data_root();

  show_opening_logos();
  read_options_at_start();
  // The calls get the pairs (1, 0), (2, 1), (3, 2) and (4, 3).
  for (int i = 0; i < 4; ++i) load_ui_sound(1 + i, i);
  window_active = 1;

  fade_out_and_clear();
  show_title_logo();
  show_title_background();

  run_title_menu();

  fade_out_and_clear();
  if constexpr (kKoreanEdition) {
    // The cursor took slot 7: the closing picture comes back with the title pictures.
    release_title_pictures();
    title_image_count = load_raw_image_file("title.spr", 0);
  }
  show_farewell_picture();
  delete app;
  // Cleared so that later checks of app for null, such as the one in the quit box, see that the
  // display is gone.
  app = nullptr;
  platform::post_quit_message(0);
  release_title_pictures();
  return 0;
}
