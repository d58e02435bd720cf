/*
 * Checks that files are written whole or not at all, and that a byte buffer lays out its values
 * exactly. The file tests plant files or links in a temporary folder, call the platform functions
 * with bare names and read the result back through the folder, so both sides must resolve a name
 * to the same place.
 */
#include "platform/replace_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/byte_writer.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> bytes_of(std::initializer_list<uint8_t> list) { return list; }

TEST(ReplaceFile, ReplacesWholeAndLeavesNoTemporaryBehind) {
  test::TempDir dir;
  dir.write("talvorn.opt", {9, 9, 9});
  // The name differs from the file's only in case and must still reach it: a second file would
  // raise the entry count below to 2.
  ASSERT_TRUE(platform::replace_file("TALVORN.OPT", bytes_of({1, 2, 3, 4, 5, 6})));
  EXPECT_EQ(dir.read("talvorn.opt"), (std::vector<unsigned char>{1, 2, 3, 4, 5, 6}));
  int entries = 0;
  for (auto& e : fs::directory_iterator(dir.path())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

TEST(ReplaceFile, NeverWritesThroughALinkPlantedBesideTheTarget) {
  test::TempDir dir;
  dir.write("victim", {7, 7});
  // Every name a temporary file could take is a link to the victim: none may be followed.
  for (int i = 0; i < 100; ++i) {
    // This pattern has to match the names replace_file tries. If its naming or its number of tries
    // changes, a free name is left, the call succeeds and the test fails.
    std::string name = "talvorn.opt.tmp" + std::to_string(::getpid()) + "." + std::to_string(i);
    fs::create_symlink(dir.path() / "victim", dir.path() / name);
  }
  std::string error;
  EXPECT_FALSE(platform::replace_file("talvorn.opt", bytes_of({1}), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(dir.read("victim"), (std::vector<unsigned char>{7, 7}));
  EXPECT_FALSE(fs::exists(dir.path() / "talvorn.opt"));
}

TEST(ReplaceFile, AFailedWriteKeepsTheOldFile) {
  test::TempDir dir;
  dir.write("talvorn1.sav", {4, 4});
  std::string error;
  // A folder that is not there fails before anything is written.
  EXPECT_FALSE(platform::replace_file("no_such_folder/talvorn1.sav", bytes_of({1}), &error));
  EXPECT_FALSE(error.empty());
  if (::geteuid() != 0) {
    // A read-only folder (root writes into it anyway, so only other users can check this).
    ::chmod(dir.path().c_str(), 0555);
    EXPECT_FALSE(platform::replace_file("talvorn1.sav", bytes_of({1, 2}), &error));
    ::chmod(dir.path().c_str(), 0755);
  }
  EXPECT_EQ(dir.read("talvorn1.sav"), (std::vector<unsigned char>{4, 4}));
}

TEST(ReplaceFile, RefusedNamesWriteNothing) {
  test::TempDir dir;
  for (const char* name : {"../escape", "/tmp/abs", "C:\\x", ""}) {
    EXPECT_FALSE(platform::replace_file(name, bytes_of({1}))) << name;
    EXPECT_FALSE(platform::create_new_file(name, bytes_of({1}))) << name;
  }
}

TEST(CreateNewFile, RefusesAnExistingNameOrLink) {
  test::TempDir dir;
  dir.write("victim", {7});
  fs::create_symlink(dir.path() / "victim", dir.path() / "shot0000.pcx");
  EXPECT_FALSE(platform::create_new_file("shot0000.pcx", bytes_of({1, 2})));
  EXPECT_EQ(dir.read("victim"), (std::vector<unsigned char>{7}));
  ASSERT_TRUE(platform::create_new_file("shot0001.pcx", bytes_of({1, 2})));
  EXPECT_EQ(dir.read("shot0001.pcx"), (std::vector<unsigned char>{1, 2}));
}

TEST(ByteWriter, PutsLittleEndianAndPatchesInsideOnly) {
  platform::ByteWriter w;
  w.put_u8(0x01);
  w.put_u16(0x0302);
  w.put_u32(0x07060504);
  w.put_i16(-2);
  w.put_fixed_text("abcdef", 4);
  w.put_fixed_text("x", 3);
  w.pad_to(18);
  EXPECT_TRUE(w.patch_u16(1, 0xBBAA));
  // Four bytes from 15 would end at 19, past the 18 written, so the patch is refused and changes
  // nothing; two bytes at 16 just fit.
  EXPECT_FALSE(w.patch_u32(15, 1));
  const uint8_t two[2] = {'y', 'z'};
  EXPECT_TRUE(w.patch_bytes(16, two));
  EXPECT_FALSE(w.patch_bytes(17, two));
  // The -2 is stored as FE FF, "abcdef" is cut to four letters with no terminator, and "x" is
  // filled with zeros to three bytes. That makes 16 bytes, and pad_to adds the two that "yz" then
  // overwrites.
  EXPECT_EQ(w.bytes(), (std::vector<uint8_t>{0x01, 0xAA, 0xBB, 0x04, 0x05, 0x06, 0x07, 0xFE, 0xFF, 'a', 'b',
                                             'c', 'd', 'x', 0, 0, 'y', 'z'}));
}

}  // namespace
