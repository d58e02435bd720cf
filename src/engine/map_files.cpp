#include "engine/map_files.h"

#include <bit>
#include <cstring>
#include <memory>

#include "data/data_root.h"
#include "edition.h"
#include "engine/file_layer.h"
#include "engine/lzss.h"
#include "engine/palette.h"
#include "platform/display.h"
#include "platform/platform.h"

uint16_t map_cols = 0;
uint16_t map_rows = 0;
uint16_t map_width = MAP_PICTURE_WIDTH;
uint16_t map_height = MAP_PICTURE_HEIGHT;
CellAttributes cell_attributes[MAP_CELL_COUNT];
CellPosition cell_positions[MAP_CELL_COUNT];
platform::Surface* map_surface = nullptr;
uint8_t* occlusion_masks[2] = {nullptr, nullptr};
uint8_t* map_buffer = nullptr;

namespace {

// The surface is made here directly until the display's off-screen surfaces exist.
std::unique_ptr<platform::Surface> owned_surface;
std::unique_ptr<uint8_t[]> owned_masks[2];
std::unique_ptr<uint8_t[]> owned_map_buffer;

std::unique_ptr<platform::Surface> make_map_surface() {
  return std::unique_ptr<platform::Surface>(create_offscreen_surface(MAP_PICTURE_WIDTH, MAP_PICTURE_HEIGHT));
}

std::unique_ptr<uint8_t[]> make_mask() { return std::make_unique<uint8_t[]>(MAP_MASK_BYTES); }

// Blocks 1 to 6 are decoded into this copy of the header fields first, so that a map with the
// wrong sizes can be turned away before the picture or the cells are touched.
constexpr size_t kColsAt = 0;
constexpr size_t kRowsAt = 2;
constexpr size_t kAttributesAt = 4;
constexpr size_t kPositionsAt = kAttributesAt + MAP_CELL_COUNT * 6;
constexpr size_t kWidthAt = kPositionsAt + MAP_CELL_COUNT * 4;
constexpr size_t kHeightAt = kWidthAt + 2;
static_assert(kHeightAt + 2 == MAP_HEADER_BYTES);
constexpr int kHeaderBlocks = 6;

uint8_t header[MAP_HEADER_BYTES];

uint16_t get_u16(size_t at) { return static_cast<uint16_t>(header[at] | header[at + 1] << 8); }
[[maybe_unused]] int16_t get_i16(size_t at) { return static_cast<int16_t>(get_u16(at)); }
void put_u16(size_t at, uint16_t value) {
  header[at] = static_cast<uint8_t>(value);
  header[at + 1] = static_cast<uint8_t>(value >> 8);
}

// The grids are copied whole where the machine's byte order is the file's: a map is loaded at
// every scene change, and cell by cell the copies cost more than the decoding.
void store_header() {
  put_u16(kColsAt, map_cols);
  put_u16(kRowsAt, map_rows);
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(header + kAttributesAt, cell_attributes, sizeof cell_attributes);
    std::memcpy(header + kPositionsAt, cell_positions, sizeof cell_positions);
  } else {
    for (int i = 0; i < MAP_CELL_COUNT; ++i) {
      put_u16(kAttributesAt + i * 6, static_cast<uint16_t>(cell_attributes[i].mask_layer));
      put_u16(kAttributesAt + i * 6 + 2, static_cast<uint16_t>(cell_attributes[i].blocked));
      put_u16(kAttributesAt + i * 6 + 4, static_cast<uint16_t>(cell_attributes[i].exit_code));
      put_u16(kPositionsAt + i * 4, static_cast<uint16_t>(cell_positions[i].x));
      put_u16(kPositionsAt + i * 4 + 2, static_cast<uint16_t>(cell_positions[i].y));
    }
  }
  put_u16(kWidthAt, map_width);
  put_u16(kHeightAt, map_height);
}

void take_header() {
  map_cols = get_u16(kColsAt);
  map_rows = get_u16(kRowsAt);
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(cell_attributes, header + kAttributesAt, sizeof cell_attributes);
    std::memcpy(cell_positions, header + kPositionsAt, sizeof cell_positions);
  } else {
    for (int i = 0; i < MAP_CELL_COUNT; ++i) {
      cell_attributes[i].mask_layer = get_i16(kAttributesAt + i * 6);
      cell_attributes[i].blocked = get_i16(kAttributesAt + i * 6 + 2);
      cell_attributes[i].exit_code = get_i16(kAttributesAt + i * 6 + 4);
      cell_positions[i].x = get_i16(kPositionsAt + i * 4);
      cell_positions[i].y = get_i16(kPositionsAt + i * 4 + 2);
    }
  }
  // Only two masks exist: any other layer is taken as the first.
  for (CellAttributes& cell : cell_attributes) cell.mask_layer = cell.mask_layer == 1 ? 1 : 0;
  map_width = get_u16(kWidthAt);
  map_height = get_u16(kHeightAt);
}

// The picture and the masks are always laid out for 2400 x 1800, and the grids hold 150 x 150.
// A smaller stated picture is read the same way (only the blocking of the cells off it and the
// rows of the copies use its size); a larger one would send those past the picture.
bool header_fits() {
  return get_u16(kColsAt) <= MAP_CELLS && get_u16(kRowsAt) <= MAP_CELLS &&
         get_u16(kWidthAt) <= MAP_PICTURE_WIDTH && get_u16(kHeightAt) <= MAP_PICTURE_HEIGHT;
}

bool check_header(int block_index, void*) { return block_index != kHeaderBlocks - 1 || header_fits(); }

std::string map_path(const char* name) {
  std::string path(data_root, strnlen(data_root, DATA_PATH_SIZE));
  path += "map\\";
  if (name != nullptr) path.append(name, strnlen(name, MAP_NAME_MAX));
  return path;
}

MapLoadResult fail(MapLoadResult result, const std::string& text, std::string* message) {
  if (message != nullptr) *message = text;
  return result;
}

// Decodes the open file into the header copy and the three given destinations (null ones are
// dropped). Returns false when the header does not fit; a map that ends early is named in the
// log as damaged (it is read on: the rest stays as it was).
bool decode_map(FileHandle file, const std::string& path, uint8_t* picture, uint8_t* mask0, uint8_t* mask1) {
  store_header();
  lzss_reset();
  lzss_add_block(header + kColsAt, 2);
  lzss_add_block(header + kRowsAt, 2);
  lzss_add_block(header + kAttributesAt, kPositionsAt - kAttributesAt);
  lzss_add_block(header + kPositionsAt, kWidthAt - kPositionsAt);
  lzss_add_block(header + kWidthAt, 2);
  lzss_add_block(header + kHeightAt, 2);
  lzss_add_block(picture, MAP_PICTURE_BYTES);
  lzss_add_block(mask0, MAP_MASK_BYTES);
  lzss_add_block(mask1, MAP_MASK_BYTES);
  const size_t produced = lzss_decode_blocks(file, LZSS_MODE_MEMORY, check_header, nullptr);
  if (!header_fits()) return false;
  if (produced < MAP_FILE_BYTES) platform::log_damaged_file(path.c_str(), "the map ends early");
  return true;
}

std::string rejection(const std::string& path) {
  return path + " is not a map of at most 2400 x 1800 pixels and 150 x 150 cells";
}

}  // namespace

void create_map_surface_and_masks() {
  map_width = MAP_PICTURE_WIDTH;
  map_height = MAP_PICTURE_HEIGHT;
  if (map_surface == nullptr) {
    owned_surface = make_map_surface();
    map_surface = owned_surface.get();
  }
  for (int i = 0; i < 2; ++i) {
    if (occlusion_masks[i] == nullptr) {
      owned_masks[i] = make_mask();
      occlusion_masks[i] = owned_masks[i].get();
    }
  }
}

MapLoadResult read_map_file(const char* name, std::string* message) {
  std::string path = map_path(name);
  FileHandle file = file_open(path.c_str(), "rb");
  if (file == 0) return fail(MapLoadResult::missing, path + " not found!!", message);
  map_width = MAP_PICTURE_WIDTH;
  map_height = MAP_PICTURE_HEIGHT;

  // The Korean edition makes a new surface and new masks at every load; the English edition
  // decodes onto the ones made at start-up.
  std::unique_ptr<platform::Surface> fresh_surface;
  std::unique_ptr<uint8_t[]> fresh_masks[2];
  platform::Surface* surface = map_surface;
  uint8_t* masks[2] = {occlusion_masks[0], occlusion_masks[1]};
  if constexpr (kKoreanEdition) {
    fresh_surface = make_map_surface();
    surface = fresh_surface.get();
    for (int i = 0; i < 2; ++i) {
      fresh_masks[i] = make_mask();
      masks[i] = fresh_masks[i].get();
    }
  } else {
    create_map_surface_and_masks();
    surface = map_surface;
    masks[0] = occlusion_masks[0];
    masks[1] = occlusion_masks[1];
  }

  uint8_t* pixels = nullptr;
  if (surface->width() == MAP_PICTURE_WIDTH && surface->height() == MAP_PICTURE_HEIGHT &&
      surface->bits_per_pixel() == 8)
    pixels = surface->lock();
  bool fits = decode_map(file, path, pixels, masks[0], masks[1]);
  if (pixels != nullptr) surface->unlock();
  file_close(file);
  if (!fits) return fail(MapLoadResult::rejected, rejection(path), message);

  take_header();
  if constexpr (kKoreanEdition) {
    owned_surface = std::move(fresh_surface);
    map_surface = owned_surface.get();
    for (int i = 0; i < 2; ++i) {
      owned_masks[i] = std::move(fresh_masks[i]);
      occlusion_masks[i] = owned_masks[i].get();
    }
  }
  block_cells_off_picture();
  return MapLoadResult::loaded;
}

MapLoadResult load_map_into_buffer(const char* name, std::string* message) {
  std::string path = map_path(name);
  FileHandle file = file_open(path.c_str(), "rb");
  if (file == 0) return fail(MapLoadResult::missing, path + " not found!!", message);
  map_width = MAP_PICTURE_WIDTH;
  map_height = MAP_PICTURE_HEIGHT;
  auto picture = std::make_unique<uint8_t[]>(MAP_PICTURE_BYTES);
  std::unique_ptr<uint8_t[]> masks[2] = {make_mask(), make_mask()};
  bool fits = decode_map(file, path, picture.get(), masks[0].get(), masks[1].get());
  file_close(file);
  if (!fits) return fail(MapLoadResult::rejected, rejection(path), message);
  take_header();
  owned_map_buffer = std::move(picture);
  map_buffer = owned_map_buffer.get();
  for (int i = 0; i < 2; ++i) {
    owned_masks[i] = std::move(masks[i]);
    occlusion_masks[i] = owned_masks[i].get();
  }
  return MapLoadResult::loaded;
}

void free_map_buffer() {
  owned_map_buffer.reset();
  map_buffer = nullptr;
  for (int i = 0; i < 2; ++i) {
    if (occlusion_masks[i] == owned_masks[i].get()) occlusion_masks[i] = nullptr;
    owned_masks[i].reset();
  }
}

void block_cells_off_picture() {
  // A figure drawn on a cell covers 48 pixels right and down of its anchor.
  constexpr int kFigureBox = 48;
  const int right = map_width - kFigureBox;
  const int bottom = map_height - kFigureBox;
  for (int i = 0; i < MAP_CELL_COUNT; ++i) {
    const CellPosition& p = cell_positions[i];
    if (p.x < 0 || p.x >= right || p.y < 0 || p.y >= bottom) cell_attributes[i].blocked = 1;
  }
}
