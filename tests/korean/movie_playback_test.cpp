/*
 * Plays AVI movies through play_movie_mci and the MciMovie object and checks the pictures shown,
 * the virtual time taken and the state left behind. The fixture creates the sound bank, turns on
 * frame keeping and writes a 30-picture open.avi with two seconds of sound. A test then plays a
 * movie by name and reads the kept frames back: those of 16 bits belong to the movie, while the
 * game's own display runs at 8 bits. Afterwards the display and sound bank held by app must be
 * usable again, since play_movie_mci rebuilds both.
 */
#include "korean/movie_playback.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "devices/application.h"
#include "devices/movie_players.h"
#include "devices/sound_bank.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/sound.h"
#include "support/headless_platform.h"
#include "support/movie_files.h"
#include "support/temp_dir.h"

namespace {

// Fills frame n with palette index (n % 7) + 1, so frame 6 holds 7 and frame 7 holds 1.
// Neighbouring frames differ, which lets shown_colours drop repeats without losing a picture.
avi_builder::VideoTrack numbered_video(int frames, int width = 32, int height = 24) {
  auto video = test::flat_video(frames, width, height);
  for (int n = 0; n < frames; ++n) std::fill(video.frames[n].begin(), video.frames[n].end(), (n % 7) + 1);
  return video;
}

// Works for 16-bit frames 640 pixels wide, low byte first. Pixel (638, 478) starts at byte (478 *
// 640 + 638) * 2 = 613116.
uint16_t pixel_at(const platform::CapturedFrame& f, int x, int y) {
  size_t at = (static_cast<size_t>(y) * 640 + x) * 2;
  return static_cast<uint16_t>(f.pixels[at] | f.pixels[at + 1] << 8);
}

// The distinct pictures the movie window showed, in order.
std::vector<uint16_t> shown_colours() {
  std::vector<uint16_t> shown;
  for (const auto& f : platform::display_kept_frames()) {
    // An 8-bit frame has one byte per pixel, so pixel_at would read two neighbouring palette
    // indices as one colour.
    if (f.bits_per_pixel != 16) continue;
    uint16_t c = pixel_at(f, 0, 0);
    // A picture scanned out several times running counts once; the same colour returning later
    // counts again.
    if (shown.empty() || shown.back() != c) shown.push_back(c);
  }
  return shown;
}

class KoreanMovieTest : public test::GameDisplayTest {
 protected:
  void SetUp() override {
    test::GameDisplayTest::SetUp();
    app->create_sound_bank();
    platform::display_keep_frames(true);
    auto sound = test::counting_sound(1, 16, 22050, 2.0);
    dir_.write("open.avi", avi_builder::build_avi(numbered_video(30), &sound));
  }
  void TearDown() override {
    // Deletes the bank app holds now, which after a movie is no longer the one SetUp created.
    delete app->sound_bank;
    app->sound_bank = nullptr;
    platform::sound_close();
    test::GameDisplayTest::TearDown();
  }
  test::TempDir dir_;
};

TEST_F(KoreanMovieTest, TheMovieWindowPlaysAtItsPlaceAndTheDisplayAndBankAreRebuilt) {
  ASSERT_EQ(platform::display_buffer_count(), 3) << "start-up made three buffers";
  // A mark on the old bank: the 0 read after the movie shows that the bank was replaced, not kept.
  app->sound_bank->loaded_count = 5;
  EXPECT_EQ(play_movie_mci("open.avi"), 1);

  std::vector<uint16_t> shown = shown_colours();
  ASSERT_EQ(shown.size(), 30u) << "every frame once, in order";
  for (int n = 0; n < 30; ++n) EXPECT_EQ(shown[n], test::rgb565(test::flat_colour((n % 7) + 1))) << n;
  // The window is 639 x 479 at (0, 0): the last column and row stay dark.
  const auto& during =
      *std::find_if(platform::display_kept_frames().begin(), platform::display_kept_frames().end(),
                    [](const platform::CapturedFrame& f) { return f.bits_per_pixel == 16; });
  EXPECT_NE(pixel_at(during, 638, 478), 0);
  EXPECT_EQ(pixel_at(during, 639, 0), 0);
  EXPECT_EQ(pixel_at(during, 0, 479), 0);

  // A new bank (nothing loaded), and an 8-bit primary with exactly one back buffer.
  ASSERT_NE(app->sound_bank, nullptr);
  EXPECT_EQ(app->sound_bank->loaded_count, 0);
  EXPECT_EQ(platform::display_bits_per_pixel(), 8);
  EXPECT_EQ(platform::display_buffer_count(), 2);
  EXPECT_EQ(app->display->primary, platform::display_primary());
  EXPECT_EQ(app->display->back_buffer, platform::display_back_buffer());
  EXPECT_EQ(app->display->primary->bits_per_pixel(), 8);
  EXPECT_EQ(mci_movie.open, 0);
  EXPECT_EQ(mci_movie.stop_request, 0);
}

TEST_F(KoreanMovieTest, SpaceAndTheLeftButtonStopItAndTheRightButtonDoesNot) {
  struct Case {
    const char* down;
    const char* up;
    bool stops;
  } cases[] = {{"40 key SPACE down\n", "0 key SPACE up\n", true},
               {"40 ldown\n", "0 lup\n", true},
               {"40 rdown\n", "0 rup\n", false}};
  for (const Case& c : cases) {
    // Turning the keeping off discards the kept frames, so each case begins with an empty list.
    platform::display_keep_frames(false);
    platform::display_keep_frames(true);
    // 40 ticks of the 60 Hz clock are about 667 ms, hence the bounds of 660 and 800 ms for the
    // inputs that stop the movie.
    test::run_script(c.down);
    uint32_t before = platform::ticks_ms();
    play_movie_mci("open.avi");
    // The window's position follows the clock: the movie is 2 seconds long; the key comes at
    // two thirds of a second.
    uint32_t took = platform::ticks_ms() - before;
    if (c.stops) {
      EXPECT_GE(took, 660u) << c.down;
      EXPECT_LT(took, 800u) << c.down;
    } else {
      EXPECT_GE(took, 2000u) << c.down;
      EXPECT_LT(took, 2100u) << c.down;
    }
    EXPECT_FALSE(shown_colours().empty());
    EXPECT_EQ(mci_movie.open, 0);
    EXPECT_NE(app->sound_bank, nullptr);
    // Releases the key or button, so that the next case does not start with it still held.
    test::run_script(c.up);
    platform::is_key_down(platform::KEY_SPACE);
  }
}

TEST_F(KoreanMovieTest, AMissingMovieEndsAtOnce) {
  // The result is 1 here as well as after a full play, so it does not tell a caller whether
  // anything was shown.
  EXPECT_EQ(play_movie_mci("endding.avi"), 1);
  EXPECT_TRUE(shown_colours().empty());
  EXPECT_NE(app->sound_bank, nullptr);
  EXPECT_EQ(platform::display_bits_per_pixel(), 8);
  EXPECT_EQ(app->display->primary, platform::display_primary());
  EXPECT_EQ(mci_movie.open, 0);
}

TEST_F(KoreanMovieTest, TheMovieObjectFollowsItsCommands) {
  MciMovie movie;
  EXPECT_EQ(movie.poll(), 0) << "not open";
  // play returns the length in frames, poll gives 1 while the movie runs, and request_stop closes
  // it at once, leaving no request pending for the next play.
  EXPECT_EQ(movie.play(app->window, "open.avi"), 30);
  EXPECT_EQ(movie.open, 1);
  EXPECT_EQ(movie.poll(), 1);
  EXPECT_EQ(movie.request_stop(), 0);
  EXPECT_EQ(movie.open, 0);
  EXPECT_EQ(movie.stop_request, 0);
  // A file that does not open reports length 0 and position 0: the first poll closes it.
  EXPECT_EQ(movie.play(app->window, "nothing.avi"), 0);
  EXPECT_EQ(movie.open, 1);
  EXPECT_EQ(movie.poll(), 0);
  EXPECT_EQ(movie.open, 0);
}

}  // namespace

namespace {

TEST_F(KoreanMovieTest, TheDataSetsMoviesPlayInTheMovieWindow) {
  // open.avi replaces the one SetUp wrote under the same name, which is why the copy has to allow
  // overwriting.
  for (const char* name : {"open.avi", "endding.avi"}) {
    platform::display_keep_frames(false);
    platform::display_keep_frames(true);
    // Movies are data names, found in the current folder like every other data file.
    std::filesystem::copy_file(std::string(TALV_DATA_DIR_KO) + "/" + name, std::filesystem::path(name),
                               std::filesystem::copy_options::overwrite_existing);
    std::string path = name;
    uint32_t before = platform::ticks_ms();
    play_movie_mci(path.c_str());
    EXPECT_GE(platform::ticks_ms() - before, 5000u) << name << " plays its 5 seconds";
    int pictures = 0;
    // Counts each 16-bit frame without merging equal neighbours: 5 seconds at 15 pictures a second
    // make 75, so a picture shown twice would be noticed.
    for (const auto& f : platform::display_kept_frames()) pictures += f.bits_per_pixel == 16;
    EXPECT_EQ(pictures, 75) << name;
  }
}

}  // namespace
