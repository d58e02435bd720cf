#include "battle/ai/ai_candidates.h"

#include <gtest/gtest.h>

#include "battle/ai/ai_fixture.h"
#include "battle/commands/action_tables.h"
#include "support/headless_platform.h"

namespace {

using ai_test::AiBattleTest;

class CandidatesTest : public AiBattleTest {
 protected:
  // An enemy that any blow of these tests kills.
  static uint16_t frail(int x, int y) {
    const uint16_t e = enemy(x, y);
    enemy_stats_table[e].hp = 1;
    return e;
  }
};

TEST_F(CandidatesTest, TheEnemyPhaseActionOfEveryCode) {
  // The enemy phase's action by effect kind; kinds not listed name themselves.
  const struct {
    int kind, action;
  } by_kind[] = {{0, 7},  {6, 7},   {7, 7},  {18, 7},  {19, 7},  {21, 7}, {22, 7}, {23, 7},
                 {25, 7}, {255, 7}, {2, 10}, {12, 11}, {13, 11}, {14, 8}, {11, 9}};
  for (int code = 0; code < 60; ++code) {
    const int kind = effect_kind_of_action(code);
    int expected = kind;
    for (const auto& k : by_kind)
      if (k.kind == kind) expected = k.action;
    if (code < 5) expected = AI_ATTACK;
    EXPECT_EQ(select_action(code), expected) << code;
    const int cls = code < 5 ? 0 : code < 31 ? 1 : 2;
    EXPECT_EQ(action_class, cls) << code;
    const int power = cls == 1   ? special_attack_table[code - 5].power
                      : cls == 2 ? magic_table[code - 31].power
                                 : 0;
    EXPECT_EQ(action_power, power) << code;
    EXPECT_EQ(action_effect_kind, cls == 0 ? 0 : kind) << code;
    EXPECT_EQ(ally_command_action(code), cls == 0 ? AI_ATTACK : cls == 1 ? AI_SPECIAL : AI_MAGIC) << code;
  }
  EXPECT_EQ(effect_kind_of_action(1), EFFECT_BASIC_ATTACK);
}

TEST_F(CandidatesTest, CostsAreWeighedAtTheirEdges) {
  const uint16_t e = enemy(60, 60);            // max HP 97: a quarter is 24
  const int special = special_action_code(0);  // Power Wave: 10 HP
  const int spell = magic_action_code(0);      // Fire Ball: 10 MP
  const struct {
    int hp, mp, code, usable;
  } cases[] = {{34, 0, special, 1}, {33, 0, special, 0}, {0, 10, spell, 1}, {0, 9, spell, 0}, {0, 0, 1, 1}};
  for (const auto& c : cases) {
    enemy_stats_table[e].hp = static_cast<int16_t>(c.hp);
    enemy_stats_table[e].mp = static_cast<int16_t>(c.mp);
    EXPECT_EQ(can_use_action(e, c.code), c.usable) << c.hp << " " << c.mp << " " << c.code;
  }
  // A party figure must also have the action among the usable ones of its class rank.
  const uint16_t h = hero(62, 60, 3);
  CharacterRecord& row = character_table[3];
  row.max_hp = 100, row.hp = 100, row.mp = 100;
  row.class_rank = 1;
  row.special_count[1] = 2;
  row.special_ids[0] = 4, row.special_ids[1] = 0, row.special_ids[2] = 9;
  row.magic_count[1] = 0;
  row.magic_ids[0] = 0;
  EXPECT_EQ(can_use_action(h, special), 1);
  EXPECT_EQ(action_list_position(special, h), 1);
  EXPECT_EQ(can_use_action(h, special_action_code(9)), 0) << "beyond the rank's count";
  EXPECT_EQ(action_list_position(special_action_code(9), h), NOT_IN_LIST);
  EXPECT_EQ(can_use_action(h, spell), 0) << "no spells at this rank";
  EXPECT_EQ(action_list_position(1, h), 0);
  row.hp = 34;  // 34 - 10 < 25
  EXPECT_EQ(can_use_action(h, special), 0);
  row.max_hp = 0;  // no maximum: a quarter of nothing
  row.hp = 10;
  EXPECT_EQ(can_use_action(h, special), 1);
}

TEST_F(CandidatesTest, TheCandidatesAreTheAttackAndTheSpecialsAndSpellsTheFileHas) {
  custom_kind(0, {1, 2, 3, 4, 7, 40}, 1, 0);
  const uint16_t e = place(60, 60, ai_test::KIND_CUSTOM, SIDE_ENEMY, 4);
  ASSERT_EQ(read_ai_actions(e), 3);
  EXPECT_EQ(ai_candidates[0].code, 1);
  EXPECT_EQ(ai_candidates[1].code, 7);
  EXPECT_EQ(ai_candidates[2].code, 40);
  EXPECT_EQ(can_attack_normally(e), 1);
  // A clone keeps its normal attack alone.
  const uint16_t c = place(62, 60, ai_test::KIND_CUSTOM, SIDE_COMPUTER, 20);
  character_table[20].condition = CONDITION_CLONE;
  ASSERT_EQ(read_ai_actions(c), 1);
  EXPECT_EQ(ai_candidates[0].code, 1);
  EXPECT_EQ(can_attack_normally(c), 0);
  custom_kind(1, {7}, 1, 0);
  const uint16_t plain = place(64, 60, ai_test::KIND_CUSTOM + 1, SIDE_ENEMY, 4);
  EXPECT_EQ(can_attack_normally(plain), 0);
}

TEST_F(CandidatesTest, AMissingSpriteSetIsSaidAndWaitsForF1) {
  const uint16_t e = enemy(60, 60);
  std::snprintf(kind_file_names[ai_test::KIND_GOBLIN], 20, "%s", "nothere.nfs");
  const uint64_t presents = platform::display_present_count();
  test::run_script("2 press F1 3\n");
  EXPECT_EQ(read_ai_actions(e), 0);
  EXPECT_EQ(platform::display_present_count(), presents + 1);
  EXPECT_EQ(ai_candidate_count, 0);
}

TEST_F(CandidatesTest, OfEqualBestScoresTheEarlierCandidateWins) {
  // Two specials of the same power, cost and shape (the view's area).
  custom_kind(0, {special_action_code(4), special_action_code(5)}, 1, 0);
  const uint16_t e = place(60, 60, ai_test::KIND_CUSTOM, SIDE_ENEMY, 4);
  enemy_stats_table[e].hp = 1000;
  enemy_stats_table[e].ap = 300;
  hero(62, 61, 1);
  character_table[1].max_hp = 30000;  // the cost share stays small
  character_table[1].hp = 100;
  open_square(60, 60, 2);
  move_range = 2;
  plan_ai_move(2, e);
  EXPECT_EQ(ai_choice, special_action_code(4));
  EXPECT_EQ(ai_action, AI_WALK_FIRST | AI_EXTRA_ATTACK);
  EXPECT_EQ(ai_target, 255);
  EXPECT_EQ(targeting_mode, 2);
  EXPECT_EQ(action_class, 1);
  EXPECT_EQ(action_effect_kind, EFFECT_DAMAGE_VISIBLE);
  EXPECT_EQ(action_cost, 200);
  ASSERT_EQ(target_count, 1);
}

TEST_F(CandidatesTest, ASummonWeighsActionsItCouldNotPayFor) {
  custom_kind(0, {magic_action_code(1)}, 2, 2);  // Fire Wall, 20 MP
  const uint16_t s = place(60, 60, ai_test::KIND_CUSTOM, SIDE_COMPUTER, 21);
  CharacterRecord& row = character_table[21];
  row.condition = CONDITION_SUMMON;
  row.mp = 0;
  row.ma = 300;
  enemy(61, 60);
  open_square(60, 60, 2);
  ASSERT_EQ(read_ai_actions(s), 1);
  EXPECT_EQ(choose_ai_action(2, s, 0, 0), NO_CANDIDATE);
  EXPECT_EQ(targeting_mode, 1);
  ASSERT_EQ(read_ai_actions(s), 1);
  EXPECT_EQ(choose_ai_action(2, s, 0, 1), 0);
  EXPECT_EQ(targeting_mode, 2);
  // Through the whole decision a summon's choice is its list position among its spells.
  row.magic_count[row.class_rank < CLASS_RANKS ? row.class_rank : 0] = 1;
  row.magic_ids[0] = 1;
  plan_ai_move(2, s);
  EXPECT_EQ(ai_action, AI_WALK_FIRST | AI_MAGIC);
  EXPECT_EQ(ai_choice, 0);
}

TEST_F(CandidatesTest, AnEnemyDoesNotChooseToTurnTheUndead) {
  custom_kind(0, {1, magic_action_code(23)}, 1, 0);
  const uint16_t e = place(60, 60, ai_test::KIND_CUSTOM, SIDE_ENEMY, 4);
  enemy_stats_table[e].mp = 1000;
  const uint16_t undead = hero(62, 60, 1);
  actor_table[undead].kind = ai_test::KIND_CUSTOM + 5;
  sprite_kind_table[ai_test::KIND_CUSTOM + 5] = sprite_kind_table[ai_test::KIND_HERO];
  sprite_kind_table[ai_test::KIND_CUSTOM + 5].hit_by_physical = 0;
  const uint16_t living = hero(61, 61, 2);
  enemy_stats_table[e].ap = 500;
  open_square(60, 60, 2);
  plan_ai_move(2, e);
  EXPECT_EQ(ai_action, AI_WALK_FIRST | AI_ATTACK);
  EXPECT_EQ(ai_choice, 1);
  EXPECT_EQ(ai_target, living);
  EXPECT_EQ(targeting_mode, 3);
  ASSERT_EQ(target_count, 1);
  EXPECT_EQ(target_list[0], living);
}

// A hero handed to the computer (F6) takes its usable special through the party's command: the
// special's position in its list, not its action code.
TEST_F(CandidatesTest, AHeroUnderComputerControlNamesItsSpecialByItsListPosition) {
  const uint16_t h = hero(60, 60, 4);
  CharacterRecord& row = character_table[4];
  row.class_rank = 0;
  row.special_count[0] = 2;
  row.special_ids[0] = 9, row.special_ids[1] = 1;  // Mega Wave second: eight rays
  row.magic_count[0] = 0;
  row.ap = 300;
  row.max_hp = row.hp = 500;
  frail(60, 57);
  frail(63, 63);
  frail(57, 60);
  open_square(60, 60, 1);
  plan_ai_move(1, h);
  EXPECT_EQ(ai_action, AI_WALK_FIRST | AI_SPECIAL);
  EXPECT_EQ(ai_choice, 1);
  EXPECT_EQ(targeting_mode, 2);
  EXPECT_EQ(target_count, 3);
}

TEST_F(CandidatesTest, TheWinnersTargetListFollowsItsShape) {
  const uint16_t f = hero(60, 60, 0);
  const uint16_t up = enemy(60, 57);
  const uint16_t diagonal = enemy(62, 62);
  const uint16_t dazed = enemy(61, 60);
  battle_status_table[dazed].status = STATUS_CONFUSED;
  ai_dest_x = 60, ai_dest_y = 60;
  // The four axis lines are scored on the axes but strike the eight rays.
  build_ai_target_list(f, 0, EFFECT_AXIS_LINES);
  EXPECT_EQ(targeting_mode, 2);
  EXPECT_EQ(targets(), (std::vector<int>{up, diagonal, dazed}));
  // A ring area keeps a confused foe in its list.
  build_ai_target_list(f, 0, EFFECT_DAMAGE_RING);
  EXPECT_EQ(targets(), (std::vector<int>{up, diagonal, dazed}));
  // A beam: its direction's figures, and the point on the cell next to the destination.
  ai_target = 0;
  build_ai_target_list(f, 0, EFFECT_BEAM_WIDE);
  EXPECT_EQ(targeting_mode, 1);
  EXPECT_EQ(targets(), std::vector<int>{up});
  EXPECT_EQ(ai_target, POINT_ACTOR);
  EXPECT_EQ(actor_table[POINT_ACTOR].cell_x, 60);
  EXPECT_EQ(actor_table[POINT_ACTOR].cell_y, 59);
  EXPECT_EQ(actor_table[PROBE_ACTOR].cell_x, 60);
  EXPECT_EQ(actor_table[PROBE_ACTOR].cell_y, 60);
  // A line toward its farthest figure.
  ai_target = up;
  build_ai_target_list(f, 0, EFFECT_BEAM_NARROW);
  EXPECT_EQ(targeting_mode, 1);
  EXPECT_EQ(targets(), std::vector<int>{up});
  // One figure.
  ai_target = diagonal;
  build_ai_target_list(f, 0, EFFECT_BASIC_ATTACK);
  EXPECT_EQ(targeting_mode, 3);
  EXPECT_EQ(targets(), std::vector<int>{diagonal});
  // The view: every visible foe but the probe.
  build_ai_target_list(f, 0, EFFECT_DAMAGE_VISIBLE);
  EXPECT_EQ(targeting_mode, 2);
  EXPECT_EQ(targets(), (std::vector<int>{up, diagonal, dazed}));
  // Heals gather the friends.
  build_ai_target_list(f, 0, EFFECT_HEAL_PARTY);
  EXPECT_EQ(targets(), std::vector<int>{});  // the healer stands on ring 0
  const uint16_t mate = hero(59, 60, 1);
  build_ai_target_list(f, 0, EFFECT_HEAL_RING);
  EXPECT_EQ(targets(), std::vector<int>{mate});
  targeting_mode = 9;
  build_ai_target_list(f, 0, EFFECT_DEFENCE_UP);
  EXPECT_EQ(targeting_mode, 9);
  EXPECT_EQ(target_count, 0);
}

}  // namespace
