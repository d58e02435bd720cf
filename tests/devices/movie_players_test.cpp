#include "devices/movie_players.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define TALV_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TALV_LEAK_CHECK 1
#endif
#endif
#ifndef TALV_LEAK_CHECK
#define TALV_LEAK_CHECK 0
#endif
#if TALV_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

#include "devices/application.h"
#include "devices/sound_bank.h"
#include "edition.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "support/headless_platform.h"
#include "support/log_capture.h"
#include "support/movie_files.h"
#include "support/temp_dir.h"

namespace {

// Frame n of these movies is filled with colour (n % 7) + 1, never black, so that a shown
// frame can be told from the dark rows and from the next frame.
avi_builder::VideoTrack numbered_video(int frames, int width = 16, int height = 8, uint32_t rate = 15) {
  auto video = test::flat_video(frames, width, height, rate);
  for (int n = 0; n < frames; ++n) std::fill(video.frames[n].begin(), video.frames[n].end(), (n % 7) + 1);
  return video;
}
uint16_t colour_of_frame(int n) { return test::rgb565(test::flat_colour((n % 7) + 1)); }

uint16_t pixel_at(const std::vector<uint8_t>& rgb565, int pitch_pixels, int x, int y) {
  size_t at = (static_cast<size_t>(y) * pitch_pixels + x) * 2;
  return static_cast<uint16_t>(rgb565[at] | rgb565[at + 1] << 8);
}

// The frame numbers the 16-bit scan-outs showed, in order (from the top-left pixel); -1 for black.
std::vector<int> shown_frames(int frame_count) {
  std::vector<int> shown;
  for (const auto& f : platform::display_kept_frames()) {
    if (f.bits_per_pixel != 16) continue;
    uint16_t c = pixel_at(f.pixels, 640, 0, 0);
    int n = -1;
    for (int i = 0; i < std::min(frame_count, 7); ++i) {
      if (colour_of_frame(i) == c) n = i;
    }
    shown.push_back(n);
  }
  return shown;
}

class MoviePlayerTest : public test::GameDisplayTest {
 protected:
  void SetUp() override {
    test::GameDisplayTest::SetUp();
    platform::display_keep_frames(true);
    saved_sound_available_ = sound_available;
    sound_available = 0;
  }
  void TearDown() override {
    sound_available = saved_sound_available_;
    platform::sound_simulate_missing_device(false);
    platform::sound_close();
    test::GameDisplayTest::TearDown();
  }
  // Opens the headless mixer as the sound bank would.
  void with_sound() {
    ASSERT_TRUE(platform::sound_open());
    sound_available = 1;
  }
  int32_t saved_sound_available_ = 0;
  test::TempDir dir_;
};

// ---------------------------------------------------------------------------------------------
// Timing and layout

TEST(MovieTiming, FramePeriodsAndSoundSegments) {
  struct Case {
    uint32_t avg_bytes, fps, block, segment;
  } cases[] = {
      {44100, 15, 2, 2940},    // 22050 Hz 16-bit mono: the ring is exactly one second, 44100 bytes
      {22050, 15, 1, 1470},    // 8-bit mono
      {176400, 15, 4, 11760},  // 16-bit stereo
      {88200, 29, 4, 3040},    // (88200 + 14) / 29 = 3041, cut to whole stereo samples
      {11025, 15, 1, 735},    {8000, 0, 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AviSoundPlayer::segment_size_for(c.avg_bytes, c.fps, c.block), c.segment)
        << c.avg_bytes << "/" << c.fps;
  }
}

TEST_F(MoviePlayerTest, ThePlayerReadsItsTimingFromTheHeaders) {
  struct Case {
    uint32_t rate, scale, fps, period;
  } cases[] = {{15, 1, 15, 67}, {30000, 1001, 29, 33}, {10, 1, 10, 100}};
  for (const Case& c : cases) {
    dir_.write("m.avi", avi_builder::build_avi(test::flat_video(5, 16, 8, c.rate, c.scale), nullptr));
    AviPlayer player("m.avi", app->display, 0);
    EXPECT_EQ(player.frames_per_second, c.fps);
    EXPECT_EQ(player.frame_period, c.period);
    EXPECT_EQ(player.frame_count, 5);
    EXPECT_EQ(player.frame_surface->width(), 16);
    EXPECT_EQ(player.frame_surface->height(), 16);
  }
}

TEST_F(MoviePlayerTest, TheSoundRingIsOneSecondOfFramesPerSecondSegments) {
  with_sound();
  auto sound = test::counting_sound(1, 16, 22050, 2.0);
  dir_.write("m.avi", avi_builder::build_avi(numbered_video(30), &sound));
  AviSoundPlayer player("m.avi", app->display, 0);
  ASSERT_NE(player.sound_buffer, nullptr);
  EXPECT_EQ(player.segment_size, 2940u);
  EXPECT_EQ(player.frames_per_second, 15u);
  EXPECT_EQ(player.audio_format.average_bytes_per_second, 44100u);
}

// Every destination pixel is the source pixel at (x * src_w / dst_w, y * src_h / dst_h), for
// shrinking, growing, equal sizes and a destination cut by its surface.
TEST(MovieStretch, EveryPixelIsTheNearestSourcePixel) {
  struct Case {
    int src_w, src_h, dst_w, dst_h, surface_w, surface_h;
  } cases[] = {{320, 120, 640, 240, 640, 480}, {640, 240, 640, 240, 640, 480}, {700, 300, 640, 240, 640, 480},
               {16, 8, 640, 240, 640, 480},    {33, 17, 100, 50, 60, 20},      {5, 3, 5, 3, 8, 8}};
  for (const Case& c : cases) {
    std::vector<uint8_t> src(static_cast<size_t>(c.src_w) * c.src_h * 2);
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 7 + i / 13);
    const int pitch = c.surface_w * 2;
    std::vector<uint8_t> dst(static_cast<size_t>(pitch) * c.surface_h, 0xAB);
    stretch_blit_rgb565(src.data(), c.src_w * 2, c.src_w, c.src_h, dst.data(), pitch, c.surface_w,
                        c.surface_h, c.dst_w, c.dst_h);
    int wrong = 0;
    for (int y = 0; y < c.surface_h; ++y) {
      for (int x = 0; x < c.surface_w; ++x) {
        const bool inside = x < std::min(c.dst_w, c.surface_w) && y < std::min(c.dst_h, c.surface_h);
        const int sx = static_cast<int>(static_cast<int64_t>(x) * c.src_w / c.dst_w);
        const int sy = static_cast<int>(static_cast<int64_t>(y) * c.src_h / c.dst_h);
        for (int b = 0; b < 2; ++b) {
          const uint8_t want = inside ? src[(static_cast<size_t>(sy) * c.src_w + sx) * 2 + b] : 0xAB;
          wrong += dst[static_cast<size_t>(y) * pitch + x * 2 + b] != want;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << c.src_w << "x" << c.src_h << " onto " << c.dst_w << "x" << c.dst_h;
  }
}

TEST(MovieFrameFit, LargeFramesAreScaledToFitTheScreen) {
  struct Case {
    int w, h, out_w, out_h;
  } cases[] = {{320, 240, 320, 240},  {640, 240, 640, 240}, {160, 120, 160, 120}, {800, 600, 320, 240},
               {1000, 200, 640, 128}, {100, 480, 50, 240},  {640, 480, 320, 240}};
  for (const Case& c : cases) {
    int w = 0, h = 0;
    fit_movie_frame(c.w, c.h, &w, &h);
    EXPECT_EQ(w, c.out_w) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.out_h) << c.w << "x" << c.h;
  }
}

TEST_F(MoviePlayerTest, FramesLandOnTheEvenRowsStretchedAcrossAndNeverPastTheScreen) {
  struct Case {
    int w, h, shown_rows;
  } cases[] = {{320, 240, 480}, {16, 8, 16}, {800, 600, 480}, {1000, 200, 256}};
  for (const Case& c : cases) {
    dir_.write("m.avi", avi_builder::build_avi(numbered_video(3, c.w, c.h), nullptr));
    AviPlayer player("m.avi", app->display, 0);
    platform::Surface screen(640, 480, 16);
    player.playing = 1;
    player.frame_counter = 1;
    ASSERT_EQ(player.show_frame(&screen), 0);
    std::vector<uint8_t> px(screen.bytes().begin(), screen.bytes().end());
    for (int y : {0, 1, c.shown_rows - 2, c.shown_rows - 1, c.shown_rows, 479}) {
      if (y < 0 || y > 479) continue;
      uint16_t expected = (y < c.shown_rows && y % 2 == 0) ? colour_of_frame(1) : 0;
      // A scaled picture may round its green by a step.
      for (int x : {0, 639})
        EXPECT_NEAR(pixel_at(px, 640, x, y), expected, 32) << c.w << "x" << c.h << " " << x << "," << y;
    }
    player.playing = 0;
  }
}

TEST_F(MoviePlayerTest, AnAudioLeadShowsNothingForItsFrames) {
  with_sound();
  // Three frames of lead: the stream's initial frames over its scale (its block size).
  auto sound = test::counting_sound(1, 16, 22050, 1.0, 3 * 2);
  dir_.write("m.avi", avi_builder::build_avi(numbered_video(10), &sound));
  AviSoundPlayer player("m.avi", app->display, 0);
  ASSERT_EQ(player.start(), 1);
  EXPECT_EQ(player.audio_lead, 3);
  platform::Surface screen(640, 480, 16);
  for (int counter = 0; counter < 5; ++counter) {
    player.frame_counter = counter;
    player.show_frame(&screen);
    uint16_t expected = counter < 3 ? 0 : colour_of_frame(counter - 3);
    EXPECT_EQ(pixel_at(std::vector<uint8_t>(screen.bytes().begin(), screen.bytes().end()), 640, 5, 0),
              expected)
        << "counter " << counter;
  }
  player.stop();
}

// Each tick writes the sound of the frame just due into the next segment; the ring starts
// silent, and past the end of the track the segments are silent.
TEST_F(MoviePlayerTest, EveryTickRefillsTheNextSegmentWithAnyBlockSize) {
  struct Case {
    uint16_t channels, bits;
  } cases[] = {{1, 8}, {2, 8}, {1, 16}, {2, 16}};
  for (const Case& c : cases) {
    with_sound();
    auto sound = test::counting_sound(c.channels, c.bits, 8000, 0.25);
    dir_.write("m.avi", avi_builder::build_avi(numbered_video(12, 16, 8, 10), &sound));
    AviSoundPlayer player("m.avi", app->display, 0);
    ASSERT_NE(player.sound_buffer, nullptr);
    const uint32_t seg = player.segment_size;
    const uint32_t block = c.channels * c.bits / 8;
    EXPECT_EQ(seg, 800u * block);
    const uint8_t silence = platform::pcm_silence(c.bits);
    {
      std::span<uint8_t> ring = platform::sound_lock_stream(player.sound_buffer, 0, seg * 10);
      ASSERT_EQ(ring.size(), seg * 10);
      EXPECT_TRUE(std::all_of(ring.begin(), ring.end(), [&](uint8_t b) { return b == silence; }));
      platform::sound_unlock_stream(player.sound_buffer);
    }
    player.start();
    platform::sleep_ms(100 * 4);  // four ticks: counters 0 .. 3 were due
    player.stop();
    EXPECT_EQ(player.frame_counter, 4);
    std::span<uint8_t> ring = platform::sound_lock_stream(player.sound_buffer, 0, seg * 10);
    const uint64_t total = sound.pcm.size();  // 2 segments and a half
    for (uint32_t k = 0; k < 5; ++k) {
      for (uint32_t i = 0; i < seg; i += 97) {
        uint64_t offset = static_cast<uint64_t>(k) * seg + i;
        uint8_t expected = (k < 4 && offset < total) ? test::counting_byte(offset) : silence;
        ASSERT_EQ(ring[k * seg + i], expected)
            << c.channels << "x" << c.bits << " segment " << k << " byte " << i;
      }
    }
    platform::sound_unlock_stream(player.sound_buffer);
  }
}

// ---------------------------------------------------------------------------------------------
// play_movie

TEST_F(MoviePlayerTest, AHundredFrameMovieEndsWhenTheCounterReaches98) {
  dir_.write("m.avi", avi_builder::build_avi(numbered_video(100), nullptr));
  uint32_t before = platform::ticks_ms();
  EXPECT_EQ(play_movie("m.avi"), 1);
  uint32_t took = platform::ticks_ms() - before;
  std::vector<int> shown = shown_frames(100);
  ASSERT_FALSE(shown.empty());
  // Frames 0 .. 97 in order, each for some passes; 98 and 99 never.
  int changes = 0;
  for (size_t i = 1; i < shown.size(); ++i) {
    ASSERT_NE(shown[i], -1) << i;
    if (shown[i] != shown[i - 1]) {
      EXPECT_EQ(shown[i], (shown[i - 1] + 1) % 7) << i;
      ++changes;
    }
  }
  EXPECT_EQ(shown.front(), 0);
  EXPECT_EQ(shown.back(), 97 % 7);
  EXPECT_EQ(changes, 97);
  EXPECT_GE(took, 98u * 67);
  EXPECT_LT(took, 98u * 67 + 200);
}

TEST_F(MoviePlayerTest, SpaceHeldAtTheStartShowsOneFrame) {
  dir_.write("m.avi", avi_builder::build_avi(numbered_video(100), nullptr));
  test::run_script("0 key SPACE down\n");
  play_movie("m.avi");
  EXPECT_EQ(shown_frames(100), std::vector<int>{0});
}

TEST_F(MoviePlayerTest, SpaceOrEitherMouseButtonStopsIt) {
  struct Case {
    const char* down;
    const char* up;
  } cases[] = {
      {"20 ldown\n", "0 lup\n"}, {"20 rdown\n", "0 rup\n"}, {"20 key SPACE down\n", "0 key SPACE up\n"}};
  dir_.write("m.avi", avi_builder::build_avi(numbered_video(100), nullptr));
  for (const Case& c : cases) {
    platform::display_keep_frames(false);
    platform::display_keep_frames(true);
    test::run_script(c.down);
    play_movie("m.avi");
    size_t shown = shown_frames(100).size();
    EXPECT_GE(shown, 18u) << c.down;
    EXPECT_LE(shown, 23u) << c.down;
    test::run_script(c.up);
    platform::is_key_down(platform::KEY_SPACE);  // delivers the release
  }
}

TEST_F(MoviePlayerTest, AMovieThatCannotBePlayedIsSkippedAndTheDisplayRestored) {
  dir_.write("junk.avi", {'R', 'I', 'F', 'F', 8, 0, 0, 0, 'A', 'V', 'I', ' ', 0, 0, 0, 0});
  auto video_only = avi_builder::build_avi(numbered_video(10), nullptr);
  dir_.write("silent.avi", video_only);
  std::filesystem::create_directories("game");
  std::filesystem::current_path("game");
  dir_.write("game/m.avi", video_only);
  const std::string host_path = (dir_.path() / "silent.avi").string();
  for (bool sound : {false, true}) {
    if (sound) with_sound();
    // A movie without a sound stream plays its pictures silent, with a sound device or not.
    // Names that leave the data folder are refused like any other data name.
    for (const char* name : {"missing.avi", "..\\junk.avi", "..\\silent.avi", host_path.c_str(), "m.avi"}) {
      platform::display_keep_frames(false);
      platform::display_keep_frames(true);
      EXPECT_EQ(play_movie(name), 1);
      bool played = std::strcmp(name, "m.avi") == 0;
      EXPECT_EQ(!shown_frames(10).empty(), played) << name << (sound ? " with sound" : "");
      EXPECT_EQ(platform::display_bits_per_pixel(), 8) << name;
      ASSERT_NE(app->display->primary, nullptr) << name;
      EXPECT_EQ(app->display->primary, platform::display_primary());
      EXPECT_EQ(app->display->back_buffer, platform::display_back_buffer());
      EXPECT_EQ(app->display->primary->bits_per_pixel(), 8);
      EXPECT_EQ(platform::display_buffer_count(), app->display->buffer_count);
      EXPECT_EQ(movie_primary, nullptr);
      EXPECT_EQ(movie_sound_player, nullptr);
      EXPECT_EQ(movie_video_player, nullptr);
    }
  }
  std::filesystem::current_path(dir_.path());
}

// Without an audio stream the sound player shows the pictures alone, as without a ring.
TEST_F(MoviePlayerTest, AMovieWithoutSoundPlaysSilentWhenASoundDeviceExists) {
  with_sound();
  dir_.write("silent.avi", avi_builder::build_avi(numbered_video(15), nullptr));
  {
    AviSoundPlayer player("silent.avi", app->display, 0);
    EXPECT_EQ(player.sound_buffer, nullptr);
    EXPECT_EQ(player.sound_error, "Soundstream in AVI-File nicht gefunden");
  }
  platform::sound_clear_play_log();
  play_movie("silent.avi");
  std::vector<int> shown = shown_frames(15);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), 12 % 7);
  EXPECT_TRUE(platform::sound_play_log().empty()) << "nothing to play on the streaming voice";
}

// The text of the error tells a missing movie from one that is there but cannot be started.
TEST_F(MoviePlayerTest, AMovieThatDoesNotDecodeFailsToStartRatherThanGoMissing) {
  std::vector<uint8_t> odd = avi_builder::build_avi(numbered_video(4), nullptr);
  // The picture's compression becomes one that no decoder knows.
  const uint8_t strf[] = {'s', 't', 'r', 'f'};
  auto at = std::search(odd.begin(), odd.end(), std::begin(strf), std::end(strf));
  ASSERT_NE(at, odd.end());
  std::copy_n("ZQX9", 4, at + 8 + 16);
  dir_.write("odd.avi", odd);
  dir_.write("still.avi", avi_builder::build_avi(test::flat_video(4, 16, 8, 0, 1), nullptr));
  struct Case {
    const char* name;
    const char* error;
  } cases[] = {
      {"missing.avi", "AVI-File nicht gefunden"},
      {"odd.avi", "AVI Init fehlgeschlagen"},
      {"still.avi", "AVI Init fehlgeschlagen"},  // a rate of 0, after the frame surface is made
  };
  for (const Case& c : cases) {
    std::string text;
    try {
      AviPlayer player(c.name, app->display, 0);
    } catch (const AviError& e) {
      text = e.text;
    }
    EXPECT_EQ(text, c.error) << c.name;
  }
}

// A truncated movie plays on over the frames it lacks, and says so in the log once.
TEST_F(MoviePlayerTest, ATruncatedMovieIsNamedOnceInTheLog) {
  std::vector<uint8_t> whole = avi_builder::build_avi(numbered_video(30), nullptr);
  whole.resize(whole.size() / 2);
  dir_.write("cut.avi", whole);
  test::LogCapture log;
  AviPlayer player("cut.avi", app->display, 0);
  player.playing = 1;
  for (int frame = 0; frame < player.frame_count; ++frame) EXPECT_EQ(player.decode_frame(frame), 0u);
  player.playing = 0;
  EXPECT_EQ(log.count("cut.avi is damaged"), 1) << log.text();
}

// A constructor that throws runs no destructor: the frame surface made before the failure is
// released on the way out.
TEST_F(MoviePlayerTest, AMovieThatFailsAfterItsFrameSurfaceLeaksNothing) {
  dir_.write("still.avi", avi_builder::build_avi(test::flat_video(4, 16, 8, 0, 1), nullptr));
  // A movie whose header promises frames its file does not hold: the first frame fails.
  avi_builder::VideoTrack empty = test::flat_video(4);
  empty.length_override = 4;
  empty.frames.clear();
  dir_.write("empty.avi", avi_builder::build_avi(empty, nullptr));
  for (const char* name : {"still.avi", "empty.avi"}) {
    for (int i = 0; i < 3; ++i) {
      EXPECT_THROW(AviPlayer(name, app->display, 0), AviError) << name;
    }
  }
#if TALV_LEAK_CHECK
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the frame surface leaked";
#endif
}

TEST_F(MoviePlayerTest, AfterTheMovieThePaletteAppliesToTheEightBitDisplay) {
  dir_.write("m.avi", avi_builder::build_avi(numbered_video(6), nullptr));
  play_movie("m.avi");
  EXPECT_EQ(platform::display_bits_per_pixel(), 8);
  PaletteEntry entries[256];
  for (int i = 0; i < 256; ++i) entries[i] = {static_cast<uint8_t>(i), 10, 20, 0};
  app->display->set_palette_entries(0, 256, entries);
  EXPECT_EQ(platform::display_hardware_palette()[77].red, 77);
  app->display->back_buffer->fill(77);
  app->display->present();
  const auto& last = platform::display_last_frame();
  EXPECT_EQ(last.bits_per_pixel, 8);
  EXPECT_EQ(last.pixels[0], 77);
}

TEST_F(MoviePlayerTest, WithSoundTheTrackPlaysOnTheStreamingVoice) {
  with_sound();
  auto sound = test::counting_sound(1, 16, 22050, 1.0);
  dir_.write("m.avi", avi_builder::build_avi(numbered_video(15), &sound));
  platform::sound_clear_play_log();
  play_movie("m.avi");
  auto log = platform::sound_play_log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].slot, -1);
  EXPECT_EQ(shown_frames(15).back(), 12 % 7);
}

TEST_F(MoviePlayerTest, WithoutASoundBufferThePictureStillPlays) {
  with_sound();
  auto sound = test::counting_sound(1, 16, 22050, 1.0);
  dir_.write("m.avi", avi_builder::build_avi(numbered_video(15), &sound));
  // The device went away after the bank was made: the ring cannot be made.
  platform::sound_close();
  platform::sound_simulate_missing_device(true);
  {
    AviSoundPlayer player("m.avi", app->display, 0);
    EXPECT_EQ(player.sound_buffer, nullptr);
    EXPECT_EQ(player.sound_error, "InitSound fuer AVI-File fehlgeschlagen");
  }
  play_movie("m.avi");
  std::vector<int> shown = shown_frames(15);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), 12 % 7);
}

}  // namespace

namespace {

// The data set's movies play through this edition's player, frame by frame in the capture.
TEST_F(MoviePlayerTest, TheDataSetsMoviesPlay) {
  with_sound();
  const std::string data = kKoreanEdition ? TALV_DATA_DIR_KO : TALV_DATA_DIR_EN;
  for (const char* name : {"open.avi", kKoreanEdition ? "endding.avi" : "ending.avi"}) {
    platform::display_keep_frames(false);
    platform::display_keep_frames(true);
    // Movies are data names, found in the current folder like every other data file.
    std::filesystem::copy_file(data + "/" + name, dir_.path() / name,
                               std::filesystem::copy_options::overwrite_existing);
    std::string path = name;
    AviSoundPlayer probe(path.c_str(), app->display, 0);
    EXPECT_EQ(probe.frame_surface->width(), 320) << name;
    EXPECT_EQ(probe.frame_surface->height(), 480) << name;
    EXPECT_EQ(probe.frames_per_second, 15u) << name;
    EXPECT_NE(probe.sound_buffer, nullptr) << name;
    const int32_t frames = probe.frame_count;
    probe.destroy(false);
    play_movie(path.c_str());
    int lit = 0;
    for (const auto& f : platform::display_kept_frames()) {
      if (f.bits_per_pixel == 16 && pixel_at(f.pixels, 640, 320, 2) != 0) ++lit;
    }
    // The picture is held back by the second of sound ahead of it; after that every frame due
    // shows for about four scan-outs.
    const int shown_frames_due = frames - 2 - 15;
    EXPECT_GE(lit, shown_frames_due * 4 - 8) << name;
    EXPECT_LE(lit, shown_frames_due * 4 + 8) << name;
  }
}

}  // namespace
