// The options file: its six bytes, a short file, and a write that replaces the file whole.
#include "engine/options_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "data/options.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Puts the option globals back to their values at program start, whatever a test did.
struct OptionsGuard {
  // Resetting at both ends means a test neither inherits options from an earlier one nor leaves
  // its own behind, even when an ASSERT returns early.
  OptionsGuard() { reset_options_state(); }
  ~OptionsGuard() { reset_options_state(); }
  static void set(uint8_t music, uint8_t effects, int16_t light, int16_t walk) {
    music_off = music;
    effects_off = effects;
    brightness = light;
    unit_walk_animation = walk;
  }
};

std::vector<std::string> files_in(const test::TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  // The directory iterator gives no fixed order, so the names are sorted to be comparable.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(OptionsFile, IsWrittenAsItsSixBytes) {
  // The file holds one byte for music, one for effects, then brightness and walk animation as
  // 16-bit values, low byte first. Brightness -15 is 0xFFF1 and so is stored as 0xF1, 0xFF.
  struct Case {
    uint8_t music, effects;
    int16_t light, walk;
    Bytes file;
  };
  const Case cases[] = {
      {0, 0, 0, 1, {0x00, 0x00, 0x00, 0x00, 0x01, 0x00}},  // the defaults, as New Game writes them
      {1, 0, -15, 0, {0x01, 0x00, 0xF1, 0xFF, 0x00, 0x00}},
      {0, 1, 50, 1, {0x00, 0x01, 0x32, 0x00, 0x01, 0x00}},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    OptionsGuard guard;
    OptionsGuard::set(c.music, c.effects, c.light, c.walk);
    ASSERT_EQ(write_options(), 1);
    EXPECT_EQ(dir.read("talvorn.opt"), c.file);
    EXPECT_EQ(files_in(dir), std::vector<std::string>{"talvorn.opt"}) << "no temporary file is left";

    // No case uses 9, so an option that read_options failed to set would show.
    OptionsGuard::set(9, 9, 9, 9);
    ASSERT_EQ(read_options(), 1);
    EXPECT_EQ(music_off, c.music);
    EXPECT_EQ(effects_off, c.effects);
    EXPECT_EQ(brightness, c.light);
    EXPECT_EQ(unit_walk_animation, c.walk);
  }
}

TEST(OptionsFile, AMissingOrShortFileLeavesTheOptionsWhole) {
  // The longest of these lacks just the last byte and carries values other than the defaults. None
  // of them may be applied: all six bytes are needed before an option changes.
  const Bytes short_files[] = {{}, {0x01}, {0x01, 0x01, 0x05, 0x00, 0x00}};
  for (const Bytes& file : short_files) {
    test::TempDir dir;
    OptionsGuard guard;
    dir.write("talvorn.opt", file);
    EXPECT_EQ(read_options(), 0) << file.size();
    EXPECT_EQ(music_off, 0);
    EXPECT_EQ(effects_off, 0);
    EXPECT_EQ(brightness, 0);
    EXPECT_EQ(unit_walk_animation, 1);
  }
  test::TempDir dir;
  OptionsGuard guard;
  EXPECT_EQ(read_options(), 0);
  EXPECT_EQ(unit_walk_animation, 1);
}

// Plants a link to "victim" at each of the first `count` names write_options' temporary file
// may take.
void plant_links_at_temporary_names(const test::TempDir& dir, int count) {
  for (int i = 0; i < count; ++i) {
    // The name is built from the process id and a counter starting at 0. It has to match what
    // write_options builds, or the links stand in nobody's way and the tests below prove nothing.
    const std::string name = "talvorn.opt.tmp" + std::to_string(::getpid()) + "." + std::to_string(i);
    std::filesystem::create_symlink(dir.path() / "victim", dir.path() / name);
  }
}

TEST(OptionsFile, ALinkAtTheTemporaryNameIsNeverWrittenThrough) {
  test::TempDir dir;
  OptionsGuard guard;
  const Bytes victim = {7, 7, 7};
  dir.write("victim", victim);
  // With the first name taken, the write must move on to another and still succeed, leaving the
  // link's target as it was.
  plant_links_at_temporary_names(dir, 1);
  OptionsGuard::set(1, 0, 5, 1);
  ASSERT_EQ(write_options(), 1);
  EXPECT_EQ(dir.read("talvorn.opt"), (Bytes{0x01, 0x00, 0x05, 0x00, 0x01, 0x00}));
  EXPECT_EQ(dir.read("victim"), victim);
}

TEST(OptionsFile, AFailedWriteKeepsTheOldFile) {
  test::TempDir dir;
  OptionsGuard guard;
  const Bytes old_file = {0x01, 0x01, 0x0A, 0x00, 0x00, 0x00};
  const Bytes victim = {7, 7, 7};
  dir.write("talvorn.opt", old_file);
  dir.write("victim", victim);
  // No temporary file can be created where every name it may take is taken.
  plant_links_at_temporary_names(dir, 100);
  // These options would be stored as 00 00 CE FF 01 00, unlike the old file in its first five
  // bytes, so even a partial overwrite would be noticed.
  OptionsGuard::set(0, 0, -50, 1);
  EXPECT_EQ(write_options(), 0);
  EXPECT_EQ(dir.read("talvorn.opt"), old_file);
  EXPECT_EQ(dir.read("victim"), victim);
}

TEST(OptionsFile, AFileLongerThanSixBytesIsReadFromItsStart) {
  test::TempDir dir;
  OptionsGuard guard;
  dir.write("talvorn.opt", {0x01, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x77, 0x77});
  ASSERT_EQ(read_options(), 1);
  EXPECT_EQ(music_off, 1);
  EXPECT_EQ(brightness, 10);
  EXPECT_EQ(unit_walk_animation, 0);
}

}  // namespace
