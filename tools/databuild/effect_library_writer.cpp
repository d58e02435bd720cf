// Both effect libraries: "magics.lfs" with one effect set per choreography kind (set k plays
// kind k, with the phases that kind needs), "others.lfs" with the level-up and promotion
// effects; and the entries of a figure's sprite set that play them: the attack, every special
// attack and every spell, each with a choreography that fits what it does.
#include <array>
#include <vector>

#include "battle/commands/action_tables.h"
#include "battle/effect_library.h"
#include "databuild/effect_sets.h"
#include "databuild/registry.h"

namespace {

using databuild::AnimationBlock;
using databuild::Picture;
namespace colours = databuild::colours;

// How a set's pictures look.
enum class Look : uint8_t {
  burst,   // a 64 x 64 ball growing frame by frame
  bolt,    // a 24 x 96 upright streak
  drop,    // a small ball
  shadow,  // a dark flat ellipse
  large,   // a 320 x 240 picture
  screen,  // a picture as large as the view
};

// One set: its look and colour, the frames of its three phases (start, loop, end), the frame
// at which a burst counts as a hit, and its sound in the battle pack.
struct EffectSetPlan {
  Look look;
  uint8_t colour;
  uint8_t start, loop, end;
  int16_t action_frame;
  uint16_t sound;
};

constexpr uint16_t NO_SOUND = 0xFFFF;

// Set k plays choreography k. Figures that a kind holds while they are shown (rings, rays,
// beams, projectiles, drops) have a loop phase; the bursts a kind releases one by one and waits
// for have none, so that they end by themselves.
constexpr std::array<EffectSetPlan, databuild::EFFECT_SET_COUNT> effect_plans = {{
    {Look::burst, colours::ORANGE + 4, 3, 0, 0, 0, 20},        // 0 the hit on the target
    {Look::drop, colours::ORANGE + 6, 1, 2, 3, 0, 21},         // 1 projectile
    {Look::burst, colours::VIOLET + 4, 1, 2, 1, 0, 22},        // 2 square rings
    {Look::burst, colours::PALE_BLUE + 4, 1, 2, 1, 0, 23},     // 3 ray
    {Look::drop, colours::CYAN + 6, 1, 1, 3, 0, 24},           // 4 rain
    {Look::bolt, colours::YELLOW + 6, 4, 0, 0, 0, 25},         // 5 bolts
    {Look::burst, colours::RED + 6, 1, 2, 1, 0, 26},           // 6 eight rays
    {Look::burst, colours::ORANGE + 2, 1, 2, 1, 0, 27},        // 7 three-lane beam
    {Look::screen, colours::GOLD + 6, 2, 0, 0, 0, 28},         // 8 picture over the view
    {Look::burst, colours::RED + 4, 4, 0, 0, 2, 29},           // 9 bursts around the caster
    {Look::screen, colours::PALE_GREEN + 6, 2, 0, 0, 0, 30},   // 10 translucent picture
    {Look::large, colours::TEAL + 6, 3, 0, 0, 0, 31},          // 11 figure under the units
    {Look::burst, colours::VIOLET + 6, 4, 0, 0, 2, 32},        // 12 bursts on random cells
    {Look::large, colours::BLUE + 8, 1, 2, 1, 0, 33},          // 13 five pictures
    {Look::burst, colours::GREEN + 6, 4, 0, 0, 0, 34},         // 14 figure on the target
    {Look::large, colours::DARK_RED + 6, 3, 0, 0, 0, 35},      // 15 flying picture
    {Look::drop, colours::YELLOW + 8, 1, 2, 3, 0, 36},         // 16 slow bolt
    {Look::burst, colours::ORANGE + 4, 3, 0, 0, 0, 37},        // 17 (default kind)
    {Look::burst, colours::GOLD + 4, 4, 0, 0, 0, 38},          // 18 figures on the target
    {Look::burst, colours::PALE_GREEN + 4, 4, 0, 0, 0, 39},    // 19 waves on the targets
    {Look::burst, colours::PALE_BLUE + 6, 4, 0, 0, 0, 40},     // 20 waves on the targets
    {Look::drop, colours::RED + 8, 1, 2, 3, 0, 41},            // 21 two projectiles
    {Look::screen, colours::VIOLET + 8, 2, 0, 0, 0, 42},       // 22 grey-out picture
    {Look::burst, colours::CYAN + 8, 4, 0, 0, 2, 43},          // 23 grey-out bursts
    {Look::large, colours::BROWN + 8, 4, 0, 0, 2, 44},         // 24 grey-out large picture
    {Look::burst, colours::SKIN + 6, 4, 0, 0, 0, 45},          // 25 figure in front
    {Look::burst, colours::TEAL + 4, 4, 0, 0, 0, 46},          // 26 three figures in front
    {Look::burst, colours::GREEN + 8, 4, 0, 0, 0, 47},         // 27 eight figures around
    {Look::burst, colours::ORANGE + 4, 3, 0, 0, 0, NO_SOUND},  // 28 (plays the caster's action)
    {Look::burst, colours::BLUE + 6, 4, 0, 0, 2, 48},          // 29 grey-out bursts everywhere
    {Look::large, colours::GOLD + 8, 3, 0, 0, 0, 49},          // 30 summon picture
    {Look::shadow, colours::GREY + 2, 4, 0, 0, 0, 50},         // 31 shadows
    {Look::screen, colours::RED + 2, 2, 0, 0, 0, 51},          // 32 full-screen picture
    {Look::burst, colours::YELLOW + 4, 4, 0, 0, 2, 52},        // 33 sounding bursts
    {Look::burst, colours::ORANGE + 4, 3, 0, 0, 0, NO_SOUND},  // 34 (plays the caster's action)
    {Look::large, colours::SKIN + 8, 3, 0, 0, 0, 53},          // 35 four pounding pictures
    {Look::burst, colours::ORANGE + 4, 3, 0, 0, 0, NO_SOUND},  // 36 (plays the caster's action)
    {Look::burst, colours::GREY + 8, 1, 0, 0, 0, 77},          // 37 screen shake
}};

Picture effect_frame(const EffectSetPlan& plan, int i, int frames) {
  const uint8_t c = plan.colour;
  const uint8_t light = static_cast<uint8_t>(c + 3);
  switch (plan.look) {
    case Look::bolt: {
      Picture p(24, 96);
      for (int y = 0; y < 96; ++y)
        p.fill_rect(8 + ((y / 12 + i) % 3) * 2 - 2, y, 6, 1, y % 12 < 6 ? c : light);
      return p;
    }
    case Look::drop: {
      Picture p(16, 16);
      p.fill_ellipse(4 - i % 2, 4 - i % 2, 8 + 2 * (i % 2), 8 + 2 * (i % 2), c);
      return p;
    }
    case Look::shadow: {
      Picture p(96, 48);
      p.fill_ellipse(8 - 2 * i, 8 - i, 80 + 4 * i, 32 + 2 * i, c);
      return p;
    }
    case Look::large: {
      Picture p(320, 240);
      const int r = 40 + 80 * (i + 1) / (frames + 1);
      p.fill_ellipse(160 - r, 120 - r * 3 / 4, 2 * r, r * 3 / 2, c);
      p.fill_ellipse(160 - r / 2, 120 - r * 3 / 8, r, r * 3 / 4, light);
      return p;
    }
    case Look::screen: {
      Picture p(640, 480);
      const int r = 120 + 60 * i;
      p.fill_ellipse(320 - r, 240 - r * 3 / 4, 2 * r, r * 3 / 2, c);
      p.fill_ellipse(320 - r / 3, 240 - r / 4, 2 * r / 3, r / 2, light);
      return p;
    }
    case Look::burst:
    default: {
      Picture p(64, 64);
      const int size = 8 + 24 * (i + 1) / frames;
      p.fill_ellipse(32 - size, 32 - size, size * 2, size * 2, c);
      p.fill_ellipse(32 - size / 2, 32 - size / 2, size, size, light);
      return p;
    }
  }
}

AnimationBlock effect_set(const EffectSetPlan& plan) {
  const int frames = plan.start + plan.loop + plan.end;
  AnimationBlock block;
  block.frames_per_direction = static_cast<uint8_t>(frames);
  block.single_direction = 1;
  const bool on_screen = plan.look == Look::large || plan.look == Look::screen;
  const bool bolt = plan.look == Look::bolt;
  block.draw_offset_x = static_cast<int16_t>(on_screen                   ? 0
                                             : bolt                      ? -12
                                             : plan.look == Look::shadow ? 0
                                                                         : -32);
  block.draw_offset_y = static_cast<int16_t>(on_screen ? 0 : bolt ? -84 : plan.look == Look::drop ? -8 : -48);
  if (plan.look == Look::drop) block.draw_offset_x = 16;
  block.action_frame = plan.action_frame;
  uint16_t next = 0;
  const uint8_t counts[3] = {plan.start, plan.loop, plan.end};
  for (int phase = 0; phase < 3; ++phase) {
    std::vector<uint16_t> order;
    for (int i = 0; i < counts[phase]; ++i) order.push_back(next++);
    if (!order.empty()) block.set_phase(phase, order);
  }
  block.animation[89] = plan.sound;
  for (int i = 0; i < frames; ++i) block.frames.push_back(effect_frame(plan, i, frames));
  return block;
}

AnimationBlock level_effect(uint8_t colour) {
  return effect_set(EffectSetPlan{Look::burst, colour, 4, 0, 0, 0, 60});
}

}  // namespace

namespace databuild {

uint16_t choreography_for(uint16_t effect_kind, int id) {
  auto pick = [id](std::initializer_list<uint16_t> kinds) {
    return kinds.begin()[static_cast<size_t>(id) % kinds.size()];
  };
  switch (effect_kind) {
    case EFFECT_DAMAGE_ONE:
      return pick({1, 16, 21, 14});
    case EFFECT_CLONE:
      return 25;
    case EFFECT_HEAL_ONE:
    case EFFECT_DEFENCE_UP:
    case EFFECT_ATTACK_UP:
      return 14;
    case EFFECT_TURN_UNDEAD:
      return pick({8, 10});
    case EFFECT_DAMAGE_VISIBLE:
      return pick({4, 5, 12, 33, 31, 8, 10, 13, 15, 22, 23, 24, 29, 32, 35, 37});
    case EFFECT_DAMAGE_RING:
      return pick({2, 11, 18});
    case EFFECT_CONFUSE_VISIBLE:
      return pick({31, 22});
    case EFFECT_HEAL_RING:
      return 19;
    case EFFECT_HEAL_PARTY:
      return 20;
    case EFFECT_CONFUSE_ONE:
      return pick({14, 1});
    case EFFECT_SUMMON_EFFREIT:
    case EFFECT_SUMMON_LAMU:
    case EFFECT_SUMMON_DAO:
      return EFFECT_CODE_SUMMON;
    case EFFECT_BEAM_WIDE:
    case EFFECT_BEAM_WIDE_FAR:
      return pick({7, 36});
    case EFFECT_EIGHT_RAYS:
      return pick({6, 27});
    case EFFECT_DAMAGE_RING_WIDE:
      return 9;
    case EFFECT_AXIS_LINES:
      return 34;
    case EFFECT_BEAM_NARROW:
    default:
      return pick({3, 28, 26});
  }
}

namespace {

constexpr size_t NAME_ENTRY_FIRST = 36;

ActionEntry action_playing(uint16_t choreography, uint8_t action_block) {
  const uint8_t set = static_cast<uint8_t>(EFFECT_SET_BASE + choreography);
  // The summon plays its picture alone; every other kind the figure's action, then its set.
  if (choreography == EFFECT_CODE_SUMMON) return make_action({set}, 4, choreography);
  return make_action({action_block, set}, 4, choreography);
}

}  // namespace

void fill_action_entries(SpriteSet& set, uint8_t action_block) {
  // The attack: the action, then the target's own hit reaction (the default kind).
  set.entries[ENTRY_NORMAL_ATTACK] = make_action({action_block}, 4, 0);
  for (int id = 0; id < SPECIAL_ATTACK_COUNT; ++id)
    set.entries[static_cast<size_t>(special_action_code(id))] =
        action_playing(choreography_for(special_attack_table[id].effect_kind, id), action_block);
  for (int id = 0; id < MAGIC_COUNT; ++id)
    set.entries[static_cast<size_t>(magic_action_code(id))] =
        action_playing(choreography_for(magic_table[id].effect_kind, id), action_block);
  // The set's display name lies over entries 36 and 37 (spells 5 and 6): they stay empty, so
  // that the name's letters are never read as the sets to load.
  for (size_t e : {NAME_ENTRY_FIRST, NAME_ENTRY_FIRST + 1}) set.entries[e] = ActionEntry{};
}

}  // namespace databuild

DATASET_WRITER(effect_libraries) {
  using databuild::write_file;
  std::vector<AnimationBlock> sets;
  for (const EffectSetPlan& plan : effect_plans) sets.push_back(effect_set(plan));
  write_file(context, "magics.lfs", databuild::encode_effect_library(sets, MAGICS_LAYOUT));
  write_file(context, "others.lfs",
             databuild::encode_effect_library(
                 {level_effect(colours::YELLOW + 4), level_effect(colours::GOLD + 4)}, OTHERS_LAYOUT));
}
