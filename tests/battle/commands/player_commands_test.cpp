// A party figure's command on the data set's sample battle, headless: the attack's blow, its
// floating number and a kill; a spell's boost with its cost and experience; items; turning;
// the damage loop when a fallen summon leaves the figure tables.

#include "battle/commands/player_commands.h"

#include <gtest/gtest.h>

#include <cstring>

#include "battle/ai/ai_plan.h"
#include "battle/battle_state.h"
#include "battle/character_rules.h"
#include "battle/commands/action_tables.h"
#include "battle/commands/command_menu.h"
#include "battle/commands/command_rules.h"
#include "battle/enemy_stats.h"
#include "battle/map_view/floating_numbers.h"
#include "battle/map_view/map_view_fixture.h"
#include "battle/map_view/range_shapes.h"
#include "battle/sprite_kinds.h"
#include "data/bags.h"
#include "data/character_table.h"
#include "data/items.h"
#include "engine/bitmap_text.h"
#include "engine/palette.h"
#include "engine/random.h"
#include "platform/display.h"

namespace {

using namespace map_view_test;

class PlayerCommandTest : public SampleBattleTest {
 protected:
  void SetUp() override {
    SampleBattleTest::SetUp();
    reset_command_state();
    reset_command_menu_state();
    reset_player_commands_state();
    reset_ai_plan_state();
    load_fonts("hangul.fnt", "english.fnt");
    load_command_icons();
    item_bag = initial_item_bag;
    item_bag_count = initial_item_bag_count;
    for (uint16_t i = 1; i < actor_count; ++i) {
      if (battle_status_table[i].side == SIDE_ENEMY && goblin == 0) goblin = i;
      if (battle_status_table[i].side == SIDE_PARTY && hero == 0) hero = i;
    }
    ASSERT_NE(hero, 0);
    ASSERT_NE(goblin, 0);
    hero_row = &character_table[battle_status_table[hero].ref];
    // The hero plays as the computer does: no menu, no list, no target choice.
    sprite_kind_table[actor_table[hero].kind].control_kind = 2;
    current_actor = hero;
    stage_kinds = sprite_kind_count;
    // As the move phase leaves it for the command.
    battle_substate = SUBSTATE_CHOOSING;
    // As the driver starts a turn: the view on the acting figure.
    center_camera_on_actor(hero, 0);
  }
  void TearDown() override {
    free_command_icons();
    item_bag = initial_item_bag;
    item_bag_count = initial_item_bag_count;
    SampleBattleTest::TearDown();
  }
  void aim_at(uint16_t target, uint16_t mode) {
    ai_target = target;
    targeting_mode = mode;
    target_list[0] = target;
    target_count = 1;
  }
  // A seed under which the hero's plain attack on the goblin hits.
  uint32_t hitting_seed() {
    for (uint32_t s = 1; s < 1000; ++s) {
      seed_random(s);
      if (roll_damage(blow_values(hero, goblin, 0, BLOW_NORMAL)) > 0) return s;
    }
    ADD_FAILURE() << "no seed hits";
    return 1;
  }
  // Frames that showed pixels of the colour anywhere.
  static int frames_with(uint8_t colour) {
    int n = 0;
    for (const platform::CapturedFrame& f : platform::display_kept_frames()) {
      for (uint8_t p : f.pixels)
        if (p == colour) {
          ++n;
          break;
        }
    }
    return n;
  }
  uint16_t hero = 0;
  uint16_t goblin = 0;
  uint16_t stage_kinds = 0;
  CharacterRecord* hero_row = nullptr;
};

TEST_F(PlayerCommandTest, AnAttackThatHitsLowersHpFloatsTheNumberAndGivesExperience) {
  aim_at(goblin, 3);
  enemy_stats_table[goblin].hp = 500;
  const uint32_t ex = hero_row->ex;
  seed_random(hitting_seed());
  platform::display_keep_frames(true);
  run_player_command(COMMAND_ATTACK);
  ASSERT_GT(last_damage, 0);
  EXPECT_EQ(enemy_stats_table[goblin].hp, 500 - last_damage);
  EXPECT_GE(hero_row->ex - ex, 20u);
  EXPECT_LE(hero_row->ex - ex, 29u);
  EXPECT_GT(frames_with(colour_red), 20);  // the number's 26 frames
  EXPECT_EQ(floating_number_count, 0);
  EXPECT_EQ(action_effect_kind, EFFECT_BEAM_NARROW);
  EXPECT_EQ(actor_table[hero].state, 2);
  EXPECT_EQ(actor_table[goblin].state, 2);
  EXPECT_EQ(next_effect_image_slot, FIRST_EFFECT_IMAGE_SLOT);
  EXPECT_EQ(battle_status_table[goblin].status, STATUS_NORMAL);
}

TEST_F(PlayerCommandTest, AKillTakesTheFigureOffAndTheLastOneEndsTheBattle) {
  aim_at(goblin, 3);
  enemy_stats_table[goblin].hp = 1;
  enemies_left = 1;
  const ActorRecord& g = actor_table[goblin];
  seed_random(hitting_seed());
  run_player_command(COMMAND_ATTACK);
  EXPECT_EQ(battle_status_table[goblin].status, STATUS_OUT);
  EXPECT_EQ(g.hidden, 1);
  EXPECT_EQ(occupancy_grid[cell_index(g.cell_x, g.cell_y)] & 0xFFF, 0);
  EXPECT_EQ(battle_won, 1);
  EXPECT_EQ(battle_substate, SUBSTATE_OVER);
}

TEST_F(PlayerCommandTest, AMissDrawsTheGoblinsCounterWhichHurtsOnceAndCanKnockTheHeroDown) {
  // A seed under which the hero misses and the goblin's counter hits.
  int16_t counter = 0;
  uint32_t seed = 0;
  for (uint32_t s = 1; s < 5000 && seed == 0; ++s) {
    seed_random(s);
    if (roll_damage(blow_values(hero, goblin, 0, BLOW_NORMAL)) != 0) continue;
    counter = roll_damage(blow_values(goblin, hero, 0, BLOW_NORMAL));
    if (counter > 0) seed = s;
  }
  ASSERT_NE(seed, 0u);
  const int16_t hp_cases[] = {500, counter};
  for (int16_t hp : hp_cases) {
    aim_at(goblin, 3);
    hero_row->hp = hp;
    hero_row->condition = CONDITION_NORMAL;
    battle_status_table[hero].status = STATUS_NORMAL;
    actor_table[hero].hidden = 0;
    enemy_stats_table[goblin].hp = 300;
    party_left = 2;
    seed_random(seed);
    run_player_command(COMMAND_ATTACK);
    EXPECT_EQ(enemy_stats_table[goblin].hp, 300);
    EXPECT_EQ(last_damage, counter);
    EXPECT_EQ(hero_row->hp, hp - counter) << hp;
    const bool down = hp == counter;
    EXPECT_EQ(hero_row->condition, down ? CONDITION_DOWN : CONDITION_NORMAL) << hp;
    EXPECT_EQ(battle_status_table[hero].status, down ? STATUS_OUT : STATUS_NORMAL) << hp;
    EXPECT_EQ(party_left, down ? 1 : 2);
    EXPECT_EQ(sprite_kind_count, stage_kinds);  // the action's and reaction's kinds dropped
  }
}

TEST_F(PlayerCommandTest, ASpellBoostsItsTargetCostsItsMpAndGivesExperience) {
  const struct {
    uint8_t spell;
    uint8_t buff_kind, amount;
  } cases[] = {{19, BUFF_DEFENCE, 100}, {20, BUFF_ATTACK, 150}};
  for (const auto& k : cases) {
    hero_row->magic_ids[0] = k.spell;
    hero_row->mp = 200;
    ai_choice = 0;
    aim_at(hero, 3);
    battle_status_table[hero].turns_left = 0;
    const uint32_t ex = hero_row->ex;
    run_player_command(COMMAND_MAGIC);
    const BattleStatus& s = battle_status_table[hero];
    EXPECT_EQ(s.buff_kind, k.buff_kind);
    EXPECT_EQ(s.buff_amount, k.amount);
    EXPECT_EQ(s.turns_left, 3);
    EXPECT_EQ(hero_row->mp, 200 - magic_table[k.spell].base_mp_cost);
    EXPECT_GE(hero_row->ex - ex, 60u);
    EXPECT_LE(hero_row->ex - ex, 69u);
    EXPECT_EQ(action_power, 0);
  }
}

TEST_F(PlayerCommandTest, TheCostOfASpecialComesFromHpAndOfASpellFromMp) {
  hero_row->hp = 50;
  hero_row->mp = 40;
  action_cost = 30;
  pay_action_cost(hero, COMMAND_SPECIAL);
  action_cost = 15;
  pay_action_cost(hero, COMMAND_MAGIC);
  action_cost = 0;
  pay_action_cost(hero, COMMAND_MAGIC);
  EXPECT_EQ(hero_row->hp, 20);
  EXPECT_EQ(hero_row->mp, 25);
  enemy_stats_table[goblin].mp = 30;
  action_cost = 12;
  pay_action_cost(goblin, COMMAND_MAGIC);
  EXPECT_EQ(enemy_stats_table[goblin].mp, 18);
  EXPECT_EQ(floating_number_count, 0);
}

TEST_F(PlayerCommandTest, APotionHealsUpToTheCapAndTheLastOneLeavesTheBag) {
  int potion = -1;
  for (int id = 0; id < DEFINED_ITEMS && potion < 0; ++id)
    if (item_table[id].kind == ITEM_HEAL_HP) potion = id;
  ASSERT_GE(potion, 0);
  for (auto& e : item_bag) e = EMPTY_BAG_ENTRY;
  item_bag[0] = {static_cast<uint8_t>(potion), 1};
  item_bag[1] = {3, 4};
  item_bag_count = 2;
  hero_row->max_hp = 75;
  hero_row->hp = 74;
  selected_list_index = 0;
  platform::display_keep_frames(true);
  use_item();
  EXPECT_EQ(hero_row->hp, 75);
  EXPECT_EQ(item_bag_count, 1);
  EXPECT_EQ(item_bag[0].id, 3);
  EXPECT_EQ(item_bag[0].count, 4);
  EXPECT_EQ(item_bag[1].id, EMPTY_BAG_ID);
  EXPECT_GT(frames_with(colour_red), 20);  // "1" floats over the hero
  // A row past the bag uses nothing.
  selected_list_index = 5;
  use_item();
  EXPECT_EQ(item_bag_count, 1);
}

TEST_F(PlayerCommandTest, AFigureTurnsTheShorterWayAnEighthEverySixFrames) {
  ActorRecord& h = actor_table[hero];
  ActorRecord& point = actor_table[POINT_ACTOR];
  const struct {
    int facing, dx, dy, goal, frames;
  } cases[] = {
      {1, 1, 1, 6, 18},   // 1 -> 8 -> 7 -> 6
      {5, 1, 1, 6, 6},    // one step on
      {3, -1, -1, 2, 6},  // one step back
      {1, 0, 1, 5, 24},   // a half turn from the lower number goes down through 8
      {6, 1, 1, 6, 6},    // already there: six frames, no step
  };
  for (const auto& k : cases) {
    h.facing = static_cast<int16_t>(k.facing);
    point.cell_x = static_cast<int16_t>(h.cell_x + k.dx);
    point.cell_y = static_cast<int16_t>(h.cell_y + k.dy);
    face_actor_towards(POINT_ACTOR, hero);
    ASSERT_EQ(turn_count, 1);
    const uint64_t presents = platform::display_present_count();
    run_turns();
    EXPECT_EQ(h.facing, k.goal) << k.facing;
    EXPECT_EQ(platform::display_present_count() - presents, static_cast<uint64_t>(k.frames)) << k.facing;
    EXPECT_EQ(turn_count, 0);
  }
  point.cell_x = h.cell_x;
  point.cell_y = h.cell_y;
  face_actor_towards(POINT_ACTOR, hero);  // the same cell: nothing to turn
  EXPECT_EQ(turn_count, 0);
}

TEST(ForgetRemovedTarget, EntriesFollowTheirFiguresDownAndTheRemovedOneGoes) {
  reset_range_shape_state();
  const uint16_t list[] = {3, 5, 7, 5, 9, 4};
  std::memcpy(target_list, list, sizeof list);
  target_count = 6;
  forget_removed_target(5, 2);
  const uint16_t expected[] = {3, 5, 6, 8, 4};
  ASSERT_EQ(target_count, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(target_list[i], expected[i]) << i;
  reset_range_shape_state();
}

TEST_F(PlayerCommandTest, AFallenSummonInTheDamageLoopLeavesNoStaleTarget) {
  // Figure `summon` is a summon with 1 HP; the goblin after it is the next target.
  uint16_t summon = 0;
  for (uint16_t i = 1; i < actor_count; ++i)
    if (i != hero && i < goblin) summon = i;
  if (summon == 0) {
    // The goblin comes right after the hero: make the goblin the summon and aim at the next enemy.
    summon = goblin;
    for (uint16_t i = goblin + 1; i < actor_count; ++i)
      if (battle_status_table[i].side == SIDE_ENEMY) {
        goblin = i;
        break;
      }
  }
  ASSERT_LT(summon, goblin);
  const int row = FIRST_SUMMON_ROW;
  character_table[row] = *hero_row;
  std::strcpy(character_table[row].name, "Lamu");
  character_table[row].condition = CONDITION_SUMMON;
  character_table[row].hp = 1;
  battle_status_table[summon].side = SIDE_COMPUTER;
  battle_status_table[summon].ref = row;
  enemy_stats_table[goblin].hp = 500;
  const uint16_t count = actor_count;
  target_list[0] = summon;
  target_list[1] = goblin;
  target_count = 2;
  action_power = 60;
  hit_every_target(BLOW_MAGIC);
  ASSERT_EQ(actor_count, count - 1);
  const uint16_t moved = static_cast<uint16_t>(goblin - 1);
  EXPECT_EQ(battle_status_table[moved].side, SIDE_ENEMY);
  EXPECT_LT(enemy_stats_table[moved].hp, 500);  // the blow found the goblin in its new slot
  EXPECT_EQ(target_count, 2);
  EXPECT_EQ(target_list[1], moved);
}

}  // namespace
