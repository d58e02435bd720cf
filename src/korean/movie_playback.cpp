#include "korean/movie_playback.h"

#include "devices/application.h"
#include "devices/movie_players.h"
#include "devices/sound_bank.h"
#include "devices/window_messages.h"
#include "platform/display.h"
#include "platform/window.h"

void delete_sound_bank(SoundBank* bank) { delete bank; }

namespace {

// A primary with exactly one back buffer, into the display's own pointers.
void create_primary_with_one_back_buffer(DisplayDevice* display) {
  if (platform::display_create_flip_chain(2) == platform::DisplayResult::ok) {
    display->primary = platform::display_primary();
    display->back_buffer = platform::display_back_buffer();
  }
}

// Releasing the primary releases its whole flip chain: the back buffer goes with it.
void release_primary(DisplayDevice* display) {
  if (display->primary == nullptr) return;
  platform::display_release_flip_chain();
  display->primary = nullptr;
  display->back_buffer = nullptr;
}

}  // namespace

int play_movie_mci(const char* path) {
  release_sounds_from(1);
  if (app->sound_bank != nullptr) {
    delete_sound_bank(app->sound_bank);
    app->sound_bank = nullptr;
  }
  DisplayDevice* display = app->display;
  release_primary(display);
  if (platform::display_set_mode(640, 480, 16) == platform::DisplayResult::ok) {
    create_primary_with_one_back_buffer(display);
  }

  mci_movie.play(app->window, path);
  for (;;) {
    platform::hide_system_cursor();
    if (mci_movie.poll() == 0) break;
    // The right button does not stop the movie here.
    if (is_key_down(platform::KEY_SPACE) || is_key_down(platform::KEY_LBUTTON)) {
      mci_movie.request_stop();
      break;
    }
  }

  release_primary(display);
  platform::display_set_mode(640, 480, 8);
  create_primary_with_one_back_buffer(display);
  platform::hide_system_cursor();
  app->create_sound_bank();
  return 1;
}
