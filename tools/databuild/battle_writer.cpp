// The battle files of the data set: the sample stage "bat1.pos" on the sample map, the sprite
// sets of its kinds and of the three summons.
#include <stdexcept>
#include <string>
#include <vector>

#include "databuild/battle_formats.h"
#include "databuild/effect_sets.h"
#include "databuild/registry.h"
#include "databuild/sample_map.h"

namespace {

using databuild::AnimationBlock;
using databuild::Picture;
namespace colours = databuild::colours;

// A figure of 48 x 64 in the colour ramp, with its letter and a mark on the side it faces.
Picture figure_frame(uint8_t colour, char letter, int direction, int pose) {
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

AnimationBlock one_pose(uint8_t colour, char letter, int pose, bool eight_directions, int frames) {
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

// A figure's set: block 0 standing in eight directions, 1 its attack, 2 its hit reaction.
// Entries: 0 base, 2 hit and 4 down; the attack, specials and spells (fill_action_entries) play
// block 1 with their effect sets.
databuild::SpriteSet figure_set(const std::string& name, uint8_t colour, char letter, bool large) {
  databuild::SpriteSet set;
  set.effect_base = databuild::EFFECT_SET_BASE;
  set.display_name = name;
  set.blocks = {one_pose(colour, letter, 0, true, 1), one_pose(colour, letter, 1, false, 2),
                one_pose(static_cast<uint8_t>(colour + 4), letter, 0, false, 1)};
  set.entries[0] = databuild::make_action({0}, 6, large ? EFFECT_LARGE : 0);
  set.entries[2] = databuild::make_action({2}, 4, 0);
  set.entries[4] = databuild::make_action({2}, 4, 0);
  databuild::fill_action_entries(set, 1);
  return set;
}

}  // namespace

DATASET_WRITER(battle_files) {
  using databuild::write_file;
  write_file(context, "battle.pal", databuild::encode_palette_file(databuild::standard_palette()));

  write_file(context, "hero.nfs", encode_sprite_set(figure_set("Hero", colours::BLUE + 8, 'H', false)));
  write_file(context, "goblin.nfs", encode_sprite_set(figure_set("Goblin", colours::GREEN + 6, 'G', false)));
  write_file(context, "chest.nfs", encode_sprite_set(figure_set("Chest", colours::BROWN + 6, 'C', false)));
  write_file(context, "weffreit.nfs", encode_sprite_set(figure_set("Effreit", colours::RED + 8, 'E', true)));
  write_file(context, "wlamu.nfs", encode_sprite_set(figure_set("Lamu", colours::CYAN + 8, 'L', false)));
  write_file(context, "wdao.nfs", encode_sprite_set(figure_set("Dao", colours::GOLD + 8, 'D', true)));

  databuild::StageLayout stage;
  stage.map_name = "sample.map";
  stage.palette_name = "battle.pal";
  stage.kinds = {{"hero.spr", 0, 0, 1}, {"goblin.spr", 1, 0, 1}, {"chest.spr", 3, 0, 0}};
  stage.groups[0] = {{3, 45, 45, 0, 2, 1}};
  stage.groups[1] = {{7, 50, 48, 1, 0, 1}, {7, 52, 46, 1, 2, 2}};
  stage.groups[3] = {{0, 47, 52, 2, 2, 0}};
  const databuild::MapLayout map = databuild::make_sample_map();
  for (const auto& group : stage.groups)
    for (const auto& placement : group)
      if (!map.on_picture(placement.cell_x - 1, placement.cell_y - 1))
        throw std::runtime_error("a sample placement lies off the sample map");
  write_file(context, "bat1.pos", encode_stage(stage));
}
