#pragma once
// Hand-made battle files for the tests, laid out by the data-set builder's own encoders:
// animation blocks of 1-pixel-high frames whose width tells the block apart, sprite sets, effect
// libraries and stages.

#include <cstdint>
#include <string>
#include <vector>

#include "databuild/battle_formats.h"

namespace battle_fixture {

using Bytes = std::vector<uint8_t>;

// A block: phase 0 of two frames, the last animation word 0xFFFF, draw offset (5, -40), then
// frames of width `width`, height 1, one pixel of colour 7 each.
inline Bytes block(int frames_per_direction, int single, int width, bool long_sizes = false,
                   int16_t action_frame = 3) {
  databuild::AnimationBlock b;
  b.frames_per_direction = static_cast<uint8_t>(frames_per_direction);
  b.animation[0] = 2;
  b.animation[89] = 0xFFFF;
  b.draw_offset_x = 5;
  b.draw_offset_y = -40;
  b.action_frame = action_frame;
  b.single_direction = static_cast<uint16_t>(single);
  databuild::Picture frame(width, 1);
  frame.at(0, 0) = 7;
  b.frames.assign(static_cast<size_t>(frames_per_direction * (single != 0 ? 1 : 8)), frame);
  return databuild::encode_animation_block(b, long_sizes);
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
  std::array<ActionEntry, ACTION_ENTRY_COUNT> table{};
  for (const Entry& e : entries)
    table.at(static_cast<size_t>(e.index)) = databuild::make_action(e.sets, e.speed, e.effect_code);
  return databuild::encode_sprite_set_file(effect_base, table, name, blocks);
}

// An effect library with its sets at offset + base, the offsets from byte 2.
inline Bytes effect_library(size_t base, const std::vector<Bytes>& sets) {
  BlockFileLayout layout{};
  layout.table = 2;
  layout.base = base;
  return databuild::encode_effect_library_file(sets, layout);
}

struct Kind {
  std::string name;
  uint16_t control_kind, weapon_kind, hit_by_physical;
};
struct Placement {
  int16_t facing, x, y, kind, awake, param;
};

// A stage; the placement words the game skips hold 999, to show they are skipped.
inline Bytes stage(const std::string& map, const std::string& palette, const std::vector<Kind>& kinds,
                   const std::vector<std::vector<Placement>>& groups) {
  databuild::StageLayout layout;
  layout.map_name = map;
  layout.palette_name = palette;
  for (const Kind& k : kinds)
    layout.kinds.push_back({k.name, k.control_kind, k.weapon_kind, k.hit_by_physical});
  for (size_t g = 0; g < groups.size() && g < layout.groups.size(); ++g) {
    for (const Placement& p : groups[g])
      layout.groups[g].push_back({p.facing, p.x, p.y, p.kind, p.awake, p.param, 999});
  }
  return databuild::encode_stage(layout);
}

}  // namespace battle_fixture
