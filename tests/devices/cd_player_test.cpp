/*
 * Plays wave files from a temporary folder through the CD player and checks the platform's log of
 * CD events. Track files must exist before the player is created, because creation reads their
 * lengths. A test then starts a pair of tracks, and finish_track waits out the current one and
 * passes the queued notices to on_notify, which picks the next track. A second fixture runs the
 * same alternation through the game's own message pump and window.
 */
#include "devices/cd_player.h"

#include <gtest/gtest.h>

#include <string>

#include "data/options.h"
#include "devices/application.h"
#include "devices/window_messages.h"
#include "edition.h"
#include "platform/cd_audio.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "support/headless_platform.h"
#include "support/temp_dir.h"
#include "support/wave_bytes.h"

namespace {

using platform::CdEvent;

// Track t lasts t seconds and 0.2 s (8000 one-byte samples a second).
uint32_t track_ms(int t) { return static_cast<uint32_t>(t) * 1000 + 200; }
// Track 3 lasts 3200 ms and so gets 3200 * 8 = 25600 samples. Its length reads as 3 seconds and 15
// frames, since a CD second has 75 frames and 0.2 * 75 = 15.
std::vector<unsigned char> track_file(int t) {
  test::WaveShape shape;
  shape.rate = 8000;
  return test::wave_bytes(test::tone_samples(track_ms(t) * 8, t, shape), shape);
}

class CdPlayerTest : public ::testing::Test {
 protected:
  // Old messages are thrown away before a player exists; otherwise pump could hand it a notice
  // that belongs to an earlier test.
  void SetUp() override {
    reset_options_state();
    reset_cd_player_state();
    drain();
    platform::cd_clear_log();
    app = &application;
  }
  // The player is deleted while app is still set, and the last drain takes away any notice this
  // leaves. A test that deletes the player itself must null the pointer, or it would be deleted
  // twice.
  void TearDown() override {
    if (app->cd_player != nullptr) {
      delete app->cd_player;
      app->cd_player = nullptr;
    }
    app = nullptr;
    drain();
  }

  void write_tracks(int count) {
    for (int t = 1; t <= count; ++t) dir.write("music/track" + std::to_string(t) + ".wav", track_file(t));
  }
  CdPlayer& player() { return *app->cd_player; }
  // The message pump's part: every CD notice goes to the player.
  void pump() {
    platform::Message m;
    while (platform::get_message(&m)) {
      if (m.id == platform::MessageId::cd_notify) player().on_notify();
    }
  }
  void drain() {
    platform::Message m;
    while (platform::get_message(&m)) {
    }
  }
  // Lets the current track run to its end and hands its notice to the player.
  void finish_track() {
    // Read before pump, because the notice changes current_track. If no track is playing, the
    // assertion leaves only this helper and the calling test runs on.
    int t = player().current_track;
    ASSERT_GT(t, 0);
    platform::sleep_ms(track_ms(t));
    pump();
  }
  std::vector<std::pair<CdEvent, int>> events() {
    std::vector<std::pair<CdEvent, int>> out;
    for (const auto& e : platform::cd_log()) out.emplace_back(e.event, e.track);
    return out;
  }

  test::TempDir dir;
  Application application;
};

TEST_F(CdPlayerTest, StartUpReadsTheTrackLengths) {
  write_tracks(20);
  app->create_cd_player();
  EXPECT_EQ(player().have_cd, 1);
  EXPECT_EQ(player().device, -1) << "the device opens at the first play";
  EXPECT_EQ(player().current_track, 0);
  for (int t = 1; t <= 20; ++t) {
    // Track t sits at index t - 1, so index 20 below is track 21, which has no file and stays
    // zero.
    const TrackLength& l = player().track_lengths[t - 1];
    EXPECT_EQ(l.minutes, 0) << t;
    EXPECT_EQ(l.seconds, t) << t;
    EXPECT_EQ(l.frames, 15) << t;
  }
  EXPECT_EQ(player().track_lengths[20].seconds, 0);
  EXPECT_EQ(player().read_own_track_lengths(), 20);
  TrackLength table[CD_TRACK_TABLE_SIZE] = {};
  EXPECT_EQ(player().read_track_lengths(table), 20);
  EXPECT_EQ(table[14].seconds, 15);
}

TEST_F(CdPlayerTest, WithoutAMusicFolderThereIsNoCd) {
  app->create_cd_player();
  EXPECT_EQ(player().have_cd, 0);
  EXPECT_EQ(player().read_own_track_lengths(), -1);
  play_cd_track_pair(15, 15);
  player().stop();
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(player().current_track, 0);
}

TEST_F(CdPlayerTest, AGapEndsTheTableAndOnlyFiftyTracksAreKept) {
  write_tracks(3);
  // Track 4 is missing, so track 5 is never reached and its slot, index 4, stays zero.
  dir.write("music/track5.wav", track_file(5));
  CdPlayer gap(0);
  EXPECT_EQ(gap.read_own_track_lengths(), 3) << "stops at the first track that cannot be read";
  EXPECT_EQ(gap.track_lengths[4].seconds, 0);
  // Fills the gap and goes on past the last table slot, so the table size ends the second read and
  // not a missing file. 80 samples make 10 ms, enough for tracks that are only counted.
  for (int t = 4; t <= 52; ++t) {
    test::WaveShape shape;
    shape.rate = 8000;
    dir.write("music/track" + std::to_string(t) + ".wav",
              test::wave_bytes(test::tone_samples(80, t, shape), shape));
  }
  CdPlayer many(0);
  EXPECT_EQ(many.read_own_track_lengths(), CD_TRACK_TABLE_SIZE);
}

TEST_F(CdPlayerTest, APairAlternates) {
  write_tracks(20);
  app->create_cd_player();
  play_cd_track_pair(3, 4);
  EXPECT_EQ(player().current_track, 3);
  finish_track();
  EXPECT_EQ(player().current_track, 4);
  finish_track();
  EXPECT_EQ(player().current_track, 3);
  using E = CdEvent;
  std::vector<std::pair<CdEvent, int>> expected = {
      {E::play, 3}, {E::end, 3}, {E::play, 4}, {E::end, 4}, {E::play, 3}};
  EXPECT_EQ(events(), expected);
}

TEST_F(CdPlayerTest, AnEqualPairRepeatsItsTrack) {
  write_tracks(20);
  app->create_cd_player();
  play_cd_track_pair(15, 15);
  for (int i = 0; i < 3; ++i) {
    finish_track();
    EXPECT_EQ(player().current_track, 15);
  }
  using E = CdEvent;
  std::vector<std::pair<CdEvent, int>> expected = {{E::play, 15}, {E::end, 15}, {E::play, 15}, {E::end, 15},
                                                   {E::play, 15}, {E::end, 15}, {E::play, 15}};
  EXPECT_EQ(events(), expected);
}

TEST_F(CdPlayerTest, ANewPairIgnoresTheReplacedPlaysNoticeOnce) {
  write_tracks(20);
  app->create_cd_player();
  play_cd_track_pair(3, 4);
  // Track 3 lasts 3200 ms, so it is still playing when the new pair replaces it. Its notice
  // arrives all the same, and without ignore_next_notify it would pass for the end of track 5 and
  // start track 6 too early.
  platform::sleep_ms(500);
  play_cd_track_pair(5, 6);
  EXPECT_EQ(player().ignore_next_notify, 1);
  pump();  // the superseded notice of track 3
  EXPECT_EQ(player().ignore_next_notify, 0);
  EXPECT_EQ(player().current_track, 5) << "the new first track plays on";
  finish_track();
  EXPECT_EQ(player().current_track, 6);
  using E = CdEvent;
  std::vector<std::pair<CdEvent, int>> expected = {{E::play, 3}, {E::play, 5}, {E::end, 5}, {E::play, 6}};
  EXPECT_EQ(events(), expected);
}

TEST_F(CdPlayerTest, TheNoticeOfAStoppedPlayStartsNothing) {
  write_tracks(20);
  app->create_cd_player();
  play_cd_track_pair(3, 4);
  player().stop();
  EXPECT_EQ(player().current_track, 0);
  EXPECT_GE(player().device, 0) << "the device stays open";
  pump();  // the aborted notice
  // Longer than tracks 3 and 4 together (3.2 s + 4.2 s), so a play that went on or was wrongly
  // started would show up in the log.
  platform::sleep_ms(10000);
  pump();
  EXPECT_EQ(player().current_track, 0);
  using E = CdEvent;
  std::vector<std::pair<CdEvent, int>> expected = {{E::play, 3}, {E::stop, 3}};
  EXPECT_EQ(events(), expected);
}

TEST_F(CdPlayerTest, MusicOffStoresThePairAndPlaysNothing) {
  write_tracks(20);
  app->create_cd_player();
  music_off = 1;
  play_cd_track_pair(7, 8);
  EXPECT_EQ(cd_track_pair[0], 7);
  EXPECT_EQ(cd_track_pair[1], 8);
  EXPECT_EQ(player().current_track, 0);
  EXPECT_TRUE(events().empty());
}

TEST_F(CdPlayerTest, TrackOneNeverRepeats) {
  write_tracks(20);
  app->create_cd_player();
  play_cd_track_pair(1, 2);
  finish_track();
  EXPECT_EQ(player().current_track, 1) << "still marked as current";
  // Ten seconds would be enough for track 2 to play and end as well. The two events are the play
  // and the end of track 1.
  platform::sleep_ms(10000);
  pump();
  EXPECT_EQ(events().size(), 2u);
}

TEST_F(CdPlayerTest, TracksOutsideTheTablePlayNothing) {
  write_tracks(20);
  app->create_cd_player();
  // Playable tracks run from 1 to CD_TRACK_TABLE_SIZE; 0 and the size plus one lie just outside
  // either edge.
  for (int track : {0, -3, CD_TRACK_TABLE_SIZE + 1, 1000}) {
    EXPECT_EQ(player().play(track), 0u) << track;
    EXPECT_EQ(player().current_track, 0) << track;
  }
  EXPECT_TRUE(events().empty());
  player().play(9);
  player().play(9);
  EXPECT_EQ(events().size(), 1u) << "the current track is not started again";
}

TEST_F(CdPlayerTest, DestroyingThePlayerStopsTheCd) {
  write_tracks(20);
  app->create_cd_player();
  play_cd_track_pair(2, 3);
  delete app->cd_player;
  app->cd_player = nullptr;
  using E = CdEvent;
  std::vector<std::pair<CdEvent, int>> expected = {{E::play, 2}, {E::stop, 2}};
  EXPECT_EQ(events(), expected);
}

// The game's own set-up: the display's window, whose procedure hands on the notices.
class CdThroughTheWindow : public test::GameDisplayTest {
 protected:
  void SetUp() override {
    for (int t = 1; t <= 20; ++t) dir.write("music/track" + std::to_string(t) + ".wav", track_file(t));
    test::GameDisplayTest::SetUp();
    reset_options_state();
    platform::cd_clear_log();
  }
  std::vector<std::pair<CdEvent, int>> events() {
    std::vector<std::pair<CdEvent, int>> out;
    for (const auto& e : platform::cd_log()) out.emplace_back(e.event, e.track);
    return out;
  }
  test::TempDir dir;
};

TEST_F(CdThroughTheWindow, TheWindowProcedureHandsEveryNoticeToThePlayer) {
  app->create_cd_player();
  EXPECT_EQ(app->cd_player->window, app->display->window) << "notices go to the game window";
  play_cd_track_pair(3, 4);
  // The game's frames: pump one message and present, until the pair has gone round once.
  for (int frame = 0; frame < 60 * 12 && events().size() < 5; ++frame) {
    // The two tracks take 3.2 + 4.2 = 7.4 s, about 444 frames at 60 a second. The limit of 720
    // frames ends the loop if a notice is lost, and the comparison below then fails.
    pump_messages();
    present_frame();
  }
  using E = CdEvent;
  std::vector<std::pair<CdEvent, int>> expected = {
      {E::play, 3}, {E::end, 3}, {E::play, 4}, {E::end, 4}, {E::play, 3}};
  EXPECT_EQ(events(), expected);
  // Track 3 is playing again here, so the last event tells the editions apart: it is still that
  // play, or a stop has followed it.
  platform::destroy_window(app->display->window);
  if constexpr (kKoreanEdition) {
    EXPECT_EQ(events().back().first, E::play) << "the Korean window's end leaves the CD alone";
  } else {
    EXPECT_EQ(events().back().first, E::stop) << "the window's end stops the CD";
  }
}

}  // namespace
