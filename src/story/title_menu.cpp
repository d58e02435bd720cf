#include "story/title_menu.h"

#include "data/bags.h"
#include "data/game_flow.h"
#include "data/options.h"
#include "devices/application.h"
#include "devices/cd_player.h"
#include "devices/sound_bank.h"
#include "devices/window_messages.h"
#include "edition.h"
#include "engine/image_slots.h"
#include "engine/palette.h"
#include "platform/script.h"
#include "story/save_files.h"
#include "story/story_driver.h"
#include "story/timed_screens.h"
#include "story/windows/save_screens.h"

int title_image_count = 0;

namespace {

constexpr int ENGLISH_CURSOR_SLOT = 8;
constexpr int KOREAN_CURSOR_SLOT = 7;
constexpr int TITLE_TRACK = 15;

bool any_save_exists() {
  read_save_headers();
  for (uint8_t exists : save_slot_exists)
    if (exists) return true;
  return false;
}

void load_ui_sounds() {
  for (int i = 0; i < 4; ++i) load_ui_sound(1 + i, i);
}

void stop_music() {
  if (!music_off) app->cd_player->stop();
}

void draw_lit_button(TitleButton button) {
  if (button == TITLE_NONE) return;
  const int slot = TITLE_BACKGROUND_SLOT + button;
  if constexpr (kKoreanEdition) {
    const ScreenRect& r = TITLE_BUTTON_RECTS[button - 1];
    draw_raw_image_clipped(r.left, r.top, slot);
  } else {
    blit_image(0, 0, slot);
  }
}

// The title again after the story or a cancelled Load.
void rebuild_title() {
  if constexpr (!kKoreanEdition) app->display->fade_in();
  // The Korean edition reloads over the old pictures; releasing them first keeps their memory.
  release_title_pictures();
  load_ui_sounds();
  load_title_pictures();
  show_title_background();
  game_state = STATE_RUNNING;
}

void start_new_game() {
  fade_out_and_clear();
  release_title_pictures();
  release_sounds_from(1);
  clear_screen();
  read_new_game_party();
  options_file_missing = 0;
  if constexpr (!kKoreanEdition) write_options();
  play_story_movie("open.avi");
  fade_out_and_clear();
  play_prologue();
  resumed_from_save = 0;
  if constexpr (!kKoreanEdition) {
    current_step = 0;
    opening_skipped = 0;
  }
}

}  // namespace

int title_cursor_slot() { return kKoreanEdition ? KOREAN_CURSOR_SLOT : ENGLISH_CURSOR_SLOT; }

void load_title_pictures() {
  title_image_count = load_raw_image_file("title.spr", 0);
  if constexpr (kKoreanEdition) {
    // The cursor takes the closing picture's slot until the title is loaded again.
    free_image_block(KOREAN_CURSOR_SLOT);
    load_rle_image_file("cursor1.spr", KOREAN_CURSOR_SLOT);
  } else {
    // The lit buttons are RLE pictures the size of the screen: they replace the raw ones.
    for (int slot = TITLE_NEW_GAME_SLOT; slot <= TITLE_EXIT_SLOT; ++slot) free_image_block(slot);
    load_sprite_file("stmenu.spr", TITLE_NEW_GAME_SLOT, ALL_FRAMES);
    load_rle_image_file("cursor1.spr", ENGLISH_CURSOR_SLOT);
  }
}

void release_title_pictures() {
  for (int slot = 0; slot < title_image_count; ++slot) free_image_block(slot);
  free_image_block(title_cursor_slot());
}

TitleButton title_button_at(int x, int y) {
  for (int b = TITLE_NEW_GAME; b <= TITLE_EXIT; ++b) {
    bool over;
    if constexpr (kKoreanEdition) {
      over = TITLE_BUTTON_RECTS[b - 1].contains(x, y);
    } else {
      over = hit_test_image(x, y, TITLE_BACKGROUND_SLOT + b) != 0;
    }
    if (!over) continue;
    // Load is neither lit nor clickable while no save file exists; the heads are read on
    // every frame the mouse is over it.
    if (b == TITLE_LOAD) return any_save_exists() ? TITLE_LOAD : TITLE_NONE;
    return static_cast<TitleButton>(b);
  }
  return TITLE_NONE;
}

void show_title_background() {
  load_palette(kKoreanEdition ? "title.pal" : "stmenu.col");
  build_shade_tables();
  copy_image_to_back_buffer(TITLE_BACKGROUND_SLOT);
  present_frame();
  app->display->fade_in();
  play_cd_track_pair(TITLE_TRACK, TITLE_TRACK);
}

void run_title_menu() {
  // Scripted runs wait for the menu before they click on it.
  platform::announce_script_marker("title");
  for (bool leaving = false; !leaving;) {
    if constexpr (!kKoreanEdition) exit_key_mode = 0;
    const int click = poll_click();
    copy_image_to_back_buffer(TITLE_BACKGROUND_SLOT);
    const TitleButton button = title_button_at(mouse_x, mouse_y);
    draw_lit_button(button);
    if (click == 1 && button == TITLE_EXIT) {
      stop_music();
      play_sound_effect(1, 0);
      leaving = true;
    } else if (click == 1 && button != TITLE_NONE) {
      stop_music();
      play_sound_effect(1, 0);
      current_step = 0;
      money = 0;
      game_state = STATE_RUNNING;
      if (button == TITLE_NEW_GAME) {
        start_new_game();
      } else {
        run_title_load_screen(title_image_count);
        resumed_from_save = (kKoreanEdition || game_state != STATE_TITLE) ? 1 : 0;
      }
      if (game_state < STATE_TITLE) run_story_driver();
      rebuild_title();
      platform::announce_script_marker("title");
    }
    blit_image_clipped(mouse_x, mouse_y, title_cursor_slot());
    present_frame();
  }
}

void reset_title_menu_state() { title_image_count = 0; }
