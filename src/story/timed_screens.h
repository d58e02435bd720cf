#pragma once
// The picture screens timed by the game clock: the logos, the title logo, the closing picture,
// the prologue and the staff slideshow. Time is the count of changes of the clock's seconds
// (update_clock every pass), so these screens keep their length at any frame rate.

// A PCX logo with its own palette, for six changes of the seconds or until a click.
void show_logo_picture(const char* name);
// The Korean edition's first logo: title picture 0 with the palette "title.pal", by the same rule.
void show_first_title_picture();
// The title logo (title picture 1, palette "logo.pal"), by the same rule; it stays loaded.
void show_title_logo();
// The closing picture (title picture 7, palette "char.col"), by the same rule.
void show_farewell_picture();
// The prologue after the opening movie: six pictures over the narration, Esc ends it.
void play_prologue();
// The ten pictures of the staff after the ending movie; no input ends it.
void play_staff_slideshow();

// Test hook: called with the picture file and the picture's number whenever a timed screen
// shows a picture (null: none).
extern void (*timed_picture_hook)(const char* file, int picture);

// Copies a full-screen raw picture of an image slot to the back buffer (what fits of it).
void copy_image_to_back_buffer(int slot);

// Counts the changes of the clock's seconds, as every timed screen does: the previous value
// starts at 0, so the first pass already counts one unless the seconds read 0.
class SecondsCounter {
 public:
  // update_clock, and one more change when the seconds differ from the last pass's.
  void pass();
  int seconds() const { return seconds_; }
  int changes = 0;

 private:
  int previous_ = 0;
  int seconds_ = 0;
};

// No picture hook.
void reset_timed_screens_state();
