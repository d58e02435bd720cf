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
#include "platform/byte_writer.h"

namespace databuild {

// A name in a fixed field, zero-padded (a name that fills the field has no terminator, which
// the game's readers allow for). Throws when it does not fit.
inline void put_name(platform::ByteWriter& out, const std::string& name, size_t size) {
  if (name.size() > size) throw std::runtime_error("name too long for its field: " + name);
  out.put_fixed_text(name, size);
}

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
  const size_t expected = static_cast<size_t>(block.frames_per_direction) * (block.single_direction ? 1 : 8);
  if (block.frames.size() != expected) throw std::runtime_error("animation block frame count mismatch");
  platform::ByteWriter out;
  out.put_u8(block.frames_per_direction);
  for (uint16_t word : block.animation) out.put_u16(word);
  out.put_i16(block.draw_offset_x);
  out.put_i16(block.draw_offset_y);
  out.put_i16(block.action_frame);
  out.put_u16(block.single_direction);
  for (const Picture& frame : block.frames) put_rle_frame(out, frame, long_sizes);
  return out.take();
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

namespace battle_bytes {
// The offsets of the blocks at table (u32 each, counted from base), then the blocks from base.
inline void put_blocks(platform::ByteWriter& out, const std::vector<std::vector<uint8_t>>& blocks,
                       size_t table, size_t base) {
  if (table + 4 * blocks.size() > base) throw std::runtime_error("too many blocks for the offset table");
  out.pad_to(base);
  for (size_t n = 0; n < blocks.size(); ++n) {
    out.patch_u32(table + 4 * n, static_cast<uint32_t>(out.size() - base));
    out.put_bytes(blocks[n]);
  }
}

inline std::vector<std::vector<uint8_t>> encode_blocks(const std::vector<AnimationBlock>& blocks,
                                                       bool long_sizes) {
  std::vector<std::vector<uint8_t>> out;
  for (const AnimationBlock& block : blocks) out.push_back(encode_animation_block(block, long_sizes));
  return out;
}
}  // namespace battle_bytes

// The ".nfs" bytes of blocks already encoded: effect base, the 60 entries with the display name
// over bytes 474 .. 493, the block offsets from 782 and the blocks from 924.
inline std::vector<uint8_t> encode_sprite_set_file(uint16_t effect_base,
                                                   const std::array<ActionEntry, ACTION_ENTRY_COUNT>& entries,
                                                   const std::string& display_name,
                                                   const std::vector<std::vector<uint8_t>>& blocks) {
  if (blocks.size() > 35) throw std::runtime_error("a sprite set holds at most 35 blocks");
  platform::ByteWriter out;
  out.put_u16(effect_base);
  for (const ActionEntry& entry : entries) {
    out.put_u16(entry.unused);
    out.put_u16(entry.set_count);
    out.put_bytes(entry.sets, 6);
    out.put_u8(entry.speed);
    out.put_u16(entry.effect_code);
  }
  platform::ByteWriter name;
  put_name(name, display_name, 20);
  out.patch_bytes(474, name.bytes());  // over the entries, where the game reads it
  battle_bytes::put_blocks(out, blocks, NFS_LAYOUT.table, NFS_LAYOUT.base);
  return out.take();
}

inline std::vector<uint8_t> encode_sprite_set(const SpriteSet& set) {
  return encode_sprite_set_file(set.effect_base, set.entries, set.display_name,
                                battle_bytes::encode_blocks(set.blocks, false));
}

// An effect library of sets already encoded: u16 set count, the u32 set offsets from byte 2
// (counted from the layout's base), zeros up to the base, then the sets.
inline std::vector<uint8_t> encode_effect_library_file(const std::vector<std::vector<uint8_t>>& sets,
                                                       const BlockFileLayout& layout) {
  platform::ByteWriter out;
  out.put_u16(fit_u16(sets.size()));
  battle_bytes::put_blocks(out, sets, layout.table, layout.base);
  return out.take();
}

inline std::vector<uint8_t> encode_effect_library(const std::vector<AnimationBlock>& sets,
                                                  const BlockFileLayout& layout) {
  return encode_effect_library_file(battle_bytes::encode_blocks(sets, layout.long_sizes), layout);
}

struct StageKindLayout {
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
  int16_t param = 1;    // character from 1, enemy level, object value
  uint16_t unread = 0;  // in the 14 words the game skips
};

struct StageLayout {
  std::string map_name;
  std::string palette_name;
  std::vector<StageKindLayout> kinds;
  std::array<std::vector<StagePlacementSpec>, PLACEMENT_GROUPS> groups;
};

// The ".pos" bytes; the unread words of a placement record are 0.
inline std::vector<uint8_t> encode_stage(const StageLayout& stage) {
  platform::ByteWriter out;
  put_name(out, stage.map_name, 12);
  put_name(out, stage.palette_name, 12);
  out.put_u16(fit_u16(stage.kinds.size()));
  for (const StageKindLayout& kind : stage.kinds) {
    put_name(out, kind.name, 12);
    out.put_u16(kind.control_kind);
    out.put_u16(kind.weapon_kind);
    out.put_u16(kind.hit_by_physical);
  }
  for (const auto& group : stage.groups) {
    out.put_u16(fit_u16(group.size()));
    for (const StagePlacementSpec& placement : group) {
      std::array<uint16_t, 20> words;
      words.fill(placement.unread);
      words[0] = static_cast<uint16_t>(placement.facing);
      words[3] = static_cast<uint16_t>(placement.cell_x);
      words[4] = static_cast<uint16_t>(placement.cell_y);
      words[14] = static_cast<uint16_t>(placement.kind);
      words[18] = static_cast<uint16_t>(placement.awake);
      words[19] = static_cast<uint16_t>(placement.param);
      for (uint16_t word : words) out.put_u16(word);
    }
  }
  return out.take();
}

}  // namespace databuild
