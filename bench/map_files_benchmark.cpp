// Loading maps the data set builds, in bytes of decoded output per second: the sample map (flat
// colour, packs far), a textured field (about 3.7 : 1) and a noisy one (about 1.5 : 1), each
// beside a plain ring decoder of the same bytes as the reference.
// Targets: at least 600 MB/s on the textured map; faster than the plain decoder on all three.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/lzss.h"
#include "engine/map_files.h"

namespace {

const char* kDataDir = TALV_DATA_DIR_EN;

const char* const kMaps[] = {"map/sample.map", "map/textured.map", "map/noisy.map"};

std::vector<uint8_t> read_packed(int map) {
  std::ifstream in(std::filesystem::path(kDataDir) / kMaps[map], std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void report(benchmark::State& state, const std::vector<uint8_t>& packed) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(MAP_FILE_BYTES));
  state.counters["ratio"] = static_cast<double>(MAP_FILE_BYTES) / static_cast<double>(packed.size());
}

// The whole load through the file layer, as the game does it.
void load_map_file(benchmark::State& state) {
  const int map = static_cast<int>(state.range(0));
  const std::vector<uint8_t> packed = read_packed(map);
  std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(kDataDir);
  create_map_surface_and_masks();
  const std::string file = std::filesystem::path(kMaps[map]).filename().string();
  for (auto _ : state) {
    if (read_map_file(file.c_str()) != MapLoadResult::loaded) {
      state.SkipWithError("build the data set first");
      break;
    }
  }
  report(state, packed);
  std::filesystem::current_path(previous);
}

// The decoder alone, from memory into one block.
void lzss_decode(benchmark::State& state) {
  const std::vector<uint8_t> packed = read_packed(static_cast<int>(state.range(0)));
  std::vector<uint8_t> out(MAP_FILE_BYTES);
  for (auto _ : state) {
    lzss_reset();
    lzss_add_block(out.data(), out.size());
    benchmark::DoNotOptimize(lzss_decode_bytes(packed, LZSS_MODE_MEMORY));
    benchmark::ClobberMemory();
  }
  report(state, packed);
}

// The textbook decoder: every byte through the ring, one at a time.
void plain_ring_decode(benchmark::State& state) {
  const std::vector<uint8_t> packed = read_packed(static_cast<int>(state.range(0)));
  std::vector<uint8_t> out(MAP_FILE_BYTES);
  for (auto _ : state) {
    uint8_t ring[LZSS_RING_SIZE];
    std::fill(ring, ring + LZSS_RING_START, ' ');
    unsigned w = LZSS_RING_START;
    size_t at = 0, produced = 0;
    unsigned flags = 0;
    while (produced < out.size()) {
      if (((flags >>= 1) & 0x100) == 0) {
        if (at >= packed.size()) break;
        flags = packed[at++] | 0xFF00u;
      }
      if (flags & 1) {
        if (at >= packed.size()) break;
        const uint8_t c = packed[at++];
        out[produced++] = c;
        ring[w] = c;
        w = (w + 1) & (LZSS_RING_SIZE - 1);
      } else {
        if (at + 2 > packed.size()) break;
        const unsigned position = packed[at] | ((packed[at + 1] & 0xF0u) << 4);
        const unsigned length = (packed[at + 1] & 0x0Fu) + LZSS_MIN_LENGTH;
        at += 2;
        for (unsigned i = 0; i < length && produced < out.size(); ++i) {
          const uint8_t c = ring[(position + i) & (LZSS_RING_SIZE - 1)];
          out[produced++] = c;
          ring[w] = c;
          w = (w + 1) & (LZSS_RING_SIZE - 1);
        }
      }
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  report(state, packed);
}

}  // namespace

BENCHMARK(load_map_file)->ArgName("flat_textured_noisy")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(lzss_decode)->ArgName("flat_textured_noisy")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(plain_ring_decode)->ArgName("flat_textured_noisy")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
