#pragma once
// Encoders for the battle's files: animation blocks, sprite-set files (".nfs"), the effect
// libraries ("magics.lfs" with u32 frame sizes, "others.lfs" with u16) and the stage files
// ("bat" + number + ".pos"). The layouts are the game's (src/battle/sprite_kinds.h,
// effect_library.h, stage_files.h); every writer of battle data goes through these.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "battle/effect_library.h"
#include "battle/sprite_kinds.h"
#include "battle/stage_files.h"
#include "databuild/picture_formats.h"

namespace databuild {

namespace battle_bytes {
inline void put_u8(std::vector<uint8_t>& out, uint32_t v) { out.push_back(static_cast<uint8_t>(v)); }
inline void put_u16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void set_u32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
inline void put_name(std::vector<uint8_t>& out, const std::string& name, size_t size) {
  if (name.size() >= size) throw std::runtime_error("name too long for its field: " + name);
  for (size_t i = 0; i < size; ++i) out.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
}
}  // namespace battle_bytes

// One animation set: the header words and the frames, frames_per_direction x (1 or 8).
struct AnimationBlock {
  uint8_t frames_per_direction = 1;
  std::array<uint16_t, ANIMATION_WORDS> animation{};
  int16_t draw_offset_x = 0;
  int16_t draw_offset_y = 0;
  int16_t action_frame = 0;
  uint16_t single_direction = 1;
  std::vector<Picture> frames;

  // A phase (0 .. 2) that plays the frame indices in order.
  void set_phase(int phase, const std::vector<uint16_t>& frame_indices) {
    if (frame_indices.size() > 29) throw std::runtime_error("a phase holds at most 29 frames");
    const size_t base = static_cast<size_t>(phase) * 30;
    animation[base] = static_cast<uint16_t>(frame_indices.size());
    for (size_t i = 0; i < frame_indices.size(); ++i) animation[base + 1 + i] = frame_indices[i];
  }
};

// The block's bytes: the 189-byte header, then each frame with its size (2 or 4 bytes), width,
// height and RLE stream. Throws when the frame count does not match the header.
inline std::vector<uint8_t> encode_animation_block(const AnimationBlock& block, bool long_sizes) {
  using namespace battle_bytes;
  const size_t expected = static_cast<size_t>(block.frames_per_direction) * (block.single_direction ? 1 : 8);
  if (block.frames.size() != expected) throw std::runtime_error("animation block frame count mismatch");
  std::vector<uint8_t> out;
  put_u8(out, block.frames_per_direction);
  for (uint16_t word : block.animation) put_u16(out, word);
  put_u16(out, static_cast<uint16_t>(block.draw_offset_x));
  put_u16(out, static_cast<uint16_t>(block.draw_offset_y));
  put_u16(out, static_cast<uint16_t>(block.action_frame));
  put_u16(out, block.single_direction);
  for (const Picture& frame : block.frames) {
    const std::vector<uint8_t> stream = encode_rle_image(frame);
    if (long_sizes) {
      put_u32(out, static_cast<uint32_t>(stream.size()));
    } else {
      if (stream.size() > 0xFFFF) throw std::runtime_error("frame too large for a u16 size");
      put_u16(out, static_cast<uint32_t>(stream.size()));
    }
    put_u16(out, static_cast<uint32_t>(frame.width));
    put_u16(out, static_cast<uint32_t>(frame.height));
    out.insert(out.end(), stream.begin(), stream.end());
  }
  return out;
}

// A sprite-set file's contents.
struct SpriteSet {
  uint16_t effect_base = 0;
  std::array<ActionEntry, ACTION_ENTRY_COUNT> entries{};
  std::string display_name;            // at most 19 characters
  std::vector<AnimationBlock> blocks;  // at most 35
};

inline ActionEntry make_action(std::vector<uint8_t> sets, uint8_t speed, uint16_t effect_code) {
  if (sets.size() > 6) throw std::runtime_error("an action has at most six sets");
  ActionEntry entry{};
  entry.set_count = static_cast<uint16_t>(sets.size());
  for (size_t i = 0; i < sets.size(); ++i) entry.sets[i] = sets[i];
  entry.speed = speed;
  entry.effect_code = effect_code;
  return entry;
}

// The ".nfs" bytes: effect base, the 60 entries with the display name over bytes 474 .. 493,
// the block offsets from 782 and the blocks from 924.
inline std::vector<uint8_t> encode_sprite_set(const SpriteSet& set) {
  using namespace battle_bytes;
  if (set.blocks.size() > 35) throw std::runtime_error("a sprite set holds at most 35 blocks");
  std::vector<uint8_t> out;
  put_u16(out, set.effect_base);
  for (const ActionEntry& entry : set.entries) {
    put_u16(out, entry.unused);
    put_u16(out, entry.set_count);
    out.insert(out.end(), entry.sets, entry.sets + 6);
    put_u8(out, entry.speed);
    put_u16(out, entry.effect_code);
  }
  std::vector<uint8_t> name;
  put_name(name, set.display_name, 20);
  std::memcpy(out.data() + 474, name.data(), 20);
  out.resize(NFS_LAYOUT.base, 0);
  for (size_t b = 0; b < set.blocks.size(); ++b) {
    set_u32(out, NFS_LAYOUT.table + 4 * b, static_cast<uint32_t>(out.size() - NFS_LAYOUT.base));
    const std::vector<uint8_t> bytes = encode_animation_block(set.blocks[b], false);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

// An effect library: u16 set count, the u32 set offsets from byte 2 (counted from the layout's
// base), zeros up to the base, then the sets.
inline std::vector<uint8_t> encode_effect_library(const std::vector<AnimationBlock>& sets,
                                                  const BlockFileLayout& layout) {
  using namespace battle_bytes;
  if (layout.table + 4 * sets.size() > layout.base) throw std::runtime_error("too many effect sets");
  // Sized first and the count written in place: growing a two-byte vector here makes GCC's
  // -O3 see a copy out of bounds that is not there.
  std::vector<uint8_t> out(std::max<size_t>(layout.base, 2), 0);
  out[0] = static_cast<uint8_t>(sets.size());
  out[1] = static_cast<uint8_t>(sets.size() >> 8);
  for (size_t n = 0; n < sets.size(); ++n) {
    set_u32(out, layout.table + 4 * n, static_cast<uint32_t>(out.size() - layout.base));
    const std::vector<uint8_t> bytes = encode_animation_block(sets[n], layout.long_sizes);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

struct StageKindSpec {
  std::string name;  // the sprite set's name with any three-letter extension ("hero.spr")
  uint16_t control_kind = 0;
  uint16_t weapon_kind = 0;
  uint16_t hit_by_physical = 1;
};

struct StagePlacementSpec {
  int16_t facing = 0;  // 0 .. 7
  int16_t cell_x = 1;  // from 1
  int16_t cell_y = 1;
  int16_t kind = 0;  // within the stage
  int16_t awake = 2;
  int16_t param = 1;  // character from 1, enemy level, object value
};

struct StageSpec {
  std::string map_name;
  std::string palette_name;
  std::vector<StageKindSpec> kinds;
  std::array<std::vector<StagePlacementSpec>, PLACEMENT_GROUPS> groups;
};

// The ".pos" bytes; the unread words of a placement record are 0.
inline std::vector<uint8_t> encode_stage(const StageSpec& stage) {
  using namespace battle_bytes;
  std::vector<uint8_t> out;
  put_name(out, stage.map_name, 12);
  put_name(out, stage.palette_name, 12);
  put_u16(out, static_cast<uint32_t>(stage.kinds.size()));
  for (const StageKindSpec& kind : stage.kinds) {
    put_name(out, kind.name, 12);
    put_u16(out, kind.control_kind);
    put_u16(out, kind.weapon_kind);
    put_u16(out, kind.hit_by_physical);
  }
  for (const auto& group : stage.groups) {
    put_u16(out, static_cast<uint32_t>(group.size()));
    for (const StagePlacementSpec& placement : group) {
      std::array<uint16_t, 20> words{};
      words[0] = static_cast<uint16_t>(placement.facing);
      words[3] = static_cast<uint16_t>(placement.cell_x);
      words[4] = static_cast<uint16_t>(placement.cell_y);
      words[14] = static_cast<uint16_t>(placement.kind);
      words[18] = static_cast<uint16_t>(placement.awake);
      words[19] = static_cast<uint16_t>(placement.param);
      for (uint16_t word : words) put_u16(out, word);
    }
  }
  return out;
}

}  // namespace databuild
