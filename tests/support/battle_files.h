#pragma once
// Hand-made bytes of the battle's files for the tests: animation blocks of 1 x 1 frames whose
// width tells the block apart, sprite sets, effect libraries and stages.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace battle_fixture {

using Bytes = std::vector<uint8_t>;

inline void put_u16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void put_u32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void set_u32(Bytes& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
inline void put_name(Bytes& out, const std::string& name, size_t size) {
  for (size_t i = 0; i < size; ++i) out.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
}

// A block: header words, then frames of width `width`, height 1, one pixel each.
inline Bytes block(int frames_per_direction, int single, int width, bool long_sizes = false,
                   int16_t action_frame = 3) {
  Bytes out;
  out.push_back(static_cast<uint8_t>(frames_per_direction));
  for (int i = 0; i < 90; ++i) put_u16(out, i == 0 ? 2 : (i == 89 ? 0xFFFF : 0));
  put_u16(out, 5);                                    // draw_offset_x
  put_u16(out, static_cast<uint16_t>(-40));           // draw_offset_y
  put_u16(out, static_cast<uint16_t>(action_frame));  // action_frame
  put_u16(out, static_cast<uint16_t>(single));
  const int count = frames_per_direction * (single != 0 ? 1 : 8);
  for (int i = 0; i < count; ++i) {
    const Bytes stream = {7, 254, 253};
    if (long_sizes)
      put_u32(out, 3);
    else
      put_u16(out, 3);
    put_u16(out, static_cast<uint32_t>(width));
    put_u16(out, 1);
    out.insert(out.end(), stream.begin(), stream.end());
  }
  return out;
}

struct Entry {
  int index;
  std::vector<uint8_t> sets;
  uint8_t speed;
  uint16_t effect_code;
};

// A sprite set with the entries given (others empty), the display name and the blocks.
inline Bytes sprite_set(uint16_t effect_base, const std::vector<Entry>& entries, const std::string& name,
                        const std::vector<Bytes>& blocks) {
  Bytes out;
  put_u16(out, effect_base);
  out.resize(2 + 60 * 13, 0);
  for (const Entry& e : entries) {
    const size_t at = 2 + static_cast<size_t>(e.index) * 13;
    out[at + 2] = static_cast<uint8_t>(e.sets.size());
    for (size_t i = 0; i < e.sets.size(); ++i) out[at + 4 + i] = e.sets[i];
    out[at + 10] = e.speed;
    out[at + 11] = static_cast<uint8_t>(e.effect_code);
    out[at + 12] = static_cast<uint8_t>(e.effect_code >> 8);
  }
  Bytes text;
  put_name(text, name, 20);
  std::memcpy(out.data() + 474, text.data(), 20);
  out.resize(924, 0);
  for (size_t b = 0; b < blocks.size(); ++b) {
    set_u32(out, 782 + 4 * b, static_cast<uint32_t>(out.size() - 924));
    out.insert(out.end(), blocks[b].begin(), blocks[b].end());
  }
  return out;
}

// An effect library with its sets at offset + base.
inline Bytes effect_library(size_t base, const std::vector<Bytes>& sets) {
  Bytes out;
  put_u16(out, static_cast<uint32_t>(sets.size()));
  out.resize(base, 0);
  for (size_t n = 0; n < sets.size(); ++n) {
    set_u32(out, 2 + 4 * n, static_cast<uint32_t>(out.size() - base));
    out.insert(out.end(), sets[n].begin(), sets[n].end());
  }
  return out;
}

struct Kind {
  std::string name;
  uint16_t control_kind, weapon_kind, hit_by_physical;
};
struct Placement {
  int16_t facing, x, y, kind, awake, param;
};

inline Bytes stage(const std::string& map, const std::string& palette, const std::vector<Kind>& kinds,
                   const std::vector<std::vector<Placement>>& groups) {
  Bytes out;
  put_name(out, map, 12);
  put_name(out, palette, 12);
  put_u16(out, static_cast<uint32_t>(kinds.size()));
  for (const Kind& k : kinds) {
    put_name(out, k.name, 12);
    put_u16(out, k.control_kind);
    put_u16(out, k.weapon_kind);
    put_u16(out, k.hit_by_physical);
  }
  for (size_t g = 0; g < 4; ++g) {
    const std::vector<Placement> none;
    const std::vector<Placement>& group = g < groups.size() ? groups[g] : none;
    put_u16(out, static_cast<uint32_t>(group.size()));
    for (const Placement& p : group) {
      uint16_t words[20] = {};
      words[0] = static_cast<uint16_t>(p.facing);
      words[1] = 999;  // never read
      words[3] = static_cast<uint16_t>(p.x);
      words[4] = static_cast<uint16_t>(p.y);
      words[14] = static_cast<uint16_t>(p.kind);
      words[18] = static_cast<uint16_t>(p.awake);
      words[19] = static_cast<uint16_t>(p.param);
      for (uint16_t w : words) put_u16(out, w);
    }
  }
  return out;
}

}  // namespace battle_fixture
