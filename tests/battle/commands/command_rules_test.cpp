/*
 * Checks the rules behind the battle commands one at a time on tables filled by hand, with no
 * screen and no scripted input. The rules work on global tables, so the fixture refills these
 * before each test and a test sets up just the figures it needs. A party figure leads to its
 * numbers in two steps: its row in battle_status_table holds a ref, and the ref picks a row of
 * character_table. Its sprite kind comes separately from actor_table and settles which weapon it
 * has and whether plain blows can hurt it.
 */
#include "battle/commands/command_rules.h"

#include <gtest/gtest.h>

#include <cstring>

#include "battle/battle_state.h"
#include "battle/character_rules.h"
#include "battle/commands/action_tables.h"
#include "battle/enemy_stats.h"
#include "battle/sprite_kinds.h"
#include "data/bags.h"
#include "data/johab.h"
#include "edition.h"
#include "engine/actor.h"
#include "engine/image_slots.h"
#include "engine/random.h"

namespace {

// Sprite kinds by weapon: close, ranged, caster, reach; and one plain attacks cannot hurt.
enum TestKind : int16_t { KIND_CLOSE = 0, KIND_ARCHER, KIND_CASTER, KIND_REACH, KIND_GHOST };

class CommandRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_image_slots_state();
    reset_sprite_kinds_state();
    // Weapons by kind, in the order of the enum. The ghost shares weapon 0 with the close fighter,
    // so only hit_by_physical tells the two apart.
    const uint16_t weapons[] = {0, 1, 2, 3, 0};
    for (int k = 0; k <= KIND_GHOST; ++k) {
      sprite_kind_table[k].weapon_kind = weapons[k];
      sprite_kind_table[k].hit_by_physical = k == KIND_GHOST ? 0 : 1;
    }
    sprite_kind_count = 5;
    character_table = initial_character_table;
    for (BattleStatus& s : battle_status_table) s = {};
    for (EnemyStats& e : enemy_stats_table) e = {};
    // Zeroed actors all have kind 0, which is KIND_CLOSE, so a figure whose kind a test does not
    // set counts as a close fighter.
    std::memset(actor_table, 0, sizeof(actor_table));
    current_actor = 0;
    current_target = 0;
    last_damage = 0;
    item_bag = initial_item_bag;
    item_bag_count = initial_item_bag_count;
    reset_command_state();
  }
  void TearDown() override {
    reset_image_slots_state();
    reset_sprite_kinds_state();
  }

  static void place(uint16_t figure, uint16_t side, uint16_t ref, TestKind kind) {
    battle_status_table[figure].side = side;
    battle_status_table[figure].ref = ref;
    actor_table[figure].kind = kind;
  }
};

TEST_F(CommandRulesTest, SpecialNeedsHpLeftSpellMayUseTheLastMp) {
  CharacterRecord c{};
  // The remainder is the pool minus the cost, and a refusal still reports it: 3 HP against 10
  // gives -7. Specials need a remainder above 0, spells one of at least 0. An item has nothing to
  // pay and reports 1; an id outside its table is refused with 0 however full the pools are.
  const struct {
    int command, id, hp, mp;
    bool affordable;
    int remaining;
  } cases[] = {
      // Power Wave costs 10 HP: equal HP is refused, one more is taken.
      {COMMAND_SPECIAL, 0, 10, 0, false, 0},
      {COMMAND_SPECIAL, 0, 11, 0, true, 1},
      {COMMAND_SPECIAL, 0, 3, 0, false, -7},
      // Fire Ball costs 10 MP: equal MP is allowed, one less is not.
      {COMMAND_MAGIC, 0, 1, 10, true, 0},
      {COMMAND_MAGIC, 0, 1, 9, false, -1},
      // Dark Striker costs nothing.
      {COMMAND_MAGIC, 25, 1, 0, true, 0},
      {COMMAND_ITEM, 0, 0, 0, true, 1},
      // Ids past the tables are never taken.
      {COMMAND_SPECIAL, SPECIAL_ATTACK_COUNT, 500, 500, false, 0},
      {COMMAND_MAGIC, MAGIC_COUNT, 500, 500, false, 0},
      {COMMAND_MAGIC, -1, 500, 500, false, 0},
  };
  for (const auto& k : cases) {
    c.hp = static_cast<int16_t>(k.hp);
    c.mp = static_cast<int16_t>(k.mp);
    const ActionCostCheck check = weigh_action_cost(c, k.command, k.id);
    EXPECT_EQ(check.affordable, k.affordable) << k.command << "/" << k.id << " hp " << k.hp;
    EXPECT_EQ(check.remaining, k.remaining) << k.command << "/" << k.id;
  }
}

TEST_F(CommandRulesTest, TakingAnActionSetsItsCostPowerAndKind) {
  place(0, SIDE_PARTY, 0, KIND_CLOSE);
  character_table[0].mp = 60;
  ASSERT_TRUE(check_action_cost(COMMAND_MAGIC, 19));  // Protection
  EXPECT_EQ(action_cost, 60);
  EXPECT_EQ(action_power, 100);
  EXPECT_EQ(action_effect_kind, EFFECT_DEFENCE_UP);

  character_table[0].hp = 30;
  // The reset drops the values Protection left, so its cost of 60 cannot be mistaken for a result
  // of the refused special.
  reset_command_state();
  EXPECT_FALSE(check_action_cost(COMMAND_SPECIAL, 1));  // Mega Wave costs all 30
  EXPECT_EQ(action_cost, 0);
  EXPECT_EQ(action_effect_kind, EFFECT_BEAM_NARROW);

  battle_status_table[0].ref = CHARACTER_ROWS;  // a damaged save's row
  EXPECT_FALSE(check_action_cost(COMMAND_ITEM, 0));
}

TEST_F(CommandRulesTest, UsableListsFollowTheClassRankWithinTheirLists) {
  CharacterRecord c{};
  c.class_rank = 1;
  c.special_count[1] = 3;
  c.magic_count[1] = 7;
  EXPECT_EQ(usable_special_count(c), 3);
  EXPECT_EQ(usable_magic_count(c), 7);
  // Stored counts may exceed what a list can hold, so they are cut to the limits: 9 specials
  // become 5 and 300 spells become 20.
  c.special_count[1] = 9;
  c.magic_count[1] = 300;
  EXPECT_EQ(usable_special_count(c), 5);
  EXPECT_EQ(usable_magic_count(c), 20);
  c.class_rank = 40;  // past the last rank: the last rank's counts
  c.magic_count[CLASS_RANKS - 1] = 2;
  EXPECT_EQ(usable_magic_count(c), 2);
}

TEST_F(CommandRulesTest, CostComesFromHpOrMpOfEnemyOrCharacter) {
  // Figure 1 gets ref 2, a different number, so that a cost taken from character row 1 instead of
  // row 2 would show.
  place(1, SIDE_PARTY, 2, KIND_CLOSE);
  place(5, SIDE_ENEMY, 5, KIND_CLOSE);
  character_table[2].hp = 100;
  character_table[2].mp = 50;
  enemy_stats_table[5].hp = 40;
  enemy_stats_table[5].mp = 45;
  deduct_action_cost(1, COMMAND_SPECIAL, 30);
  deduct_action_cost(1, COMMAND_MAGIC, 20);
  deduct_action_cost(5, COMMAND_SPECIAL, 15);
  deduct_action_cost(5, COMMAND_MAGIC, 45);
  deduct_action_cost(1, COMMAND_ATTACK, 99);
  EXPECT_EQ(character_table[2].hp, 70);
  EXPECT_EQ(character_table[2].mp, 30);
  EXPECT_EQ(enemy_stats_table[5].hp, 25);
  EXPECT_EQ(enemy_stats_table[5].mp, 0);
  character_table[2].mp = INT16_MIN + 5;
  // -32763 - 300 lies below the 16-bit range and would wrap to 32473, turning a cost into a huge
  // gain of MP.
  deduct_action_cost(1, COMMAND_MAGIC, 300);
  EXPECT_EQ(character_table[2].mp, INT16_MIN);  // held, never wrapped
}

TEST_F(CommandRulesTest, BuffsByKindForThreeTurns) {
  EXPECT_TRUE(apply_buff(3, EFFECT_DEFENCE_UP, 100));  // Protection
  EXPECT_EQ(battle_status_table[3].buff_kind, BUFF_DEFENCE);
  EXPECT_EQ(battle_status_table[3].buff_amount, 100);
  EXPECT_EQ(battle_status_table[3].turns_left, 3);
  EXPECT_TRUE(apply_buff(4, EFFECT_ATTACK_UP, 150));  // Blade
  EXPECT_EQ(battle_status_table[4].buff_kind, BUFF_ATTACK);
  EXPECT_EQ(battle_status_table[4].buff_amount, 150);
  EXPECT_EQ(battle_status_table[4].turns_left, 3);
  EXPECT_TRUE(apply_buff(4, EFFECT_ATTACK_UP, 300));  // only the low byte is kept
  EXPECT_EQ(battle_status_table[4].buff_amount, 300 & 0xFF);
  EXPECT_FALSE(apply_buff(6, EFFECT_HEAL_ONE, 100));
  EXPECT_EQ(battle_status_table[6].turns_left, 0);
  EXPECT_EQ(battle_status_table[6].buff_kind, BUFF_NONE);
}

TEST_F(CommandRulesTest, ConfusionHitsWhenTheDrawModThreeIsOne) {
  for (uint32_t seed = 1; seed < 40; ++seed) {
    battle_status_table[7] = {};
    seed_random(seed);
    // The first seeding peeks at the draw and the second replays it for try_confuse, so the test
    // holds only while that draw is the function's first. The row is cleared on each pass so that
    // confusion from an earlier seed cannot linger.
    const bool expected = game_rand() % 3 == 1;
    seed_random(seed);
    EXPECT_EQ(try_confuse(7), expected) << seed;
    EXPECT_EQ(battle_status_table[7].status, expected ? STATUS_CONFUSED : STATUS_NORMAL);
    EXPECT_EQ(battle_status_table[7].turns_left, expected ? 3 : 0);
  }
}

TEST_F(CommandRulesTest, TurnUndeadOnlyDestroysTheUnhittable) {
  actor_table[1].kind = KIND_GHOST;
  actor_table[2].kind = KIND_CLOSE;
  // A kind of -1 must be turned down before it is used as an index, which would read ahead of the
  // kind table.
  actor_table[3].kind = -1;
  EXPECT_TRUE(turn_undead_destroys(1));
  EXPECT_FALSE(turn_undead_destroys(2));
  EXPECT_FALSE(turn_undead_destroys(3));
}

TEST_F(CommandRulesTest, CounterattackOnlyAfterAMissBetweenCloseFightersOrCasters) {
  // A counter needs all of these at once: no damage, a result of 0, can_attack set, and weapon
  // kinds 0 or 2 as in the first two rows. The kill row keeps the damage at 0, so its result alone
  // must stop the counter.
  const struct {
    TestKind attacker, target;
    int16_t damage, result;
    bool can_attack, expected;
  } cases[] = {
      {KIND_CLOSE, KIND_CLOSE, 0, 0, true, true},
      {KIND_CASTER, KIND_CASTER, 0, 0, true, true},
      {KIND_CLOSE, KIND_CLOSE, 5, 1, true, false},              // a hit
      {KIND_CLOSE, KIND_CLOSE, 0, TARGET_KILLED, true, false},  // a kill
      {KIND_ARCHER, KIND_CLOSE, 0, 0, true, false},             // archers draw none
      {KIND_CLOSE, KIND_ARCHER, 0, 0, true, false},             // nor give one
      {KIND_REACH, KIND_CLOSE, 0, 0, true, false},
      {KIND_CLOSE, KIND_CLOSE, 0, 0, false, false},  // cannot attack
  };
  for (const auto& c : cases) {
    actor_table[1].kind = c.attacker;
    actor_table[2].kind = c.target;
    last_damage = c.damage;
    EXPECT_EQ(counterattack_follows(1, 2, c.result, c.can_attack), c.expected)
        << c.attacker << " on " << c.target << " damage " << c.damage;
  }
}

TEST_F(CommandRulesTest, TurningTakesTheShorterWay) {
  // Only the signs of dx and dy count, so (-2, -1) gives 2 just as (-1, -1) would. The numbers run
  // around the eight neighbours, starting from 1 at dy < 0 with dx 0, and 0 means the same cell.
  const struct {
    int dx, dy, direction;
  } steps[] = {{0, -3, 1}, {-2, -1, 2}, {-5, 0, 3}, {-1, 4, 4}, {0, 1, 5},
               {2, 2, 6},  {9, 0, 7},   {1, -1, 8}, {0, 0, 0}};
  for (const auto& s : steps) EXPECT_EQ(direction_towards(s.dx, s.dy), s.direction) << s.dx << "," << s.dy;

  // The eight facings form a ring, so 8 to 1 is one step up and 1 to 8 one step down. At a
  // distance of four both ways are equally long, and the lower number steps down: 1 to 5 and 2 to
  // 6 give -1, while 5 to 1 and 6 to 2 give +1.
  const struct {
    int facing, goal, step;
  } turns[] = {{3, 2, -1}, {5, 2, -1}, {8, 1, +1}, {1, 8, -1}, {1, 5, -1}, {5, 1, +1},
               {2, 3, +1}, {2, 5, +1}, {4, 4, 0},  {6, 2, +1}, {2, 6, -1}};
  for (const auto& t : turns) EXPECT_EQ(turn_step(t.facing, t.goal), t.step) << t.facing << "->" << t.goal;
  EXPECT_EQ(step_facing(8, +1), 1);
  EXPECT_EQ(step_facing(1, -1), 8);
  EXPECT_EQ(step_facing(4, +1), 5);
}

TEST_F(CommandRulesTest, HealingItemsStopAtTheMaximumAndReportTheRealGain) {
  CharacterRecord c{};
  c.max_hp = 50;
  c.max_mp = 40;
  // The gain is what was added after the cap: 45 + 20 is held at 50, so it is 5 and not 20. An
  // item for both pools uses v1 for HP and v2 for MP, so 40 and 20 become 50 and 40 with gains of
  // 10 and 20. ITEM_HEAL_MP reads its amount from v1.
  const struct {
    uint8_t kind;
    int16_t v1, v2, hp, mp, hp_after, mp_after, hp_gain, mp_gain;
  } cases[] = {
      {ITEM_HEAL_HP, 20, 0, 10, 5, 30, 5, 20, 0},
      {ITEM_HEAL_HP, 20, 0, 45, 5, 50, 5, 5, 0},  // held at the cap
      {ITEM_HEAL_HP, 20, 0, 50, 5, 50, 5, 0, 0},  // already full: nothing floats
      {ITEM_HEAL_HP_MP, 20, 30, 10, 5, 30, 35, 20, 30},
      {ITEM_HEAL_HP_MP, 20, 30, 40, 20, 50, 40, 10, 20},
      {ITEM_HEAL_MP, 20, 0, 10, 30, 10, 40, 0, 10},
      {ITEM_CURE_POISON, 20, 0, 10, 5, 10, 5, 0, 0},
      {ITEM_CURE_AND_HEAL, 20, 0, 10, 5, 10, 5, 0, 0},
  };
  for (const auto& k : cases) {
    ItemRecord item{};
    item.kind = k.kind;
    item.value1 = k.v1;
    item.value2 = k.v2;
    c.hp = k.hp;
    c.mp = k.mp;
    const ItemGain gain = apply_battle_item(c, item);
    EXPECT_EQ(c.hp, k.hp_after) << int{k.kind} << " from " << k.hp;
    EXPECT_EQ(c.mp, k.mp_after) << int{k.kind} << " from " << k.mp;
    EXPECT_EQ(gain.hp, k.hp_gain) << int{k.kind};
    EXPECT_EQ(gain.mp, k.mp_gain) << int{k.kind};
  }
  // A row with no maximum gains nothing.
  CharacterRecord empty{};
  ItemRecord potion{};
  potion.kind = ITEM_HEAL_HP;
  potion.value1 = 20;
  EXPECT_EQ(apply_battle_item(empty, potion).hp, 0);
  EXPECT_EQ(empty.hp, 0);
}

TEST_F(CommandRulesTest, TheLastOfAnItemLeavesTheBag) {
  item_bag = {};
  for (BagEntry& e : item_bag) e = EMPTY_BAG_ENTRY;
  item_bag[0] = {0, 2};
  item_bag[1] = {1, 1};
  item_bag[2] = {3, 4};
  item_bag_count = 3;
  use_up_bag_entry(0);
  EXPECT_EQ(item_bag[0].count, 1);
  EXPECT_EQ(item_bag_count, 3);
  // This entry's count falls to 0, so the later ones move down a slot: id 3 goes from slot 2 to
  // slot 1, and slot 2 takes the empty marker. The last slot is checked too, because the shift
  // must not bring in anything from past the array.
  use_up_bag_entry(1);
  EXPECT_EQ(item_bag_count, 2);
  EXPECT_EQ(item_bag[1].id, 3);
  EXPECT_EQ(item_bag[1].count, 4);
  EXPECT_EQ(item_bag[2].id, EMPTY_BAG_ID);
  EXPECT_EQ(item_bag[BAG_ENTRIES - 1].id, EMPTY_BAG_ID);
  use_up_bag_entry(5);  // past the used entries: nothing
  EXPECT_EQ(item_bag_count, 2);
}

TEST_F(CommandRulesTest, FloatingNumbersShowTheNegatedValueOrMiss) {
  EXPECT_EQ(floating_number_text(0), "MISS");
  // A positive value is a loss and reads with a minus sign; a negative one, such as -15, is a gain
  // and reads as plain 15.
  EXPECT_EQ(floating_number_text(5), "-5");
  EXPECT_EQ(floating_number_text(12), "-12");
  EXPECT_EQ(floating_number_text(-15), "15");
  EXPECT_EQ(floating_number_half_width(0), 16);
  // Each digit counts for 4 pixels and the minus sign for none: 123 gives 12 although its text has
  // four characters, while the four letters of MISS give 16.
  EXPECT_EQ(floating_number_half_width(5), 4);
  EXPECT_EQ(floating_number_half_width(123), 12);
  int sum = 0;
  for (int8_t b : floating_number_bounce) sum += b;
  EXPECT_EQ(sum, 0);  // the number rises and comes back to where it began
  EXPECT_EQ(floating_number_bounce[0], -4);
  EXPECT_EQ(floating_number_bounce[FLOATING_NUMBER_FRAMES - 1], 4);
}

TEST_F(CommandRulesTest, ItemMessageInTheEditionsWords) {
  // The Korean word follows the item's name and the English one stands before it, so each edition
  // needs its own expected text.
  if constexpr (kKoreanEdition) {
    EXPECT_EQ(item_use_message("X"), "X" + johab::to_johab("사용"));
  } else {
    EXPECT_EQ(item_use_message("POWDER"), "Use POWDER");
  }
}

}  // namespace
