// Loading the data set's sample map, in bytes of decoded output per second.
// Target: at least 300 MB/s.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/lzss.h"
#include "engine/map_files.h"

namespace {

const char* kDataDir = TALV_DATA_DIR_EN;

void load_map_file_sample(benchmark::State& state) {
  std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(kDataDir);
  create_map_surface_and_masks();
  for (auto _ : state) {
    if (read_map_file("sample.map") != MapLoadResult::loaded) {
      state.SkipWithError("build the data set first (map/sample.map)");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(MAP_FILE_BYTES));
  std::filesystem::current_path(previous);
}

// The decoder alone, from memory into memory.
void lzss_decode_sample(benchmark::State& state) {
  std::ifstream in(std::filesystem::path(kDataDir) / "map" / "sample.map", std::ios::binary);
  std::vector<uint8_t> packed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint8_t> out(MAP_FILE_BYTES);
  for (auto _ : state) {
    lzss_reset();
    lzss_add_block(out.data(), out.size());
    benchmark::DoNotOptimize(lzss_decode_bytes(packed, LZSS_MODE_MEMORY));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(MAP_FILE_BYTES));
}

}  // namespace

BENCHMARK(load_map_file_sample)->Unit(benchmark::kMillisecond);
BENCHMARK(lzss_decode_sample)->Unit(benchmark::kMillisecond);
