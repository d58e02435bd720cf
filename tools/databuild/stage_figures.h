#pragma once
// The figures of the battles: 48 x 64 pictures in a colour ramp with a letter and a mark on the
// side they face, and the sprite set of a figure built from them.
#include <algorithm>
#include <string>
#include <vector>

#include "databuild/battle_formats.h"
#include "databuild/effect_sets.h"

namespace databuild {

// A figure of 48 x 64 in the colour ramp, with its letter and a mark on the side it faces.
inline Picture figure_frame(uint8_t colour, char letter, int direction, int pose) {
  Picture p(48, 64);
  p.fill_ellipse(6, 54, 36, 10, 2);
  p.fill_ellipse(14, 2 + pose * 2, 20, 20, 3);
  p.fill_ellipse(16, 4 + pose * 2, 16, 16, static_cast<uint8_t>(colours::SKIN + 10));
  p.fill_rect(10, 22, 28, 34, 3);
  p.fill_rect(12, 24, 24, 30, colour);
  p.draw_text(20, 30, std::string(1, letter), colours::WHITE);
  // The facing: a dot at the rim, clockwise from direction 1.
  static const int dx[8] = {0, 10, 14, 10, 0, -10, -14, -10};
  static const int dy[8] = {-12, -8, 0, 8, 12, 8, 0, -8};
  p.fill_rect(22 + dx[(direction - 1) % 8], 38 + dy[(direction - 1) % 8], 4, 4, colours::YELLOW + 15);
  return p;
}

inline AnimationBlock one_pose(uint8_t colour, char letter, int pose, bool eight_directions, int frames) {
  AnimationBlock block;
  block.frames_per_direction = static_cast<uint8_t>(frames);
  block.single_direction = eight_directions ? 0 : 1;
  block.draw_offset_x = 0;
  block.draw_offset_y = -40;
  block.action_frame = static_cast<int16_t>(frames > 1 ? 1 : 0);
  std::vector<uint16_t> order;
  for (int i = 0; i < frames; ++i) order.push_back(static_cast<uint16_t>(i));
  block.set_phase(0, order);
  block.animation[89] = 0xFFFF;  // no sound of its own
  for (int d = 1; d <= (eight_directions ? 8 : 1); ++d)
    for (int i = 0; i < frames; ++i) block.frames.push_back(figure_frame(colour, letter, d, pose + i));
  return block;
}

// Block 0 of a figure that walks: frame 0 of each direction stands, frames 1 and 2 bob. A walk
// loops phase 1 until the figure reaches its cell, then phase 2 stands it again; the battle walk
// lasts as long as that animation runs, so a set without the loop would end every walk after its
// first image.
inline AnimationBlock walking_pose(uint8_t colour, char letter) {
  AnimationBlock block = one_pose(colour, letter, 0, true, 3);
  block.action_frame = 0;
  block.set_phase(0, {});
  block.set_phase(1, {1, 0, 2, 0});
  block.set_phase(2, {0});
  return block;
}

// A figure's set: block 0 standing (and walking) in eight directions, 1 its attack, 2 its hit
// reaction; walks false: block 0 stands alone (a chest, whose next image shows it open).
// Entries: 0 base, 2 hit and 4 down; the attack, specials and spells (fill_action_entries) play
// block 1 with their effect sets. large: the figure covers 2 x 2 cells. A hero's row decides
// what it may use, so its set offers every special and spell.
inline SpriteSet figure_set(const std::string& name, uint8_t colour, char letter, bool large,
                            bool walks = true) {
  SpriteSet set;
  set.effect_base = EFFECT_SET_BASE;
  set.display_name = name;
  set.blocks = {walks ? walking_pose(colour, letter) : one_pose(colour, letter, 0, true, 1),
                one_pose(colour, letter, 1, false, 2),
                one_pose(static_cast<uint8_t>(colour + 4), letter, 0, false, 1)};
  set.entries[0] = make_action({0}, 6, large ? EFFECT_LARGE : 0);
  set.entries[2] = make_action({2}, 4, 0);
  set.entries[4] = make_action({2}, 4, 0);
  fill_action_entries(set, 1);
  return set;
}

// An enemy's set: the computer tries whatever an enemy's set offers, so it keeps only the
// specials and spells (action codes 5 .. 59) given, beside the attack.
inline SpriteSet foe_set(const std::string& name, uint8_t colour, char letter, bool large,
                         const std::vector<int>& actions) {
  SpriteSet set = figure_set(name, colour, letter, large);
  for (int code = 5; code < ACTION_ENTRY_COUNT; ++code)
    if (std::find(actions.begin(), actions.end(), code) == actions.end())
      set.entries[static_cast<size_t>(code)] = {};
  return set;
}

}  // namespace databuild
