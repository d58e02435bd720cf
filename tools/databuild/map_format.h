#pragma once
// Writing map files: the LZSS encoder for the game's ring (bytes 0..4077 start as spaces,
// writing from 4078, references of 3 to 18 bytes that never reach ring bytes not yet written)
// and a map under construction on the cell lattice: cell attributes and anchors, the picture
// and the two occlusion masks. Header only, so that the tests can lay out maps with it too.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/lzss.h"
#include "engine/map_files.h"
#include "engine/map_geometry.h"
#include "platform/byte_writer.h"

namespace databuild {

// Packs bytes as the map decoder reads them. Greedy, with hash chains of bounded depth;
// deterministic. References reach at most 4078 bytes back, so never into ring bytes that
// have not been written (the spaces at 0..4077 count as written).
inline std::vector<uint8_t> lzss_encode(std::span<const uint8_t> data) {
  constexpr size_t kSpaces = LZSS_RING_START;
  constexpr size_t kReach = LZSS_RING_START;
  constexpr int kHashBits = 16;
  constexpr int kChainDepth = 48;
  std::vector<uint8_t> v(kSpaces + data.size(), ' ');
  std::copy(data.begin(), data.end(), v.begin() + kSpaces);
  std::vector<int32_t> head(size_t{1} << kHashBits, -1);
  std::vector<int32_t> prev(v.size(), -1);
  auto hash = [&](size_t p) {
    uint32_t h = (uint32_t{v[p]} << 16) | (uint32_t{v[p + 1]} << 8) | v[p + 2];
    return (h * 2654435761u) >> (32 - kHashBits);
  };
  auto insert = [&](size_t p) {
    if (p + 2 >= v.size()) return;
    uint32_t h = hash(p);
    prev[p] = head[h];
    head[h] = static_cast<int32_t>(p);
  };
  for (size_t p = 0; p < kSpaces; ++p) insert(p);

  std::vector<uint8_t> out;
  out.reserve(data.size() / 4 + 16);
  size_t flag_at = 0;
  int items = 8;
  size_t w = kSpaces;
  size_t last_distance = 0;
  while (w < v.size()) {
    if (items == 8) {
      flag_at = out.size();
      out.push_back(0);
      items = 0;
    }
    const size_t max_len = std::min<size_t>(LZSS_MAX_LENGTH, v.size() - w);
    size_t best_len = 0, best_src = 0;
    if (max_len >= LZSS_MIN_LENGTH) {
      // The distance of the last reference first: pictures repeat, so it often matches whole.
      if (last_distance != 0 && last_distance <= w) {
        const size_t src = w - last_distance;
        size_t len = 0;
        while (len < max_len && v[src + len] == v[w + len]) ++len;
        if (len >= LZSS_MIN_LENGTH) {
          best_len = len;
          best_src = src;
        }
      }
      int depth = best_len == max_len ? kChainDepth : 0;
      for (int32_t c = head[hash(w)]; c >= 0 && depth < kChainDepth; c = prev[c], ++depth) {
        const size_t src = static_cast<size_t>(c);
        if (w - src > kReach) break;
        size_t len = 0;
        while (len < max_len && v[src + len] == v[w + len]) ++len;
        if (len > best_len) {
          best_len = len;
          best_src = src;
          if (len == max_len) break;
        }
      }
    }
    if (best_len >= LZSS_MIN_LENGTH) {
      last_distance = w - best_src;
      const unsigned position = static_cast<unsigned>(best_src) & (LZSS_RING_SIZE - 1);
      out.push_back(static_cast<uint8_t>(position & 0xFF));
      out.push_back(static_cast<uint8_t>(((position >> 4) & 0xF0) | (best_len - LZSS_MIN_LENGTH)));
    } else {
      best_len = 1;
      out[flag_at] = static_cast<uint8_t>(out[flag_at] | (1u << items));
      out.push_back(v[w]);
    }
    ++items;
    // Inside a long reference only its first bytes and its last join the chains: the long
    // uniform runs of a map picture would otherwise cost a chain entry for every byte.
    if (best_len <= 4) {
      for (size_t i = 0; i < best_len; ++i) insert(w + i);
    } else {
      insert(w);
      insert(w + 1);
      insert(w + best_len - 1);
    }
    w += best_len;
  }
  return out;
}

// A map being laid out. Cells sit on the lattice: a step (dx, dy) moves the anchor by
// (24 (dy - dx), 12 (dx + dy)); a cell's diamond fills 48 x 24 pixels right of and below its
// anchor.
class MapLayout {
 public:
  // The lattice origin used by the built maps: cell (75, 75) sits near the picture's middle.
  static constexpr int kOriginX = 1176;
  static constexpr int kOriginY = -912;

  MapLayout()
      : cells_(MAP_CELL_COUNT, CellAttributes{0, 0, EXIT_NONE}),
        positions_(MAP_CELL_COUNT),
        picture_(MAP_PICTURE_BYTES, 0),
        masks_{std::vector<uint8_t>(MAP_MASK_BYTES, 0), std::vector<uint8_t>(MAP_MASK_BYTES, 0)} {
    place_on_lattice(kOriginX, kOriginY);
  }

  uint16_t cols = MAP_CELLS;
  uint16_t rows = MAP_CELLS;

  // Puts every cell's anchor on the lattice from the origin (the anchor of cell (0, 0)), and
  // blocks the cells whose anchor lies off the picture (as the game's loader does).
  void place_on_lattice(int origin_x, int origin_y) {
    for (int y = 0; y < MAP_CELLS; ++y)
      for (int x = 0; x < MAP_CELLS; ++x) {
        CellPosition& p = positions_[cell_index(x, y)];
        p.x = static_cast<int16_t>(origin_x + 24 * (y - x));
        p.y = static_cast<int16_t>(origin_y + 12 * (x + y));
        cells_[cell_index(x, y)].blocked = on_picture(x, y) ? 0 : 1;
      }
  }

  // True when the cell's anchor passes the loader's off-picture test.
  bool on_picture(int x, int y) const {
    const CellPosition& p = positions_[cell_index(x, y)];
    return p.x >= 0 && p.x < MAP_PICTURE_WIDTH - 48 && p.y >= 0 && p.y < MAP_PICTURE_HEIGHT - 48;
  }

  CellAttributes& cell(int x, int y) { return cells_[cell_index(x, y)]; }
  const CellAttributes& cell(int x, int y) const { return cells_[cell_index(x, y)]; }
  CellPosition& anchor(int x, int y) { return positions_[cell_index(x, y)]; }
  const CellPosition& anchor(int x, int y) const { return positions_[cell_index(x, y)]; }

  void set_blocked(int x, int y, bool blocked = true) { cell(x, y).blocked = blocked ? 1 : 0; }
  void set_exit(int x, int y, int16_t exit_code) { cell(x, y).exit_code = exit_code; }
  void set_mask_layer(int x, int y, int16_t layer) { cell(x, y).mask_layer = layer; }

  uint8_t& pixel(int px, int py) { return picture_[static_cast<size_t>(py) * MAP_PICTURE_WIDTH + px]; }
  std::vector<uint8_t>& picture() { return picture_; }
  const std::vector<uint8_t>& picture() const { return picture_; }
  const std::vector<uint8_t>& mask(int layer) const { return masks_[layer]; }

  void fill_picture(uint8_t colour) { std::fill(picture_.begin(), picture_.end(), colour); }
  // Fills a rectangle of the picture, clipped to it.
  void fill_rect(int px, int py, int w, int h, uint8_t colour) {
    for (int y = std::max(py, 0); y < std::min(py + h, MAP_PICTURE_HEIGHT); ++y)
      for (int x = std::max(px, 0); x < std::min(px + w, MAP_PICTURE_WIDTH); ++x) pixel(x, y) = colour;
  }
  // Paints a cell's diamond; border (when not 0) draws its outline over it. Clipped.
  void paint_cell(int x, int y, uint8_t colour, uint8_t border = 0) {
    const CellPosition& a = anchor(x, y);
    for (int r = 0; r < 24; ++r) {
      const int dr = r < 12 ? 11 - r : r - 12;
      const int from = a.x + 2 * dr, to = a.x + 48 - 2 * dr;  // exclusive
      const int py = a.y + r;
      if (py < 0 || py >= MAP_PICTURE_HEIGHT) continue;
      for (int px = std::max(from, 0); px < std::min(to, MAP_PICTURE_WIDTH); ++px) {
        const bool edge = px < from + 2 || px >= to - 2;
        pixel(px, py) = border != 0 && edge ? border : colour;
      }
    }
  }
  // Sets the mask bits of a rectangle of picture pixels in one mask, clipped.
  void mask_rect(int layer, int px, int py, int w, int h) {
    for (int y = std::max(py, 0); y < std::min(py + h, MAP_PICTURE_HEIGHT); ++y)
      for (int x = std::max(px, 0); x < std::min(px + w, MAP_PICTURE_WIDTH); ++x)
        masks_[layer][static_cast<size_t>(y) * MAP_MASK_PITCH + x / 8] |=
            static_cast<uint8_t>(0x80 >> (x % 8));
  }
  bool mask_bit(int layer, int px, int py) const {
    return (masks_[layer][static_cast<size_t>(py) * MAP_MASK_PITCH + px / 8] & (0x80 >> (px % 8))) != 0;
  }

  // The decoded form of the map file: 5625008 bytes.
  std::vector<uint8_t> serialize() const {
    platform::ByteWriter out(MAP_FILE_BYTES);
    out.put_u16(cols);
    out.put_u16(rows);
    for (const CellAttributes& c : cells_) {
      out.put_i16(c.mask_layer);
      out.put_i16(c.blocked);
      out.put_i16(c.exit_code);
    }
    for (const CellPosition& p : positions_) {
      out.put_i16(p.x);
      out.put_i16(p.y);
    }
    out.put_u16(MAP_PICTURE_WIDTH);
    out.put_u16(MAP_PICTURE_HEIGHT);
    out.put_bytes(picture_);
    out.put_bytes(masks_[0]);
    out.put_bytes(masks_[1]);
    return out.take();
  }

  // The map file's bytes.
  std::vector<uint8_t> encode() const { return lzss_encode(serialize()); }

 private:
  std::vector<CellAttributes> cells_;
  std::vector<CellPosition> positions_;
  std::vector<uint8_t> picture_;
  std::vector<uint8_t> masks_[2];
};

}  // namespace databuild
