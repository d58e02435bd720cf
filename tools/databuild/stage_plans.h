#pragma once
// What each battle of the data set places, kept apart from the writer so that the tests can
// check the built stages against it. Battle 1 is the sample stage (battle_writer.cpp); these
// are battles 2 to 28.
//
// The heroes are the first rows of the party the story brings (the party size of the town
// before the battle), in the figure order the boss speeches name their speakers in; battles 2,
// 3 and 8 add the ally whose fall (or whose being left alone) loses them, under the computer.
// The enemies come after the heroes, so that a boss is figure 9 of the battles of eight heroes.
#include <array>
#include <cstdint>
#include <vector>

#include "battle/enemy_stats.h"
#include "battle/stage_files.h"
#include "databuild/picture_formats.h"

namespace databuild {

struct StageCell {
  int x, y;  // cells counted from 0
};

// The camera starts over cell (75, 63) with the view's middle near (78, 80): the arena lies
// round that cell.
inline constexpr StageCell STAGE_CENTRE = {78, 80};
inline constexpr int ARENA_RINGS = 13;
inline constexpr std::array<StageCell, 8> PARTY_CELLS = {
    {{74, 84}, {75, 84}, {76, 84}, {77, 84}, {74, 85}, {75, 85}, {76, 85}, {77, 85}}};
inline constexpr std::array<StageCell, 5> FOE_CELLS = {{{81, 76}, {83, 76}, {85, 76}, {82, 78}, {84, 78}}};
// A boss covers its cell, the one lower in x, the one higher in y and both.
inline constexpr StageCell BOSS_CELL = {84, 73};
inline constexpr StageCell CHEST_CELL = {72, 78};
inline constexpr std::array<StageCell, 4> STAGE_ROCKS = {{{76, 78}, {79, 82}, {87, 80}, {70, 84}}};
inline constexpr std::array<StageCell, 4> STAGE_EXIT_CELLS = {{{88, 70}, {89, 70}, {88, 71}, {89, 71}}};
inline constexpr int BOSS_LEVEL_BONUS = 3;

struct HeroLook {
  const char* file;  // the sprite set, file + ".nfs"
  const char* name;
  uint8_t colour;
  char letter;
  uint16_t weapon;  // 0 close, 1 ranged, 2 caster
};
// Rows 0 .. 9 of the character table.
inline constexpr std::array<HeroLook, 10> HERO_LOOKS = {{
    {"dreus", "Dreus", colours::BLUE + 8, 'D', 0},
    {"helena", "Helena", colours::VIOLET + 8, 'H', 2},
    {"argon", "Argon", colours::ORANGE + 6, 'A', 0},
    {"pares", "Pares", colours::GREEN + 8, 'P', 1},
    {"lidia", "Lidia", colours::PALE_BLUE + 6, 'L', 2},
    {"heremes", "Heremes", colours::RED + 6, 'M', 0},
    {"raisha", "Raisha", colours::GOLD + 6, 'R', 0},
    {"sereya", "Sereyanne", colours::TEAL + 6, 'S', 1},
    {"recardo", "Recardo", colours::CYAN + 6, 'C', 1},
    {"guwen", "Guwen", colours::BROWN + 8, 'G', 1},
}};

struct FoeLook {
  const char* file;
  const char* name;
  uint8_t colour;
  char letter;
  uint16_t weapon;
  bool large;                // a boss, 2 x 2 cells
  std::vector<int> actions;  // the specials (5 + id) and spells (31 + id) beside its attack
};
enum Foe : int { ORC, WOLF, SKELETON, BOWMAN, WITCH, SPIRIT, ILAMAS, YARUS, MERDEKA, CORONIA, COLIAS };
inline constexpr int COMMON_FOES = 6;
// The common foes keep to their attack and one or two small actions; the bosses have a few
// strong ones, none of the free spells of the end game.
inline constexpr int POWER_WAVE = 5, MEGA_WAVE = 6, FLAME_WAVE = 7, ULTRA_WAVE = 8, HUNTING_EYES = 14,
                     IRON_CROSS = 20;
inline constexpr int FIRE_BALL = 31, FIRE_WALL = 32, FIRE_BOMB = 33, LIGHTNING_BOLT = 38, THUNDER_BOLT = 40,
                     MEGA_THUNDER = 41, HEALING = 47, RECOVERY = 48;
inline const std::array<FoeLook, 11> FOE_LOOKS = {{
    {"orc", "Orc", colours::GREEN + 4, 'O', 0, false, {POWER_WAVE}},
    {"wolf", "Wolf", colours::GREY + 8, 'W', 0, false, {}},
    {"skel", "Skeleton", colours::GREY + 14, 'K', 0, false, {}},
    {"bowman", "Bowman", colours::BROWN + 10, 'B', 1, false, {HUNTING_EYES}},
    {"witch", "Witch", colours::VIOLET + 4, 'V', 2, false, {FIRE_BALL, LIGHTNING_BOLT}},
    {"spirit", "Spirit", colours::PALE_BLUE + 10, 'I', 2, false, {HEALING, THUNDER_BOLT}},
    {"ilamas", "Ilamas", colours::GOLD + 10, 'X', 0, true, {MEGA_WAVE, FLAME_WAVE}},
    {"yarus", "Yarus", colours::RED + 10, 'Y', 0, true, {MEGA_WAVE, IRON_CROSS}},
    {"merdeka", "Merdeka", colours::DARK_RED + 8, 'Z', 2, true, {FIRE_WALL, MEGA_THUNDER, HEALING}},
    {"coronia", "Coronia", colours::TEAL + 10, 'Q', 2, true, {FIRE_BOMB, RECOVERY}},
    {"colias", "Colias", colours::VIOLET + 12, 'U', 0, true, {ULTRA_WAVE, MEGA_THUNDER}},
}};

struct BattlePlan {
  int number;
  std::vector<int> heroes;  // character rows, in figure order (the ally among them)
  int ally;                 // the row fighting under the computer, -1 none
  std::vector<Foe> foes;    // in figure order after the heroes; a boss first
  int level;                // of the common enemies
  bool dormant_last;        // the last common enemy sleeps until the party comes near
  bool exit;                // the map has a battle exit
  uint16_t chest;           // the chest's gift word, 0 none
};

// The heroes of a party of n, rows 0 .. n - 1.
inline std::vector<int> first_rows(int n) {
  std::vector<int> rows;
  for (int r = 0; r < n; ++r) rows.push_back(r);
  return rows;
}

// Battles 2 .. 28.
inline std::vector<BattlePlan> battle_plans() {
  // The party each battle brings: the party size of the town before it.
  static const int party_of[BATTLE_COUNT + 1] = {0, 2, 2, 2, 3, 3, 3, 3, 3, 5, 4, 5, 5, 5, 5,
                                                 5, 5, 5, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8};
  // Chest gifts: dinas, a piece of equipment, items.
  static const uint16_t gifts[4] = {0x8064, 0xFF03, 0x0305, 0x0109};
  std::vector<BattlePlan> plans;
  for (int b = 2; b <= BATTLE_COUNT; ++b) {
    BattlePlan plan{b, first_rows(party_of[b]), -1, {}, 1 + (b - 1) / 4, b % 3 == 0, false, 0};
    switch (b) {
      case 2:  // Guwen, freed here, speaks third
        plan.heroes.push_back(9);
        plan.ally = 9;
        break;
      case 3:
        plan.heroes.push_back(2);
        plan.ally = 2;
        break;
      case 8:
        plan.heroes.push_back(4);
        plan.ally = 4;
        break;
      case 9:  // Argon speaks as figure 5
        plan.heroes = {0, 1, 3, 4, 2};
        break;
      case 21:
        plan.heroes = {2, 0, 1, 3, 4, 6, 7, 5};
        break;
      case 24:
        plan.heroes = {1, 0, 2, 3, 4, 5, 6, 7};
        break;
      case 25:
        plan.heroes = {0, 2, 3, 4, 5, 6, 7, 1};
        break;
      case 26:
        plan.heroes = {2, 0, 1, 3, 4, 6, 5, 7};
        break;
      case 27:
        plan.heroes = {0, 1, 2, 6, 5, 7, 4, 3};
        break;
      default:
        break;
    }
    const int boss = b >= 24 ? ILAMAS + (b - 24) : -1;
    if (boss >= 0) plan.foes.push_back(static_cast<Foe>(boss));
    const int common = boss >= 0 ? 2 : 2 + b % 4;
    for (int j = 0; j < common; ++j) plan.foes.push_back(static_cast<Foe>((b + j) % COMMON_FOES));
    plan.exit = b % 6 == 0;
    if (b % 3 == 1) plan.chest = gifts[(b / 3) % 4];
    plans.push_back(plan);
  }
  return plans;
}

}  // namespace databuild
