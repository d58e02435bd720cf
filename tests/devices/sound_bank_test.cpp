/*
 * Checks how sounds get from pack files and loose WAVE files into the numbered slots of the sound
 * bank, how they are played and how slots are freed again. The fixture writes two small packs,
 * creates an application with a bank and clears the play log; the tests then load through the
 * game's functions and compare the bank's slots, its loaded count and the device's buffers, which
 * have to agree after failures too. Since each generated sound has its own length and tone, the
 * samples in a slot show which pack entry was read.
 */
#include "devices/sound_bank.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/options.h"
#include "devices/application.h"
#include "edition.h"
#include "platform/clock.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/wave_bytes.h"

namespace {

// Sound i of the hand-made packs: 100 + 10 i one-byte samples of a tone of its own.
std::vector<unsigned char> samples_of(int i) {
  return test::tone_samples(100 + 10 * static_cast<uint32_t>(i), i);
}
std::vector<unsigned char> pack_of(int count) {
  std::vector<std::vector<unsigned char>> entries;
  for (int i = 0; i < count; ++i) entries.push_back(test::wave_bytes(samples_of(i)));
  return test::sound_pack(entries);
}

// The bank, the application pointer and the sound switches are globals, so start() and finish()
// must come in pairs. A test that wants other conditions calls finish() and then start() again,
// and TearDown finishes whichever bank is there last.
class SoundBankTest : public ::testing::Test {
 protected:
  void SetUp() override { start(true); }
  void TearDown() override { finish(); }

  void start(bool device) {
    // The device is closed before its absence is simulated, so that creating the bank has to open
    // it anew and meets the chosen condition.
    platform::sound_close();
    platform::sound_simulate_missing_device(!device);
    sound_available = 0;
    effects_off = 0;
    dir.write("talvsndt.snf", pack_of(13));
    dir.write("talvsnd.snf", pack_of(8));
    application = new Application;
    app = application;
    app->create_sound_bank();
    platform::sound_clear_play_log();
  }
  void finish() {
    // The sounds go first, while the bank and its device still exist; the bank is deleted through
    // the application, so it has to go before the application does.
    release_sounds_from(0);
    delete app->sound_bank;
    delete app;
    app = nullptr;
    platform::sound_simulate_missing_device(false);
  }
  SoundBank& bank() { return *app->sound_bank; }
  std::vector<int> loaded_slots() {
    std::vector<int> out;
    for (int s = 0; s < SOUND_BANK_SLOTS; ++s) {
      if (bank().loaded[s]) out.push_back(s);
    }
    return out;
  }
  std::vector<int> played_slots() {
    std::vector<int> out;
    for (const auto& p : platform::sound_play_log()) out.push_back(p.slot);
    return out;
  }

  test::TempDir dir;
  Application* application = nullptr;
};

TEST_F(SoundBankTest, TheBankStartsEmptyWithTheDevice) {
  EXPECT_EQ(sound_available, 1);
  EXPECT_EQ(bank().loaded_count, 0);
  EXPECT_EQ(bank().is_available(), 1);
  EXPECT_TRUE(loaded_slots().empty());
}

// In a pack the next entry follows a WAVE: a data chunk that claims more than its own RIFF
// would read that entry's bytes as samples, so it is no complete WAVE.
TEST_F(SoundBankTest, AWavesDataChunkIsBoundedByItsOwnRiff) {
  std::vector<unsigned char> first = test::wave_bytes(samples_of(0));
  const std::vector<unsigned char> second = test::wave_bytes(samples_of(1));
  // The data chunk's size is the last u32 before the samples: claim the next entry as well.
  const size_t size_at = first.size() - samples_of(0).size() - 4;
  // The claim is sound 0's 100 samples plus the whole of the next entry. That many bytes do exist
  // in the pack, so a check against the end of the file alone would accept it.
  const uint32_t claimed = static_cast<uint32_t>(samples_of(0).size() + second.size());
  for (int k = 0; k < 4; ++k) first[size_at + k] = static_cast<unsigned char>(claimed >> (8 * k));
  dir.write("talvsndt.snf", test::sound_pack({first, second}));
  test::LogCapture log;
  EXPECT_EQ(load_ui_sound(3, 0), 0);
  EXPECT_EQ(bank().loaded[3], 0);
  EXPECT_EQ(load_ui_sound(4, 1), 1) << "the next entry reads as itself";
  // A second failure on the same entry, so that the count below shows the log line is not
  // repeated.
  EXPECT_EQ(load_ui_sound(5, 0), 0);
  EXPECT_EQ(log.count("talvsndt.snf is damaged"), 1) << log.text();
}

// A pack cut short reads on (the sounds it lacks stay silent) and is named in the log once.
TEST_F(SoundBankTest, ATruncatedPackIsNamedOnceInTheLog) {
  const std::vector<unsigned char> pack = pack_of(8);
  ASSERT_GT(pack.size(), 20u);
  // Sound 7 is the last entry and has 170 samples, so losing 20 bytes cuts into its samples and
  // leaves the offset table and the other sounds whole.
  const std::vector<unsigned char> cut(pack.begin(),
                                       pack.begin() + static_cast<std::ptrdiff_t>(pack.size() - 20));
  dir.write("talvsnd.snf", cut);
  test::LogCapture log;
  EXPECT_EQ(load_effect_sound(3, 7), 0) << "the last sound is cut off";
  EXPECT_EQ(load_effect_sound(3, 0), 1);
  EXPECT_EQ(load_effect_sound(4, 7), 0);
  EXPECT_EQ(load_effect_sound(4, 5000), 0) << "past the offset table";
  EXPECT_EQ(log.count("talvsnd.snf is damaged"), 1) << log.text();
}

TEST_F(SoundBankTest, TheKeptBankNeverOutlivesItsBank) {
  EXPECT_EQ(program_sound_bank, app->sound_bank);
  // The pointer is cleared by hand after the delete because finish() deletes app->sound_bank as
  // well; the new bank made below is the one it will find.
  delete app->sound_bank;
  app->sound_bank = nullptr;
  EXPECT_EQ(program_sound_bank, nullptr) << "a destroyed bank is let go of";
  app->create_sound_bank();
  EXPECT_EQ(program_sound_bank, app->sound_bank);
}

TEST_F(SoundBankTest, UiSoundIdIsFoundThroughTheOffsetTable) {
  // Sound 2's offset is the u32 at byte 10; point it at sound 5 and sound 2 reads sound 5.
  auto pack = pack_of(13);
  // Offsets are four bytes each after two leading bytes: sound 5's are bytes 22 to 25, copied over
  // sound 2's at 10 to 13. A loader that counted entries instead of using the table would return
  // sound 2's 120 samples, not sound 5's 150.
  std::copy(pack.begin() + 2 + 4 * 5, pack.begin() + 2 + 4 * 6, pack.begin() + 10);
  dir.write("talvsndt.snf", pack);
  ASSERT_EQ(load_ui_sound(2, 2), 1);
  ASSERT_NE(bank().waves[2], nullptr);
  EXPECT_EQ(bank().waves[2]->data, samples_of(5));
  EXPECT_EQ(bank().waves[2]->format.samples_per_second, 11025u);
  EXPECT_EQ(bank().device.buffer_sizes[2], samples_of(5).size());
  ASSERT_EQ(load_ui_sound(3, 12), 1);
  EXPECT_EQ(bank().waves[3]->data, samples_of(12));
  EXPECT_EQ(bank().loaded_count, 2);
}

TEST_F(SoundBankTest, EffectSoundsComeFromTheBattlePack) {
  ASSERT_EQ(load_effect_sound(3, 7), 1);
  EXPECT_EQ(bank().waves[3]->data, samples_of(7));
  ASSERT_EQ(load_effect_sound(3, 1), 1) << "the slot is freed first";
  EXPECT_EQ(bank().waves[3]->data, samples_of(1));
  EXPECT_EQ(bank().loaded_count, 1);
}

TEST_F(SoundBankTest, BrokenPacksAndIdsLoadNothingAndCountNothing) {
  auto good = pack_of(4);
  auto cut_entry = good;
  cut_entry.erase(cut_entry.end() - 5, cut_entry.end());  // the last WAVE loses samples
  auto bad_offset = good;
  // Sound 1's offset occupies bytes 6 to 9, low byte first, so byte 9 is its highest and the
  // offset becomes at least 0x7F000000.
  bad_offset[2 + 4 * 1 + 3] = 0x7F;  // sound 1 lies far past the end
  auto not_wave = good;
  // Four offsets end at byte 18, where sound 0's RIFF header begins; its form type follows 8 bytes
  // later, at byte 26.
  not_wave[2 + 4 * 4 + 8] = 'X';  // sound 0's form type is no longer "WAVE"
  struct Case {
    const char* what;
    std::vector<unsigned char> pack;
    int id;
  } cases[] = {
      {"id past the offset table and the file", good, 400},
      {"negative id", good, -1},
      {"entry cut short", cut_entry, 3},
      {"offset past the end", bad_offset, 1},
      {"not a WAVE", not_wave, 0},
      {"empty pack", {}, 0},
      {"pack of two bytes", {1, 0}, 0},
  };
  for (const Case& c : cases) {
    dir.write("talvsnd.snf", c.pack);
    EXPECT_EQ(load_effect_sound(4, c.id), 0) << c.what;
    // A failed load must leave the slot, the count and the device as they were:
    // release_sounds_from works from the count, so a stray increment would change which slots it
    // frees.
    EXPECT_EQ(bank().loaded_count, 0) << c.what;
    EXPECT_EQ(bank().loaded[4], 0) << c.what;
    EXPECT_EQ(bank().device.buffers[4], nullptr) << c.what;
  }
  std::filesystem::remove(dir.path() / "talvsnd.snf");
  EXPECT_EQ(load_effect_sound(4, 0), 0) << "no pack";
}

TEST_F(SoundBankTest, EveryCutOfAWaveFileIsRefusedSafely) {
  auto full = test::wave_bytes(samples_of(3));
  // Runs through every length from an empty file to one byte short, so each header field and the
  // samples are cut at every possible place.
  for (size_t cut = 0; cut < full.size(); ++cut) {
    dir.write("cut.wav", std::vector<unsigned char>(full.begin(), full.begin() + static_cast<long>(cut)));
    EXPECT_EQ(bank().load_wave_file("cut.wav", 1), 0) << cut;
  }
  EXPECT_EQ(bank().loaded_count, 0);
  dir.write("cut.wav", full);
  // The whole file loads, which shows the refusals came from the cuts. The name is found although
  // its case differs from the file's.
  EXPECT_EQ(bank().load_wave_file("CUT.WAV", 1), 1);
  EXPECT_EQ(bank().waves[1]->data, samples_of(3));
}

TEST_F(SoundBankTest, WaveFilesWithA16ByteFormatChunkAndUnplayableOnes) {
  test::WaveShape short_fmt;
  // A 16-byte format chunk ends before the extra size field, which must then read as 0.
  short_fmt.fmt_size = 16;
  short_fmt.extra_chunk = true;
  dir.write("edata/ewave00.wav", test::wave_bytes(samples_of(1), short_fmt));
  // The game's names use backslashes, while the file was written under a path with a slash; both
  // must lead to the same file.
  EXPECT_EQ(bank().load_wave_file("edata\\ewave00.wav", 1), 1);
  EXPECT_EQ(bank().waves[1]->format.extra_size, 0);
  test::WaveShape adpcm;
  adpcm.format_tag = 2;
  dir.write("edata/ewave01.wav", test::wave_bytes(samples_of(1), adpcm));
  // The file is well formed, so the load gets as far as the buffer and fails there; the slot must
  // not stay marked, and the count stays at the one sound loaded before.
  EXPECT_EQ(bank().load_wave_file("edata\\ewave01.wav", 2), 0) << "no buffer for that format";
  EXPECT_EQ(bank().loaded[2], 0);
  EXPECT_EQ(bank().loaded_count, 1);
}

TEST_F(SoundBankTest, ReplayRestartsAndEffectsOffSilencesNewPlays) {
  ASSERT_EQ(load_ui_sound(1, 0), 1);
  ASSERT_EQ(load_ui_sound(2, 1), 1);
  play_sound_effect(2, PLAY_LOOPING);
  play_sound_effect(1, 0);
  platform::sleep_ms(5);
  play_sound_effect(1, 0);
  auto log = platform::sound_play_log();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_TRUE(log[0].looping);
  EXPECT_EQ(log[2].slot, 1);
  EXPECT_EQ(log[2].time_ms, log[1].time_ms + 5) << "the replay starts again";
  // The switch is looked at when a sound is asked for; it does not stop what is already playing.
  effects_off = 1;
  play_sound_effect(1, 0);
  play_sound_effect(2, PLAY_LOOPING);
  EXPECT_EQ(platform::sound_play_log().size(), 3u) << "nothing new plays, looping or not";
  EXPECT_TRUE(platform::sound_buffer_playing(bank().device.buffers[2])) << "the looping sound goes on";
}

TEST_F(SoundBankTest, AFreeSlotPlaysNothing) {
  play_sound_effect(9, 0);
  // Asks the device directly with an empty slot and with numbers on both sides of the bank's
  // range; each must return 0 without touching a buffer.
  EXPECT_EQ(bank().device.play(9, 0), 0);
  EXPECT_EQ(bank().device.play(-1, 0), 0);
  EXPECT_EQ(bank().device.play(5000, 0), 0);
  EXPECT_TRUE(platform::sound_play_log().empty());
}

// The function frees a run of slots as long as the loaded count at the call, whether or not those
// slots are filled. With 1, 2 and 5 loaded the count is 3, so the run is 1 to 3 and slot 5 stays.
TEST_F(SoundBankTest, ReleaseFromFreesAsManySlotsAsAreLoaded) {
  struct Case {
    std::vector<int> loaded;
    std::vector<int> left;
  } cases[] = {
      {{1, 2, 3}, {}}, {{1, 2, 5}, {5}},     {{2, 3}, {3}},  // frees 1 and 2
      {{}, {}},        {{98, 99}, {98, 99}},                 // frees 1 and 2 only
  };
  for (const Case& c : cases) {
    for (int slot : c.loaded) ASSERT_EQ(load_ui_sound(slot, slot % 13), 1);
    release_sounds_from(1);
    EXPECT_EQ(loaded_slots(), c.left);
    EXPECT_EQ(bank().loaded_count, c.left.size());
    release_sounds_from(0);
    // The release above can miss high slots for the same reason: with 98 and 99 loaded it covers
    // only 0 and 1. Freeing each slot lets the next case start from an empty bank.
    for (int s = 0; s < SOUND_BANK_SLOTS; ++s) bank().free_slot(s);
  }
}

TEST_F(SoundBankTest, ReleaseNearTheLastSlotStaysInTheBank) {
  // Ten loaded sounds make a run of ten slots; 95 to 99 are freed and 90 to 94 remain.
  for (int slot = 90; slot < 100; ++slot) ASSERT_EQ(load_ui_sound(slot, 0), 1);
  release_sounds_from(95);  // 95 .. 104: only 95 .. 99 exist
  EXPECT_EQ(bank().loaded_count, 5);
}

TEST_F(SoundBankTest, LoadingALoadedSlotFreesItFirst) {
  ASSERT_EQ(load_ui_sound(1, 0), 1);
  // A looping sound does not end by itself, so silence afterwards can only come from the reload.
  play_sound_effect(1, PLAY_LOOPING);
  ASSERT_EQ(load_ui_sound(1, 4), 1);
  EXPECT_EQ(bank().loaded_count, 1);
  EXPECT_EQ(bank().waves[1]->data, samples_of(4));
  EXPECT_FALSE(platform::sound_buffer_playing(bank().device.buffers[1])) << "the old sound stopped";
  dir.write("prologue.wav", test::wave_bytes(samples_of(9)));
  ASSERT_EQ(bank().load_wave_file("prologue.wav", 1), 1);
  EXPECT_EQ(bank().loaded_count, 1);
}

TEST_F(SoundBankTest, WithoutADeviceTheGameRunsSilent) {
  // Replaces the bank that SetUp made with a device.
  finish();
  start(false);
  EXPECT_EQ(sound_available, 0);
  EXPECT_EQ(static_cast<GameSoundBank&>(bank()).is_available(), 0);
  int loaded = load_ui_sound(1, 0);
  play_sound_effect(1, 0);
  EXPECT_TRUE(platform::sound_play_log().empty());
  EXPECT_EQ(bank().device.buffers[1], nullptr);
  if constexpr (kKoreanEdition) {
    // The Korean edition still reads the data and marks the slot.
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(bank().loaded_count, 1);
    EXPECT_EQ(bank().waves[1]->data, samples_of(0));
    // One sound is loaded, so the run is slot 1 alone.
    release_sounds_from(1);
    EXPECT_EQ(bank().loaded_count, 0);
  } else {
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(bank().loaded_count, 0);
    EXPECT_EQ(bank().free_slot(1), 0);
  }
}

TEST_F(SoundBankTest, TheBuiltDataSetHoldsEverySoundTheGameLoads) {
  const char* data = kKoreanEdition ? TALV_DATA_DIR_KO : TALV_DATA_DIR_EN;
  // Sound files are looked up in the current folder, so the test moves into the data set to load
  // the real ones.
  std::filesystem::current_path(data);
  // One slot is enough for all the ids, since each load frees the sound before it.
  for (int id = 0; id < 13; ++id) EXPECT_EQ(load_ui_sound(1, id), 1) << "ui " << id;
  for (int id = 0; id < 78; ++id) EXPECT_EQ(load_effect_sound(3, id), 1) << "effect " << id;
  const char* waves[] = {"edata\\ewave00.wav", "edata\\ewave01.wav", "edata\\ewave02.wav",
                         "edata\\ewave03.wav", "edata\\ewave04.wav", "prologue.wav"};
  for (const char* name : waves) EXPECT_EQ(bank().load_wave_file(name, 2), 1) << name;
  // Every WAVE of the set carries the 18-byte format chunk the game reads.
  auto file = platform::RiffFile::open("prologue.wav");
  ASSERT_NE(file, nullptr);
  platform::RiffChunk riff, fmt;
  ASSERT_TRUE(file->descend(&riff, nullptr, platform::four_cc("RIFF"), platform::four_cc("WAVE")));
  ASSERT_TRUE(file->descend(&fmt, &riff, platform::four_cc("fmt ")));
  EXPECT_EQ(fmt.size, 18u);
  std::filesystem::current_path(dir.path());
}

}  // namespace
