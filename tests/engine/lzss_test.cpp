#include "engine/lzss.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "databuild/map_format.h"
#include "support/temp_dir.h"

namespace {

// Builds a stream item by item: literals and references, eight to a flag byte.
class Stream {
 public:
  Stream& literal(uint8_t byte) {
    item(true);
    bytes_.push_back(byte);
    return *this;
  }
  Stream& literals(const std::string& text) {
    for (char c : text) literal(static_cast<uint8_t>(c));
    return *this;
  }
  Stream& reference(unsigned position, unsigned length) {
    item(false);
    bytes_.push_back(static_cast<uint8_t>(position & 0xFF));
    bytes_.push_back(static_cast<uint8_t>(((position >> 4) & 0xF0) | (length - 3)));
    return *this;
  }
  std::vector<uint8_t> bytes() const { return bytes_; }

 private:
  void item(bool is_literal) {
    if (count_ % 8 == 0) {
      flag_at_ = bytes_.size();
      bytes_.push_back(0);
    }
    if (is_literal) bytes_[flag_at_] = static_cast<uint8_t>(bytes_[flag_at_] | 1u << (count_ % 8));
    ++count_;
  }
  std::vector<uint8_t> bytes_;
  size_t flag_at_ = 0;
  int count_ = 0;
};

std::string decode(const std::vector<uint8_t>& input, size_t size, size_t* produced = nullptr) {
  std::string out(size, '.');
  lzss_reset();
  lzss_add_block(out.data(), out.size());
  size_t n = lzss_decode_bytes(input, LZSS_MODE_MEMORY);
  if (produced != nullptr) *produced = n;
  return out;
}

TEST(Lzss, LiteralsAndReferences) {
  struct Case {
    const char* what;
    Stream stream;
    size_t size;
    std::string expected;
  } cases[] = {
      {"literals", Stream().literals("abc"), 3, "abc"},
      {"the ring starts as spaces", Stream().reference(0, 18), 18, std::string(18, ' ')},
      {"spaces just before the write position", Stream().reference(4070, 5).literal('x'), 6, "     x"},
      {"a reference to bytes written", Stream().literals("abcd").reference(4078, 4), 8, "abcdabcd"},
      {"an overlapping reference repeats", Stream().literal('z').reference(4078, 10), 11,
       std::string(11, 'z')},
      {"positions wrap round the ring", Stream().literals("abcdefghijklmnopqrst").reference(4094, 4), 24,
       "abcdefghijklmnopqrstqrst"},
      {"the longest and shortest references", Stream().literal('q').reference(4078, 18).reference(4078, 3),
       22, std::string(22, 'q')},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.stream.bytes(), c.size), c.expected) << c.what;
}

TEST(Lzss, AReferencePastTheWrittenRingWrapsIntoIt) {
  // Position 4080 lies two bytes past the write position: its first byte is the one written
  // first by this reference itself (4078 + 2 bytes later).
  std::string out = decode(Stream().literals("ab").reference(4078, 6).bytes(), 8);
  EXPECT_EQ(out, "abababab");
}

TEST(Lzss, EarlyEndsLeaveTheRestAsItWas) {
  struct Case {
    const char* what;
    std::vector<uint8_t> input;
    std::string expected;
    size_t produced;
  } cases[] = {
      {"no input", {}, "......", 0},
      {"a flag byte alone", {0xFF}, "......", 0},
      {"inside a reference",
       [] {
         auto b = Stream().literals("ab").reference(4078, 2 + 3).bytes();
         b.pop_back();
         return b;
       }(),
       "ab....", 2},
      {"after the last literal", Stream().literals("abc").bytes(), "abc...", 3},
  };
  for (const Case& c : cases) {
    size_t produced = 99;
    EXPECT_EQ(decode(c.input, 6, &produced), c.expected) << c.what;
    EXPECT_EQ(produced, c.produced) << c.what;
  }
}

TEST(Lzss, RunsCrossBlockBoundariesAndTheLastBlockEndsTheDecoding) {
  std::string a(2, '.'), b(3, '.'), c(4, '.');
  lzss_reset();
  lzss_add_block(a.data(), a.size());
  lzss_add_block(nullptr, 1);  // dropped bytes still count
  lzss_add_block(b.data(), b.size());
  lzss_add_block(c.data(), c.size());
  auto input = Stream().literals("0123").reference(4078, 18).bytes();
  EXPECT_EQ(lzss_decode_bytes(input, LZSS_MODE_MEMORY), 10u)
      << "stops inside the run once the last block is full";
  EXPECT_EQ(a, "01");
  EXPECT_EQ(b, "301");
  EXPECT_EQ(c, "2301");
}

TEST(Lzss, AtMostNineBlocks) {
  lzss_reset();
  uint8_t byte;
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(lzss_add_block(&byte, 1));
  EXPECT_FALSE(lzss_add_block(&byte, 1));
}

TEST(Lzss, TheCheckCanEndTheDecodingAtABlock) {
  std::string a(2, '.'), b(2, '.');
  lzss_reset();
  lzss_add_block(a.data(), 2);
  lzss_add_block(b.data(), 2);
  int seen = -1;
  auto check = [](int index, void* context) {
    *static_cast<int*>(context) = index;
    return false;
  };
  EXPECT_EQ(lzss_decode_bytes(Stream().literals("wxyz").bytes(), LZSS_MODE_MEMORY, check, &seen), 2u);
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(b, "..");
}

TEST(Lzss, FilesDecodeAcrossChunksAsMemoryDoes) {
  std::mt19937 rng(7);
  std::vector<uint8_t> data(3 * LZSS_CHUNK_SIZE + 123);
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = i % 300 < 150 ? static_cast<uint8_t>(rng() % 4) : static_cast<uint8_t>(rng());
  std::vector<uint8_t> packed = databuild::lzss_encode(data);
  test::TempDir dir;
  dir.write("packed.bin", packed);
  std::vector<uint8_t> out(data.size());
  lzss_reset();
  lzss_add_block(out.data(), out.size());
  FileHandle file = file_open("packed.bin", "rb");
  ASSERT_NE(file, 0);
  EXPECT_EQ(lzss_decode_blocks(file, LZSS_MODE_MEMORY), data.size());
  file_close(file);
  EXPECT_EQ(out, data);
}

TEST(Lzss, TheEncoderNeverReachesRingBytesNotYetWritten) {
  // Ring bytes 4078..4095 keep whatever the previous file left there; a stream that never
  // reads them decodes the same after any previous file.
  std::mt19937 rng(11);
  for (int trial = 0; trial < 20; ++trial) {
    std::vector<uint8_t> data(static_cast<size_t>(rng() % 6000));
    for (uint8_t& b : data) b = rng() % 3 == 0 ? ' ' : static_cast<uint8_t>(rng() % 5);
    std::vector<uint8_t> packed = databuild::lzss_encode(data);
    for (uint8_t garbage : {0x00, 0x20, 0xAB}) {
      std::vector<uint8_t> leftovers(4096, garbage);
      lzss_reset();
      lzss_add_block(nullptr, leftovers.size());
      lzss_decode_bytes(databuild::lzss_encode(leftovers), LZSS_MODE_MEMORY);
      std::vector<uint8_t> out(data.size());
      lzss_reset();
      lzss_add_block(out.data(), out.size());
      EXPECT_EQ(lzss_decode_bytes(packed, LZSS_MODE_MEMORY), data.size());
      EXPECT_EQ(out, data) << "trial " << trial;
    }
  }
}

TEST(Lzss, LeftoverRingBytesAreThePreviousFiles) {
  decode(Stream().literals("XYZ").bytes(), 3);
  EXPECT_EQ(decode(Stream().reference(4078, 3).bytes(), 3), "XYZ");
}

}  // namespace
