// Both effect libraries: "magics.lfs" with the effect sets of the attacks, specials and spells,
// "others.lfs" with the level-up and promotion effects.
#include <vector>

#include "databuild/effect_sets.h"
#include "databuild/registry.h"

namespace {

using databuild::AnimationBlock;
using databuild::Picture;
namespace colours = databuild::colours;

Picture burst_frame(uint8_t colour, int size) {
  Picture p(64, 64);
  p.fill_ellipse(32 - size, 32 - size, size * 2, size * 2, colour);
  p.fill_ellipse(32 - size / 2, 32 - size / 2, size, size, static_cast<uint8_t>(colour + 8));
  return p;
}

AnimationBlock effect_set(uint8_t colour, int frames) {
  AnimationBlock block;
  block.frames_per_direction = static_cast<uint8_t>(frames);
  block.single_direction = 1;
  block.draw_offset_x = -32;
  block.draw_offset_y = -48;
  block.action_frame = 0;
  std::vector<uint16_t> order;
  for (int i = 0; i < frames; ++i) order.push_back(static_cast<uint16_t>(i));
  block.set_phase(0, order);
  block.animation[89] = 0xFFFF;
  for (int i = 0; i < frames; ++i) block.frames.push_back(burst_frame(colour, 8 + 8 * i));
  return block;
}

}  // namespace

namespace databuild {

// Entry 1 the attack with effect set 0, 5 and 6 a special with set 1, 31 and 32 a spell with
// set 2.
void fill_action_entries(SpriteSet& set, uint8_t action_block) {
  const uint8_t base = EFFECT_SET_BASE;
  set.entries[1] = make_action({action_block, base}, 4, 7);
  set.entries[5] = make_action({action_block, static_cast<uint8_t>(base + 1)}, 4, 1);
  set.entries[6] = set.entries[5];
  set.entries[31] = make_action({action_block, static_cast<uint8_t>(base + 2)}, 4, 2);
  set.entries[32] = set.entries[31];
}

}  // namespace databuild

DATASET_WRITER(effect_libraries) {
  using databuild::write_file;
  write_file(context, "magics.lfs",
             databuild::encode_effect_library(
                 {effect_set(colours::ORANGE + 4, 3), effect_set(colours::VIOLET + 4, 3),
                  effect_set(colours::PALE_BLUE + 4, 4)},
                 MAGICS_LAYOUT));
  write_file(context, "others.lfs",
             databuild::encode_effect_library(
                 {effect_set(colours::YELLOW + 4, 4), effect_set(colours::GOLD + 4, 4)}, OTHERS_LAYOUT));
}
