// The movies' sound through the real mixer: the SDL backend with SDL's disk audio driver, so
// that what the mixer plays lands in a file, and the movie timer on its own thread.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "devices/movie_players.h"
#include "platform/clock.h"
#include "platform/movie.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "platform/sound_mixer.h"
#include "support/movie_files.h"
#include "support/temp_dir.h"

namespace {

std::vector<char> read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bytes of the mixer's output that are not silence.
size_t sound_bytes(const std::vector<char>& bytes) {
  size_t n = 0;
  for (char b : bytes) n += b != 0;
  return n;
}

// The SDL backend with the disk driver writing into `output` while it lives.
class DiskAudio {
 public:
  explicit DiskAudio(const std::filesystem::path& output) : before_(platform::settings()) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    platform::Settings s = before_;
    s.backend = platform::Backend::sdl;
    platform::configure(s);
  }
  // The mixer stays open for the process (the CD shares it): it is closed here so that the
  // next test's device writes to that test's file.
  ~DiskAudio() {
    platform::sound_close();
    platform::detail::mixer_close();
    platform::configure(before_);
  }

 private:
  platform::Settings before_;
};

// Frames of a colour each at 15 a second, and sound whose bytes count up for as long.
std::vector<uint8_t> movie_with_sound(int frames) {
  auto sound = test::counting_sound(1, 16, 22050, frames / 15.0);
  return avi_builder::build_avi(test::flat_video(frames, 16, 8, 15), &sound);
}

// The sound player's timer ticks on its own thread, each tick refilling the next segment of
// the ring while the mixer plays it: the track reaches the audio device a second late (the ring
// is written behind the play position), paced by real time.
TEST(MovieDiskAudio, TheSoundRingPlaysThroughTheMixerPacedByTheTimerThread) {
  test::TempDir dir;
  const auto output = dir.path() / "audio.raw";
  dir.write("m.avi", movie_with_sound(60));
  DiskAudio disk(output);
  ASSERT_TRUE(platform::sound_open());
  AviSoundPlayer player("m.avi", nullptr, 0);
  ASSERT_NE(player.sound_buffer, nullptr);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(player.start(), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  const int32_t counter = player.frame_counter.load();
  player.stop();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // 15 ticks a second on the timer's thread (a loaded machine may be late by a few).
  EXPECT_GE(counter, 26);
  EXPECT_LE(counter, static_cast<int32_t>(seconds * 15) + 1);
  // The mixer played the ring: its output (44100 stereo frames a second) holds the second of
  // sound after the first.
  size_t heard = 0;
  for (int i = 0; i < 40 && heard < 88200; ++i) {
    heard = sound_bytes(read_all(output));
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  EXPECT_GE(heard, 88200u) << "the ring did not reach the audio device";
  player.destroy(false);
}

// The movie window plays the movie's sound by itself, through the same mixer.
TEST(MovieDiskAudio, TheMovieWindowsSoundReachesTheMixer) {
  test::TempDir dir;
  const auto output = dir.path() / "audio.raw";
  dir.write("open.avi", movie_with_sound(15));
  DiskAudio disk(output);
  platform::mci_send_string("open open.avi alias movie style child parent 0");
  platform::mci_send_string("set movie time format frames wait");
  const int length = std::atoi(platform::mci_send_string("status movie length wait").c_str());
  ASSERT_EQ(length, 15);
  platform::mci_send_string("play movie ");
  int position = 0;
  for (int i = 0; i < 400 && position < length; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    position = std::atoi(platform::mci_send_string("status movie position wait").c_str());
  }
  EXPECT_EQ(position, length) << "the movie reaches its end in real time";
  size_t heard = 0;
  for (int i = 0; i < 40 && heard < 22050; ++i) {
    heard = sound_bytes(read_all(output));
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  platform::mci_send_string("close all wait notify");
  EXPECT_GE(heard, 22050u) << "the movie window's sound was not heard";
}

}  // namespace
