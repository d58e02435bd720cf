/*
 * Runs the game's file calls against a temporary folder: names are matched without regard to case,
 * and handle 0 stands for a failed open. Reading, seeking and writing are checked through such
 * handles, along with the names and links that must be refused. The last test lets fail_data_file
 * end the program and reads its message back from the platform's log.
 */
#include "engine/file_layer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "edition.h"
#include "platform/platform.h"
#include "support/headless_platform.h"
#include "support/temp_dir.h"

namespace {

TEST(FileLayer, DataNamesMapOntoFoldersInAnyCase) {
  test::TempDir dir;
  dir.write("tdata/Face.SPR", {1, 2, 3});
  // A ".." is refused even where the path would lead back into the folder, and a drive letter
  // needs its backslash. A folder such as "tdata" does not open as a file.
  struct Case {
    const char* name;
    bool opens;
  } cases[] = {
      {"tdata\\face.spr", true},
      {"TDATA\\FACE.SPR", true},
      {"tdata/face.spr", true},
      {"tdata\\..\\tdata\\face.spr", false},
      {"\\tdata\\face.spr", false},
      {"c:\\tdata\\face.spr", true},  // the installer's drive root is the data folder
      {"c:tdata\\face.spr", false},
      {"c:\\..\\tdata\\face.spr", false},
      {"tdata\\nothing.spr", false},
      {"tdata", false},
      {"", false},
  };
  for (const Case& c : cases) {
    FileHandle f = file_open(c.name, "rb");
    EXPECT_EQ(f != 0, c.opens) << c.name;
    // Also runs for the names that failed to open, so closing handle 0 has to be harmless.
    file_close(f);
  }
}

TEST(FileLayer, ReadReportsBytesAndGetcReportsTheEnd) {
  test::TempDir dir;
  dir.write("a.bin", {0x01, 0x80, 0xFF});
  FileHandle f = file_open("A.BIN", "rb");
  ASSERT_NE(f, 0);
  unsigned char buffer[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  // Asking for 8 bytes of a 3-byte file is no error: the count tells how many arrived.
  EXPECT_EQ(file_read(buffer, 1, 8, f), 3u);
  EXPECT_EQ(buffer[2], 0xFF);
  EXPECT_EQ(buffer[3], 9) << "the rest of the buffer is left as it was";
  EXPECT_EQ(file_read(buffer, 1, 1, f), 0u);
  EXPECT_EQ(file_seek(f, 0, 0), 0);
  EXPECT_EQ(file_getc(f), 1);
  EXPECT_EQ(file_getc(f), -128) << "bytes of 0x80 and up come back negative";
  // This is the data byte 0xFF read as signed, not the end of the file; the next call, past the
  // third byte, gives FILE_END.
  EXPECT_EQ(file_getc(f), -1);
  EXPECT_EQ(file_getc(f), FILE_END);
  EXPECT_EQ(file_length(f), 3);
  file_close(f);
}

TEST(FileLayer, SeekFromTheEndFindsTheTrailingPalette) {
  test::TempDir dir;
  std::vector<unsigned char> bytes(1000, 0);
  bytes[1000 - 768] = 0x0C;
  dir.write("pic.pcx", bytes);
  FileHandle f = file_open("pic.pcx", "rb");
  // Origin 2 counts from the end, and the result is the new offset from the start, 232 here.
  EXPECT_EQ(file_seek(f, -768, 2), 1000 - 768);
  EXPECT_EQ(file_getc(f), 0x0C);
  file_close(f);
}

TEST(FileLayer, WriteCreatesOrEmptiesAndReadOnlyFilesStillOpenForReading) {
  test::TempDir dir;
  dir.write("Save.dat", {1, 2, 3, 4, 5});
  FileHandle f = file_open("save.dat", "wb");
  ASSERT_NE(f, 0);
  const unsigned char two[2] = {7, 8};
  // The result is 1 for success, not the number of bytes written; with handle 0, as below, it is
  // 0.
  EXPECT_EQ(file_write(two, 1, 2, f), 1);
  file_close(f);
  EXPECT_EQ(dir.read("Save.dat"), (std::vector<unsigned char>{7, 8})) << "the existing name is reused";
  ::chmod((dir.path() / "Save.dat").c_str(), 0444);
  // The file is now read-only, so opening with "rb" must not ask for write access.
  f = file_open("SAVE.DAT", "rb");
  EXPECT_NE(f, 0);
  file_close(f);
  EXPECT_EQ(file_write(two, 1, 2, 0), 0);
}

TEST(FileLayer, WriteNeverFollowsALinkPlantedAtTheName) {
  test::TempDir dir;
  dir.write("victim", {9, 9});
  std::filesystem::create_symlink(dir.path() / "victim", dir.path() / "save.dat");
  // Opening with "wb" empties its target, so the link has to be refused before that, or victim
  // would lose its bytes.
  EXPECT_EQ(file_open("save.dat", "wb"), 0);
  EXPECT_EQ(dir.read("victim"), (std::vector<unsigned char>{9, 9}));
}

using FileLayerExit = test::HeadlessTest;

TEST_F(FileLayerExit, ABadDataFileIsNamedInAMessageBoxAndEndsTheProgramWithCodeOne) {
  test::TempDir dir;
  // Starts from a copy of the current settings, so that only the log path changes.
  platform::Settings s = platform::settings();
  s.log_file = (dir.path() / "log.txt").string();
  platform::configure(s);
  // Stays -1 if no exit is thrown, which the check for 1 then reports.
  int code = -1;
  try {
    fail_data_file("face.spr", "frame 3 runs past the end");
  } catch (const platform::ProgramExit& e) {
    code = e.code;
  }
  test::reset_headless_platform();
  EXPECT_EQ(code, 1);
  std::ifstream in(dir.path() / "log.txt");
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find(std::string("message box \"") + kWindowTitle + "\""), std::string::npos) << log;
  // The name's quotes and the final full stop are added by fail_data_file; the reason passed in
  // has neither.
  EXPECT_NE(log.find("\"face.spr\" cannot be used: frame 3 runs past the end."), std::string::npos) << log;
}

}  // namespace
