/*
 * Changes the brightness, effects and music globals; the key functions make their change first and
 * call write_options last, so it runs with the new values set.
 */
#include "devices/option_keys.h"

#include <cstdint>

#include "data/options.h"
#include "devices/application.h"
#include "devices/cd_player.h"
#include "engine/options_file.h"
#include "engine/palette.h"

void step_brightness(int direction) {
  // Tested before the step, so the limit holds for multiples of 5: 45 goes to 50, then stops.
  if (direction < 0 && brightness > -BRIGHTNESS_LIMIT)
    brightness = static_cast<int16_t>(brightness - BRIGHTNESS_STEP);
  if (direction > 0 && brightness < BRIGHTNESS_LIMIT)
    brightness = static_cast<int16_t>(brightness + BRIGHTNESS_STEP);
  apply_brightness();
}

void set_music(bool on, int first_track, int last_track) {
  if (on) {
    music_off = 0;
    if (first_track != 0) play_cd_track_pair(first_track, last_track);
    return;
  }
  // Reads the old music_off, so it must come before the assignment below.
  if (music_off == 0 && app != nullptr && app->cd_player != nullptr) app->cd_player->stop();
  music_off = 1;
}

void press_brightness_up_key() {
  step_brightness(1);
  write_options();
}

void press_brightness_down_key() {
  step_brightness(-1);
  write_options();
}

void press_sound_effects_key() {
  effects_off = effects_off == 0 ? 1 : 0;
  write_options();
}

void press_music_key(int first_track, int last_track) {
  set_music(music_off != 0, first_track, last_track);
  write_options();
}
