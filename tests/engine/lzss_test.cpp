/*
 * Checks the LZSS decoder, which writes its output through a 4096-byte ring into a list of memory
 * blocks. Decoding follows a fixed order: reset, add the blocks, then decode from bytes or from a
 * file. The ring is global and a reset refills only its first 4078 bytes with spaces, so the last
 * 18 carry over from one stream to the next, and several tests depend on that. Expected results
 * come from hand-built streams, from the encoder's round trip and from a simple second decoder fed
 * with random input.
 */
#include "engine/lzss.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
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
  // The position must be below 4096 and the length from 3 to 18, as they share 12 and 4 bits.
  // Position 4078 (0xFEE) with length 4 becomes 0xEE, 0xF1: the low byte, then the top four
  // position bits above length - 3.
  Stream& reference(unsigned position, unsigned length) {
    item(false);
    bytes_.push_back(static_cast<uint8_t>(position & 0xFF));
    bytes_.push_back(static_cast<uint8_t>(((position >> 4) & 0xF0) | (length - 3)));
    return *this;
  }
  std::vector<uint8_t> bytes() const { return bytes_; }

 private:
  // Has to run before the item's own bytes are added, because each eighth call first makes room
  // for a new flag byte. A set bit means a literal, lowest bit first.
  void item(bool is_literal) {
    if (count_ % 8 == 0) {
      flag_at_ = bytes_.size();
      bytes_.push_back(0);
    }
    if (is_literal) bytes_[flag_at_] = static_cast<uint8_t>(bytes_[flag_at_] | 1u << (count_ % 8));
    ++count_;
  }
  std::vector<uint8_t> bytes_;
  // Kept as an index, since a pointer into the vector would go stale when it grows.
  size_t flag_at_ = 0;
  int count_ = 0;
};

std::string decode(const std::vector<uint8_t>& input, size_t size, size_t* produced = nullptr) {
  // Filled with dots, so bytes the decoder did not reach stay visible in the result.
  std::string out(size, '.');
  lzss_reset();
  lzss_add_block(out.data(), out.size());
  size_t n = lzss_decode_bytes(input, LZSS_MODE_MEMORY);
  if (produced != nullptr) *produced = n;
  return out;
}

TEST(Lzss, LiteralsAndReferences) {
  // Writing starts at ring position 4078, so the first literal can be referred to as 4078. In the
  // wrap case 18 letters fill 4078 to 4095, and s and t land on 0 and 1; a reference to 4094
  // therefore gives q, r, s, t.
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
         // Removes the second byte of the reference. Half a reference yields no output, and the
         // two literals before it are kept.
         b.pop_back();
         return b;
       }(),
       "ab....", 2},
      {"after the last literal", Stream().literals("abc").bytes(), "abc...", 3},
  };
  for (const Case& c : cases) {
    // Starts at a value no case expects, so a 0 must come from the decoder.
    size_t produced = 99;
    EXPECT_EQ(decode(c.input, 6, &produced), c.expected) << c.what;
    EXPECT_EQ(produced, c.produced) << c.what;
  }
}

TEST(Lzss, RunsCrossBlockBoundariesAndTheLastBlockEndsTheDecoding) {
  // The blocks take 2 + 1 + 3 + 4 = 10 of the 22 bytes in the stream. The output repeats 0123, so
  // the dropped block swallows the 2, the next one gets 301 and the last 2301. Dropped bytes still
  // enter the ring, or the run would repeat the wrong text.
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
  // Nothing is decoded, so one byte can stand for all the blocks. They stay registered after this
  // local is gone, so a later decode must reset first, as the other tests do.
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(lzss_add_block(&byte, 1));
  EXPECT_FALSE(lzss_add_block(&byte, 1));
}

TEST(Lzss, TheCheckCanEndTheDecodingAtABlock) {
  std::string a(2, '.'), b(2, '.');
  lzss_reset();
  lzss_add_block(a.data(), 2);
  lzss_add_block(b.data(), 2);
  int seen = -1;
  // Called with the index of the block just filled; answering false ends the decoding there. Block
  // 0 is full after two bytes, so y and z are not written.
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
  // Half of each 300 bytes has four values and packs into references, the other half is random and
  // stays mostly literal. The input read in chunks thus holds both kinds of item.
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
      // 4096 bytes go once round the ring and replace each position. The block is dropped because
      // only what stays behind in the ring matters; the next reset then leaves the garbage in its
      // last 18 bytes.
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

// The decoder as the format describes it, one byte at a time through the ring, carrying its
// ring and write position from one call to the next as the game's does.
struct PlainDecoder {
  uint8_t ring[LZSS_RING_SIZE];
  unsigned w = LZSS_RING_START;
  void reset() {
    std::fill(ring, ring + LZSS_RING_START, ' ');
    w = LZSS_RING_START;
  }
  // Into blocks of the given sizes (memory null: dropped), until the last is full or the
  // input ends; returns the bytes produced.
  size_t decode(const std::vector<uint8_t>& in, const std::vector<std::pair<uint8_t*, size_t>>& blocks) {
    size_t block = 0, offset = 0, produced = 0, at = 0;
    // Answers false when there is no room, and also when this byte has just filled the last block,
    // so that no further input is read. The loop steps over blocks of size 0. A byte for a dropped
    // block is still counted and stored in the ring.
    auto put = [&](uint8_t c) {
      while (block < blocks.size() && offset == blocks[block].second) {
        ++block;
        offset = 0;
      }
      if (block == blocks.size()) return false;
      if (blocks[block].first != nullptr) blocks[block].first[offset] = c;
      ++offset;
      ++produced;
      ring[w] = c;
      w = (w + 1) & (LZSS_RING_SIZE - 1);
      return !(block + 1 == blocks.size() && offset == blocks[block].second);
    };
    for (;;) {
      if (at >= in.size()) return produced;
      const unsigned flags = in[at++];
      for (int item = 0; item < 8; ++item) {
        if (flags & (1u << item)) {
          if (at >= in.size()) return produced;
          if (!put(in[at++])) return produced;
        } else {
          if (at + 2 > in.size()) return produced;
          const unsigned position = in[at] | ((in[at + 1] & 0xF0u) << 4);
          const unsigned length = (in[at + 1] & 0x0Fu) + LZSS_MIN_LENGTH;
          at += 2;
          // Each byte is fetched after the one before it was stored, which is what lets a
          // reference repeat its own output. The mask carries the position from 4095 back to 0.
          for (unsigned i = 0; i < length; ++i)
            if (!put(ring[(position + i) & (LZSS_RING_SIZE - 1)])) return produced;
        }
      }
    }
  }
};

// Random streams (references anywhere in the ring, overlapping their own output, at distance 0
// and across the wrap) decode as the plain decoder does, into one large block, into blocks of
// many sizes with dropped ones among them, and over what the previous stream left in the ring.
TEST(Lzss, EveryStreamDecodesAsThePlainRingDecoderDoes) {
  std::mt19937 rng(23);
  PlainDecoder plain;
  plain.reset();
  lzss_reset();
  for (int trial = 0; trial < 40; ++trial) {
    std::vector<uint8_t> in;
    const size_t groups = 200 + rng() % 3000;
    // Chosen once for each stream, so some streams are nearly all references and others nearly all
    // literals.
    const unsigned literal_share = rng() % 256;
    for (size_t g = 0; g < groups; ++g) {
      uint8_t flags = 0;
      for (int i = 0; i < 8; ++i) flags = static_cast<uint8_t>(flags | ((rng() % 256 < literal_share) << i));
      in.push_back(flags);
      for (int i = 0; i < 8; ++i) {
        in.push_back(static_cast<uint8_t>(rng()));
        if (!(flags & (1u << i))) in.push_back(static_cast<uint8_t>(rng()));
      }
    }
    // Each group has at least 9 bytes and there are at least 200 of them, so removing up to 11
    // cannot empty the input.
    in.resize(in.size() - rng() % 12);  // an end inside a group or a reference
    std::vector<size_t> sizes;
    // Layout, dropping and file change repeat every 4, 3 and 5 trials, so they meet in different
    // combinations. A layout with a single block has no second one to drop.
    const int layout = trial % 4;
    if (layout == 0) sizes = {40000};
    if (layout == 1) sizes = {2, 2, 1000, 0, 150, 7000, 30000};
    if (layout == 2) sizes = {5000, 100, 20000};
    if (layout == 3) sizes = {300, 9000, 161, 162, 163, 50000};
    const bool drop_second = trial % 3 == 0;
    std::vector<std::vector<uint8_t>> fast(sizes.size()), slow(sizes.size());
    std::vector<std::pair<uint8_t*, size_t>> slow_blocks;
    const bool same_file = trial % 5 != 0;  // otherwise a new file: both rings reset
    if (!same_file) {
      plain.reset();
      lzss_reset();
    } else {
      // A new file keeps ring bytes 4078..4095, as both decoders do.
      std::fill(plain.ring, plain.ring + LZSS_RING_START, ' ');
      plain.w = LZSS_RING_START;
      lzss_reset();
    }
    for (size_t b = 0; b < sizes.size(); ++b) {
      // Both sides get the same filler, so the comparison also catches a byte written past the
      // point where decoding ended. A dropped block keeps the filler on both sides.
      fast[b].assign(sizes[b], 0xEE);
      slow[b].assign(sizes[b], 0xEE);
      const bool dropped = drop_second && b == 1;
      lzss_add_block(dropped ? nullptr : fast[b].data(), sizes[b]);
      slow_blocks.push_back({dropped ? nullptr : slow[b].data(), sizes[b]});
    }
    const size_t want = plain.decode(in, slow_blocks);
    EXPECT_EQ(lzss_decode_bytes(in, LZSS_MODE_MEMORY), want) << "trial " << trial;
    for (size_t b = 0; b < sizes.size(); ++b) {
      // Looks for the first difference, so a failure names the offset where the two outputs part.
      size_t first = 0;
      while (first < sizes[b] && fast[b][first] == slow[b][first]) ++first;
      EXPECT_EQ(first, sizes[b]) << "trial " << trial << " block " << b;
    }
  }
}

TEST(Lzss, LeftoverRingBytesAreThePreviousFiles) {
  decode(Stream().literals("XYZ").bytes(), 3);
  // The write position is 4078 again, so the reference reads each byte just before it is
  // overwritten with itself, and XYZ shows that the reset left it there.
  EXPECT_EQ(decode(Stream().reference(4078, 3).bytes(), 3), "XYZ");
}

}  // namespace
