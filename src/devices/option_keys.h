#pragma once
// The rules the option keys share: F1 and F2 step the brightness, F3 switches the sound effects,
// F4 the music. The options screen uses the steps alone (its OK writes the file); the towns and
// the battle map use the keys, which write the options file at once after each change. Which
// key acts when (a held key, Alt with F4) is the caller's.

inline constexpr int BRIGHTNESS_STEP = 5;
inline constexpr int BRIGHTNESS_LIMIT = 50;  // the brightness stays within -50 .. 50

// brightness + 5 (direction > 0) or - 5 (direction < 0) while within the limits; the palette
// is applied again in any case.
void step_brightness(int direction);
// Music on: music_off 0 and, when first_track is not 0, play_cd_track_pair(first_track,
// last_track). Off: the CD stops when it was playing; music_off 1.
void set_music(bool on, int first_track = 0, int last_track = 0);
// F1 and F2: step_brightness up or down, then write_options.
void press_brightness_up_key();
void press_brightness_down_key();
// F3: effects_off switched, then write_options.
void press_sound_effects_key();
// F4: the music switched (on: the screen's track pair plays), then write_options.
void press_music_key(int first_track, int last_track);
