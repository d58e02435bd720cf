// The option keys' rules: the brightness steps within its limits, the sound and music switches,
// and the options file written after every key.
#include "devices/option_keys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/options.h"
#include "devices/application.h"
#include "devices/cd_player.h"
#include "engine/options_file.h"
#include "engine/palette.h"
#include "platform/cd_audio.h"
#include "platform/display.h"
#include "support/data_set.h"
#include "support/headless_platform.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Gives a test seven music tracks copied from the data set into its own folder, a CD player and
// freshly reset options. The options are globals that outlive a test, so they are reset on the way
// out as well.
class OptionKeys : public test::GameDisplayTest {
 protected:
  void SetUp() override {
    test::GameDisplayTest::SetUp();
    fs::create_directories(dir_.path() / "music");
    for (int t = 1; t <= 7; ++t) {
      const std::string track = "music/track0" + std::to_string(t) + ".wav";
      fs::copy_file(fs::path(test::data_set_dir()) / track, dir_.path() / track);
    }
    app->create_cd_player();
    // Cleared after the player is made, so that the log holds only what the test itself causes.
    platform::cd_clear_log();
    reset_options_state();
  }
  void TearDown() override {
    reset_options_state();
    test::GameDisplayTest::TearDown();
  }
  // The options file as the option globals would write it now.
  std::vector<uint8_t> file() const {
    const std::vector<unsigned char> bytes = dir_.read(OPTIONS_FILE);
    return {bytes.begin(), bytes.end()};
  }
  test::TempDir dir_;
};

TEST_F(OptionKeys, TheBrightnessKeysStepByFiveWithinTheLimitsAndWriteTheFile) {
  struct Case {
    int from;
    bool up;
    int to;
  };
  const Case cases[] = {{0, true, 5},   {45, true, 50},    {50, true, 50},
                        {0, false, -5}, {-45, false, -50}, {-50, false, -50}};
  const uint8_t kept = base_palette[9][0];
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + (c.up ? " up" : " down"));
    // With the old file gone, the one read below can only come from this key press, even when the
    // brightness does not move.
    fs::remove(dir_.path() / OPTIONS_FILE);
    brightness = static_cast<int16_t>(c.from);
    // A base of 100 keeps the expected red between 50 and 150, so clamping to a byte cannot hide a
    // wrong step: 45 up gives 50 and a red of 150.
    base_palette[9][0] = 100;
    const uint64_t changes = platform::display_palette_change_count();
    c.up ? press_brightness_up_key() : press_brightness_down_key();
    EXPECT_EQ(brightness, c.to);
    EXPECT_EQ(platform::display_palette_change_count(), changes + 1) << "applied at the limit too";
    EXPECT_EQ(platform::display_hardware_palette()[9].red, 100 + c.to);
    EXPECT_EQ(file(), encode_options()) << "written at the limit too";
  }
  base_palette[9][0] = kept;
}

TEST_F(OptionKeys, TheSoundKeySwitchesTheEffectsAndWritesTheFile) {
  press_sound_effects_key();
  EXPECT_EQ(effects_off, 1);
  // Only byte 1 differs between the two presses: it carries effects_off.
  EXPECT_EQ(file(), (std::vector<uint8_t>{0, 1, 0, 0, 1, 0}));
  press_sound_effects_key();
  EXPECT_EQ(effects_off, 0);
  EXPECT_EQ(file(), (std::vector<uint8_t>{0, 0, 0, 0, 1, 0}));
}

TEST_F(OptionKeys, TheMusicKeyStopsTheCdAndStartsTheScreensPair) {
  play_cd_track_pair(4, 5);
  // Drops the start of the pair 4 and 5, which leaves one stop and one play to be logged by the
  // two presses.
  platform::cd_clear_log();
  press_music_key(6, 7);
  EXPECT_EQ(music_off, 1);
  EXPECT_EQ(file(), (std::vector<uint8_t>{1, 0, 0, 0, 1, 0}));
  // Switching on starts the pair passed in, 6 and 7, not the pair that was stopped.
  press_music_key(6, 7);
  EXPECT_EQ(music_off, 0);
  EXPECT_EQ(file(), (std::vector<uint8_t>{0, 0, 0, 0, 1, 0}));
  const std::vector<platform::CdLogEntry> log = platform::cd_log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].event, platform::CdEvent::stop);
  EXPECT_EQ(log[1].event, platform::CdEvent::play);
  EXPECT_EQ(log[1].track, 6);
  EXPECT_EQ(cd_track_pair[0], 6);
  EXPECT_EQ(cd_track_pair[1], 7);
}

}  // namespace
