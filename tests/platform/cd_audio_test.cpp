/*
 * Exercises a CD drive whose tracks are sound files in a music folder. cd_open gives a device
 * number that the length, play and stop calls take, and cd_close ends its use. A play runs in
 * virtual time; its outcome arrives as a cd_notify message in the platform's queue, and its start
 * and end are also entered in a log with their times. The queue outlives a single test, so the
 * tests that count notices empty it with take_notices before they start.
 */
#include "platform/cd_audio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/wave_bytes.h"

namespace {

using platform::CdEvent;

// A track of `ms` milliseconds: 8000 one-byte samples a second.
std::vector<unsigned char> track_of_ms(uint32_t ms) {
  test::WaveShape shape;
  shape.rate = 8000;
  // Eight samples a millisecond make 2000 ms into 16000 samples of one byte each. The cut-short
  // test relies on a second being 8000 bytes.
  return test::wave_bytes(test::tone_samples(ms * 8, static_cast<int>(ms % 97), shape), shape);
}

// The two parameters of a cd_notify message: how the play ended, and the device it ran on.
struct Notice {
  uintptr_t code;
  intptr_t device;
};

// Empties the whole queue and drops messages of other kinds. A second call right after it returns
// nothing, so each check sees just the notices since the last one.
std::vector<Notice> take_notices() {
  std::vector<Notice> out;
  platform::Message m;
  while (platform::get_message(&m)) {
    if (m.id == platform::MessageId::cd_notify) out.push_back(Notice{m.wparam, m.lparam});
  }
  return out;
}

TEST(CdAudio, NoMusicFolderIsNoDevice) {
  test::TempDir dir;
  EXPECT_EQ(platform::cd_open(), -1);
  dir.write("music", {1});  // a file, not a folder
  EXPECT_EQ(platform::cd_open(), -1);
  // 12345 was not handed out by cd_open. The count answers -1, while a play answers with an error
  // code.
  EXPECT_EQ(platform::cd_track_count(12345), -1);
  EXPECT_EQ(platform::cd_play(12345, platform::make_tmsf(1, 0, 0, 0), platform::make_tmsf(1, 0, 1, 0), 0),
            platform::CD_ERROR_NO_DEVICE);
}

TEST(CdAudio, TracksAreFilesOfAnyCaseAndTheirLengthsAreRead) {
  test::TempDir dir;
  // The names vary in case and in the leading zero of the number; TRACK02.WAV is still track 2.
  dir.write("Music/track1.wav", track_of_ms(2000));
  dir.write("Music/TRACK02.WAV", track_of_ms(1500));
  dir.write("Music/Track4.Wav", track_of_ms(61000));
  dir.write("Music/track5.mp3", track_of_ms(1000));  // not a CD track format
  dir.write("Music/notes.txt", {1, 2});
  int device = platform::cd_open();
  ASSERT_GT(device, 0);
  EXPECT_EQ(platform::cd_track_count(device), 4) << "the highest track present";
  // Lengths are in minutes, seconds and 1/75 s frames: 1500 ms is 1 s and 37.5 frames, rounded to
  // 38, and 61000 ms is 1 min 1 s. Track 3 is a gap below the highest number, and track 5 exists
  // just as an mp3; both are unknown.
  struct Case {
    int track;
    bool known;
    int minutes, seconds, frames;
  } cases[] = {{1, true, 0, 2, 0}, {2, true, 0, 1, 38}, {3, false, 0, 0, 0},
               {4, true, 1, 1, 0}, {5, false, 0, 0, 0}, {0, false, 0, 0, 0}};
  for (const Case& c : cases) {
    platform::CdLength length;
    ASSERT_EQ(platform::cd_track_length(device, c.track, &length), c.known) << c.track;
    if (!c.known) continue;
    EXPECT_EQ(length.minutes, c.minutes) << c.track;
    EXPECT_EQ(length.seconds, c.seconds) << c.track;
    EXPECT_EQ(length.frames, c.frames) << c.track;
  }
  platform::cd_close(device);
  EXPECT_EQ(platform::cd_track_count(device), -1) << "closed";
}

// A FLAC file's signature and STREAMINFO block (no audio frames): rate and total samples.
std::vector<unsigned char> flac_header(uint32_t rate, uint64_t samples) {
  // After the signature, 0x80 marks the last metadata block, of type 0 (STREAMINFO), and the next
  // three bytes give its length, 34.
  std::vector<unsigned char> b = {'f', 'L', 'a', 'C', 0x80, 0, 0, 34};
  std::vector<unsigned char> info(34, 0);
  // The rate is a 20-bit big-endian number over bytes 10, 11 and the upper half of 12. 44100 is
  // 0xAC44, so the bytes become 0x0A, 0xC4 and 0x4 in the upper half.
  info[10] = static_cast<unsigned char>(rate >> 12);
  info[11] = static_cast<unsigned char>(rate >> 4);
  // Channels are stored less one in three bits, so 2 becomes 1. The bit left free at the bottom is
  // the top bit of the sample size.
  info[12] = static_cast<unsigned char>((rate & 0x0F) << 4 | (1 << 1));  // 2 channels
  // The sample size is also stored less one: 16 becomes 15, whose lower four bits fill the upper
  // half of this byte.
  info[13] = static_cast<unsigned char>(0xF0 | (samples >> 32 & 0x0F));  // 16 bits, samples 35..32
  for (int i = 0; i < 4; ++i) info[14 + i] = static_cast<unsigned char>(samples >> (24 - 8 * i));
  b.insert(b.end(), info.begin(), info.end());
  return b;
}

// Lengths come from the headers for PCM WAVE of every shape and for FLAC, rounded to the
// nearest 1/75 s as from the demuxer: 1 s of samples and half a frame's worth more rounds up.
TEST(CdAudio, TrackLengthsComeFromTheFilesHeaders) {
  test::TempDir dir;
  // With 75 frames a second, 53 samples at 8000 Hz are 0.497 of a frame and round to 0, 295 at
  // 44100 Hz are 0.502 and round to 1, and 11025 at 22050 Hz are 37.5 and round to 38.
  struct Case {
    uint16_t channels, bits;
    uint32_t rate, frames;  // sample frames
    bool extra_chunk;
    int seconds, cd_frames;
  } cases[] = {{1, 8, 8000, 8000 + 53, false, 1, 0},
               {2, 16, 44100, 44100 + 295, true, 1, 1},
               {1, 16, 22050, 22050 * 2 + 11025, false, 2, 38},
               {2, 8, 11025, 11025 * 3, true, 3, 0}};
  int track = 1;
  for (const Case& c : cases) {
    test::WaveShape shape;
    shape.channels = c.channels;
    shape.bits = c.bits;
    shape.rate = c.rate;
    shape.extra_chunk = c.extra_chunk;
    // Tracks are numbered from 1 in table order, so track t belongs to cases[t - 1] below.
    dir.write("music/track" + std::to_string(track++) + ".wav",
              test::wave_bytes(
                  std::vector<unsigned char>(static_cast<size_t>(c.frames) * c.channels * c.bits / 8, 0x80),
                  shape));
  }
  dir.write("music/track5.flac", flac_header(44100, 44100 * 3 + 22050));
  int device = platform::cd_open();
  ASSERT_GT(device, 0);
  for (int t = 1; t <= 5; ++t) {
    platform::CdLength length;
    ASSERT_TRUE(platform::cd_track_length(device, t, &length)) << t;
    // Track 5 is the FLAC file and has no row in the table: 22050 samples past 3 s at 44100 Hz are
    // 37.5 frames, rounded to 38.
    const int seconds = t <= 4 ? cases[t - 1].seconds : 3;
    const int frames = t <= 4 ? cases[t - 1].cd_frames : 38;
    EXPECT_EQ(length.minutes * 60 + length.seconds, seconds) << t;
    EXPECT_EQ(length.frames, frames) << t;
  }
  platform::cd_close(device);
}

TEST(CdAudio, ATrackCutShortStillHasALengthAndIsNamedOnceInTheLog) {
  test::TempDir dir;
  const std::vector<unsigned char> whole = track_of_ms(2000);
  // The last second is gone; the header still claims two.
  dir.write("music/track1.wav",
            std::vector<unsigned char>(whole.begin(), whole.begin() + (whole.size() - 8000)));
  dir.write("music/track2.wav", track_of_ms(1000));
  test::LogCapture log;
  int device = platform::cd_open();
  ASSERT_GT(device, 0);
  // Asking again gives the log message two more chances to appear; it must still be there once.
  // Track 2 is whole and serves as the contrast.
  for (int round = 0; round < 3; ++round) {
    platform::CdLength length;
    EXPECT_TRUE(platform::cd_track_length(device, 1, &length));
    EXPECT_TRUE(platform::cd_track_length(device, 2, &length));
  }
  platform::cd_close(device);
  const std::string text = log.text();
  const std::string cut = "track1.wav is damaged";
  const size_t first = text.find(cut);
  ASSERT_NE(first, std::string::npos) << text;
  // The search goes on one character past the first hit, so a second message anywhere later would
  // be found.
  EXPECT_EQ(text.find(cut, first + 1), std::string::npos) << "named once: " << text;
  EXPECT_EQ(text.find("track2.wav is damaged"), std::string::npos) << text;
}

TEST(CdAudio, APlayEndsInVirtualTimeWithANotice) {
  test::TempDir dir;
  dir.write("music/track03.wav", track_of_ms(1000));
  take_notices();
  // Empties the log, so that the two entries expected below are this play's start and end; opening
  // the device adds none.
  platform::cd_clear_log();
  int device = platform::cd_open();
  ASSERT_GT(device, 0);
  // No virtual time passes between this reading and cd_play, so the log must show exactly this
  // time for the start.
  uint32_t start = platform::ticks_ms();
  ASSERT_EQ(platform::cd_play(device, platform::make_tmsf(3, 0, 0, 0), platform::make_tmsf(3, 0, 1, 0), 0),
            0u);
  EXPECT_EQ(platform::cd_playing_track(device), 3);
  // 990 ms is just short of the one-second track, and the next 20 ms carry the clock past its end.
  // The log must still give start + 1000, the moment the play was due to end, not the 1010 at
  // which the sleep returned.
  platform::sleep_ms(990);
  EXPECT_TRUE(take_notices().empty());
  platform::sleep_ms(20);
  auto notices = take_notices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].code, platform::CD_NOTIFY_SUCCESSFUL);
  EXPECT_EQ(notices[0].device, device);
  EXPECT_EQ(platform::cd_playing_track(device), 0);
  auto log = platform::cd_log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].event, CdEvent::play);
  EXPECT_EQ(log[0].track, 3);
  EXPECT_EQ(log[0].time_ms, start);
  EXPECT_EQ(log[1].event, CdEvent::end);
  EXPECT_EQ(log[1].time_ms, start + 1000);
  platform::cd_close(device);
}

TEST(CdAudio, AReplacedPlayIsSupersededAndAStopAborted) {
  test::TempDir dir;
  dir.write("music/track1.wav", track_of_ms(1000));
  dir.write("music/track2.wav", track_of_ms(1000));
  take_notices();
  int device = platform::cd_open();
  ASSERT_GT(device, 0);
  // The end position one second into track t, which is the full length of these tracks.
  auto whole = [](int t) { return platform::make_tmsf(t, 0, 1, 0); };
  platform::cd_play(device, platform::make_tmsf(1, 0, 0, 0), whole(1), 0);
  // Starting track 2 ends the play of track 1, and that notice is in the queue without any time
  // passing. The new play itself reports nothing yet.
  platform::cd_play(device, platform::make_tmsf(2, 0, 0, 0), whole(2), 0);
  auto notices = take_notices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].code, platform::CD_NOTIFY_SUPERSEDED);
  EXPECT_EQ(platform::cd_stop(device), 0u);
  notices = take_notices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].code, platform::CD_NOTIFY_ABORTED);
  EXPECT_EQ(platform::cd_stop(device), 0u);
  EXPECT_TRUE(take_notices().empty()) << "nothing to stop, nothing to report";
  // Twice the length of a track, so an end still scheduled for the stopped play would have come up
  // by now.
  platform::sleep_ms(2000);
  EXPECT_TRUE(take_notices().empty()) << "a stopped play never ends";
  // A track that is not there leaves the running play alone.
  platform::cd_play(device, platform::make_tmsf(1, 0, 0, 0), whole(1), 0);
  // The track is checked before the running play is touched; otherwise track 1 would end with a
  // superseded notice.
  EXPECT_EQ(platform::cd_play(device, platform::make_tmsf(9, 0, 0, 0), whole(9), 0),
            platform::CD_ERROR_BAD_TRACK);
  EXPECT_EQ(platform::cd_playing_track(device), 1);
  EXPECT_TRUE(take_notices().empty());
  platform::cd_close(device);
  EXPECT_TRUE(take_notices().empty()) << "closing ends the play without a notice";
}

TEST(CdAudio, APlayRunsFromItsStartToItsEndPosition) {
  test::TempDir dir;
  dir.write("music/track1.wav", track_of_ms(3000));
  take_notices();
  int device = platform::cd_open();
  // Positions are track, minute, second and 1/75 s frame. An end at 1 s and 30 frames gives 1000 +
  // 30 * 1000 / 75 = 1400 ms, and an end nine minutes in is cut to the track's 3000 ms.
  struct Case {
    uint32_t from, to;
    uint32_t ends_after_ms;
  } cases[] = {
      {platform::make_tmsf(1, 0, 0, 0), platform::make_tmsf(1, 0, 3, 0), 3000},
      {platform::make_tmsf(1, 0, 1, 0), platform::make_tmsf(1, 0, 3, 0), 2000},
      {platform::make_tmsf(1, 0, 0, 0), platform::make_tmsf(1, 0, 1, 30), 1400},
      {platform::make_tmsf(1, 0, 0, 0), platform::make_tmsf(1, 9, 0, 0), 3000},  // past the end
  };
  for (const Case& c : cases) {
    ASSERT_EQ(platform::cd_play(device, c.from, c.to, 0), 0u);
    // Stopping one millisecond short and then adding it pins the end to the exact millisecond.
    // Each play is over before the next begins, so no superseded notice mixes in.
    platform::sleep_ms(c.ends_after_ms - 1);
    EXPECT_TRUE(take_notices().empty()) << c.ends_after_ms;
    platform::sleep_ms(1);
    EXPECT_EQ(take_notices().size(), 1u) << c.ends_after_ms;
  }
  platform::cd_close(device);
}

}  // namespace
