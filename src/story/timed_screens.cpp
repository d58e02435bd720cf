#include "story/timed_screens.h"

#include <algorithm>
#include <span>

#include "data/options.h"
#include "devices/application.h"
#include "devices/cd_player.h"
#include "devices/sound_bank.h"
#include "devices/window_messages.h"
#include "edition.h"
#include "engine/image_slots.h"
#include "engine/palette.h"
#include "engine/sprite_blitters.h"
#include "story/game_clock.h"

void (*timed_picture_hook)(const char* file, int picture) = nullptr;

namespace {

// Title pictures used here (title.spr, raw images from slot 0).
constexpr int TITLE_LOGO_SLOT = 1;
constexpr int FAREWELL_SLOT = 7;

constexpr int PROLOGUE_PICTURES = 6;
constexpr int STAFF_PICTURES = 10;
// The prologue moves on at these counts of seconds changes; the last one ends it.
constexpr int PROLOGUE_CHANGES[PROLOGUE_PICTURES] = {20, 31, 47, 68, 154, 180};

void note_picture(const char* file, int picture) {
  if (timed_picture_hook != nullptr) timed_picture_hook(file, picture);
}

void show_picture_and_fade_in(const char* file, int slot) {
  note_picture(file, slot);
  copy_image_to_back_buffer(slot);
  present_frame();
  app->display->fade_in();
}

void stop_music() {
  if (!music_off) app->cd_player->stop();
}

// The pictures of a screen loaded with load_raw_image_file, slots first .. first + count - 1.
void release_pictures(int first, int count) {
  for (int slot = first; slot < first + count; ++slot) free_image_block(slot);
}

// A raw title picture shown with a palette for six changes of the seconds or until a click.
void show_timed_title_picture(const char* palette, int slot) {
  load_palette(palette);
  note_picture("title.spr", slot);
  SecondsCounter clock;
  int reference = 0;
  for (bool first = true;; first = false) {
    const int click = poll_click();
    copy_image_to_back_buffer(slot);
    present_frame();
    if (first) app->display->fade_in();
    clock.pass();
    if (first) clock.changes = reference = clock.seconds();
    if (clock.changes - reference > 5 || click != 0) break;
  }
  fade_out_and_clear();
}

}  // namespace

void SecondsCounter::pass() {
  seconds_ = update_clock()->tm_sec;
  if (seconds_ != previous_) ++changes;
  previous_ = seconds_;
}

void copy_image_to_back_buffer(int slot) {
  if (slot < 0 || slot >= IMAGE_SLOT_COUNT) return;
  const int width = std::min<int>(image_width[slot], 640);
  const int height = std::min<int>(image_height[slot], 480);
  if (image_pixels[slot] == nullptr || width <= 0 || height <= 0) return;
  // A slot whose block is smaller than its stated picture (an RLE frame, a size set by hand)
  // is no raw picture to copy.
  const size_t size = static_cast<size_t>(image_width[slot]) * image_height[slot];
  if (image_bytes[slot] < size) return;
  const std::span<const uint8_t> pixels(image_pixels[slot], size);
  copy_buffer_to_back_buffer(pixels, 0, width, height, image_width[slot]);
}

void show_logo_picture(const char* name) {
  load_pcx_image(name, 0, 8);
  note_picture(name, 0);
  // Every buffer of the flip chain gets the picture before the fade shows it.
  for (int i = 0; i < 3; ++i) {
    copy_image_to_back_buffer(0);
    present_frame();
  }
  app->display->fade_in();
  SecondsCounter clock;
  int reference = 0;
  for (bool first = true;; first = false) {
    const int click = poll_click();
    clock.pass();
    if (first) clock.changes = reference = clock.seconds();
    if (clock.changes - reference > 5 || click != 0) break;
  }
  fade_out_and_clear();
  free_image_block(0);
}

void show_first_title_picture() { show_timed_title_picture("title.pal", 0); }

void show_title_logo() { show_timed_title_picture("logo.pal", TITLE_LOGO_SLOT); }

void show_farewell_picture() { show_timed_title_picture("char.col", FAREWELL_SLOT); }

namespace {

// Pictures 0 .. pictures - 1 of a loaded file, each for `hold` + 1 changes of the seconds
// (the first one's reference is 0, later ones the seconds value at the change), fading out
// and in between, over the CD track started after the first fade-in. With esc_ends, Esc held
// ends the screen.
void show_timed_pictures(const char* file, int pictures, int hold, int track, bool esc_ends) {
  show_picture_and_fade_in(file, 0);
  play_cd_track_pair(track, track);
  SecondsCounter clock;
  int reference = 0;
  int picture = 0;
  bool fade_in_pending = false;
  while (picture < pictures) {
    copy_image_to_back_buffer(picture);
    present_frame();
    if (fade_in_pending) app->display->fade_in();
    fade_in_pending = false;
    // Nothing here may read input, but the window must keep receiving its messages. Only after
    // the fade-in: an Alt+F4 pumped before it would open the quit box on a black palette.
    pump_messages();
    if (esc_ends && is_key_down(platform::KEY_ESCAPE)) break;
    clock.pass();
    if (clock.changes - reference > hold) {
      ++picture;
      clock.changes = reference = clock.seconds();
      fade_out_and_clear();
      fade_in_pending = true;
      if (picture < pictures) note_picture(file, picture);
    }
  }
}

}  // namespace

void play_prologue() {
  load_palette("prologe.pal");
  const int count = load_raw_image_file("prologe.spr", 0);
  if constexpr (kKoreanEdition) {
    // No narration: each picture stays for eight changes of the seconds; Esc ends it.
    show_timed_pictures("prologe.spr", PROLOGUE_PICTURES, 7, 14, true);
  } else {
    app->sound_bank->load_wave_file("prologue.wav", 1);
    show_picture_and_fade_in("prologe.spr", 0);
    play_cd_track_pair(14, 14);
    play_sound_effect(1, 0);
    SecondsCounter clock;
    int next = 0;
    bool stop = false;
    while (!stop && next < PROLOGUE_PICTURES) {
      pump_messages();
      clock.pass();
      stop = is_key_down(platform::KEY_ESCAPE) != 0;
      if (clock.changes != PROLOGUE_CHANGES[next]) continue;
      fade_out_and_clear();
      ++next;
      if (next < PROLOGUE_PICTURES) show_picture_and_fade_in("prologe.spr", next);
    }
    release_sounds_from(1);
  }
  stop_music();
  fade_out_and_clear();
  release_pictures(0, count);
}

void play_staff_slideshow() {
  load_palette("talvstep.pal");
  const int count = load_raw_image_file("talvstep.spr", 0);
  // No key or click is read: the slideshow cannot be skipped.
  show_timed_pictures("talvstep.spr", STAFF_PICTURES, 9, 3, false);
  stop_music();
  fade_out_and_clear();
  release_pictures(0, count);
}

void reset_timed_screens_state() { timed_picture_hook = nullptr; }
