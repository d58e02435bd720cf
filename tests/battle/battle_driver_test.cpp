// The battle driver: turn order, the defeat rules, healing and resting, the turn end, the hit of
// a target list, the start with its backup, the restart, every stage of the data set, and a
// whole battle run headless through run_battle.
#include "battle/battle_driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "battle/ai/ai_plan.h"
#include "battle/battle_hooks.h"
#include "battle/battle_state.h"
#include "battle/character_rules.h"
#include "battle/clones_and_summons.h"
#include "battle/commands/command_rules.h"
#include "battle/enemy_stats.h"
#include "battle/map_view/map_view.h"
#include "battle/map_view/range_shapes.h"
#include "battle/map_view/view_state.h"
#include "battle/sprite_kinds.h"
#include "battle/stage_files.h"
#include "data/character_table.h"
#include "data/game_flow.h"
#include "data/johab.h"
#include "data/options.h"
#include "data/town_state.h"
#include "databuild/stage_plans.h"
#include "edition.h"
#include "engine/actor.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "engine/random.h"
#include "platform/platform.h"
#include "story/save_slots.h"
#include "support/data_set.h"
#include "support/headless_platform.h"
#include "support/temp_dir.h"

namespace {

// Zeroes the figure tables and the occupancy grid, then resets the battle, driver and AI plan
// state. It leaves character_table alone, so both fixtures restore that separately, and the turn
// order test can call it between cases to drop the figures of the case before.
void clear_battle_tables() {
  std::memset(actor_table, 0, sizeof actor_table);
  std::memset(actor_sprite_table, 0, sizeof actor_sprite_table);
  std::memset(occupancy_grid, 0, sizeof occupancy_grid);
  reset_battle_state();
  reset_battle_driver_state();
  reset_ai_plan_state();
  actor_count = 0;
}

// Pure rules over the tables: no display.
class BattleRulesTest : public ::testing::Test {
 protected:
  // All of these rules work on globals, so the tables are cleared both before and after each test;
  // otherwise figures or character rows left by one test would decide the result of the next.
  void SetUp() override {
    clear_battle_tables();
    character_table = initial_character_table;
  }
  void TearDown() override {
    clear_battle_tables();
    character_table = initial_character_table;
  }
  // Figure f of the side given, its character row and SP.
  static void figure(int f, uint16_t side, int row, uint8_t sp) {
    // The row goes into ref, which links a figure to its character record: SP is stored there and
    // not on the figure. A row past the character table gets the link but no SP write.
    battle_status_table[f].side = side;
    battle_status_table[f].ref = static_cast<uint16_t>(row);
    if (row < CHARACTER_ROWS) character_table[static_cast<size_t>(row)].sp = sp;
    // The count only grows here, so figures may be set in any order. Setting figure 4 gives a
    // count of 5, and slot 0 is included in it.
    if (actor_count <= f) actor_count = static_cast<uint16_t>(f + 1);
  }
};

// Each case fills figures 1 to 4 with rows 0 to 3 and asks for the next to act. In the enemies and
// objects case, SP 40 and 50 belong to sides 1 and 3, so the 30 of figure 2 wins. With figures 2
// and 3 out of action, the 10 of figure 1 beats the 5 of figure 4.
TEST_F(BattleRulesTest, TheFastestPartyFigureActsFirstTiesToTheLowerFigureAndSpeedZeroNever) {
  struct Case {
    const char* what;
    uint8_t sp[4];      // figures 1 .. 4, rows 0 .. 3
    uint16_t side[4];   // their sides
    uint8_t acted[4];   // 1: already acted
    uint16_t out[4];    // 1: out of action
    uint16_t expected;  // figure, 0 none
  } cases[] = {
      {"greatest SP", {10, 30, 20, 5}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 2},
      {"a tie goes to the lower figure", {10, 30, 30, 5}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 2},
      {"computer-played figures act too", {10, 30, 40, 5}, {0, 0, 2, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 3},
      {"enemies and objects never", {10, 30, 40, 50}, {0, 0, 1, 3}, {0, 0, 0, 0}, {0, 0, 0, 0}, 2},
      {"a figure that acted waits", {10, 30, 20, 5}, {0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, 3},
      {"a figure out of action never", {10, 30, 20, 5}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 1, 0}, 1},
      {"speed 0 never acts", {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0},
      {"speed 0 beside a slow one", {0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear_battle_tables();
    // Slot 0 stays zeroed, which also reads as side 0 and row 0. The expected figures count from
    // 1, so a result of 0 can only mean that nobody may act.
    actor_count = 1;
    for (int i = 0; i < 4; ++i) {
      figure(i + 1, c.side[i], i, c.sp[i]);
      battle_status_table[i + 1].acted = c.acted[i];
      battle_status_table[i + 1].status = c.out[i];
    }
    EXPECT_EQ(next_party_actor(), c.expected);
  }
}

// The four figures take sides 0 to 3 in order, so one call covers each side. Sides 0 and 2 lose
// the mark, the same two sides that next_party_actor picks from.
TEST_F(BattleRulesTest, ANewRoundClearsTheActedMarkOfThePartySideOnly) {
  actor_count = 1;
  for (int f = 1; f <= 4; ++f) {
    figure(f, static_cast<uint16_t>(f - 1), f - 1, 10);
    battle_status_table[f].acted = 1;
  }
  start_new_round();
  EXPECT_EQ(battle_status_table[1].acted, 0);  // side 0
  EXPECT_EQ(battle_status_table[2].acted, 1);  // an enemy keeps it
  EXPECT_EQ(battle_status_table[3].acted, 0);  // side 2
  EXPECT_EQ(battle_status_table[4].acted, 1);  // an object
}

// The rule reads two separate things, the count of party figures left and the condition of certain
// rows, and the cases set them independently. In battle 3 with one figure left, row 2 still
// standing means defeat in the English edition; with row 2 down the survivor is somebody else and
// the battle goes on.
TEST_F(BattleRulesTest, TheDefeatRulesOfEachBattle) {
  struct Case {
    int battle;
    int party_left;
    int down_row;  // the one row put down, -1 none
    uint16_t english, korean;
  } cases[] = {
      {1, 0, -1, 1, 1},
      {1, 1, -1, 0, 0},
      {1, 3, -1, 0, 0},
      // Battle 2: Guwen down, or Guwen the last one standing.
      {2, 2, 9, 1, 1},
      {2, 1, -1, 1, 1},
      {2, 1, 0, 1, 1},
      {2, 2, -1, 0, 0},
      // Battle 3: Argon alone; battle 8: Lidia alone (English edition only).
      {3, 1, -1, 1, 0},
      {3, 1, 2, 0, 0},
      {3, 2, -1, 0, 0},
      {8, 1, -1, 1, 0},
      {8, 1, 4, 0, 0},
      {8, 2, -1, 0, 0},
      {9, 1, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("battle " + std::to_string(c.battle) + ", " + std::to_string(c.party_left) + " left, row " +
                 std::to_string(c.down_row) + " down");
    // The whole table is copied afresh for each case, because a row put down by the previous case
    // would otherwise still be down.
    character_table = initial_character_table;
    if (c.down_row >= 0) character_table[static_cast<size_t>(c.down_row)].condition = CONDITION_DOWN;
    battle_number = static_cast<uint16_t>(c.battle);
    party_left = static_cast<int16_t>(c.party_left);
    // Both expectations stand in the table and the edition constant picks one, so a change to a
    // rule needs both columns checked. They differ only in battles 3 and 8.
    EXPECT_EQ(is_battle_lost(), kKoreanEdition ? c.korean : c.english);
  }
}

// An effect that is taken changes the mode from 3 to 2 and sets the target to 255, and the
// function returns 1. For any other kind tested it returns 0 and leaves both alone, so the caller
// can still ask for a target.
TEST_F(BattleRulesTest, AreaEffectsTakeTheirTargetsWithoutAChoice) {
  struct Case {
    uint16_t kind;
    uint16_t taken;
  } cases[] = {{6, 1}, {11, 1}, {13, 1}, {0, 0}, {7, 0}, {12, 0}, {255, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    action_effect_kind = c.kind;
    // The starting values 3 and 7 differ from the 2 and 255 that a taken effect writes, so both a
    // missing write and an unwanted one show up.
    targeting_mode = 3;
    current_actor = 4;
    current_target = 7;
    target_count = 0;
    EXPECT_EQ(setup_area_targets(), c.taken);
    EXPECT_EQ(targeting_mode, c.taken ? 2 : 3);
    EXPECT_EQ(current_target, c.taken ? 255 : 7);
    // Bless heals the caster too.
    EXPECT_EQ(target_count, c.kind == 13 ? 1 : 0);
  }
  // Set back by hand, because the clearing helper does not name this global itself.
  action_effect_kind = 0;
}

// A battle of the data set in a folder of its own (the backup is written there), on the
// headless display.
class BattleDriverTest : public test::GameDisplayTest {
 protected:
  // The display comes up first, then the data folder, then the module resets, and only after those
  // the map surfaces and the characters. A test can then call start_battle directly.
  void SetUp() override {
    test::GameDisplayTest::SetUp();
    dir_ = std::make_unique<test::TempDir>();
    test::copy_data_set_root(dir_->path());
    // The map folder is linked while the root files are copied. A file written in the root, such
    // as the backup, stays in the temporary folder, but a write below map would reach the real
    // data set.
    std::filesystem::create_directory_symlink(std::filesystem::path(test::data_set_dir()) / "map",
                                              dir_->path() / "map");
    reset_map_view_modules();
    clear_battle_tables();
    reset_image_slots_state();
    reset_sprite_kinds_state();
    reset_battle_hooks_state();
    create_map_surface_and_masks();
    character_table = initial_character_table;
    // This has to follow the copy of the initial table, since it works on the rows in place and
    // the copy would overwrite its results.
    for (int row = 0; row < HERO_ROWS; ++row) derive_character_stats(row, 1);
    game_state = STATE_RUNNING;
    resumed_from_save = 0;
    effects_off = 0;
  }
  // Tests here leave the game in the title state or change the resumed and effects flags, so these
  // go back to their starting values. The temporary folder is removed before the display fixture
  // is torn down.
  void TearDown() override {
    reset_battle_hooks_state();
    reset_image_slots_state();
    reset_sprite_kinds_state();
    reset_map_view_modules();
    clear_battle_tables();
    character_table = initial_character_table;
    game_state = STATE_RUNNING;
    resumed_from_save = 0;
    effects_off = 0;
    dir_.reset();
    test::GameDisplayTest::TearDown();
  }
  // The value the last floating number showed (0 "MISS"), read from its slot.
  static int16_t last_float() { return actor_table[actor_count].facing; }
  // Floating numbers use the slot just past the last figure. An unchanged 12345 there proves that
  // nothing floated. The slot moves with actor_count, so no figure may be added or removed between
  // marking it and reading it.
  static void mark_float_slot() { actor_table[actor_count].facing = 12345; }
  std::unique_ptr<test::TempDir> dir_;
};

// Loads the stages one after another in one process and compares the resulting tables with the
// plan each stage was built from. Figures are matched by order: the n-th party or computer figure
// in the table must be the n-th hero of the plan.
TEST_F(BattleDriverTest, EveryStageOfTheDataSetLoadsWithTheFiguresItsPlanPlaces) {
  std::vector<databuild::BattlePlan> plans = databuild::battle_plans();
  // Battle 1 is the sample stage: Dreus, two goblins and a chest.
  plans.insert(plans.begin(), databuild::BattlePlan{1, {0}, -1, {}, 1, false, false, 1});
  ASSERT_EQ(plans.size(), static_cast<size_t>(BATTLE_COUNT));
  for (const databuild::BattlePlan& plan : plans) {
    SCOPED_TRACE("battle " + std::to_string(plan.number));
    // Each stage starts from an empty state, with the figures beginning at slot 1 and no sprite
    // kinds counted. Without this the totals of the stage before would carry over into the checks.
    reset_stage_state(0);
    actor_count = 1;
    sprite_kind_count = 0;
    battle_number = static_cast<uint16_t>(plan.number);
    char name[12];
    format_stage_file_name(plan.number, name);
    load_stage_file(name, STAGE_LOAD_NEW);
    // The inserted plan of battle 1 has an empty foe list, so its two goblins are given here by
    // number.
    const int foes = plan.number == 1 ? 2 : static_cast<int>(plan.foes.size());
    EXPECT_EQ(party_total, static_cast<int16_t>(plan.heroes.size()));
    EXPECT_EQ(party_left, party_total);
    EXPECT_EQ(enemies_total, foes);
    EXPECT_GE(enemies_total, 2);
    EXPECT_LE(enemies_total, 5);
    // The stage's own kinds come first and three summon kinds follow them, so summon_kind_base
    // equals the number of stage kinds. The backup tests rely on the same layout.
    EXPECT_EQ(sprite_kind_count, summon_kind_base + 3);
    int heroes = 0, enemies = 0, chests = 0, large = 0;
    for (int f = 1; f < actor_count; ++f) {
      const ActorRecord& a = actor_table[f];
      const BattleStatus& s = battle_status_table[f];
      EXPECT_EQ(cell_attributes[cell_index(a.cell_x, a.cell_y)].blocked, 0) << "figure " << f;
      if (s.side == SIDE_PARTY || s.side == SIDE_COMPUTER) {
        // Stops the test before the lookups below could read past the end of the plan's hero list
        // if a stage held too many party figures.
        ASSERT_LT(heroes, static_cast<int>(plan.heroes.size()));
        EXPECT_EQ(s.ref, plan.heroes[static_cast<size_t>(heroes)]) << "figure " << f;
        EXPECT_EQ(s.side, plan.heroes[static_cast<size_t>(heroes)] == plan.ally ? SIDE_COMPUTER : SIDE_PARTY);
        ++heroes;
      } else if (s.side == SIDE_ENEMY) {
        ++enemies;
        EXPECT_GE(a.param, 0);
        EXPECT_LT(a.param, ENEMY_LEVELS);
        // Only enemies are added up, so the later check means that exactly one enemy is large from
        // battle 24 on, and none before.
        large += actor_large[f];
      } else {
        ++chests;
      }
    }
    EXPECT_EQ(heroes, static_cast<int>(plan.heroes.size()));
    EXPECT_EQ(enemies, foes);
    EXPECT_EQ(chests, plan.chest != 0 ? 1 : 0);
    EXPECT_EQ(large, plan.number >= 24 ? 1 : 0) << "a boss covers 2 x 2 cells";
    if (plan.number >= 2) {
      // Exits are counted over the whole map, not only near the figures: a plan with an exit must
      // give four exit cells, and one without must give none.
      const int exits = [] {
        int n = 0;
        for (const CellAttributes& c : cell_attributes) n += c.exit_code == EXIT_BATTLE ? 1 : 0;
        return n;
      }();
      EXPECT_EQ(exits, plan.exit ? 4 : 0);
    }
  }
}

TEST_F(BattleDriverTest, EnteringABattleWritesItsBackupWithTheFiguresAndTheStageKinds) {
  // start_battle writes the backup through this hook. It is set after SetUp has reset the hooks,
  // and TearDown resets them again.
  battle_backup_writer = write_battle_backup;
  start_battle(2, false);
  const std::vector<unsigned char> bytes = dir_->read(BATTLE_BACKUP_FILE);
  if constexpr (kKoreanEdition) {
    EXPECT_TRUE(bytes.empty()) << "the Korean edition keeps no backup";
    return;
  }
  ASSERT_EQ(actor_count, 8);  // the camera, Dreus, Helena, Guwen and four enemies
  // The three summon kinds are not stored in the backup, so the expected size is worked out from
  // the stage kinds alone.
  EXPECT_EQ(bytes.size(), battle_backup_size(actor_count, sprite_kind_count - 3));
  PartyBlock party;
  BattleBlock battle;
  ASSERT_EQ(
      decode_battle_backup(std::span<const uint8_t>(bytes.data(), bytes.size()), town_state, &party, &battle),
      nullptr);
  // The slot 0 camera is saved along with the fighters, so the counts match in full. This is an
  // ASSERT because the loop below indexes the saved figures by actor_count.
  ASSERT_EQ(battle.figures.size(), actor_count);
  EXPECT_EQ(battle.kinds.size(), summon_kind_base);
  // The figures as placed (their animation counters run on in the frames after the load).
  for (int f = 0; f < actor_count; ++f) {
    SCOPED_TRACE(f);
    const BattleFigure& saved = battle.figures[static_cast<size_t>(f)];
    EXPECT_EQ(saved.actor.cell_x, actor_table[f].cell_x);
    EXPECT_EQ(saved.actor.cell_y, actor_table[f].cell_y);
    EXPECT_EQ(saved.actor.kind, actor_table[f].kind);
    EXPECT_EQ(saved.actor.param, actor_table[f].param);
    EXPECT_EQ(saved.actor.awake, actor_table[f].awake);
    // The unary plus passes a promoted copy, so EXPECT_EQ binds its reference to a temporary and
    // not to the field itself.
    EXPECT_EQ(+saved.status.side, +battle_status_table[f].side);
    EXPECT_EQ(+saved.status.ref, +battle_status_table[f].ref);
  }
  EXPECT_EQ(battle.figures[0].actor.motion, MOTION_CAMERA_FAST);
  EXPECT_EQ(battle.party_left, 3);
  EXPECT_EQ(battle.enemies_left, 4);
  EXPECT_EQ(party.characters[9].hp, character_table[9].hp);
}

// Goes through two restores. The first returns to the state at the battle's start, undoing the
// walk, the wound and the clone. The second uses a backup that holds a clone, whose kind lies
// after the summon kinds and has to be built again.
TEST_F(BattleDriverTest, ARestartFromTheBackupKeepsTheSummonKindsCountedAndRebuildsAClonesKind) {
  if constexpr (kKoreanEdition) GTEST_SKIP() << "the Korean edition has no backup";
  battle_backup_writer = write_battle_backup;
  start_battle(1, false);
  const uint16_t kinds = sprite_kind_count;
  const int figures = actor_count;
  const ActorRecord dreus = actor_table[1];
  // The battle goes on: Dreus walks and is hurt, a clone of him comes.
  actor_table[1].cell_x = static_cast<int16_t>(actor_table[1].cell_x + 2);
  // Hurts Dreus after the backup was written, so finding full HP later proves that the character
  // rows are restored along with the figures.
  character_table[0].hp = 5;
  ASSERT_EQ(create_clone(1).refusal, CLONE_MADE);
  ASSERT_EQ(sprite_kind_count, kinds + 1);

  // The battle menu's restart puts the backup back; its count leaves the summon kinds out.
  ASSERT_TRUE(read_battle_backup());
  // Reading the backup leaves only the stage kinds counted. rebuild_battle_kinds must follow to
  // add the three summon kinds; until then the count is three short of its value at the start.
  EXPECT_EQ(sprite_kind_count, summon_kind_base);
  rebuild_battle_kinds();
  EXPECT_EQ(sprite_kind_count, kinds);
  EXPECT_EQ(actor_count, figures);
  EXPECT_EQ(actor_table[1].cell_x, dreus.cell_x);
  EXPECT_EQ(character_table[0].hp, character_table[0].max_hp);

  // A backup taken while a clone fights: its kind is rebuilt from the kind whose frames it shares.
  ASSERT_EQ(create_clone(1).refusal, CLONE_MADE);
  const int clone = actor_count - 1;
  const int clone_kind = actor_table[clone].kind;
  // The first clone takes the next free kind index, which equals the old count, since indexes
  // start at 0.
  ASSERT_EQ(clone_kind, kinds);
  ASSERT_TRUE(write_battle_backup());
  // The clone's kind record and its first sprite slot are wiped so that the checks below cannot
  // pass on values left in memory; they have to come from the rebuild.
  sprite_kind_table[clone_kind] = SpriteKindRecord{};
  first_sprite_slot[clone_kind] = 0;
  ASSERT_TRUE(read_battle_backup());
  rebuild_battle_kinds();
  EXPECT_EQ(sprite_kind_count, kinds + 1);
  EXPECT_EQ(first_sprite_slot[clone_kind], first_sprite_slot[actor_table[1].kind]);
  EXPECT_EQ(+sprite_kind_table[clone_kind].control_kind, SIDE_COMPUTER);
  EXPECT_EQ(sprite_kind_table[clone_kind].frames_per_direction,
            sprite_kind_table[actor_table[1].kind].frames_per_direction);
  EXPECT_STREQ(kind_file_names[clone_kind], kind_file_names[actor_table[1].kind]);
}

// Follows the load order of a saved battle: capture the tables, reset the stage, apply the saved
// tables, then load the stage file in reloaded mode. Footprint and speed must be right after the
// last step.
TEST_F(BattleDriverTest, ABossKeepsItsFootprintAndEveryFigureItsSpeedAcrossAReload) {
  if constexpr (kKoreanEdition) GTEST_SKIP() << "the Korean edition has no battle saves";
  start_battle(24, false);
  const int boss = 9;
  ASSERT_EQ(battle_status_table[boss].side, SIDE_ENEMY);
  ASSERT_EQ(actor_large[boss], 1);
  const BattleBlock saved = capture_battle_block(BattleBlockForm::save);
  // The battle menu's load: the stage reset, the save's tables, the stage in mode 2.
  reset_stage_state(1);
  // Cleared by hand so that the boss's large mark can only come from the restore and reload, not
  // from the first load.
  std::memset(actor_large, 0, sizeof actor_large);
  apply_battle_block(saved, BattleBlockForm::save);
  load_stage_file("bat24.pos", STAGE_LOAD_RELOADED);
  EXPECT_EQ(actor_large[boss], 1);
  EXPECT_EQ(sprite_kind_count, summon_kind_base + 3);
  // Every figure, not just the boss, must have the speed of its kind again after the reload.
  for (int f = 1; f < actor_count; ++f) EXPECT_EQ(actor_speed[f], kind_speed[actor_table[f].kind]) << f;
}

TEST_F(BattleDriverTest, AHealOfThirtyPercentFillsUpToTheMaximumAndShowsWhatItGave) {
  start_battle(1, false);
  CharacterRecord& dreus = character_table[0];
  dreus.max_hp = 75;
  dreus.hp = 70;
  action_power = 30;
  // 30 percent of 75 is 22.5, cut to 22. Adding that to 70 gives 92, which is held at the maximum
  // of 75. The number shown is the full 22 and not the 5 really gained, and it is stored as a
  // negative to tell healing from damage.
  heal_figure(1);
  EXPECT_EQ(dreus.hp, 75);
  EXPECT_EQ(last_float(), -22) << "shown as 22";

  // An enemy heals by its level row: a goblin of level 1 has 40 at most.
  enemy_stats_table[2].hp = 10;
  action_power = 50;
  heal_figure(2);
  // Half of the goblin's maximum of 40 is 20, added to the 10 it had.
  EXPECT_EQ(enemy_stats_table[2].hp, 30);
  // The chest is not healed.
  mark_float_slot();
  heal_figure(4);
  EXPECT_EQ(last_float(), 12345);
  action_power = 0;
}

// Checks three things: nothing changes or floats at full strength, a gain stops at the maximum,
// and a tenth is cut to a whole number. An enemy takes its maxima from its level row, so the
// goblin gains 4 of 40 and goes from 20 to 24.
TEST_F(BattleDriverTest, RestGivesATenthOfEachMaximumAndNothingAtFullStrength) {
  start_battle(2, false);  // Helena is figure 2, a goblin of level 1 figure 4
  CharacterRecord& helena = character_table[1];
  helena.hp = helena.max_hp;
  helena.mp = helena.max_mp;
  mark_float_slot();
  rest_actor(2);
  EXPECT_EQ(helena.hp, helena.max_hp);
  EXPECT_EQ(helena.mp, helena.max_mp);
  EXPECT_EQ(last_float(), 12345) << "nothing floats";

  helena.hp = static_cast<int16_t>(helena.max_hp - 1);
  helena.mp = 0;
  rest_actor(2);
  EXPECT_EQ(helena.hp, helena.max_hp) << "clamped to the maximum";
  EXPECT_EQ(helena.mp, helena.max_mp / 10);
  // The HP and MP numbers go through the same slot, so only the later one can be read here.
  EXPECT_EQ(last_float(), -(helena.max_mp / 10)) << "the MP gain floats last";

  ASSERT_EQ(actor_table[4].param, 0);  // level 1: 40 HP, 30 MP at most
  enemy_stats_table[4].hp = 20;
  rest_actor(4);
  EXPECT_EQ(enemy_stats_table[4].hp, 24);
  EXPECT_EQ(enemy_stats_table[4].mp, enemy_level_table[0].mp);
}

// One counter, turns_left, serves buffs and confusion alike. It drops by one at each turn end, and
// the effect is removed in the same call that brings it to 0.
TEST_F(BattleDriverTest, TheTurnEndCountsDownConfusionsBuffsAndClones) {
  start_battle(1, false);
  BattleStatus& dreus = battle_status_table[1];
  const int kind = actor_table[1].kind;
  // A buff with two turns left keeps one.
  dreus.turns_left = 2;
  dreus.buff_kind = BUFF_ATTACK;
  dreus.buff_amount = 150;
  end_party_turn(1);
  EXPECT_EQ(dreus.acted, 1);
  EXPECT_EQ(dreus.turns_left, 1);
  EXPECT_EQ(dreus.buff_kind, BUFF_ATTACK);
  // Its last turn takes the buff away.
  end_party_turn(1);
  EXPECT_EQ(dreus.turns_left, 0);
  EXPECT_EQ(dreus.buff_kind, BUFF_NONE);
  EXPECT_EQ(dreus.buff_amount, 0);
  // A confusion runs out: the player has the figure back.
  dreus.turns_left = 1;
  dreus.status = STATUS_CONFUSED;
  dreus.side = SIDE_COMPUTER;
  // Control of a confused figure is held in two places, the side of the figure and the control
  // kind of its sprite kind. The turn end must return both, or they would disagree about who plays
  // it.
  sprite_kind_table[kind].control_kind = SIDE_COMPUTER;
  end_party_turn(1);
  EXPECT_EQ(dreus.status, STATUS_NORMAL);
  EXPECT_EQ(dreus.side, SIDE_PARTY);
  EXPECT_EQ(+sprite_kind_table[kind].control_kind, 0);
  // A clone leaves after its third turn.
  ASSERT_EQ(create_clone(1).refusal, CLONE_MADE);
  const int clone = actor_count - 1;
  const int figures = actor_count;
  // The clone is still there after two turn ends and goes on the third, which also gives its
  // character row the name \"empty\" again.
  end_party_turn(static_cast<uint16_t>(clone));
  end_party_turn(static_cast<uint16_t>(clone));
  EXPECT_EQ(actor_count, figures);
  end_party_turn(static_cast<uint16_t>(clone));
  EXPECT_EQ(actor_count, figures - 1);
  EXPECT_STREQ(character_table[FIRST_SUMMON_ROW].name, "empty");
}

TEST_F(BattleDriverTest, TwoClonesFallingToOneListBothLeaveOnceTheListIsDone) {
  start_battle(1, false);
  ASSERT_EQ(create_clone(1).refusal, CLONE_MADE);
  // Figure 5 is the first clone itself, after the camera, Dreus, two goblins and the chest. The
  // second clone is therefore made from a clone and takes the next summon row.
  ASSERT_EQ(create_clone(5).refusal, CLONE_MADE);
  const int figures = actor_count;
  // The target list holds figure numbers. Were the first clone removed while the list is still
  // being worked through, the number of the second could point at the wrong slot, so both are
  // expected to leave only afterwards.
  const uint16_t first = static_cast<uint16_t>(figures - 2), second = static_cast<uint16_t>(figures - 1);
  character_table[FIRST_SUMMON_ROW].hp = 1;
  character_table[FIRST_SUMMON_ROW + 1].hp = 1;
  target_count = 0;
  append_target(first);
  append_target(second);
  // During a hit the acting figure is held in current_target, despite the name. It has to survive
  // the removals, since figure 2 lies below both clones.
  current_target = 2;  // a goblin casts
  action_power = 255;
  action_class = BLOW_MAGIC;
  hit_target_list(sprite_kind_count);
  EXPECT_EQ(actor_count, figures - 2) << "neither clone was skipped";
  EXPECT_STREQ(character_table[FIRST_SUMMON_ROW].name, "empty");
  EXPECT_STREQ(character_table[FIRST_SUMMON_ROW + 1].name, "empty");
  EXPECT_EQ(current_target, 2) << "the caster is still named";
  action_power = 0;
  action_class = 0;
}

TEST_F(BattleDriverTest, ABattleWithNoPartyLeftEndsAsADefeatWhicheverPhaseFelledIt) {
  start_battle(1, false);
  // The party turn tests this after its command too: a counterattack can fell the last figure.
  EXPECT_FALSE(end_battle_if_lost(game_over_message()));
  EXPECT_EQ(game_state, STATE_RUNNING);
  // Party figures still stand in the table; the count alone decides the defeat here.
  party_left = 0;
  resumed_from_save = 1;
  test::run_script("0 click 320 240\n");
  EXPECT_TRUE(end_battle_if_lost(game_over_message()));
  EXPECT_EQ(game_state, STATE_TITLE);
  EXPECT_EQ(battle_substate, SUBSTATE_OVER);
  EXPECT_EQ(resumed_from_save, 0);
  EXPECT_EQ(effects_off, 0);
}

TEST_F(BattleDriverTest, AFigureThatWinsWithItsMoveEndsTheBattleAndTheResumedMark) {
  start_battle(1, false);
  battle_intro_pending = 0;
  // With computer control the turn needs no input from a player, so it can run without a script.
  sprite_kind_table[actor_table[1].kind].control_kind = SIDE_COMPUTER;
  resumed_from_save = 1;
  battle_won = 1;  // as when the walk stops on a battle exit
  // The false result tells the caller to stop the rounds. Unlike a defeat, a win leaves the game
  // state running and does not go to the title.
  EXPECT_FALSE(run_party_turn(1));
  EXPECT_EQ(resumed_from_save, 0);
  EXPECT_EQ(game_state, STATE_RUNNING);
  EXPECT_EQ(image_pixels[BATTLE_NUMBER_SLOT], nullptr) << "the battle's pictures are freed";
}

TEST_F(BattleDriverTest, TheEndMessagesAreTheEditions) {
  if constexpr (kKoreanEdition) {
    // The expected Korean text is converted to Johab before the comparison, because the message is
    // held in that encoding.
    EXPECT_EQ(std::string(game_over_message()), johab::to_johab("    게임을 종료합니다."));
    EXPECT_EQ(std::string(all_down_message()), johab::to_johab("전원 전투불능.. 게임을 종료합니다."));
  } else {
    EXPECT_STREQ(game_over_message(), "    The Game is over !");
    EXPECT_STREQ(all_down_message(), "            All Down !");
  }
}

TEST_F(BattleDriverTest, LeavingABattleLeavesTheSoundEffectsAsThePlayerSetThem) {
  start_battle(1, false);
  // Set after the start of the battle, so the check covers what end_battle alone does to the
  // setting.
  effects_off = 1;
  end_battle();
  EXPECT_EQ(effects_off, 1);
}

TEST_F(BattleDriverTest, AnEnemysBlowOnOneTargetTakesItsHpOnceAndIsShown) {
  start_battle(1, false);
  CharacterRecord& dreus = character_table[0];
  enemy_stats_table[3].ap = 500;    // far above Dreus's defence: the blow cannot fall short
  enemy_stats_table[3].level = 99;  // and misses one time in 202
  // Sets the HP and keeps the same value for comparison, so the loss can be measured exactly. Were
  // the blow applied twice, the difference would be double last_damage.
  const int16_t before = dreus.hp = 1000;
  ai_action = AI_ATTACK;
  ai_target = 1;
  targeting_mode = 3;
  seed_random(7);
  ASSERT_TRUE(run_enemy_action(3));
  ASSERT_GT(last_damage, 0);
  EXPECT_EQ(before - dreus.hp, last_damage);
  EXPECT_EQ(actor_table[actor_count].facing, last_damage) << "floated once, as the damage";
  // The two names are crossed during an enemy's action: current_target holds the one who acts and
  // current_actor the one who is struck.
  EXPECT_EQ(current_target, 3) << "the acting enemy";
  EXPECT_EQ(current_actor, 1) << "the figure it aimed at";
}

TEST_F(BattleDriverTest, AMissedBlowDrawsTheCounterattackOfACloseFighter) {
  start_battle(1, false);
  // Plain attacks cannot hurt Dreus's kind, so the goblin's blow does exactly 0.
  sprite_kind_table[actor_table[1].kind].hit_by_physical = 0;
  const int16_t goblin = enemy_stats_table[3].hp;
  const int16_t dreus = character_table[0].hp;
  ai_action = AI_ATTACK;
  ai_target = 1;
  targeting_mode = 3;
  seed_random(7);
  ASSERT_TRUE(run_enemy_action(3));
  EXPECT_EQ(character_table[0].hp, dreus);
  EXPECT_GT(last_damage, 0) << "Dreus struck back";
  // The counterattack overwrites last_damage, so after a blow of 0 it holds what Dreus dealt and
  // must match the goblin's loss.
  EXPECT_EQ(goblin - enemy_stats_table[3].hp, last_damage);

  // An archer's miss is never answered.
  sprite_kind_table[actor_table[3].kind].weapon_kind = 1;
  const int16_t goblin_now = enemy_stats_table[3].hp;
  // The same seed starts the same sequence of random draws again, so luck does not explain the
  // missing counterattack; the changed weapon kind does.
  seed_random(7);
  ASSERT_TRUE(run_enemy_action(3));
  EXPECT_EQ(enemy_stats_table[3].hp, goblin_now);
}

TEST_F(BattleDriverTest, ADormantEnemyWithNobodyNearSleepsOn) {
  start_battle(1, false);
  // Dreus stands 22 rings away.
  ActorRecord& dreus = actor_table[1];
  // The old cell must be freed before the coordinates change, because its index is worked out from
  // them. Otherwise the grid would still show Dreus near the enemy.
  occupancy_grid[cell_index(dreus.cell_x, dreus.cell_y)] = 0;
  dreus.cell_x = dreus.prev_cell_x = 44;
  dreus.cell_y = dreus.prev_cell_y = 70;
  const ActorRecord before = actor_table[2];
  ASSERT_EQ(before.awake, PLACEMENT_DORMANT);
  // Starts as true so that the check below proves the turn itself writes false.
  bool reloaded = true;
  EXPECT_TRUE(run_enemy_turn(2, &reloaded));
  EXPECT_FALSE(reloaded);
  EXPECT_EQ(actor_table[2].awake, PLACEMENT_DORMANT);
  EXPECT_EQ(actor_table[2].cell_x, before.cell_x);
  EXPECT_EQ(actor_table[2].cell_y, before.cell_y);
}

TEST_F(BattleDriverTest, ABattleRunsHeadlessThroughItsIntroAndRoundsWithTheFiguresMoving) {
  platform::Settings s = platform::settings();
  // Limits a run that never finishes: once the idle frames are used up the platform ends the
  // program by an exception, which is caught below.
  s.max_idle_frames = 12000;
  platform::configure(s);
  // A click ends the battle number's stay early; F6 then hands the party to the computer, which
  // plays both sides until the battle is won, lost, or the script's idle frames are used up.
  test::run_script("150 click 320 240\n+600 press F6 6\n");
  // Stays -1 when run_battle returns by itself. Exit code 3 means the script ran out, which is
  // accepted, as the battle need not be over by then.
  int code = -1;
  try {
    run_battle(3, false);
  } catch (const platform::ProgramExit& e) {
    code = e.code;
  }
  SCOPED_TRACE("exit code " + std::to_string(code) + ", game state " + std::to_string(game_state));
  EXPECT_TRUE(code == 3 || (code == -1 && (battle_won == 1 || game_state == STATE_TITLE)))
      << "the battle went on until the script ran out, or ended";
  EXPECT_EQ(battle_number, 3);
  EXPECT_EQ(battle_intro_pending, 0);
  EXPECT_GE(battle_rounds, 2u);
  int moved = 0;
  const std::vector<databuild::BattlePlan> plans = databuild::battle_plans();
  // The plan list starts at battle 2, because battle 1 is not part of it, so index 1 is battle 3.
  // The ASSERT below guards this.
  const databuild::BattlePlan& plan = plans[1];
  ASSERT_EQ(plan.number, 3);
  for (size_t k = 0; k < plan.heroes.size(); ++k) {
    const databuild::StageCell home = databuild::PARTY_CELLS[k];
    if (actor_table[k + 1].cell_x != home.x || actor_table[k + 1].cell_y != home.y) ++moved;
  }
  for (size_t j = 0; j < plan.foes.size(); ++j) {
    // Foes follow the heroes in the table and slot 0 is the camera. With three heroes, for
    // example, the first foe is figure 4.
    const int f = static_cast<int>(plan.heroes.size() + 1 + j);
    const databuild::StageCell home = databuild::FOE_CELLS[j];
    if (actor_table[f].cell_x != home.x || actor_table[f].cell_y != home.y) ++moved;
  }
  // Only the final cells are compared with the starting ones, so a figure that walked and came
  // back is not counted; one that ended elsewhere is enough.
  EXPECT_GT(moved, 0) << "figures walked";
}

}  // namespace
