/*
 * Tests the movie layer from the bytes of an AVI file up to pictures, sound and the timer that
 * paces them. Small movies are built in memory, written to a temporary folder and opened again
 * through MovieVideo and MovieAudio, whose output is compared with the known colours and bytes put
 * in. The timer is tested twice: headless, where calls come while virtual time is advanced, and
 * threaded, where killing a timer has to wait for a running call. The headless tests share one
 * virtual clock, so each first sets or resets it.
 */
#include "platform/movie.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "support/headless_platform.h"
#include "support/movie_files.h"
#include "support/temp_dir.h"

namespace {

using platform::AviHeaders;
using platform::MovieAudio;
using platform::MovieVideo;

// Without an audio track the movie is written with its video stream alone.
void write_movie(const test::TempDir& dir, const std::string& name, const avi_builder::VideoTrack& video,
                 const avi_builder::AudioTrack* audio = nullptr) {
  dir.write(name, avi_builder::build_avi(video, audio));
}

std::vector<uint8_t> read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Expects rows packed at width * 2 bytes, low byte first; a picture decoded with a wider pitch
// cannot be read with it.
uint16_t pixel(const std::vector<uint8_t>& rgb565, int width, int x, int y) {
  size_t at = (static_cast<size_t>(y) * width + x) * 2;
  return static_cast<uint16_t>(rgb565[at] | rgb565[at + 1] << 8);
}

// ---------------------------------------------------------------------------------------------
// Headers

TEST(AviHeaders, FieldsAreReadAsTheFileStatesThem) {
  auto video = test::flat_video(10, 16, 8, 30000, 1001);
  video.suggested_buffer_size = 4321;
  // Two channels of 16 bits make blocks of 4 bytes, and 22050 of them a second make 88200 bytes.
  // The stream header states this as rate 88200 over scale 4, which is again 22050.
  auto sound = test::counting_sound(2, 16, 22050, 0.5, 3);
  auto bytes = avi_builder::build_avi(video, &sound);
  AviHeaders headers;
  std::string error;
  ASSERT_TRUE(platform::read_avi_headers(bytes, &headers, &error)) << error;
  ASSERT_EQ(headers.streams.size(), 2u);
  const auto& v = headers.streams[0].info;
  EXPECT_EQ(v.type, platform::FOURCC_VIDS);
  EXPECT_EQ(v.handler, platform::make_fourcc('m', 'r', 'l', 'e'));
  EXPECT_EQ(v.scale, 1001u);
  EXPECT_EQ(v.rate, 30000u);
  EXPECT_EQ(v.length, 10u);
  EXPECT_EQ(v.suggested_buffer_size, 4321u);
  auto vf = platform::parse_video_format(headers.streams[0].format);
  ASSERT_TRUE(vf);
  EXPECT_EQ(vf->width, 16);
  EXPECT_EQ(vf->height, 8);
  EXPECT_EQ(vf->bit_count, 8);
  const auto& a = headers.streams[1].info;
  EXPECT_EQ(a.type, platform::FOURCC_AUDS);
  EXPECT_EQ(a.initial_frames, 3u);
  EXPECT_EQ(a.scale, 4u);
  EXPECT_EQ(a.rate, 88200u);
  auto af = platform::parse_audio_format(headers.streams[1].format);
  ASSERT_TRUE(af);
  EXPECT_EQ(af->channels, 2);
  EXPECT_EQ(af->samples_per_sec, 22050u);
  EXPECT_EQ(af->avg_bytes_per_sec, 88200u);
  EXPECT_EQ(af->block_align, 4);
  EXPECT_EQ(af->bits_per_sample, 16);
}

TEST(AviHeaders, EveryTruncationAndCorruptionFailsCleanly) {
  auto video = test::flat_video(2, 4, 4);
  auto sound = test::counting_sound(1, 8, 8000, 0.1);
  auto bytes = avi_builder::build_avi(video, &sound);
  AviHeaders headers;
  std::string error;
  ASSERT_TRUE(platform::read_avi_headers(bytes, &headers, &error));
  // The header list ends where the 'movi' list starts; any cut before that must fail.
  size_t header_end = 12 + 8 + (bytes[16] | bytes[17] << 8 | bytes[18] << 16);
  for (size_t n = 0; n < header_end; ++n) {
    // The span covers just the first n bytes, starting with none at all, so the reader has to
    // check each size against what is there.
    std::span<const uint8_t> cut(bytes.data(), n);
    EXPECT_FALSE(platform::read_avi_headers(cut, &headers, &error)) << n;
  }
  // Single bytes flipped anywhere in the headers: no crash, whatever the answer.
  for (size_t i = 0; i < header_end; ++i) {
    auto broken = bytes;
    // The result is not checked: a flipped byte in a field such as the handler can still leave
    // headers that parse.
    broken[i] ^= 0xFF;
    platform::read_avi_headers(broken, &headers, &error);
  }
  // A well-formed RIFF start whose form is WAVE, so the form type has to be checked as well as the
  // RIFF tag.
  const uint8_t not_avi[] = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
  EXPECT_FALSE(platform::read_avi_headers(not_avi, &headers, &error));
}

TEST(AviHeaders, FrameRateAndPeriod) {
  // Frames per second are cut down, the period is rounded: 30000/1001 is 29.97 and gives 29, its
  // period of 33.37 ms gives 33, and 15 a second gives 66.67 ms and so 67. A zero rate or scale
  // gives 0 for both, with no division by zero.
  struct Case {
    uint32_t rate, scale, fps, period;
  } cases[] = {
      {15, 1, 15, 67}, {30000, 1001, 29, 33}, {10, 1, 10, 100}, {25, 1, 25, 40}, {0, 1, 0, 0}, {15, 0, 0, 0},
  };
  for (const Case& c : cases) {
    platform::AviStreamInfo info;
    info.rate = c.rate;
    info.scale = c.scale;
    EXPECT_EQ(platform::avi_frames_per_second(info), c.fps) << c.rate << "/" << c.scale;
    EXPECT_EQ(platform::avi_frame_period_ms(info), c.period) << c.rate << "/" << c.scale;
  }
}

TEST(AviHeaders, ShortFormatsAreRefused) {
  // One byte less than the 40 of a BITMAPINFOHEADER and the 14 of a WAVEFORMAT.
  std::vector<uint8_t> short_video(39, 0), short_sound(13, 0);
  EXPECT_FALSE(platform::parse_video_format(short_video));
  EXPECT_FALSE(platform::parse_audio_format(short_sound));
}

// ---------------------------------------------------------------------------------------------
// Pictures

TEST(MovieVideo, FramesDecodeInOrderAndBackAgain) {
  for (uint32_t compression : {avi_builder::BI_RLE8, avi_builder::BI_RGB}) {
    test::TempDir dir;
    auto video = test::flat_video(20, 10, 6);
    video.compression = compression;
    write_movie(dir, "m.avi", video);
    std::string error;
    auto movie = MovieVideo::open("m.avi", &error);
    ASSERT_TRUE(movie) << error;
    EXPECT_EQ(movie->width(), 10);
    EXPECT_EQ(movie->height(), 6);
    EXPECT_EQ(movie->info().length, 20u);
    std::vector<uint8_t> out(10 * 6 * 2);
    // The order covers single steps, a skip from 2 to 7, the same frame twice, and jumps back from
    // 19 to 3 and on to 0. RLE8 frames may build on earlier ones, so going back cannot simply
    // decode the next data.
    for (int frame : {0, 1, 2, 7, 7, 19, 3, 0, 12}) {
      ASSERT_TRUE(movie->decode_rgb565(frame, out.data(), 20)) << frame;
      uint16_t expected = test::rgb565(test::flat_colour(frame % 8));
      // The flat pictures repeat their eight colours, so frame 19 has colour 3. Two opposite
      // corners are read to catch a picture that was filled in part.
      EXPECT_EQ(pixel(out, 10, 0, 0), expected) << "compression " << compression << " frame " << frame;
      EXPECT_EQ(pixel(out, 10, 9, 5), expected) << "compression " << compression << " frame " << frame;
    }
    // The 20 frames are numbered 0 to 19; the numbers on either side are refused.
    EXPECT_FALSE(movie->decode_rgb565(20, out.data(), 20));
    EXPECT_FALSE(movie->decode_rgb565(-1, out.data(), 20));
  }
}

TEST(MovieVideo, RowsComeOutTopFirstWithThePitchGiven) {
  for (uint32_t compression : {avi_builder::BI_RLE8, avi_builder::BI_RGB}) {
    test::TempDir dir;
    auto video = test::flat_video(1, 6, 4);
    video.compression = compression;
    // Different top and bottom rows reveal an upside-down picture, which a flat one would hide.
    std::fill(video.frames[0].begin(), video.frames[0].begin() + 6, 1);  // top row red
    std::fill(video.frames[0].end() - 6, video.frames[0].end(), 3);      // bottom row blue
    write_movie(dir, "m.avi", video);
    std::string error;
    auto movie = MovieVideo::open("m.avi", &error);
    ASSERT_TRUE(movie) << error;
    // A row has 12 bytes of pixels and the pitch is 24, so row 3 starts at byte 72 and byte 12 is
    // the first of the gap. The gap keeps its 0xAB if the decoder writes no more than the row.
    const int pitch = 6 * 2 * 2;  // every other row of a surface twice as tall
    std::vector<uint8_t> out(pitch * 4, 0xAB);
    ASSERT_TRUE(movie->decode_rgb565(0, out.data(), pitch));
    EXPECT_EQ(out[0] | out[1] << 8, test::rgb565(test::flat_colour(1)));
    EXPECT_EQ(out[3 * pitch] | out[3 * pitch + 1] << 8, test::rgb565(test::flat_colour(3)));
    EXPECT_EQ(out[12], 0xAB) << "bytes past a row stay untouched";
  }
}

TEST(MovieVideo, OutputSizeScalesThePicture) {
  test::TempDir dir;
  write_movie(dir, "m.avi", test::flat_video(3, 64, 32));
  std::string error;
  auto movie = MovieVideo::open("m.avi", &error);
  ASSERT_TRUE(movie) << error;
  movie->set_output_size(32, 16);
  EXPECT_EQ(movie->output_width(), 32);
  EXPECT_EQ(movie->output_height(), 16);
  // The buffer and the pitch of 64 bytes follow the output size, 32 pixels of two bytes, not the
  // 64 x 32 of the file.
  std::vector<uint8_t> out(32 * 16 * 2);
  ASSERT_TRUE(movie->decode_rgb565(2, out.data(), 64));
  // Scaling may round the green by a step.
  EXPECT_NEAR(pixel(out, 32, 31, 15), test::rgb565(test::flat_colour(2)), 1 << 5);
  // 1 << 5 is the lowest bit of green in RGB565. The tolerance also takes in small differences in
  // blue, but not a step of red, which weighs 1 << 11.
  EXPECT_NEAR(pixel(out, 32, 0, 0), test::rgb565(test::flat_colour(2)), 1 << 5);
}

TEST(MovieVideo, FilesThatAreNoMovieDoNotOpen) {
  test::TempDir dir;
  dir.write("junk.avi", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' ', 1, 2, 3});
  auto no_video = avi_builder::build_avi(test::flat_video(2), nullptr);
  // The first 200 bytes of a good movie: it begins correctly and then breaks off.
  dir.write("half.avi", std::vector<unsigned char>(no_video.begin(), no_video.begin() + 200));
  std::string error;
  for (const char* name : {"missing.avi", "junk.avi", "half.avi", ""}) {
    // Cleared for each name, so an old message cannot pass for the one this failure has to give.
    error.clear();
    EXPECT_FALSE(MovieVideo::open(name, &error)) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
  // A movie without sound has no audio stream to open.
  dir.write("silent.avi", no_video);
  EXPECT_FALSE(MovieAudio::open("silent.avi", &error));
  EXPECT_TRUE(MovieVideo::open("SILENT.AVI", &error)) << "data names match in any case";
}

// A movie made by the ffmpeg tool with a codec of the era: every frame we decode matches what
// the tool itself decodes, whether reached in order or by starting again.
TEST(MovieVideo, DecodesWhatTheFfmpegToolWrites) {
  test::TempDir dir;
  // Both movies are made and dumped by running ffmpeg in the current folder, so the tool must be
  // on the path; a failed command ends the test.
  for (const char* codec : {"cinepak", "msvideo1"}) {
    std::string name = std::string(codec) + ".avi";
    std::string make = "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=64x48:rate=10 -frames:v 12 -c:v " +
                       std::string(codec) + " " + name;
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    std::string dump =
        "ffmpeg -loglevel error -y -i " + name + " -f rawvideo -pix_fmt rgb565le " + name + ".raw";
    ASSERT_EQ(std::system(dump.c_str()), 0) << dump;
    auto reference = read_all(dir.path() / (name + ".raw"));
    const size_t frame_bytes = 64 * 48 * 2;
    // Twelve frames of 64 * 48 * 2 = 6144 bytes. Frame n of the dump therefore starts at n * 6144,
    // which the comparison below uses.
    ASSERT_EQ(reference.size(), 12 * frame_bytes);

    std::string error;
    auto movie = MovieVideo::open(name, &error);
    ASSERT_TRUE(movie) << error;
    EXPECT_EQ(movie->info().length, 12u);
    EXPECT_EQ(movie->info().rate / movie->info().scale, 10u);
    std::vector<uint8_t> out(frame_bytes);
    // After the straight run to 11 the list goes back to 4 and then on to 9, which needs a fresh
    // start and a skip. Frame 9 comes last, so out still holds it for the check at the end.
    for (int frame : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 4, 9}) {
      ASSERT_TRUE(movie->decode_rgb565(frame, out.data(), 64 * 2)) << codec << " " << frame;
      int far_off = 0;
      for (size_t i = 0; i < frame_bytes; i += 2) {
        uint16_t ours = static_cast<uint16_t>(out[i] | out[i + 1] << 8);
        size_t at = frame * frame_bytes + i;
        uint16_t theirs = static_cast<uint16_t>(reference[at] | reference[at + 1] << 8);
        // Compares the three channels apart and allows one step in red and blue and two in green,
        // which has 6 bits and so finer steps. This leaves room for differences in rounding
        // between two conversions from the codec's colours.
        if (std::abs((ours >> 11) - (theirs >> 11)) > 1 ||
            std::abs(((ours >> 5) & 63) - ((theirs >> 5) & 63)) > 2 ||
            std::abs((ours & 31) - (theirs & 31)) > 1) {
          // Pixels are counted, so a wrong frame gives a single failure with a number and not one
          // for each pixel.
          ++far_off;
        }
      }
      EXPECT_EQ(far_off, 0) << codec << " frame " << frame;
    }
    // The test picture moves: frames differ from each other.
    std::vector<uint8_t> first(frame_bytes);
    ASSERT_TRUE(movie->decode_rgb565(0, first.data(), 64 * 2));
    // Guards the comparison itself: if the pictures stood still, a decoder stuck on one frame
    // would pass.
    EXPECT_NE(first, out);
  }
}

// ---------------------------------------------------------------------------------------------
// Sound

TEST(MovieAudio, ReadsTheBytesAtAnyOffsetAndSilencePastTheEnd) {
  struct Case {
    uint16_t channels, bits;
  } cases[] = {{1, 8}, {2, 8}, {1, 16}, {2, 16}};
  for (const Case& c : cases) {
    test::TempDir dir;
    auto video = test::flat_video(10);
    auto sound = test::counting_sound(c.channels, c.bits, 8000, 0.5);
    write_movie(dir, "m.avi", video, &sound);
    std::string error;
    auto audio = MovieAudio::open("m.avi", &error);
    ASSERT_TRUE(audio) << error;
    const auto& out_format = audio->output_format();
    EXPECT_EQ(out_format.channels, c.channels);
    EXPECT_EQ(out_format.bits_per_sample, c.bits);
    // The bytes of one sample for all channels, from 1 for 8-bit mono to 4 for 16-bit stereo.
    const uint16_t block = static_cast<uint16_t>(c.channels * c.bits / 8);
    EXPECT_EQ(out_format.block_align, block);
    const uint64_t total = sound.pcm.size();
    // The first two reads follow on from each other, the others jump ahead and back. The one at
    // total - 40 asks for 100 bytes, gets 40 real ones and 60 of silence; the one at total + 8 is
    // silence throughout.
    struct Read {
      uint64_t offset;
      size_t size;
    } reads[] = {{0, 100}, {100, 532}, {1000, 400}, {200, 100}, {total - 40, 100}, {total + 8, 16}, {0, 8}};
    for (const Read& r : reads) {
      // Filled with 0x55 to reveal bytes the reader leaves alone: it has to write the silence, not
      // just report a shorter count.
      std::vector<uint8_t> got(r.size, 0x55);
      size_t real = audio->read(r.offset, got.data(), r.size);
      // A read is expected to begin at the start of the block that holds its offset, so that
      // channels and sample halves stay in step; 102 would become 100 with blocks of 4.
      uint64_t start = r.offset - r.offset % block;
      // The test for start >= total comes first because the numbers are unsigned, and total -
      // start would wrap round to a huge value.
      size_t expected_real =
          start >= total ? 0 : static_cast<size_t>(std::min<uint64_t>(r.size, total - start));
      EXPECT_EQ(real, expected_real) << c.channels << "x" << c.bits << " at " << r.offset;
      for (size_t i = 0; i < r.size; ++i) {
        // Byte n of the sound is counting_byte(n), so a read from the wrong place shows up.
        // Silence depends on the depth: the middle value for unsigned 8-bit samples, zero for
        // 16-bit ones.
        uint8_t expected = i < expected_real ? test::counting_byte(start + i) : platform::pcm_silence(c.bits);
        if (got[i] != expected) {
          ADD_FAILURE() << c.channels << "x" << c.bits << " at " << r.offset << "+" << i;
          // One failure per read is enough; the bytes after a wrong one are usually wrong too.
          break;
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The timer

struct TickLog {
  std::vector<std::pair<uint32_t, uint32_t>> calls;  // (timer, virtual time)
  uint32_t kill_at_call = 0;                         // kill the timer from its own call n
  uint32_t restart_period = 0;                       // and start a new one of this period
  // The id of the timer started from inside the call, kept so that the test can tell its calls
  // apart and kill it.
  uint32_t restarted = 0;
};

// The user value carries the address of a TickLog, so the log has to live until its timers are
// killed. The tests kill them before the log goes out of scope.
void log_tick(uint32_t id, uint32_t, uintptr_t user, uintptr_t, uintptr_t) {
  auto* log = reinterpret_cast<TickLog*>(user);
  log->calls.emplace_back(id, platform::movie_timer_clock_ms());
  // The call was entered just above, so the size is at least 1 and the default of 0 does not
  // match. A larger number matches once, which keeps the restarted timer from being killed in
  // turn.
  if (log->calls.size() == log->kill_at_call) {
    platform::movie_timer_kill(id);
    if (log->restart_period) {
      log->restarted = platform::movie_timer_start(log->restart_period, 5, log_tick, user);
    }
  }
}

TEST(MovieTimerHeadless, CallsComeAtAbsoluteDeadlinesAsVirtualTimePasses) {
  ASSERT_TRUE(platform::headless());
  // Sets the time the deadlines count from: a 67 ms timer started at 1000 is due at 1067, then
  // each 67 ms after that.
  platform::advance_movie_timers(1000);
  TickLog log;
  uint32_t id = platform::movie_timer_start(67, 5, log_tick, reinterpret_cast<uintptr_t>(&log));
  ASSERT_NE(id, 0u);
  platform::advance_movie_timers(1066);
  EXPECT_TRUE(log.calls.empty());
  platform::advance_movie_timers(1067);
  ASSERT_EQ(log.calls.size(), 1u);
  // A late advance runs every call that came due, none lost, the deadlines unchanged.
  platform::advance_movie_timers(1300);
  ASSERT_EQ(log.calls.size(), 4u);  // 1067, 1134, 1201, 1268
  platform::advance_movie_timers(1334);
  EXPECT_EQ(log.calls.size(), 4u);
  // The fifth deadline is 1000 + 5 * 67 = 1335. Had the late advance to 1300 moved the deadlines,
  // the next call would come at 1367.
  platform::advance_movie_timers(1335);
  EXPECT_EQ(log.calls.size(), 5u);
  platform::movie_timer_kill(id);
  platform::advance_movie_timers(5000);
  EXPECT_EQ(log.calls.size(), 5u);
  platform::movie_timer_kill(id);  // twice is harmless
  // A period of 0 is refused with id 0, the value that stands for no timer. The null user value
  // does no harm, as the procedure is not called.
  EXPECT_EQ(platform::movie_timer_start(0, 5, log_tick, 0), 0u);
}

TEST(MovieTimerHeadless, AProcedureMayKillItsTimerAndStartAnother) {
  // Puts the clock at 0, where an earlier test may have left it at 5000, so the deadlines are
  // round numbers.
  platform::advance_movie_timers(0);
  TickLog log;
  log.kill_at_call = 2;
  log.restart_period = 10;
  uint32_t id = platform::movie_timer_start(100, 5, log_tick, reinterpret_cast<uintptr_t>(&log));
  // One advance has to run the calls of both timers, including those of the one started on the
  // way: 2 of the first and 5 of the second make 7.
  platform::advance_movie_timers(250);
  // 100, 200 (kills itself and starts a 10 ms timer as of its own due time), 210 .. 250.
  ASSERT_EQ(log.calls.size(), 7u);
  EXPECT_EQ(log.calls[1].second, 200u);
  EXPECT_EQ(log.calls[2].second, 210u);
  EXPECT_EQ(log.calls[0].first, id);
  EXPECT_EQ(log.calls[1].first, id);
  for (size_t i = 2; i < log.calls.size(); ++i) EXPECT_EQ(log.calls[i].first, log.restarted);
  platform::movie_timer_kill(log.restarted);
}

TEST(MovieTimerHeadless, TheVirtualClockDrivesTheTimers) {
  // Brings the clock to 0, so the first call is due at 67 exactly.
  test::reset_headless_platform();
  TickLog log;
  uint32_t id = platform::movie_timer_start(67, 5, log_tick, reinterpret_cast<uintptr_t>(&log));
  platform::sleep_ms(66);
  EXPECT_TRUE(log.calls.empty());
  platform::sleep_ms(1);
  ASSERT_EQ(log.calls.size(), 1u);
  EXPECT_EQ(log.calls[0].second, 67u);
  // 66 + 1 + 134 = 201 = 3 * 67, so the second and third calls fall within this one sleep, the
  // third on its last millisecond.
  platform::sleep_ms(134);
  EXPECT_EQ(log.calls.size(), 3u);
  platform::movie_timer_kill(id);
  test::reset_headless_platform();
}

TEST(MovieDisplay, ThePrimaryIsShownWithoutAFlip) {
  test::reset_headless_platform();
  ASSERT_NE(platform::create_window("movie", platform::default_window_proc), 0u);
  ASSERT_EQ(platform::display_set_mode(640, 480, 16), platform::DisplayResult::ok);
  ASSERT_EQ(platform::display_create_flip_chain(2), platform::DisplayResult::ok);
  // Draws straight into the surface on show; the back buffer is left out of it.
  platform::display_primary()->fill(0xF800);
  uint32_t before = platform::ticks_ms();
  ASSERT_EQ(platform::display_show_primary(), platform::DisplayResult::ok);
  const auto& frame = platform::display_last_frame();
  EXPECT_EQ(frame.bits_per_pixel, 16);
  ASSERT_EQ(frame.pixels.size(), 640u * 480 * 2);
  EXPECT_EQ(frame.pixels[0] | frame.pixels[1] << 8, 0xF800);
  EXPECT_EQ(platform::display_present_count(), 0u) << "no flip";
  EXPECT_GT(platform::ticks_ms(), before) << "it waits for the next tick";
  // Without a flip chain there is no primary to show, and the call reports that by failing.
  platform::display_release_flip_chain();
  EXPECT_EQ(platform::display_show_primary(), platform::DisplayResult::failed);
  test::reset_headless_platform();
}

// The threaded timer (the SDL backend's): no test of durations, only of order and waiting.
class MovieTimerThreaded : public ::testing::Test {
 protected:
  // The SDL backend runs the timer on a thread of its own. The former settings are saved and put
  // back in TearDown, because the other tests need the headless backend.
  void SetUp() override {
    saved_ = platform::settings();
    platform::Settings s = saved_;
    s.backend = platform::Backend::sdl;
    platform::configure(s);
  }
  void TearDown() override { platform::configure(saved_); }
  platform::Settings saved_;
};

// Written by the timer's thread while the test's thread reads, hence atomics. inside holds during
// a call, and finished_last holds once the latest call has run to its end.
struct SlowTick {
  std::atomic<int> calls{0};
  std::atomic<bool> inside{false};
  std::atomic<bool> finished_last{false};
  std::atomic<bool> kill_self{false};
};

void slow_tick(uint32_t id, uint32_t, uintptr_t user, uintptr_t, uintptr_t) {
  auto* s = reinterpret_cast<SlowTick*>(user);
  // finished_last falls before inside rises, and rises after inside falls. A reader that finds it
  // true knows that the latest call got to its end.
  s->finished_last = false;
  s->inside = true;
  s->calls++;
  if (s->kill_self) platform::movie_timer_kill(id);  // must not wait for itself
  // Much longer than the 1 ms period, which gives the test time to issue its kill while the call
  // is still running.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  s->inside = false;
  s->finished_last = true;
}

void wait_for(const std::function<bool()>& done) {
  // Gives up after 20000 waits of at least a millisecond and does not report it, so the caller has
  // to check the outcome itself.
  for (int i = 0; i < 20000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST_F(MovieTimerThreaded, KillWaitsForARunningCall) {
  SlowTick s;
  uint32_t id = platform::movie_timer_start(1, 1, slow_tick, reinterpret_cast<uintptr_t>(&s));
  ASSERT_NE(id, 0u);
  // Waits for the second call or a later one, so the timer is known to repeat and the kill lands
  // in the middle of a call.
  wait_for([&] { return s.calls >= 2 && s.inside; });
  ASSERT_TRUE(s.inside);
  platform::movie_timer_kill(id);
  // The call was still inside when the kill was issued. Finding it finished right after shows that
  // the kill waited, so the data given to the timer may then be released.
  EXPECT_FALSE(s.inside);
  EXPECT_TRUE(s.finished_last);
  int calls = s.calls;
  // Many times the 1 ms period, so a timer that was still alive would have called again.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(s.calls, calls) << "no call after the kill";
}

TEST_F(MovieTimerThreaded, AKillFromTheProcedureReturnsAndALaterKillWaits) {
  SlowTick s;
  // Set before the timer starts, because the very first call has to see it.
  s.kill_self = true;
  uint32_t id = platform::movie_timer_start(1, 1, slow_tick, reinterpret_cast<uintptr_t>(&s));
  ASSERT_NE(id, 0u);
  wait_for([&] { return s.inside.load(); });
  // The procedure has already killed this timer but is still in its 20 ms sleep. The second kill
  // must wait for that call all the same, since s goes away when the test returns.
  platform::movie_timer_kill(id);
  EXPECT_TRUE(s.finished_last);
  EXPECT_EQ(s.calls, 1);
}

}  // namespace
