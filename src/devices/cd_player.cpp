/*
 * Plays CD music as pairs of alternating tracks. play_cd_track_pair stores the pair and starts its
 * first track; play_track looks up the length and asks the device for just that track, with a
 * notice at its end; on_notify then starts the next one. The track lengths must be read first,
 * because reading them sets have_cd, and without it nothing plays.
 */
#include "devices/cd_player.h"

#include "data/options.h"
#include "devices/application.h"
#include "platform/cd_audio.h"

int32_t cd_track_pair[2] = {0, 0};

CdPlayer::CdPlayer(platform::WindowHandle owner) : window(owner) {}

CdPlayer::~CdPlayer() { stop(); }

int CdPlayer::open_device() { return platform::cd_open(); }

int CdPlayer::read_track_lengths(TrackLength* table) {
  if (table == nullptr) table = track_lengths;
  int id = open_device();
  if (id < 0) return -1;
  int count = platform::cd_track_count(id);
  int read = 0;
  for (int track = 1; track <= count && read < CD_TRACK_TABLE_SIZE; ++track) {
    platform::CdLength length;
    if (!platform::cd_track_length(id, track, &length)) break;
    table[track - 1] = TrackLength{static_cast<uint8_t>(length.minutes), static_cast<uint8_t>(length.seconds),
                                   static_cast<uint8_t>(length.frames)};
    ++read;
  }
  have_cd = 1;
  platform::cd_close(id);
  return read;
}

int CdPlayer::read_own_track_lengths() { return read_track_lengths(nullptr); }

uint32_t CdPlayer::play(int track) { return play_track(track, nullptr); }

uint32_t CdPlayer::play_track(int track, TrackLength* table) {
  if (table == nullptr) table = track_lengths;
  // The table holds CD_TRACK_TABLE_SIZE tracks; a track past it has no length to play to.
  if (have_cd == 0 || track <= 0 || track > CD_TRACK_TABLE_SIZE || track == current_track) return 0;
  if (device < 0) {
    device = open_device();
    if (device < 0) return platform::CD_ERROR_NO_DEVICE;
  }
  const TrackLength& length = table[track - 1];
  // With a length of 3:10:00, track 2 plays from 2:0:0:0 to 2:3:10:0, in track, minute, second and
  // frame.
  uint32_t from = platform::make_tmsf(track, 0, 0, 0);
  uint32_t to = platform::make_tmsf(track, length.minutes, length.seconds, length.frames);
  // The device will report the replaced play as superseded; that notice is not a track end.
  ignore_next_notify = current_track != 0 ? 1 : 0;
  uint32_t result = platform::cd_play(device, from, to, window);
  current_track = track;
  return result;
}

void CdPlayer::stop() {
  if (have_cd == 0 || device < 0) return;
  platform::cd_stop(device);
  current_track = 0;
}

void CdPlayer::on_notify() {
  if (ignore_next_notify == 1) {
    ignore_next_notify = 0;
    return;
  }
  // Track 1 never repeats.
  if (current_track == 1) return;
  int ended = current_track;
  // Cleared before the next play: otherwise an equal pair would be refused as already current, and
  // for a new track the coming end notice would be ignored as superseded.
  current_track = 0;
  // The pair 4 and 7 goes 4, 7, 4; a track outside the pair repeats itself.
  int next = ended == cd_track_pair[0]   ? cd_track_pair[1]
             : ended == cd_track_pair[1] ? cd_track_pair[0]
                                         : ended;
  play(next);
}

void play_cd_track_pair(int first, int second) {
  cd_track_pair[0] = first;
  cd_track_pair[1] = second;
  if (music_off != 0) return;
  if (app != nullptr && app->cd_player != nullptr) app->cd_player->play(first);
}

int Application::create_cd_player() {
  cd_player = new CdPlayer(display != nullptr ? display->window : window);
  // Each pass refills the same table, and one that opens the device is enough to set have_cd.
  for (int i = 0; i < 5; ++i) cd_player->read_own_track_lengths();
  return 1;
}

void reset_cd_player_state() { cd_track_pair[0] = cd_track_pair[1] = 0; }
