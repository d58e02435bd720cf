// Maps for the map loader's benchmark beside the sample map (which is mostly flat colour): a
// textured field that packs about 3.7 : 1 and a noisy one that packs about 1.5 : 1.
#include "databuild/map_format.h"
#include "databuild/registry.h"

namespace {

// A tile of 32 x 16 ground colours repeated over the picture, each pixel replaced by a random
// byte with the given chance (in 1/16777216).
databuild::MapLayout make_textured_map(uint32_t noise_chance) {
  databuild::MapLayout map;
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  uint8_t tile[16][32];
  for (auto& row : tile)
    for (uint8_t& b : row) b = static_cast<uint8_t>(64 + next() % 32);
  for (int y = 0; y < MAP_PICTURE_HEIGHT; ++y)
    for (int x = 0; x < MAP_PICTURE_WIDTH; ++x) {
      uint8_t c = tile[y % 16][x % 32];
      if ((next() & 0xFFFFFF) < noise_chance) c = static_cast<uint8_t>(next());
      map.pixel(x, y) = c;
    }
  return map;
}

}  // namespace

DATASET_WRITER(map_bench) {
  databuild::write_file(context, "map/textured.map", make_textured_map(1342177).encode());  // 8 %
  databuild::write_file(context, "map/noisy.map", make_textured_map(5704253).encode());     // 34 %
}
