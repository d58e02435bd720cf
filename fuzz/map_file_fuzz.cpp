// The map loader on arbitrary streams: the whole input is a map file. It must load or be
// turned away without reading or writing out of bounds; the decoder alone is also run over
// the same bytes into a few small blocks.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "data/data_root.h"
#include "engine/lzss.h"
#include "engine/map_files.h"

namespace {

// The map is read through the file layer, which takes names relative to the current folder;
// the folder is not changed (libFuzzer keeps its corpus by relative names), so the input is
// written below a scratch folder here that the data root points at.
std::string scratch;

void remove_scratch() {
  std::error_code ec;
  std::filesystem::remove_all(scratch, ec);
}

void prepare() {
  if (!scratch.empty()) return;
  scratch = "map-fuzz-" + std::to_string(::getpid());
  std::filesystem::create_directories(std::filesystem::path(scratch) / "map");
  std::atexit(remove_scratch);
  std::snprintf(data_root, sizeof data_root, "%s\\", scratch.c_str());
  create_map_surface_and_masks();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  prepare();
  {
    std::ofstream out(std::filesystem::path(scratch) / "map" / "fuzz.map",
                      std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  read_map_file("fuzz.map");
  // The Korean edition's loader allocates a whole picture and both masks afresh: one input in
  // sixty-four takes that road too, so that the runs stay quick.
  if (size % 64 == 1) {
    load_map_into_buffer("fuzz.map");
    free_map_buffer();
    create_map_surface_and_masks();
  }

  uint8_t a[3], b[17], c[40];
  lzss_reset();
  lzss_add_block(a, sizeof a);
  lzss_add_block(nullptr, 5);
  lzss_add_block(b, sizeof b);
  lzss_add_block(c, sizeof c);
  lzss_decode_bytes(std::span<const uint8_t>(data, size), LZSS_MODE_MEMORY);
  return 0;
}
