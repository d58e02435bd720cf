/*
 * Builds maps in memory with databuild's MapLayout, packs them, writes them to a temporary folder
 * and compares what the loaders leave in the engine's globals with the layout. The surface, masks,
 * cell arrays and map sizes outlive a single load, so the order of loads within a test matters:
 * several tests load one map and then check what a second load replaces or keeps. Expectations
 * branch on kKoreanEdition where the editions differ in whether a load makes a new surface.
 * Damaged, oversized and missing maps are checked through the MapLoadResult, the message, the log
 * or the program's exit.
 */
#include "engine/map_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/data_root.h"
#include "databuild/sample_map.h"
#include "edition.h"
#include "engine/lzss.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "support/headless_platform.h"
#include "support/temp_dir.h"

namespace {

using databuild::MapLayout;

// The picture, masks and cells as loaded, against a layout.
void expect_loaded_as(const MapLayout& layout, const uint8_t* picture) {
  EXPECT_EQ(map_cols, layout.cols);
  EXPECT_EQ(map_rows, layout.rows);
  EXPECT_EQ(map_width, 2400);
  EXPECT_EQ(map_height, 1800);
  // Differences are counted over the whole grid and reported once, so a shifted cell array gives
  // one failure instead of one per cell. The blocked flags are compared as they stand after the
  // load: a cell whose anchor lies off the picture must be marked blocked in the layout first, or
  // it will not match what read_map_file leaves.
  int wrong_cells = 0;
  for (int y = 0; y < MAP_CELLS; ++y)
    for (int x = 0; x < MAP_CELLS; ++x) {
      const CellAttributes& got = cell_attributes[cell_index(x, y)];
      const CellAttributes& want = layout.cell(x, y);
      const CellPosition& at = cell_positions[cell_index(x, y)];
      if (got.blocked != want.blocked || got.exit_code != want.exit_code ||
          got.mask_layer != want.mask_layer || at.x != layout.anchor(x, y).x || at.y != layout.anchor(x, y).y)
        ++wrong_cells;
    }
  EXPECT_EQ(wrong_cells, 0);
  // memcmp on a null pointer would crash the whole test program, hence ASSERT. It returns from
  // this helper, not from the test that called it.
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(std::memcmp(picture, layout.picture().data(), MAP_PICTURE_BYTES), 0) << "picture";
  ASSERT_NE(occlusion_masks[0], nullptr);
  ASSERT_NE(occlusion_masks[1], nullptr);
  EXPECT_EQ(std::memcmp(occlusion_masks[0], layout.mask(0).data(), MAP_MASK_BYTES), 0) << "mask 0";
  EXPECT_EQ(std::memcmp(occlusion_masks[1], layout.mask(1).data(), MAP_MASK_BYTES), 0) << "mask 1";
}

class MapFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // With an empty root the loader looks for map\name from the working directory, which is where
    // write_map puts its files. A root left behind by an earlier test would send it elsewhere.
    std::memset(data_root, 0, sizeof data_root);
    // Outside the Korean edition read_map_file fills the surface made here instead of making its
    // own, so this has to come before the first load.
    create_map_surface_and_masks();
  }
  // Takes decoded bytes, not a layout, so that a test can cut or patch the serialized map before
  // it is packed and can use plain offsets such as MAP_HEADER_BYTES.
  void write_map(const std::string& name, const std::vector<uint8_t>& decoded) {
    dir_.write("map/" + name, databuild::lzss_encode(decoded));
  }
  // Looked up at each call because a load may replace map_surface; a pixel pointer from before a
  // Korean load would not show the new picture.
  static uint8_t* surface_pixels() { return map_surface->bytes().data(); }
  test::TempDir dir_;
};

// A quick layout: the lattice with a picture of one colour and a few marks.
MapLayout plain_layout(uint8_t colour) {
  // Each mark catches a different mistake: the pixel one step off the background shows a shifted
  // picture, the rectangle in mask 1 alone shows swapped masks, and the exit gives one cell a code
  // of its own. The cast wraps the marked pixel to 0 for colour 255.
  MapLayout layout;
  layout.fill_picture(colour);
  layout.pixel(5, 7) = static_cast<uint8_t>(colour + 1);
  layout.mask_rect(1, 100, 100, 9, 3);
  layout.set_exit(75, 75, EXIT_TOWN);
  return layout;
}

TEST_F(MapFiles, TheBuiltSampleMapLoadsAsItWasLaidOut) {
  const char* data = kKoreanEdition ? TALV_DATA_DIR_KO : TALV_DATA_DIR_EN;
  std::filesystem::current_path(data);
  platform::Surface* before = map_surface;
  ASSERT_EQ(read_map_file("SAMPLE.MAP"), MapLoadResult::loaded);
  if constexpr (kKoreanEdition)
    EXPECT_NE(map_surface, before) << "a new surface at every load";
  else
    EXPECT_EQ(map_surface, before) << "the surface made at start-up";
  // The expected layout is made again in memory, so the comparison does not depend on the loader
  // being tested.
  MapLayout layout = databuild::make_sample_map();
  expect_loaded_as(layout, surface_pixels());
  std::filesystem::current_path(dir_.path());
}

TEST_F(MapFiles, TheSpelledOutDecodeWritesThePictureIntoTheSurface) {
  MapLayout layout = plain_layout(33);
  write_map("plain.map", layout.serialize());
  FileHandle file = file_open("map\\plain.map", "rb");
  ASSERT_NE(file, 0);
  // The blocks are filled in the order they are added, so this list spells out the file format:
  // columns, rows, attributes, positions, width, height, picture, mask 0, mask 1. Swapping two
  // entries would still decode, but into the wrong places.
  lzss_reset();
  lzss_add_block(&map_cols, 2);
  lzss_add_block(&map_rows, 2);
  lzss_add_block(cell_attributes, sizeof cell_attributes);
  lzss_add_block(cell_positions, sizeof cell_positions);
  lzss_add_block(&map_width, 2);
  lzss_add_block(&map_height, 2);
  // The null block holds the picture's place: in LZSS_MODE_SURFACE its bytes land in the map
  // surface, which the check at the end reads back.
  lzss_add_block(nullptr, MAP_PICTURE_BYTES);
  lzss_add_block(occlusion_masks[0], MAP_MASK_BYTES);
  lzss_add_block(occlusion_masks[1], MAP_MASK_BYTES);
  EXPECT_EQ(lzss_decode_blocks(file, LZSS_MODE_SURFACE), MAP_FILE_BYTES);
  file_close(file);
  expect_loaded_as(layout, surface_pixels());
}

TEST_F(MapFiles, CellsWhoseAnchorLiesOffThePictureAreBlocked) {
  MapLayout layout = plain_layout(1);
  // An anchor is on the picture while x + 48 is below the width and y + 48 below the height, with
  // neither negative. So 2351 + 48 = 2399 passes and 2352 + 48 = 2400 is blocked; downwards 1751
  // passes and 1752 does not. The extremes of int16_t are there because 32767 + 48 no longer fits
  // in 16 bits and must not wrap to a negative value that looks small enough.
  struct Case {
    int16_t x, y;
    int16_t blocked;
  } cases[] = {{2352, 100, 1}, {2351, 100, 0}, {100, 1752, 1}, {100, 1751, 0}, {-1, 100, 1},
               {100, -1, 1},   {0, 0, 0},      {-32768, 0, 1}, {32767, 0, 1}};
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    layout.anchor(i, 0) = {cases[i].x, cases[i].y};
    // Cleared so that a blocked flag found after the load can come from the blocking pass alone.
    // The cells lie in row 0, where the index in cell_attributes equals the column.
    layout.set_blocked(i, 0, false);
  }
  write_map("edge.map", layout.serialize());
  ASSERT_EQ(read_map_file("edge.map"), MapLoadResult::loaded);
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
    EXPECT_EQ(cell_attributes[i].blocked, cases[i].blocked) << cases[i].x << "," << cases[i].y;
}

TEST_F(MapFiles, AFileThatEndsEarlyLeavesTheRestOfThePicture) {
  MapLayout first = plain_layout(10);
  write_map("first.map", first.serialize());
  ASSERT_EQ(read_map_file("first.map"), MapLoadResult::loaded);

  MapLayout second = plain_layout(20);
  std::vector<uint8_t> bytes = second.serialize();
  const size_t rows = 1000;
  // The cut falls exactly between picture rows: rows 0 to 999 are in the file, row 1000 and both
  // masks are not. Such a file still counts as loaded.
  bytes.resize(MAP_HEADER_BYTES + rows * MAP_PICTURE_WIDTH);
  write_map("short.map", bytes);
  ASSERT_EQ(read_map_file("short.map"), MapLoadResult::loaded);
  const uint8_t* pixels = surface_pixels();
  EXPECT_EQ(pixels[(rows - 1) * MAP_PICTURE_WIDTH + 3], 20);
  if constexpr (kKoreanEdition) {
    EXPECT_EQ(pixels[rows * MAP_PICTURE_WIDTH + 3], 0) << "the new surface is blank below the cut";
    EXPECT_EQ(occlusion_masks[1][100 * MAP_MASK_PITCH + 12], 0);
  } else {
    EXPECT_EQ(pixels[rows * MAP_PICTURE_WIDTH + 3], 10) << "the previous map's pixels below the cut";
    // Mask rows hold eight pixels to a byte, the leftmost in the high bit. The rectangle starts at
    // pixel 100, which is byte 12 (pixels 96 to 103), so the low four bits are set: 0x0F.
    EXPECT_EQ(occlusion_masks[1][100 * MAP_MASK_PITCH + 12], 0x0F) << "the previous map's mask";
  }
}

TEST_F(MapFiles, MapsLargerThanThePresetAreRejectedBeforeAnythingChanges) {
  MapLayout first = plain_layout(10);
  write_map("first.map", first.serialize());
  ASSERT_EQ(read_map_file("first.map"), MapLoadResult::loaded);
  platform::Surface* surface = map_surface;

  // Each case overwrites one 16-bit header field, low byte first: 2401 is 0x0961, stored as 0x61,
  // 0x09. Offsets 0 and 2 are the columns and rows, the last four header bytes the width and
  // height. 0xFFFF would be -1 as a signed number and slip under an upper limit, so it has to be
  // rejected too. Values at or below the preset load.
  struct Case {
    size_t at;
    uint16_t value;
    MapLoadResult result;
  } cases[] = {
      {MAP_HEADER_BYTES - 4, 2401, MapLoadResult::rejected},
      {MAP_HEADER_BYTES - 4, 0xFFFF, MapLoadResult::rejected},
      {MAP_HEADER_BYTES - 2, 1801, MapLoadResult::rejected},
      {MAP_HEADER_BYTES - 4, 640, MapLoadResult::loaded},
      {MAP_HEADER_BYTES - 2, 1799, MapLoadResult::loaded},
      {0, 151, MapLoadResult::rejected},
      {2, 0xFFFF, MapLoadResult::rejected},
      {0, 150, MapLoadResult::loaded},
      {2, 20, MapLoadResult::loaded},
  };
  MapLayout other = plain_layout(50);
  // The first map leaves this cell unblocked, so the flag tells which map's cells are in memory.
  other.set_blocked(75, 75);
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = other.serialize();
    bytes[c.at] = static_cast<uint8_t>(c.value);
    bytes[c.at + 1] = static_cast<uint8_t>(c.value >> 8);
    // The picture of a rejected map is never reached: its header with a little more is enough.
    if (c.result == MapLoadResult::rejected) bytes.resize(MAP_HEADER_BYTES + 100);
    write_map("other.map", bytes);
    std::string message;
    ASSERT_EQ(read_map_file("other.map", &message), c.result) << c.value;
    if (c.result == MapLoadResult::rejected) {
      EXPECT_NE(message.find("map\\other.map"), std::string::npos) << message;
      EXPECT_EQ(map_surface, surface);
      EXPECT_EQ(surface_pixels()[0], 10) << "the picture is left alone";
      EXPECT_EQ(cell_attributes[cell_index(75, 75)].blocked, 0) << "the cells are left alone";
      EXPECT_EQ(map_width, 2400);
    } else {
      EXPECT_EQ(surface_pixels()[0], 50);
      EXPECT_EQ(cell_attributes[cell_index(75, 75)].blocked, 1);
      // Reload the first map for the next case.
      ASSERT_EQ(read_map_file("first.map"), MapLoadResult::loaded);
      // In the Korean edition the reload has made another surface, so the pointer that the next
      // rejected case must find unchanged is taken again.
      surface = map_surface;
    }
  }
}

// The blocks keep the preset's layout; only the blocking pass uses the stated size.
TEST_F(MapFiles, ASmallerPictureLoadsAndBlocksTheCellsOffItsStatedSize) {
  MapLayout layout = plain_layout(7);
  // The 48-pixel margin now counts from the stated 640 x 480: 591 + 48 = 639 is on the picture and
  // 592 + 48 = 640 is off; likewise 431 + 48 = 479 and 432 + 48 = 480.
  const int16_t xs[] = {591, 592, 100, 100};
  const int16_t ys[] = {100, 100, 431, 432};
  for (int i = 0; i < 4; ++i) {
    layout.anchor(i, 0) = {xs[i], ys[i]};
    layout.set_blocked(i, 0, false);
  }
  std::vector<uint8_t> bytes = layout.serialize();
  bytes[MAP_HEADER_BYTES - 4] = 640 & 0xFF;
  bytes[MAP_HEADER_BYTES - 3] = 640 >> 8;
  bytes[MAP_HEADER_BYTES - 2] = 480 & 0xFF;
  bytes[MAP_HEADER_BYTES - 1] = 480 >> 8;
  write_map("small.map", bytes);
  ASSERT_EQ(read_map_file("small.map"), MapLoadResult::loaded);
  EXPECT_EQ(map_width, 640);
  EXPECT_EQ(map_height, 480);
  const int16_t blocked[] = {0, 1, 0, 1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(cell_attributes[i].blocked, blocked[i]) << xs[i] << "," << ys[i];
  EXPECT_EQ(std::memcmp(surface_pixels(), layout.picture().data(), MAP_PICTURE_BYTES), 0)
      << "the picture is still read as 2400 x 1800";
  EXPECT_EQ(std::memcmp(occlusion_masks[1], layout.mask(1).data(), MAP_MASK_BYTES), 0);
}

// The installer writes the CD's drive root as the data root: the maps are found in the data
// folder all the same.
TEST_F(MapFiles, ADriveRootAsTheDataRootNamesTheDataFolder) {
  write_map("drive.map", plain_layout(12).serialize());
  for (const char* root : {"D:\\", "d:/", "E:\\"}) {
    std::snprintf(data_root, sizeof data_root, "%s", root);
    EXPECT_EQ(read_map_file("drive.map"), MapLoadResult::loaded) << root;
  }
  // The result is missing although drive.map still exists under the working directory, so a
  // refused root is not replaced by the default one.
  std::snprintf(data_root, sizeof data_root, "..\\");
  EXPECT_EQ(read_map_file("drive.map"), MapLoadResult::missing) << "a root that leaves the folder is refused";
  std::memset(data_root, 0, sizeof data_root);
}

TEST_F(MapFiles, AMapThatEndsEarlyIsNamedOnceInTheLog) {
  test::TempDir logs;
  platform::Settings settings = platform::settings();
  const platform::Settings saved = settings;
  settings.log_file = (logs.path() / "log.txt").string();
  platform::configure(settings);
  platform::reset_for_tests();
  std::vector<uint8_t> bytes = plain_layout(3).serialize();
  // The cut leaves the header whole and ends 200 bytes into the third picture row (2 x 2400 +
  // 200), so the size checks pass and the load reports success; the log is the one sign of the
  // damage.
  bytes.resize(MAP_HEADER_BYTES + 5000);
  logs.write("map/cut.map", databuild::lzss_encode(bytes));
  logs.write("map/whole.map", databuild::lzss_encode(plain_layout(4).serialize()));
  ASSERT_EQ(read_map_file("cut.map"), MapLoadResult::loaded);
  ASSERT_EQ(read_map_file("cut.map"), MapLoadResult::loaded);
  ASSERT_EQ(read_map_file("whole.map"), MapLoadResult::loaded);
  platform::configure(saved);
  const std::vector<unsigned char> log = logs.read("log.txt");
  const std::string text(log.begin(), log.end());
  // The whole text is compared, so neither the second load of cut.map nor the intact map may add a
  // line.
  EXPECT_EQ(text, "map\\cut.map is damaged: the map ends early\n");
}

TEST_F(MapFiles, MaskLayersOtherThanOneAreTakenAsZero) {
  MapLayout layout = plain_layout(1);
  const int16_t layers[] = {0, 1, 2, -1, 255};
  for (int i = 0; i < 5; ++i) layout.set_mask_layer(70 + i, 70, layers[i]);
  write_map("layers.map", layout.serialize());
  ASSERT_EQ(read_map_file("layers.map"), MapLoadResult::loaded);
  const int16_t expected[] = {0, 1, 0, 0, 0};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(cell_attributes[cell_index(70 + i, 70)].mask_layer, expected[i]) << layers[i];
}

TEST_F(MapFiles, NamesAreFoundUnderTheDataRootAndBounded) {
  MapLayout layout = plain_layout(3);
  std::vector<uint8_t> packed = databuild::lzss_encode(layout.serialize());
  dir_.write("d/map/abcdefgh.map", packed);
  std::string message;
  EXPECT_EQ(read_map_file("abcdefgh.map", &message), MapLoadResult::missing);
  EXPECT_EQ(message, "map\\abcdefgh.map not found!!");
  std::strcpy(data_root, "d\\");
  // A 12-byte name field of a data file need not end in a zero.
  struct {
    char name[12];
    char after[4];
  } field;
  // The name fills all 12 bytes with no terminator. A loader that read on would look for
  // abcdefgh.mapxyz and report it missing.
  std::memcpy(field.name, "abcdefgh.map", 12);
  std::memcpy(field.after, "xyz", 4);
  EXPECT_EQ(read_map_file(field.name), MapLoadResult::loaded);
  EXPECT_EQ(read_map_file(nullptr), MapLoadResult::missing);
}

TEST_F(MapFiles, TheKoreanTownsDecodeIntoAPlainBuffer) {
  MapLayout layout = plain_layout(77);
  // The anchor is off the picture and the cell unblocked. load_map_into_buffer must leave it so,
  // while read_map_file blocks the same cell, which is why the layout is marked blocked before the
  // last comparison.
  layout.anchor(3, 3) = {-5, 10};
  layout.set_blocked(3, 3, false);
  write_map("town.map", layout.serialize());
  ASSERT_EQ(load_map_into_buffer("town.map"), MapLoadResult::loaded);
  expect_loaded_as(layout, map_buffer);
  EXPECT_EQ(cell_attributes[cell_index(3, 3)].blocked, 0) << "no off-picture pass for the plain buffer";
  free_map_buffer();
  EXPECT_EQ(map_buffer, nullptr);
  EXPECT_EQ(occlusion_masks[0], nullptr);
  // The next load onto the map surface makes masks again.
  ASSERT_EQ(read_map_file("town.map"), MapLoadResult::loaded);
  layout.set_blocked(3, 3);
  expect_loaded_as(layout, surface_pixels());
}

TEST_F(MapFiles, TheGamesLoaderStopsOnAMapItCannotUse) {
  test::reset_headless_platform();
  MapLayout layout = plain_layout(9);
  write_map("good.map", layout.serialize());
  std::vector<uint8_t> bad = layout.serialize();
  // The header alone is enough, since the column count is refused before the picture is needed.
  // The high byte of the count is already 0, so patching the low byte gives exactly 200.
  bad.resize(MAP_HEADER_BYTES);
  bad[0] = 200;  // more than 150 columns
  write_map("bad.map", bad);
  EXPECT_NO_THROW(load_map_file("good.map"));
  for (const char* name : {"missing.map", "bad.map"}) {
    // On the headless platform the end of the program arrives as a ProgramExit exception, so both
    // failures can be tried in one run. Returning normally is the error here.
    try {
      load_map_file(name);
      ADD_FAILURE() << name << " did not end the program";
    } catch (const platform::ProgramExit& e) {
      EXPECT_EQ(e.code, 1) << name;
    }
  }
  test::reset_headless_platform();
}

}  // namespace
