#pragma once
// The CD service: the game's music CD as a folder of audio files. Track N is a file named
// "trackN" or "track0N" with the extension ogg, flac or wav, in any case, in the `music`
// folder of the current (data) folder; no such folder means no CD device at all.
//
// It answers what the original CD device answered: the number of tracks (the highest track
// number present), each track's length in minutes, seconds and frames (75 a second), and plays
// one stretch of one track. A play ends with an end notice posted to the window as
// MessageId::cd_notify (wparam CD_NOTIFY_SUCCESSFUL, lparam the device id). Like the original
// device, a play that replaces one still playing posts CD_NOTIFY_SUPERSEDED for the replaced
// one, and a stop posts CD_NOTIFY_ABORTED for the play it ends; the game's player counts on it.
//
// SDL backend: the track plays as SDL2_mixer music and the end notice comes from the mixer's
// thread. Headless: nothing is heard, a track ends when its length has passed in virtual
// time (checked whenever the clock moves and at every call here), and plays, stops and ends
// are logged.

#include <cstdint>
#include <vector>

#include "platform/window.h"

namespace platform {

inline constexpr uintptr_t CD_NOTIFY_SUCCESSFUL = 1;
inline constexpr uintptr_t CD_NOTIFY_SUPERSEDED = 2;
inline constexpr uintptr_t CD_NOTIFY_ABORTED = 4;
inline constexpr uintptr_t CD_NOTIFY_FAILURE = 8;

// Results of the calls below: 0 success, else one of these.
inline constexpr uint32_t CD_ERROR_NO_DEVICE = 1;
inline constexpr uint32_t CD_ERROR_BAD_TRACK = 2;
inline constexpr uint32_t CD_ERROR_CANNOT_PLAY = 3;

// A position on the CD in the original device's track/minute/second/frame format:
// track | minutes << 8 | seconds << 16 | frames << 24.
constexpr uint32_t make_tmsf(int track, int minutes, int seconds, int frames) {
  return static_cast<uint32_t>(track & 0xFF) | static_cast<uint32_t>(minutes & 0xFF) << 8 |
         static_cast<uint32_t>(seconds & 0xFF) << 16 | static_cast<uint32_t>(frames & 0xFF) << 24;
}
constexpr int tmsf_track(uint32_t p) { return static_cast<int>(p & 0xFF); }
constexpr int tmsf_minutes(uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
constexpr int tmsf_seconds(uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
constexpr int tmsf_frames(uint32_t p) { return static_cast<int>((p >> 24) & 0xFF); }
inline constexpr int CD_FRAMES_PER_SECOND = 75;

struct CdLength {
  int minutes = 0;
  int seconds = 0;
  int frames = 0;
};

// Opens the CD device: a device id above 0, or -1 when there is no music folder.
int cd_open();
// Closes the device; a play still running is stopped without a notice. Unknown ids are ignored.
void cd_close(int device);
// Number of tracks on the CD, or -1 for a device that is not open.
int cd_track_count(int device);
// The length of track 1 .. cd_track_count; false for another track, or a file that cannot
// be read.
bool cd_track_length(int device, int track, CdLength* length);
// Plays track tmsf_track(from) from the from position to the to position (on the same track;
// a to position past the track's end stops at its end), notices to the window. Returns 0, or
// an error without touching a play already running.
uint32_t cd_play(int device, uint32_t from, uint32_t to, WindowHandle notify_window);
// Stops the running play (posting CD_NOTIFY_ABORTED for it); 0, or CD_ERROR_NO_DEVICE.
uint32_t cd_stop(int device);
// The track playing now, 0 when none.
int cd_playing_track(int device);

// Headless: the service looks at the virtual clock; the clock calls this whenever it moves.
void cd_advance_virtual_time(uint32_t now_ms);

// What the device was asked to do and what happened, in both backends.
enum class CdEvent { play, stop, end };
struct CdLogEntry {
  uint32_t time_ms;  // ticks_ms() at the time
  CdEvent event;
  int track;  // the track played, stopped or ended
};
std::vector<CdLogEntry> cd_log();
void cd_clear_log();

}  // namespace platform
