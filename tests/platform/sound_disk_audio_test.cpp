// The SDL backend with SDL's disk audio driver: what the mixer plays lands in a file.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/cd_audio.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "platform/sound_mixer.h"
#include "support/temp_dir.h"
#include "support/wave_bytes.h"

namespace {

// Gives the file's raw bytes as they stand at this moment; the tests call it again while the
// device is still writing. A file that can't be opened gives an empty vector, which has_sound
// reports as silent.
std::vector<char> read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Any nonzero byte counts as sound, so this fits output whose silence is written as zero bytes. An
// empty file counts as silent too.
bool has_sound(const std::vector<char>& bytes) {
  for (char b : bytes) {
    if (b != 0) return true;
  }
  return false;
}

// Runs the test body under the SDL backend with the disk driver writing into `output`.
class DiskAudio {
 public:
  // The old settings are saved before anything changes. The two variables must be set before the
  // audio device opens, because SDL reads them then.
  explicit DiskAudio(const std::filesystem::path& output) : before_(platform::settings()) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    platform::Settings s = before_;
    s.backend = platform::Backend::sdl;
    platform::configure(s);
  }
  // The mixer stays open for the process (the CD shares it): it is closed here so that the
  // next test's device writes to that test's file, not to the last one's (removed) file.
  ~DiskAudio() {
    // Both closes come before the old settings return, so they still run with the SDL backend
    // selected.
    platform::sound_close();
    platform::detail::mixer_close();
    platform::configure(before_);
  }

 private:
  platform::Settings before_;
};

TEST(SoundDiskAudio, APlayedSlotReachesTheAudioDevice) {
  test::TempDir dir;
  auto output = dir.path() / "audio.raw";
  // Declared after the TempDir, so it is destroyed first: the mixer lets go of the output file
  // before its directory is removed.
  DiskAudio disk(output);
  ASSERT_TRUE(platform::sound_open());

  platform::WaveFormat format;
  format.format_tag = platform::WAVE_FORMAT_PCM;
  format.channels = 1;
  format.samples_per_second = 22050;
  format.bits_per_sample = 16;
  format.block_align = 2;
  format.average_bytes_per_second = 44100;
  // 22050 samples of 2 bytes each make exactly one second of mono sound.
  platform::SoundBuffer* buffer = platform::sound_create_buffer(1, format, 22050 * 2);
  ASSERT_NE(buffer, nullptr);
  auto samples = platform::sound_lock_buffer(buffer);
  // i counts bytes, so i / 2 is the sample number; the bound i + 1 keeps the second byte of each
  // sample inside the buffer.
  for (size_t i = 0; i + 1 < samples.size(); i += 2) {
    auto v = static_cast<int16_t>(12000 * std::sin(static_cast<double>(i / 2) * 2 * M_PI * 440 / 22050));
    // Samples are stored low byte first. For v = -2 the two bytes are 0xFE and 0xFF; the cast to
    // unsigned before the shift keeps the sign out of it.
    samples[i] = static_cast<uint8_t>(v);
    samples[i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
  }
  ASSERT_TRUE(platform::sound_unlock_buffer(buffer));

  // Silence first: nothing plays yet.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(has_sound(read_all(output))) << "nothing played yet";

  // Looping, so the buffer is still playing at the check below however long the sound takes to
  // reach the file.
  ASSERT_TRUE(platform::sound_play_buffer(buffer, true));
  bool heard = false;
  // Waits at most 100 * 50 ms, five seconds, and stops at the first sound.
  for (int i = 0; i < 100 && !heard; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    heard = has_sound(read_all(output));
  }
  EXPECT_TRUE(heard) << "the disk audio file stayed silent";
  EXPECT_TRUE(platform::sound_buffer_playing(buffer));
  platform::sound_release_buffer(buffer);
  platform::sound_close();
}

TEST(SoundDiskAudio, ACdTrackIsHeardAndItsEndIsPostedFromTheMixer) {
  test::TempDir dir;
  auto output = dir.path() / "audio.raw";
  test::WaveShape shape;
  shape.rate = 22050;
  // The number in the file name is the track number asked for below. 22050 / 3 is 7350, which
  // keeps the tone short enough to end within the wait.
  dir.write("music/Track02.wav", test::wave_bytes(test::tone_samples(22050 / 3, 5, shape), shape));
  DiskAudio disk(output);
  int device = platform::cd_open();
  ASSERT_GT(device, 0);
  platform::CdLength length;
  ASSERT_TRUE(platform::cd_track_length(device, 2, &length));
  // Plays from the start of track 2 to the end that cd_track_length gave; a result of 0 means the
  // play was accepted.
  ASSERT_EQ(platform::cd_play(device, platform::make_tmsf(2, 0, 0, 0),
                              platform::make_tmsf(2, length.minutes, length.seconds, length.frames), 0),
            0u);
  bool ended = false;
  // At most 200 * 25 ms, five seconds. Each round empties the message queue, and only a notice
  // with the successful code counts as the end.
  for (int i = 0; i < 200 && !ended; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    platform::Message m;
    while (platform::get_message(&m)) {
      if (m.id == platform::MessageId::cd_notify && m.wparam == platform::CD_NOTIFY_SUCCESSFUL) ended = true;
    }
  }
  EXPECT_TRUE(ended) << "no end notice";
  EXPECT_TRUE(has_sound(read_all(output))) << "the track was not heard";
  // Once the track has ended, 0 stands for no track playing.
  EXPECT_EQ(platform::cd_playing_track(device), 0);
  platform::cd_close(device);
}

}  // namespace
