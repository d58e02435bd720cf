// The built data set's effect sets: "magics.lfs" has a set for every choreography kind with the
// phases that kind needs and a sound of the battle pack, and the figures' sprite sets play every
// special attack and every spell with a choreography that fits what it does.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

#include "battle/commands/action_tables.h"
#include "battle/effect_library.h"
#include "battle/sprite_kinds.h"
#include "engine/byte_cursor.h"
#include "engine/image_slots.h"
#include "support/data_set.h"

namespace {

constexpr int KIND_COUNT = 38;
constexpr int BATTLE_SOUNDS = 78;

class EffectSets : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(test::data_set_dir());
    reset_image_slots_state();
    reset_sprite_kinds_state();
  }
  void TearDown() override {
    reset_image_slots_state();
    reset_sprite_kinds_state();
    std::filesystem::current_path(previous_);
  }
  std::filesystem::path previous_;
};

TEST_F(EffectSets, EveryKindHasASetWithThePhasesItNeeds) {
  // Loop phase: the held figures of the rings, rays, beams, projectiles and drops have one; the
  // bursts that a kind releases and waits for have none.
  const std::set<int> looping = {1, 2, 3, 4, 6, 7, 13, 16, 21};
  // The bursts that count a hit at their action frame reach it within their first phase.
  const std::set<int> counting = {9, 12, 23, 24, 29, 33};
  // Kinds 28, 34 and 36 play the caster's own action; their sets are never loaded.
  const std::set<int> unloaded = {28, 34, 36};
  for (int k = 0; k < KIND_COUNT; ++k) {
    SCOPED_TRACE(k);
    load_lfs_set32("magics.lfs", &next_effect_image_slot, k);
    const SpriteKindRecord& kind = sprite_kind_table[k];
    const int start = kind.animation[0];
    const int loop = kind.animation[30];
    const int action_frame = kind.action_frame;
    EXPECT_GT(start, 0) << "a start phase";
    EXPECT_EQ(loop > 0, looping.count(k) == 1);
    if (counting.count(k) == 1) {
      EXPECT_LT(action_frame, start);
    }
    const uint16_t sound = kind.animation[ANIMATION_WORDS - 1];
    if (unloaded.count(k) == 0) {
      EXPECT_LT(sound, BATTLE_SOUNDS);
    }
    EXPECT_EQ(int{kind.single_direction}, 1);
  }
  EXPECT_EQ(sprite_kind_count, KIND_COUNT);
}

TEST_F(EffectSets, EverySpecialAndSpellPlaysAChoreographyThatFitsIt) {
  // The kinds whose targets suit each effect kind: one figure, the caller's list, the rings, the
  // view, the beams, the rays and the lines.
  const std::vector<std::pair<uint16_t, std::set<uint16_t>>> fitting = {
      {EFFECT_DAMAGE_ONE, {1, 14, 16, 21}},
      {EFFECT_CLONE, {25}},
      {EFFECT_HEAL_ONE, {14}},
      {EFFECT_TURN_UNDEAD, {8, 10}},
      {EFFECT_DEFENCE_UP, {14}},
      {EFFECT_DAMAGE_VISIBLE, {4, 5, 8, 10, 12, 13, 15, 22, 23, 24, 29, 31, 32, 33, 35, 37}},
      {EFFECT_DAMAGE_RING, {2, 11, 18}},
      {EFFECT_ATTACK_UP, {14}},
      {EFFECT_CONFUSE_VISIBLE, {22, 31}},
      {EFFECT_HEAL_RING, {19}},
      {EFFECT_HEAL_PARTY, {20}},
      {EFFECT_CONFUSE_ONE, {1, 14}},
      {EFFECT_SUMMON_EFFREIT, {30}},
      {EFFECT_SUMMON_LAMU, {30}},
      {EFFECT_SUMMON_DAO, {30}},
      {EFFECT_BEAM_WIDE, {7, 36}},
      {EFFECT_BEAM_WIDE_FAR, {7, 36}},
      {EFFECT_EIGHT_RAYS, {6, 27}},
      {EFFECT_DAMAGE_RING_WIDE, {9}},
      {EFFECT_AXIS_LINES, {34}},
      {EFFECT_BEAM_NARROW, {3, 26, 28}},
  };
  const auto fits = [&](uint16_t effect_kind, uint16_t code) {
    for (const auto& [kind, codes] : fitting)
      if (kind == effect_kind) return codes.count(code & EFFECT_KIND_MASK) == 1;
    return false;
  };
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(read_whole_file("hero.nfs", &bytes));
  uint16_t base = 0;
  ActionEntry entries[ACTION_ENTRY_COUNT];
  ASSERT_EQ(decode_action_table(bytes, &base, entries), nullptr);
  EXPECT_EQ(int{entries[ENTRY_NORMAL_ATTACK].effect_code}, 0);
  std::set<uint16_t> used;
  for (int id = 0; id < SPECIAL_ATTACK_COUNT; ++id) {
    const ActionEntry& e = entries[special_action_code(id)];
    EXPECT_GT(int{e.set_count}, 0) << "special " << id;
    EXPECT_TRUE(fits(special_attack_table[id].effect_kind, e.effect_code)) << "special " << id;
    used.insert(static_cast<uint16_t>(e.effect_code + 0));
  }
  // Spells 5 and 6 lie under the set's display name.
  for (int id = 0; id < MAGIC_COUNT; ++id) {
    if (id == 5 || id == 6) continue;
    const ActionEntry& e = entries[magic_action_code(id)];
    EXPECT_GT(int{e.set_count}, 0) << "spell " << id;
    EXPECT_TRUE(fits(magic_table[id].effect_kind, e.effect_code)) << "spell " << id;
    used.insert(static_cast<uint16_t>(e.effect_code + 0));
    const int effect_set = e.sets[e.set_count - 1] - base;
    const int code = e.effect_code;
    if (code != 28) {
      EXPECT_EQ(effect_set, code) << "spell " << id << " plays its kind's set";
    }
  }
  EXPECT_GE(used.size(), 12u);
}

}  // namespace
