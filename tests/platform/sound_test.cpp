/*
 * Checks sound buffers and the stream ring without a real audio device. Each test opens the sound
 * with an empty play log, makes buffers or a stream, plays them and moves the time on with
 * sleep_ms. The expected states and positions follow from the byte rate of the format and the time
 * passed, so they are compared exactly. The play log shows what was started, when and from which
 * slot. Bad formats, bad ranges, null handles and a missing device must be refused without a
 * crash.
 */
#include "platform/sound.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace {

// Derives the dependent fields so that they agree: 2 channels of 16 bits give blocks of 4 bytes,
// and at 22050 a second that is 88200 bytes a second. Tests that need a bad format change a field
// afterwards.
platform::WaveFormat format_of(uint16_t channels, uint32_t rate, uint16_t bits) {
  platform::WaveFormat f;
  f.format_tag = platform::WAVE_FORMAT_PCM;
  f.channels = channels;
  f.samples_per_second = rate;
  f.block_align = static_cast<uint16_t>(channels * bits / 8);
  f.average_bytes_per_second = rate * f.block_align;
  f.bits_per_sample = bits;
  return f;
}

class HeadlessSound : public ::testing::Test {
 protected:
  // The missing-device switch outlives a single test, so it is turned off before opening. Clearing
  // the log lets tests count their own plays from zero.
  void SetUp() override {
    platform::sound_simulate_missing_device(false);
    ASSERT_TRUE(platform::sound_open());
    platform::sound_clear_play_log();
  }
  void TearDown() override { platform::sound_close(); }
};

TEST_F(HeadlessSound, PlaysAreLoggedWithTimeSlotAndLooping) {
  auto* a = platform::sound_create_buffer(3, format_of(1, 11025, 8), 11025);
  auto* b = platform::sound_create_buffer(7, format_of(2, 22050, 16), 4000);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // The log's times are compared exactly with this one, which works only if the clock moves
  // through sleep_ms and not by itself.
  uint32_t start = platform::ticks_ms();
  EXPECT_TRUE(platform::sound_play_buffer(a, false));
  platform::sleep_ms(100);
  EXPECT_TRUE(platform::sound_play_buffer(b, true));
  auto log = platform::sound_play_log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].slot, 3);
  EXPECT_FALSE(log[0].looping);
  EXPECT_EQ(log[0].time_ms, start);
  EXPECT_EQ(log[1].slot, 7);
  EXPECT_TRUE(log[1].looping);
  EXPECT_EQ(log[1].time_ms, start + 100);
  platform::sound_release_buffer(a);
  platform::sound_release_buffer(b);
}

TEST_F(HeadlessSound, OncePlaysForItsLengthLoopingUntilStopped) {
  auto* once = platform::sound_create_buffer(1, format_of(1, 10000, 8), 10000);  // one second
  // 1000 bytes at 10000 a second last 100 ms, so only looping can keep this buffer playing at the
  // later checks.
  auto* loop = platform::sound_create_buffer(2, format_of(1, 10000, 8), 1000);
  platform::sound_play_buffer(once, false);
  platform::sound_play_buffer(loop, true);
  platform::sleep_ms(600);
  EXPECT_TRUE(platform::sound_buffer_playing(once));
  // The first play would end at 1000 ms. Restarted at 600 ms it lasts until 1600 ms: still playing
  // at 1200 ms, over at 1700 ms.
  platform::sound_play_buffer(once, false);  // restarts from the beginning
  platform::sleep_ms(600);
  EXPECT_TRUE(platform::sound_buffer_playing(once)) << "a replay starts again from the beginning";
  platform::sleep_ms(500);
  EXPECT_FALSE(platform::sound_buffer_playing(once));
  EXPECT_TRUE(platform::sound_buffer_playing(loop));
  platform::sound_stop_buffer(loop);
  EXPECT_FALSE(platform::sound_buffer_playing(loop));
  platform::sound_release_buffer(once);
  platform::sound_release_buffer(loop);
  // Releasing null must do nothing; the format test below relies on that for its refused buffers.
  platform::sound_release_buffer(nullptr);
}

TEST_F(HeadlessSound, UnplayableFormatsMakeNoBuffer) {
  // Each of these two formats is valid but for one field: the format tag here, and below a block
  // of 3 bytes where 2 channels of 16 bits need 4.
  platform::WaveFormat adpcm = format_of(1, 11025, 8);
  adpcm.format_tag = 2;
  platform::WaveFormat odd_block = format_of(2, 11025, 16);
  odd_block.block_align = 3;
  struct Case {
    platform::WaveFormat format;
    uint32_t bytes;
    bool made;
  } cases[] = {
      {format_of(1, 11025, 8), 1, true},
      {format_of(2, 44100, 16), 4, true},
      {format_of(2, 44100, 16), 3, false},  // less than one block
      {format_of(1, 11025, 8), 0, false},
      {format_of(3, 11025, 8), 100, false},
      {format_of(1, 11025, 12), 100, false},
      {format_of(1, 500, 8), 100, false},
      {format_of(1, 400000, 8), 100, false},
      {adpcm, 100, false},
      {odd_block, 100, false},
  };
  for (const Case& c : cases) {
    auto* buffer = platform::sound_create_buffer(1, c.format, c.bytes);
    EXPECT_EQ(buffer != nullptr, c.made)
        << c.format.channels << " " << c.format.bits_per_sample << " " << c.bytes;
    platform::sound_release_buffer(buffer);
  }
}

TEST_F(HeadlessSound, LockedSamplesAreTheBuffersBytes) {
  // A block is 4 bytes here, so 403 bytes hold 100 whole blocks and the 3 bytes left over are
  // dropped.
  auto* buffer = platform::sound_create_buffer(4, format_of(2, 22050, 16), 403);
  ASSERT_NE(buffer, nullptr);
  auto bytes = platform::sound_lock_buffer(buffer);
  EXPECT_EQ(bytes.size(), 400u) << "whole sample blocks";
  bytes[0] = 7;
  EXPECT_TRUE(platform::sound_unlock_buffer(buffer));
  // A second lock shows the byte written under the first one, so the lock gives access to the
  // buffer's own memory.
  EXPECT_EQ(platform::sound_lock_buffer(buffer)[0], 7);
  platform::sound_unlock_buffer(buffer);
  EXPECT_TRUE(platform::sound_lock_buffer(nullptr).empty());
  platform::sound_release_buffer(buffer);
}

TEST_F(HeadlessSound, WithoutADeviceNothingIsMadeOrPlayed) {
  // SetUp has already opened the sound, so it must be closed before an open without a device can
  // be tried.
  platform::sound_close();
  platform::sound_simulate_missing_device(true);
  EXPECT_FALSE(platform::sound_open());
  EXPECT_EQ(platform::sound_create_buffer(1, format_of(1, 11025, 8), 100), nullptr);
  EXPECT_EQ(platform::sound_create_stream(format_of(1, 11025, 8), 100), nullptr);
  EXPECT_FALSE(platform::sound_play_buffer(nullptr, false));
  EXPECT_FALSE(platform::sound_play_stream(nullptr));
  EXPECT_TRUE(platform::sound_play_log().empty());
  platform::sound_simulate_missing_device(false);
}

TEST_F(HeadlessSound, StreamRingIsLockedInRangeAndPlaysRound) {
  // One second of ring at 1000 bytes a second.
  auto* stream = platform::sound_create_stream(format_of(1, 1000, 8), 1000);
  ASSERT_NE(stream, nullptr);
  // A range may end exactly at the ring's end, 900 + 100 = 1000, but a lock never wraps to the
  // start: 950 + 100 is refused. An empty part stands for a refusal.
  struct Case {
    uint32_t offset, bytes;
    bool locks;
  } cases[] = {{0, 100, true}, {900, 100, true}, {950, 100, false},
               {999, 1, true}, {1001, 0, false}, {0, 1001, false}};
  for (const Case& c : cases) {
    auto part = platform::sound_lock_stream(stream, c.offset, c.bytes);
    bool locked = !part.empty();
    EXPECT_EQ(locked, c.locks) << c.offset << " " << c.bytes;
    if (locked) {
      EXPECT_EQ(part.size(), c.bytes);
      platform::sound_unlock_stream(stream);
    }
  }
  EXPECT_EQ(platform::sound_stream_position(stream), 0u);
  EXPECT_TRUE(platform::sound_play_stream(stream));
  platform::sleep_ms(250);
  // 250 ms at 1000 bytes a second is byte 250.
  EXPECT_EQ(platform::sound_stream_position(stream), 250u);
  platform::sleep_ms(1000);
  // 1250 bytes have played by now, and 1250 modulo the ring's 1000 is 250 again.
  EXPECT_EQ(platform::sound_stream_position(stream), 250u) << "round the ring once a second";
  platform::sound_stop_stream(stream);
  platform::sleep_ms(100);
  EXPECT_EQ(platform::sound_stream_position(stream), 250u) << "a stopped stream stays where it was";
  // The position can be set while the stream is stopped.
  platform::sound_set_stream_position(stream, 0);
  EXPECT_EQ(platform::sound_stream_position(stream), 0u);
  auto log = platform::sound_play_log();
  ASSERT_EQ(log.size(), 1u);
  // Streams belong to no slot, so their plays are logged with slot -1.
  EXPECT_EQ(log[0].slot, -1);
  platform::sound_release_stream(stream);
}

}  // namespace
