// The drawing kernels: one RLE walker, parameterised by what a member does with each code.
#include "engine/sprite_blitters.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr uint8_t SKIP_RUN = 0;
constexpr uint8_t END_PICTURE = 253;
constexpr uint8_t END_ROW = 254;
constexpr uint8_t SKIP_ONE = 255;

// Walks the stream and calls rule(code, destination index, row, column) for every code 1 .. 252
// whose column lies in [left, right]; the column is 64-bit, as a frame of 17 MB of skips
// reaches past 2^31. Codes are tested in the order the frame loops favour: the
// skip run, the pixel codes, the single skip, the row end, the picture end. The walk also ends
// at the end of the stream's bytes, so a stream without its end code cannot run away.
template <bool kClipped, class Rule>
inline void walk_rle(RleStream stream, size_t start, int64_t offset, int64_t row_step, int left, int right,
                     int rows, Rule& rule) {
  const uint8_t* code = stream.data() + start;
  const uint8_t* const end = stream.data() + stream.size();
  int64_t row_start = offset;
  int row = 0;
  int64_t column = 0;  // a long frame of skip runs passes any int
  if (rows <= 0) return;
  while (code < end) {
    const uint8_t c = *code++;
    if (c == SKIP_RUN) {
      if (code == end) return;
      column += *code++;
    } else if (c < END_PICTURE) {
      if (!kClipped || (column >= left && column <= right)) rule(c, row_start + column, row, column);
      ++column;
    } else if (c == SKIP_ONE) {
      ++column;
    } else if (c == END_ROW) {
      if (++row == rows) return;
      row_start += row_step;
      column = 0;
    } else {
      return;
    }
  }
}

// Where the clipped walkers start: after the rows_to_skip-th byte equal to 254, counting every
// byte (a skip count of 254 counts too). The stream's size when it has fewer.
size_t skip_rows(RleStream stream, int rows_to_skip) {
  size_t i = 0;
  for (int skipped = 0; skipped < rows_to_skip && i < stream.size(); ++i) {
    if (stream[i] == END_ROW) ++skipped;
  }
  return i;
}

template <class Rule>
inline void walk_plain(RleStream stream, int64_t offset, int pitch, Rule& rule) {
  walk_rle<false>(stream, 0, offset, pitch, 0, INT_MAX, INT_MAX, rule);
}

template <class Rule>
inline void walk_clipped(RleStream stream, int64_t offset, const RleClip& clip, Rule& rule) {
  const int right = clip.left + clip.width;
  walk_rle<true>(stream, skip_rows(stream, clip.rows_to_skip), offset, clip.row_step, clip.left, right,
                 clip.rows, rule);
}

// The destination pixel at index, or nullptr when the index lies outside the view.
inline uint8_t* pixel_at(const PixelView& view, int64_t index) {
  if (index < 0 || static_cast<uint64_t>(index) >= view.size()) return nullptr;
  return view.pixels + index;
}

// What a member does with a special code (1, 2, 3).
enum class Special { skip, shade, colour };

// The per-code behaviour of the plain and masked members.
template <Special kOne, Special kTwo, Special kThree, bool kRemap, bool kMasked>
struct CodeRule {
  const PixelView& view;
  const MaskCursor* mask;
  const uint8_t* shade;
  const uint8_t* remap;
  uint8_t colour;

  bool covered(int row, int64_t column) const {
    if constexpr (!kMasked) {
      return false;
    } else {
      const int64_t bit = mask->bit + column;
      const uint64_t byte = mask->byte + static_cast<uint64_t>(row) * static_cast<uint64_t>(mask->stride) +
                            static_cast<uint64_t>(bit >> 3);
      if (byte >= mask->mask.size()) return false;
      return (mask->mask[byte] & mask_bits[bit & 7]) != 0;
    }
  }

  template <Special kWhat>
  void special(uint8_t* pixel) const {
    if constexpr (kWhat == Special::shade) {
      *pixel = shade[*pixel];
    } else if constexpr (kWhat == Special::colour) {
      *pixel = colour;
    }
  }

  void operator()(uint8_t code, int64_t index, int row, int64_t column) const {
    uint8_t* pixel = pixel_at(view, index);
    if (pixel == nullptr || covered(row, column)) return;
    put(code, pixel);
  }

  // What the code does to a pixel that is drawn.
  void put(uint8_t code, uint8_t* pixel) const {
    if (code > 3) {
      *pixel = kRemap ? remap[code] : code;
    } else if (code == 1) {
      special<kOne>(pixel);
    } else if (code == 2) {
      special<kTwo>(pixel);
    } else {
      special<kThree>(pixel);
    }
  }
};

using PlainRule = CodeRule<Special::skip, Special::skip, Special::skip, false, false>;
using XyShadowRule = CodeRule<Special::shade, Special::shade, Special::shade, false, false>;
using MaskedShadowRule = CodeRule<Special::shade, Special::shade, Special::skip, false, true>;
using MaskedRemapRule = CodeRule<Special::skip, Special::skip, Special::skip, true, true>;
using MaskedOutlineRule = CodeRule<Special::shade, Special::colour, Special::colour, false, true>;
using MaskedOutlineRemapRule = CodeRule<Special::skip, Special::colour, Special::colour, true, true>;

// The masked members' walker: the stream as walk_rle reads it, but a run of pixel codes is
// checked against the view and the mask once; only a run that reaches past either falls back
// to the per-pixel tests of the rule.
template <bool kClipped, class Rule>
void walk_masked(const PixelView& view, RleStream stream, size_t start, int64_t offset, int64_t row_step,
                 int left, int right, int rows, const MaskCursor& mask, const Rule& rule) {
  const uint8_t* code = stream.data() + start;
  const uint8_t* const end = stream.data() + stream.size();
  if (rows <= 0) return;
  const uint64_t view_size = view.size();
  const uint64_t mask_size = mask.mask.size();
  int64_t row_start = offset;
  uint64_t mask_row = mask.byte;  // the mask byte of the row's column 0 (bit mask.bit)
  int row = 0;
  int64_t column = 0;  // wide: a long frame of skips must not wrap it
  while (code < end) {
    const uint8_t c = *code;
    if (c == SKIP_RUN) {
      if (++code == end) return;
      column += *code++;
      continue;
    }
    if (c < END_PICTURE) {
      const uint8_t* const run = code;
      while (code < end && *code != SKIP_RUN && *code < END_PICTURE) ++code;
      const int length = static_cast<int>(code - run);
      int64_t from = 0, to = length;
      if constexpr (kClipped) {
        from = std::max<int64_t>(0, left - column);
        to = std::min<int64_t>(length, right - column + 1);
      }
      if (from < to) {
        const int64_t first = column + from;
        const int count = static_cast<int>(to - from);
        const int64_t index = row_start + first;
        const int64_t last_bit = mask.bit + first + count - 1;
        if (index >= 0 && static_cast<uint64_t>(index) + static_cast<uint64_t>(count) <= view_size &&
            mask.stride >= 0 && mask.bit + first >= 0 &&
            mask_row + static_cast<uint64_t>(last_bit >> 3) < mask_size) {
          uint8_t* pixel = view.pixels + index;
          const uint8_t* bits = mask.mask.data() + mask_row;
          const uint8_t* codes = run + from;
          int i = 0;
          int64_t bit = mask.bit + first;
          while (i < count) {
            // Whole mask bytes that cover nothing or everything are taken eight pixels at once.
            if ((bit & 7) == 0 && count - i >= 8) {
              const uint8_t eight = bits[bit >> 3];
              if (eight == 0) {
                for (int k = 0; k < 8; ++k) rule.put(codes[i + k], pixel + i + k);
                i += 8;
                bit += 8;
                continue;
              }
              if (eight == 0xFF) {
                i += 8;
                bit += 8;
                continue;
              }
            }
            if ((bits[bit >> 3] & (0x80 >> (bit & 7))) == 0) rule.put(codes[i], pixel + i);
            ++i;
            ++bit;
          }
        } else {
          for (int64_t i = from; i < to; ++i) rule(run[i], row_start + column + i, row, column + i);
        }
      }
      column += length;
      continue;
    }
    ++code;
    if (c == SKIP_ONE) {
      ++column;
    } else if (c == END_ROW) {
      if (++row == rows) return;
      row_start += row_step;
      mask_row += static_cast<uint64_t>(mask.stride);
      column = 0;
    } else {
      return;
    }
  }
}

template <class Rule>
inline void walk_masked_plain(const PixelView& view, RleStream stream, int64_t offset, const MaskCursor& mask,
                              const Rule& rule) {
  walk_masked<false>(view, stream, 0, offset, view.pitch, 0, INT_MAX, INT_MAX, mask, rule);
}

template <class Rule>
inline void walk_masked_clipped(const PixelView& view, RleStream stream, int64_t offset,
                                const MaskCursor& mask, const RleClip& clip, const Rule& rule) {
  walk_masked<true>(view, stream, skip_rows(stream, clip.rows_to_skip), offset, clip.row_step, clip.left,
                    clip.left + clip.width, clip.rows, mask, rule);
}

// A component above 63 is taken as 63, as the colour cube has no larger one.
inline uint8_t cube_at(const ColourSpace& colours, int r, int g, int b) {
  return colours.cube[std::clamp(r, 0, 63) * 4096 + std::clamp(g, 0, 63) * 64 + std::clamp(b, 0, 63)];
}

}  // namespace

void draw_rle(const PixelView& view, RleStream stream, int64_t offset) {
  PlainRule rule{view, nullptr, nullptr, nullptr, 0};
  walk_plain(stream, offset, view.pitch, rule);
}

void draw_rle_blend(const PixelView& view, RleStream stream, int64_t offset, std::span<const uint8_t> under,
                    std::span<const uint8_t, 65536> table) {
  auto rule = [&](uint8_t code, int64_t index, int, int64_t) {
    uint8_t* pixel = pixel_at(view, index);
    if (pixel == nullptr || static_cast<uint64_t>(index) >= under.size() || code < 4) return;
    *pixel = table[under[static_cast<size_t>(index)] * 256 + code];
  };
  walk_plain(stream, offset, view.pitch, rule);
}

void draw_rle_masked_shadow(const PixelView& view, RleStream stream, int64_t offset, const MaskCursor& mask,
                            const uint8_t* shade) {
  MaskedShadowRule rule{view, &mask, shade, nullptr, 0};
  walk_masked_plain(view, stream, offset, mask, rule);
}

void draw_rle_masked_remap(const PixelView& view, RleStream stream, int64_t offset, const MaskCursor& mask,
                           const uint8_t* remap) {
  MaskedRemapRule rule{view, &mask, nullptr, remap, 0};
  walk_masked_plain(view, stream, offset, mask, rule);
}

void draw_rle_masked_outline(const PixelView& view, RleStream stream, int64_t offset, const MaskCursor& mask,
                             const uint8_t* shade, uint8_t colour) {
  MaskedOutlineRule rule{view, &mask, shade, nullptr, colour};
  walk_masked_plain(view, stream, offset, mask, rule);
}

void draw_rle_masked_outline_remap(const PixelView& view, RleStream stream, int64_t offset,
                                   const MaskCursor& mask, uint8_t colour, const uint8_t* remap) {
  MaskedOutlineRemapRule rule{view, &mask, nullptr, remap, colour};
  walk_masked_plain(view, stream, offset, mask, rule);
}

void draw_rle_masked_shadow_clipped(const PixelView& view, RleStream stream, int64_t offset,
                                    const MaskCursor& mask, const RleClip& clip, const uint8_t* shade) {
  MaskedShadowRule rule{view, &mask, shade, nullptr, 0};
  walk_masked_clipped(view, stream, offset, mask, clip, rule);
}

void draw_rle_masked_remap_clipped(const PixelView& view, RleStream stream, int64_t offset,
                                   const MaskCursor& mask, const RleClip& clip, const uint8_t* remap) {
  MaskedRemapRule rule{view, &mask, nullptr, remap, 0};
  walk_masked_clipped(view, stream, offset, mask, clip, rule);
}

void draw_rle_masked_outline_clipped(const PixelView& view, RleStream stream, int64_t offset,
                                     const MaskCursor& mask, const RleClip& clip, const uint8_t* shade,
                                     uint8_t colour) {
  MaskedOutlineRule rule{view, &mask, shade, nullptr, colour};
  walk_masked_clipped(view, stream, offset, mask, clip, rule);
}

void draw_rle_masked_outline_remap_clipped(const PixelView& view, RleStream stream, int64_t offset,
                                           const MaskCursor& mask, const RleClip& clip, uint8_t colour,
                                           const uint8_t* remap) {
  MaskedOutlineRemapRule rule{view, &mask, nullptr, remap, colour};
  walk_masked_clipped(view, stream, offset, mask, clip, rule);
}

void draw_rle_clipped(const PixelView& view, RleStream stream, int64_t offset, const RleClip& clip) {
  PlainRule rule{view, nullptr, nullptr, nullptr, 0};
  walk_clipped(stream, offset, clip, rule);
}

void draw_rle_xy_shadow(const PixelView& view, RleStream stream, int x, int y, const uint8_t* shade) {
  XyShadowRule rule{view, nullptr, shade, nullptr, 0};
  walk_plain(stream, static_cast<int64_t>(y) * view.pitch + x, view.pitch, rule);
}

void draw_rle_shadow_from(const PixelView& view, RleStream stream, int64_t offset,
                          std::span<const uint8_t> under, const ColourSpace& colours) {
  constexpr int64_t SCREEN_BYTES = 640 * 480;
  auto rule = [&](uint8_t code, int64_t index, int, int64_t) {
    if (code < 4 || index >= SCREEN_BYTES || static_cast<uint64_t>(index) >= under.size()) return;
    uint8_t* pixel = pixel_at(view, index);
    if (pixel == nullptr) return;
    const uint8_t saved = under[static_cast<size_t>(index)];
    const int r = std::max(0, colours.red[saved] - 20);
    const int g = std::max(0, colours.green[saved] - 20);
    const int b = std::max(0, colours.blue[saved] - 20);
    *pixel = cube_at(colours, r, g, b);
  };
  walk_plain(stream, offset, view.pitch, rule);
}

void draw_rle_tinted(const PixelView& view, RleStream stream, int64_t offset, const TintParameters& tint,
                     const ColourSpace& colours) {
  auto blend = [&](int destination, int source, int delta) {
    // The shift is arithmetic, as the blend of a darker sprite over a lighter ground needs.
    return std::clamp(destination + (((source - destination) * tint.alpha) >> 7) + delta, 0, 63);
  };
  auto rule = [&](uint8_t code, int64_t index, int row, int64_t column) {
    if (code < 4) return;
    uint8_t* pixel = pixel_at(view, index);
    if (pixel == nullptr) return;
    if (!tint.ignore_mask) {
      const int64_t bit = tint.mask_index + static_cast<int64_t>(row) * tint.mask_row_bits + column;
      // Outside the mask nothing covers the picture.
      if (bit >= 0 && static_cast<uint64_t>(bit >> 3) < tint.mask.size() &&
          (tint.mask[static_cast<size_t>(bit >> 3)] & mask_bits[bit & 7]) != 0) {
        return;
      }
    }
    const uint8_t under = *pixel;
    *pixel = cube_at(colours, blend(colours.red[under], colours.red[code], tint.red_delta),
                     blend(colours.green[under], colours.green[code], tint.green_delta),
                     blend(colours.blue[under], colours.blue[code], tint.blue_delta));
  };
  walk_plain(stream, offset, view.pitch, rule);
}

namespace {

// Copies rows of a raw bitmap, keyed (index 0 transparent) or not; rows or pixels that would
// fall outside the source or the destination are left out.
template <bool kKeyed>
void copy_rows(const PixelView& view, std::span<const uint8_t> source, int64_t offset, int width, int height,
               int stride) {
  if (width <= 0 || height <= 0) return;
  for (int row = 0; row < height; ++row) {
    const uint64_t from = static_cast<uint64_t>(row) * static_cast<uint64_t>(stride);
    if (stride < 0 || from + static_cast<uint64_t>(width) > source.size()) return;
    const int64_t to = offset + static_cast<int64_t>(row) * view.pitch;
    const uint8_t* in = source.data() + from;
    if (to >= 0 && static_cast<uint64_t>(to + width) <= view.size()) {
      uint8_t* out = view.pixels + to;
      if constexpr (kKeyed) {
        for (int i = 0; i < width; ++i) {
          if (in[i] != 0) out[i] = in[i];
        }
      } else {
        std::memcpy(out, in, static_cast<size_t>(width));
      }
    } else {
      for (int i = 0; i < width; ++i) {
        uint8_t* out = pixel_at(view, to + i);
        if (out != nullptr && (!kKeyed || in[i] != 0)) *out = in[i];
      }
    }
  }
}

}  // namespace

void copy_buffer_to_back_buffer(const PixelView& view, std::span<const uint8_t> source, int64_t offset,
                                int width, int height, int stride) {
  copy_rows<false>(view, source, offset, width, height, stride);
}

void draw_raw_keyed(const PixelView& view, std::span<const uint8_t> source, int64_t offset, int width,
                    int height) {
  copy_rows<true>(view, source, offset, width, height, width);
}

void draw_raw_keyed_stride(const PixelView& view, std::span<const uint8_t> source, int64_t offset, int width,
                           int height, int stride) {
  copy_rows<true>(view, source, offset, width, height, stride);
}
