#pragma once
// CD music: every screen names a pair of CD tracks; the player plays the first, and whenever a
// track ends it plays the other of the pair, so the two alternate (an equal pair repeats one
// track). Track ends arrive as MessageId::cd_notify on the main thread, and the window
// procedure hands each one to CdPlayer::on_notify, whatever its code.

#include <cstdint>

#include "platform/window.h"

inline constexpr int CD_TRACK_TABLE_SIZE = 50;

// One track's length, as the CD device reports it (75 frames a second).
struct TrackLength {
  uint8_t minutes;
  uint8_t seconds;
  uint8_t frames;
};
static_assert(sizeof(TrackLength) == 3);

class CdPlayer {
 public:
  // Clears the track lengths; no CD, no device, nothing playing.
  explicit CdPlayer(platform::WindowHandle window);
  // Stops the CD.
  ~CdPlayer();
  CdPlayer(const CdPlayer&) = delete;
  CdPlayer& operator=(const CdPlayer&) = delete;

  // Opens the CD device: its id, or -1.
  int open_device();
  // Reads the track count and lengths into the table (the player's own when nullptr; at most
  // CD_TRACK_TABLE_SIZE entries, up to the first track that cannot be read), marks the CD as
  // present and closes the device. The number of tracks read, or -1 when no device opens.
  int read_track_lengths(TrackLength* table);
  int read_own_track_lengths();
  // Plays the track with the player's own lengths: 0, or the device's error.
  uint32_t play(int track);
  // Plays exactly the track, with a notice at its end; nothing without a CD, for a track
  // below 1 or past the table, or for the track already current.
  uint32_t play_track(int track, TrackLength* table);
  // Stops the CD (the device stays open); nothing playing afterwards.
  void stop();
  // The end of a play: starts the pair's other track (see cd_player.cpp).
  void on_notify();

  // Fields in the order of the original object.
  platform::WindowHandle window = 0;
  TrackLength track_lengths[CD_TRACK_TABLE_SIZE] = {};
  int32_t have_cd = 0;
  int32_t device = -1;
  int32_t current_track = 0;
  int32_t ignore_next_notify = 0;
};

// The tracks of the current screen, set by play_cd_track_pair.
extern int32_t cd_track_pair[2];

// Stores the pair and, unless music is switched off, plays its first track.
void play_cd_track_pair(int first, int second);

// No track pair.
void reset_cd_player_state();
