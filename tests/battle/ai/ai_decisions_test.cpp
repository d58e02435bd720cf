// Whole decisions on a crowded field, pinned: the action, the cell, the target and the target
// list of the winner, every candidate's score, cell and target, and where the random sequence
// stands afterwards. Any change to how the AI weighs its cells shows here first.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "battle/ai/ai_fixture.h"
#include "battle/commands/action_tables.h"

namespace {

using ai_test::AiBattleTest;

constexpr int CX = 60, CY = 60;
constexpr int ACTING_ROW = 3;

struct Case {
  const char* name;
  int side;    // SIDE_ENEMY, or SIDE_COMPUTER for a hero under computer control
  int weapon;  // the acting kind's weapon kind
  int16_t hp;  // the acting figure's HP, MP and attack values
  int16_t mp;
  int16_t ap;
  int16_t ma;
  bool confused;
  uint32_t seed;
  int reach;
  bool tough;  // the enemies' defences above most blows, so their worth is drawn
  bool hurt;   // some figures of both sides badly hurt, worth a heal
};

struct Decision {
  uint16_t action;
  uint16_t choice;
  uint16_t target;
  int16_t dest_x;
  int16_t dest_y;
  uint16_t mode;
  std::vector<int> targets;
  int16_t next_rand;
  uint32_t candidates;  // FNV-1a of every candidate's code, flag, score, cell and target
};

class DecisionsTest : public AiBattleTest, public ::testing::WithParamInterface<Case> {
 protected:
  // Every action a sprite set may have: the attack and entries 5..59.
  static std::vector<int> every_action() {
    std::vector<int> codes = {1};
    for (int e = 5; e < ACTION_ENTRY_COUNT; ++e) codes.push_back(e);
    return codes;
  }

  // 24 party figures and 24 enemies, every third cell of rings 2..9 around the acting figure,
  // with some badly hurt, some out of reach of plain blows, one confused, and walls between them.
  void crowd(bool tough, bool hurt) {
    sprite_kind_table[ai_test::KIND_CUSTOM + 5] = sprite_kind_table[ai_test::KIND_HERO];
    sprite_kind_table[ai_test::KIND_CUSTOM + 5].hit_by_physical = 0;
    int heroes = 0, enemies = 0, i = 0;
    for (int r = 2; r <= 9; ++r)
      walk_ring(CX, CY, r, [&](int x, int y) {
        ++i;
        if (i % 7 == 3 && r >= 3) {
          block(x, y);
          return;
        }
        if (i % 3 != 0) return;
        if ((i / 3) % 2 == 0 && heroes < 24) {
          // Every character row but the acting hero's.
          const int row = heroes % 9 < ACTING_ROW ? heroes % 9 : heroes % 9 + 1;
          const uint16_t h = hero(x, y, row);
          if (hurt && heroes % 5 == 1) character_table[static_cast<size_t>(row)].hp = 1;
          if (heroes % 7 == 4) actor_table[h].kind = ai_test::KIND_CUSTOM + 5;
          ++heroes;
        } else if (enemies < 24) {
          const uint16_t e = enemy(x, y, 10 + enemies % 30);
          if (hurt && enemies % 4 == 0) enemy_stats_table[e].hp = 1;
          if (enemies == 9) battle_status_table[e].status = STATUS_CONFUSED;
          if (tough) enemy_stats_table[e].dp = enemy_stats_table[e].md = 900;
          ++enemies;
        }
      });
  }

  // The case's field, the acting figure in its middle; returns the figure.
  uint16_t set_up(const Case& c) {
    custom_kind(0, every_action(), c.side == SIDE_ENEMY ? 1 : 2, static_cast<uint16_t>(c.weapon));
    uint16_t f = 0;
    if (c.side == SIDE_ENEMY) {
      f = place(CX, CY, ai_test::KIND_CUSTOM, SIDE_ENEMY, 40);
      EnemyStats& e = enemy_stats_table[f];
      e.hp = c.hp, e.mp = c.mp, e.ap = c.ap, e.ma = c.ma;
    } else {
      f = place(CX, CY, ai_test::KIND_CUSTOM, SIDE_COMPUTER, ACTING_ROW);
      CharacterRecord& row = character_table[ACTING_ROW];
      row.hp = c.hp, row.mp = c.mp, row.ap = c.ap, row.ma = c.ma;
      row.max_hp = 2000;
      row.max_mp = 1000;
      row.class_rank = 0;
      row.special_count[0] = 4;
      const uint8_t specials[4] = {0, 1, 2, 14};
      for (int k = 0; k < 4; ++k) row.special_ids[k] = specials[k];
      row.magic_count[0] = 10;
      const uint8_t spells[10] = {0, 1, 2, 10, 14, 16, 17, 18, 22, 26};
      for (int k = 0; k < 10; ++k) row.magic_ids[k] = spells[k];
    }
    if (c.confused) battle_status_table[f].status = STATUS_CONFUSED;
    crowd(c.tough, c.hurt);
    open_square(CX, CY, c.reach);
    move_range = static_cast<int16_t>(c.reach);
    seed_random(c.seed);
    targeting_mode = 0;  // a retreat leaves it as it found it
    return f;
  }

  Decision decide(const Case& c) {
    plan_ai_move(c.reach, set_up(c));
    Decision d{ai_action,      ai_choice, ai_target, ai_dest_x,  ai_dest_y,
               targeting_mode, targets(), 0,         2166136261u};
    d.next_rand = game_rand();
    const auto mix = [&](int v) {
      for (int b = 0; b < 2; ++b)
        d.candidates = (d.candidates ^ ((static_cast<uint32_t>(v) >> (8 * b)) & 0xFF)) * 16777619u;
    };
    for (int k = 0; k < ai_candidate_count; ++k) {
      const AiCandidate& a = ai_candidates[k];
      mix(a.code), mix(a.flag), mix(a.score), mix(a.cell_x), mix(a.cell_y), mix(a.target);
    }
    return d;
  }

  // The decision as a line of the table below, for a case that changed on purpose.
  static std::string as_row(const Decision& d) {
    std::string list;
    for (size_t i = 0; i < d.targets.size(); ++i) list += (i != 0 ? ", " : "") + std::to_string(d.targets[i]);
    char line[256];
    std::snprintf(line, sizeof line, "{0x%04X, %u, %u, %d, %d, %u, {%s}, %d, 0x%08Xu}", d.action, d.choice,
                  d.target, d.dest_x, d.dest_y, d.mode, list.c_str(), d.next_rand, d.candidates);
    return line;
  }
};

const Case cases[] = {
    {"RichEnemy", SIDE_ENEMY, 0, 30000, 30000, 200, 200, false, 11, 8, false, false},
    {"RichEnemyAmongTheHurt", SIDE_ENEMY, 0, 30000, 30000, 200, 200, false, 11, 8, false, true},
    {"PoorEnemy", SIDE_ENEMY, 0, 30000, 45, 200, 200, false, 11, 8, false, false},
    {"BadlyHurtEnemy", SIDE_ENEMY, 0, 400, 45, 120, 150, false, 3, 8, false, false},
    {"ConfusedEnemy", SIDE_ENEMY, 0, 30000, 30000, 200, 200, true, 11, 8, false, false},
    {"ArcherAgainstToughFoes", SIDE_ENEMY, 1, 30000, 100, 300, 300, false, 7, 6, true, false},
    {"SpearAgainstToughFoes", SIDE_ENEMY, 3, 30000, 30, 100, 100, false, 9, 8, true, false},
    {"HeroUnderComputerControl", SIDE_COMPUTER, 2, 1500, 600, 250, 250, false, 5, 8, false, false},
    {"HeroAmongTheHurt", SIDE_COMPUTER, 2, 1500, 600, 250, 250, false, 5, 8, false, true},
    {"PoorHero", SIDE_COMPUTER, 0, 1500, 10, 250, 250, false, 5, 5, true, false},
};

const Decision expected[] = {
    {0x8007,
     59,
     255,
     60,
     59,
     2,
     {3, 5, 7, 10, 12, 14, 15, 17, 19, 22, 24, 26, 27, 29, 31, 34, 36, 38, 39, 41, 43, 46, 48, 49},
     27914,
     0x9459EEF7u},
    {0x800A, 47, 18, 60, 60, 3, {18}, 27914, 0x67075057u},
    {0x8007,
     59,
     255,
     60,
     59,
     2,
     {3, 5, 7, 10, 12, 14, 15, 17, 19, 22, 24, 26, 27, 29, 31, 34, 36, 38, 39, 41, 43, 46, 48, 49},
     6799,
     0xE7A41915u},
    {0x8003, 0, 0, 69, 51, 0, {}, 48, 0x811C9DC5u},
    {0x8007,
     59,
     255,
     60,
     60,
     2,
     {1, 2, 4, 6, 8, 9, 11, 13, 16, 18, 20, 21, 23, 25, 28, 30, 32, 33, 35, 37, 40, 42, 44, 45, 47},
     14003,
     0x3AD60581u},
    {0x8007,
     59,
     255,
     60,
     59,
     2,
     {3, 5, 7, 10, 12, 14, 15, 17, 19, 22, 24, 26, 27, 29, 31, 34, 36, 38, 39, 41, 43, 46, 48, 49},
     12481,
     0x53DA1E2Au},
    {0x8007,
     59,
     255,
     60,
     59,
     2,
     {3, 5, 7, 10, 12, 14, 15, 17, 19, 22, 24, 26, 27, 29, 31, 34, 36, 38, 39, 41, 43, 46, 48, 49},
     25746,
     0xA5B250B5u},
    {0x8004, 3, 255, 61, 59, 2, {23, 25, 9, 11, 32, 33, 4, 21, 8, 13, 2, 6}, 14456, 0x0C9556C3u},
    {0x8004, 5, 17, 60, 60, 3, {17}, 14456, 0xCC56DCA3u},
    {0x8005, 1, 255, 61, 59, 2, {2, 8, 25, 37, 4, 18, 11, 6, 32, 13}, 25916, 0xF5B145F3u},
};
static_assert(std::size(cases) == std::size(expected));

// Everything one evaluation leaves behind it.
struct Evaluation {
  uint16_t found;
  AiCandidate candidate;
  int16_t score_left;
  uint16_t target_left;
  int16_t dest_x, dest_y, point_x, point_y, camera_x_left, camera_y_left;
  uint16_t basic_left;
  uint32_t seed;
  bool operator==(const Evaluation& o) const {
    return found == o.found && candidate.code == o.candidate.code && candidate.score == o.candidate.score &&
           candidate.cell_x == o.candidate.cell_x && candidate.cell_y == o.candidate.cell_y &&
           candidate.target == o.candidate.target && score_left == o.score_left &&
           target_left == o.target_left && dest_x == o.dest_x && dest_y == o.dest_y && point_x == o.point_x &&
           point_y == o.point_y && camera_x_left == o.camera_x_left && camera_y_left == o.camera_y_left &&
           basic_left == o.basic_left && seed == o.seed;
  }
};

// Every candidate, usable or not, evaluated in turn from the same start.
std::vector<Evaluation> evaluate_all(uint16_t f, int reach, uint32_t seed) {
  seed_random(seed);
  read_ai_actions(f);
  const int b = foe_flag(f, true);
  std::vector<Evaluation> all;
  for (int k = 0; k < ai_candidate_count; ++k) {
    const uint16_t found = evaluate_action_from_cells(
        reach, f, b, effect_kind_of_action(ai_candidates[k].code), ai_candidates[k].code, k);
    all.push_back({found, ai_candidates[k], eval_score, ai_target, ai_dest_x, ai_dest_y,
                   actor_table[POINT_ACTOR].cell_x, actor_table[POINT_ACTOR].cell_y, camera_x, camera_y,
                   eval_basic_attack, random_seed});
  }
  return all;
}

TEST_P(DecisionsTest, TheEvaluationsOfOneDecisionWeighAsEachAlone) {
  const Case& c = GetParam();
  const uint16_t f = set_up(c);
  const std::vector<Evaluation> alone = evaluate_all(f, c.reach, c.seed);
  std::vector<Evaluation> together;
  {
    const CellScoringSession session;
    together = evaluate_all(f, c.reach, c.seed);
  }
  ASSERT_EQ(alone.size(), together.size());
  EXPECT_GE(alone.size(), 50u);  // the attack and nearly every special and spell
  for (size_t k = 0; k < alone.size(); ++k)
    EXPECT_TRUE(alone[k] == together[k]) << "candidate " << int{alone[k].candidate.code};
}

TEST_P(DecisionsTest, TheDecisionOfACrowdedFieldStaysAsItWas) {
  const Case& c = GetParam();
  size_t i = 0;
  while (i + 1 < std::size(cases) && std::string(cases[i].name) != c.name) ++i;
  const Decision& want = expected[i];
  const Decision got = decide(c);
  EXPECT_EQ(got.action, want.action);
  EXPECT_EQ(got.choice, want.choice);
  EXPECT_EQ(got.target, want.target);
  EXPECT_EQ(got.dest_x, want.dest_x);
  EXPECT_EQ(got.dest_y, want.dest_y);
  EXPECT_EQ(got.mode, want.mode);
  EXPECT_EQ(got.targets, want.targets);
  EXPECT_EQ(got.next_rand, want.next_rand);
  EXPECT_EQ(got.candidates, want.candidates);
  if (HasFailure()) std::printf("%s now decides %s\n", c.name, as_row(got).c_str());
}

INSTANTIATE_TEST_SUITE_P(Crowded, DecisionsTest, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& p) { return p.param.name; });

}  // namespace
