/*
 * Checks the reader that walks through the chunks of a RIFF file held in memory or opened by name.
 * The walk descends into the RIFF chunk, then into a chunk inside it, and ascends before looking
 * for the next one. All these calls share one file position, so their order matters. The tests
 * also cut files short, give false sizes and seek out of range, and expect a refusal or a short
 * read with the position still inside the file.
 */
#include "platform/sound_riff.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "support/wave_bytes.h"

namespace {

using platform::four_cc;
using platform::RiffChunk;
using platform::RiffFile;

TEST(RiffFile, DescendsThroughTheChunksOfAWave) {
  // Format chunks of 16, 18 and 20 bytes, with and without a chunk the reader doesn't know, so
  // nothing may rely on fixed offsets.
  struct Case {
    uint32_t fmt_size;
    bool extra_chunk;
  } cases[] = {{16, false}, {18, false}, {18, true}, {16, true}, {20, true}};
  for (const Case& c : cases) {
    test::WaveShape shape;
    shape.fmt_size = c.fmt_size;
    shape.extra_chunk = c.extra_chunk;
    auto samples = test::tone_samples(33, 1, shape);  // odd: the data chunk has a pad byte
    auto file = RiffFile::from_bytes(test::wave_bytes(samples, shape));
    RiffChunk riff, fmt, data;
    ASSERT_TRUE(file->descend(&riff, nullptr, four_cc("RIFF"), four_cc("WAVE"))) << c.fmt_size;
    EXPECT_EQ(riff.form_type, four_cc("WAVE"));
    ASSERT_TRUE(file->descend(&fmt, &riff, four_cc("fmt ")));
    EXPECT_EQ(fmt.size, c.fmt_size);
    // Leaves the format chunk whatever its size, so the search for the data starts at a chunk
    // header.
    ASSERT_TRUE(file->ascend(fmt));
    ASSERT_TRUE(file->descend(&data, &riff, four_cc("data"))) << "unknown chunks are skipped";
    // The chunk's size counts the sample bytes alone, without the pad byte.
    EXPECT_EQ(data.size, samples.size());
    std::vector<uint8_t> read(samples.size());
    EXPECT_EQ(file->read(read.data(), read.size()), samples.size());
    EXPECT_EQ(read, samples);
  }
}

TEST(RiffFile, ChunksOutsideTheParentAreNotFound) {
  auto bytes = test::wave_bytes(test::tone_samples(10, 2));
  auto file = RiffFile::from_bytes(bytes);
  RiffChunk riff, chunk;
  ASSERT_TRUE(file->descend(&riff, nullptr, four_cc("RIFF"), four_cc("WAVE")));
  EXPECT_FALSE(file->descend(&chunk, &riff, four_cc("cue "))) << "absent";
  // A search starts at the current position, which the calls above have moved. Without the rewind
  // this one could fail for that reason and not for the form type.
  file->seek(0, 0);
  EXPECT_FALSE(file->descend(&chunk, nullptr, four_cc("RIFF"), four_cc("AVI "))) << "wrong form type";
}

TEST(RiffFile, TruncatedAndGarbageFilesNeverReadPastTheEnd) {
  auto full = test::wave_bytes(test::tone_samples(40, 3));
  // Tries every length from an empty file up to and including the whole one.
  for (size_t cut = 0; cut <= full.size(); ++cut) {
    std::vector<uint8_t> part(full.begin(), full.begin() + static_cast<long>(cut));
    auto file = RiffFile::from_bytes(part);
    RiffChunk riff, fmt, data;
    // The first step that fails ends the chain, so the chunks after it are never filled in and
    // must not be used unless ok is true.
    bool ok = file->descend(&riff, nullptr, four_cc("RIFF"), four_cc("WAVE")) &&
              file->descend(&fmt, &riff, four_cc("fmt ")) && file->ascend(fmt) &&
              file->descend(&data, &riff, four_cc("data"));
    if (ok) {
      // An offset no greater than the file's size also keeps the unsigned subtraction below from
      // wrapping round.
      EXPECT_LE(data.data_offset, part.size());
      std::vector<uint8_t> read(data.size);
      // The header may promise more bytes than the cut file still has; read then returns only what
      // is there.
      EXPECT_LE(file->read(read.data(), read.size()), part.size() - data.data_offset);
    }
    EXPECT_LE(file->position(), part.size());
  }
  // Sizes that point far past the end.
  std::vector<uint8_t> garbage = {'R', 'I', 'F', 'F', 0xFF, 0xFF, 0xFF, 0xFF, 'W', 'A', 'V', 'E',
                                  'j', 'u', 'n', 'k', 0xFE, 0xFF, 0xFF, 0xFF, 1,   2,   3};
  // 23 bytes in all: the RIFF header claims 0xFFFFFFFF bytes and the chunk inside it 0xFFFFFFFE,
  // though only 3 bytes follow.
  auto file = RiffFile::from_bytes(garbage);
  RiffChunk riff, chunk;
  ASSERT_TRUE(file->descend(&riff, nullptr, four_cc("RIFF"), four_cc("WAVE")));
  EXPECT_FALSE(file->descend(&chunk, &riff, four_cc("fmt ")));
  // Ascending from the oversized chunk succeeds but stops at the end, position 23, instead of
  // going where the size points.
  EXPECT_TRUE(file->ascend(riff));
  EXPECT_EQ(file->position(), garbage.size());
}

TEST(RiffFile, SeekStaysInsideTheFile) {
  auto file = RiffFile::from_bytes(std::vector<uint8_t>(100, 0));
  // Origin 0 counts from the start, 1 from the current position and 2 from the end. The cases
  // share one file and depend on their order: 5 from the current position gives 15 only because
  // the case before left it at 10.
  struct Case {
    int64_t offset;
    int origin;
    int64_t result;
  } cases[] = {{10, 0, 10},  {5, 1, 15},  {-3, 2, 97}, {0, 2, 100},
               {101, 0, -1}, {-1, 0, -1}, {1, 2, -1},  {0, 3, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(file->seek(c.offset, c.origin), c.result) << c.offset << " " << c.origin;
  // The last accepted seek was {0, 2}, to the end at 100; the four refused ones after it changed
  // nothing.
  EXPECT_EQ(file->position(), 100u) << "a refused seek leaves the position";
}

TEST(RiffFile, OpensDataNamesInAnyCase) {
  test::TempDir dir;
  dir.write("edata/EWave00.WAV", test::wave_bytes(test::tone_samples(8, 4)));
  // Matches edata/EWave00.WAV although the separator and the case of the letters differ.
  EXPECT_NE(RiffFile::open("edata\\ewave00.wav"), nullptr);
  EXPECT_EQ(RiffFile::open("edata\\missing.wav"), nullptr);
  EXPECT_EQ(RiffFile::open("..\\edata\\ewave00.wav"), nullptr);
}

}  // namespace
