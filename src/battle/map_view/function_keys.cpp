/*
 * Polls the function keys on the battle map and turns each held key into an option change, a
 * toggle or a picture. Brightness, sound effects and music go through the shared option-key
 * routines, while party control, the walk switch and the screenshot counter are changed here. A
 * branch that acts ends in wait_key_release, except for the screenshot, so the calling frame
 * stands still until that key is up.
 */
#include "battle/map_view/function_keys.h"

#include "battle/battle_state.h"
#include "battle/map_view/view_state.h"
#include "battle/sprite_kinds.h"
#include "battle/stage_files.h"
#include "data/options.h"
#include "devices/application.h"
#include "devices/option_keys.h"
#include "devices/window_messages.h"
#include "edition.h"
#include "engine/actor.h"
#include "engine/options_file.h"
#include "engine/screenshot.h"
#include "platform/window.h"

namespace {

bool held(int key) { return is_key_down(key) != 0; }

void toggle_party_control() {
  for (int i = 1; i < actor_count && i < ACTOR_COUNT_MAX; ++i) {
    if (battle_status_table[i].side != SIDE_PARTY) continue;
    // control_kind belongs to the sprite kind, not to the actor. 2 becomes 0 and every other value
    // becomes 2; the modulo keeps the index inside the table.
    SpriteKindRecord& kind = sprite_kind_table[static_cast<uint16_t>(actor_table[i].kind) % SPRITE_KIND_MAX];
    kind.control_kind = kind.control_kind == 2 ? 0 : 2;
  }
  party_auto_control = static_cast<uint8_t>(1 - party_auto_control);
}

// F4: the battle's own pair of cd_track_table.
void switch_music() {
  // battle_number counts from 1 and the table from 0; a number outside 1..BATTLE_COUNT falls back
  // to row 0.
  const int row = battle_number >= 1 && battle_number <= BATTLE_COUNT ? battle_number - 1 : 0;
  press_music_key(static_cast<int>(cd_track_table[row].first + 1),
                  static_cast<int>(cd_track_table[row].last + 1));
}

}  // namespace

void wait_key_release(int key) {
  while (held(key)) {
  }
}

void handle_function_keys() {
  if (held(platform::KEY_F1)) {
    press_brightness_up_key();
    wait_key_release(platform::KEY_F1);
  }
  if (held(platform::KEY_F2)) {
    press_brightness_down_key();
    wait_key_release(platform::KEY_F2);
  }
  if (held(platform::KEY_F6)) {
    toggle_party_control();
    wait_key_release(platform::KEY_F6);
  }
  if (held(platform::KEY_F3)) {
    press_sound_effects_key();
    wait_key_release(platform::KEY_F3);
  }
  if (held(platform::KEY_F4)) {
    bool alt_held = false;
    // Alt+F4 is the system's close command, so with Alt held the music stays as it is.
    if constexpr (!kKoreanEdition) alt_held = held(platform::KEY_MENU);
    if (!alt_held) {
      switch_music();
      wait_key_release(platform::KEY_F4);
    }
  }
  if (held(platform::KEY_F12)) {
    save_screenshot();
    screenshot_counter = static_cast<int16_t>(screenshot_counter + 1);
  }
  if (held(platform::KEY_F5)) {
    // Flips between 0 and 1. At 0, run_move_phase moves a figure with jump_actor instead of a
    // drawn walk.
    unit_walk_animation = static_cast<int16_t>(1 - unit_walk_animation);
    write_options();
    wait_key_release(platform::KEY_F5);
  }
}
