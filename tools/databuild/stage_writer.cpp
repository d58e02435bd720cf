// The battles the story fights after the first: "bat2.pos" .. "bat28.pos", each on a map of its
// own ("map\bmapNN.map"), with the heroes the story brings to it (the first rows of the party,
// and the ally whose fall loses battles 2, 3 and 8), two to five enemies of slowly rising levels,
// a boss where a boss speaks, chests and battle exits; the heroes' and enemies' sprite sets; and
// the battle-number pictures "batnum.spr", one frame per battle.
#include <algorithm>
#include <cstdio>
#include <future>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "databuild/battle_formats.h"
#include "databuild/map_format.h"
#include "databuild/registry.h"
#include "databuild/stage_figures.h"
#include "databuild/stage_plans.h"

namespace {

using databuild::Picture;
namespace colours = databuild::colours;
using databuild::BattlePlan;
using databuild::StageCell;

// The palette indices battle_map paints with. `ground` is the start of a ramp, to which it adds 3,
// 6 or 8, and `rock` is a shade to which it adds 2, so both need room above them; `background` is
// used as it is.
struct Theme {
  uint8_t ground;  // a colour ramp
  uint8_t background;
  uint8_t rock;
};

// Five battles in a row share a theme: battle 5 gives 4 / 5 = 0 and battle 6 gives 5 / 5 = 1. The
// cap keeps numbers above 30 on the last theme.
const Theme& theme_of(int battle) {
  // Static, so the returned reference stays valid; its initialisation is thread-safe, which
  // matters because battle_map runs on several threads at once.
  static const Theme themes[6] = {
      {colours::GREEN, 16, colours::GREY + 4},
      {colours::PALE_GREEN, 17, colours::BROWN + 2},
      {colours::BROWN, 16, colours::GREY + 2},
      {colours::PALE_BLUE, 18, colours::GREY + 8},
      {colours::GREY, 16, static_cast<uint8_t>(colours::VIOLET + 2)},
      {colours::DARK_RED, 16, colours::GREY + 1},
  };
  return themes[std::min((battle - 1) / 5, 5)];
}

// The arena: the cells within ARENA_RINGS of the centre are ground, every other cell blocked.
databuild::MapLayout battle_map(const BattlePlan& plan) {
  databuild::MapLayout map;
  const Theme& theme = theme_of(plan.number);
  // Must come before any cell is painted, since it covers the whole picture.
  map.fill_picture(theme.background);
  const StageCell c = databuild::STAGE_CENTRE;
  for (int y = 0; y < MAP_CELLS; ++y)
    for (int x = 0; x < MAP_CELLS; ++x) {
      // The larger of the two distances makes the arena a square: 13 rings round (78, 80) are x 65
      // .. 91 and y 67 .. 93.
      const bool inside = std::max(std::abs(x - c.x), std::abs(y - c.y)) <= databuild::ARENA_RINGS;
      if (!inside) {
        map.set_blocked(x, y);
        continue;
      }
      // Only ground cells have to lie on the picture; the blocked ones were skipped above. The
      // exception reaches the writer through the future's get().
      if (!map.on_picture(x, y)) throw std::runtime_error("a battle arena leaves the map picture");
      map.paint_cell(x, y, static_cast<uint8_t>(theme.ground + ((x + y) % 2 ? 6 : 8)),
                     static_cast<uint8_t>(theme.ground + 3));
    }
  // Rocks and exits follow the ground pass, which would otherwise paint over them.
  for (const StageCell& rock : databuild::STAGE_ROCKS) {
    map.set_blocked(rock.x, rock.y);
    map.paint_cell(rock.x, rock.y, theme.rock, static_cast<uint8_t>(theme.rock + 2));
  }
  if (plan.exit)
    for (const StageCell& cell : databuild::STAGE_EXIT_CELLS) {
      map.set_exit(cell.x, cell.y, EXIT_BATTLE);
      map.paint_cell(cell.x, cell.y, static_cast<uint8_t>(colours::YELLOW + 8),
                     static_cast<uint8_t>(colours::GOLD + 4));
    }
  // The battle's number on the ground above the arena, so that the maps tell themselves apart.
  Picture label(databuild::text_width("BATTLE " + std::to_string(plan.number), 2) + 8, 36, 0);
  label.draw_text_scaled(4, 2, "BATTLE " + std::to_string(plan.number), colours::WHITE, 2);
  const CellPosition& top = map.anchor(c.x - databuild::ARENA_RINGS, c.y - databuild::ARENA_RINGS);
  // Index 0 marks the label's empty pixels, so only the letters are copied and the map shows
  // between them.
  for (int y = 0; y < label.height; ++y)
    for (int x = 0; x < label.width; ++x)
      if (label.at(x, y) != 0) map.pixel(top.x - label.width / 2 + 24 + x, top.y - 48 + y) = label.at(x, y);
  return map;
}

Picture battle_number_picture(int battle) {
  const std::string text = "BATTLE " + std::to_string(battle);
  Picture p(260, 60);
  p.fill_rect(0, 0, 260, 60, static_cast<uint8_t>(colours::BROWN + 2));
  p.frame_rect(0, 0, 260, 60, static_cast<uint8_t>(colours::GOLD + 10), 3);
  p.draw_text_centred(0, 0, 260, 60, text, static_cast<uint8_t>(colours::YELLOW + 12), 3);
  return p;
}

// Both the stage's map name and the written map file come from here, so the two agree. Two digits:
// battle 2 gives "bmap02.map".
std::string map_file(int battle) {
  char name[16];
  std::snprintf(name, sizeof name, "bmap%02d.map", battle);
  return name;
}

databuild::StageLayout stage_of(const BattlePlan& plan) {
  databuild::StageLayout stage;
  stage.map_name = map_file(plan.number);
  stage.palette_name = "battle.pal";
  // Maps a file and control to its index in stage.kinds, so that figures alike in both share one
  // entry. Weapon and hittable are not in the key: the first call for a key sets them, so later
  // calls must pass the same values.
  std::map<std::string, int16_t> kinds;
  const auto kind = [&](const std::string& file, uint16_t control, uint16_t weapon, uint16_t hittable) {
    const std::string key = file + "/" + std::to_string(control);
    auto found = kinds.find(key);
    if (found != kinds.end()) return found->second;
    const int16_t k = static_cast<int16_t>(stage.kinds.size());
    stage.kinds.push_back({file + ".spr", control, weapon, hittable});
    kinds[key] = k;
    return k;
  };
  constexpr int16_t FACING_ENEMIES = 7;  // direction 8: up the screen's right, where they stand
  constexpr int16_t FACING_PARTY = 3;    // direction 4
  for (size_t k = 0; k < plan.heroes.size(); ++k) {
    const databuild::HeroLook& hero = databuild::HERO_LOOKS[plan.heroes[k]];
    // The ally gets control 2, the party's own heroes 0; enemies below use 1 and the chest 3.
    const bool ally = plan.heroes[k] == plan.ally;
    const StageCell cell = databuild::PARTY_CELLS[k];
    // Cells are counted from 0 in the plan and from 1 in the stage, hence the + 1. The last field
    // differs by group: character row + 1 here, the level for enemies, the gift word for a chest.
    stage.groups[0].push_back({FACING_ENEMIES, static_cast<int16_t>(cell.x + 1),
                               static_cast<int16_t>(cell.y + 1),
                               kind(hero.file, ally ? 2 : 0, hero.weapon, 1), PLACEMENT_AWAKE,
                               static_cast<int16_t>(plan.heroes[k] + 1)});
  }
  for (size_t j = 0; j < plan.foes.size(); ++j) {
    const databuild::FoeLook& foe = databuild::FOE_LOOKS[plan.foes[j]];
    const bool boss = foe.large;
    // j counts the boss too, so in battle 24 the boss takes BOSS_CELL and the common foes
    // FOE_CELLS[1] and [2]. A plan may hold no more foes than FOE_CELLS has cells, as the index is
    // unchecked.
    const StageCell cell = boss ? databuild::BOSS_CELL : databuild::FOE_CELLS[j];
    // Battle 28 has plan level 1 + 27 / 4 = 7, so its boss asks for 10 before the cap.
    const int level = std::min(boss ? plan.level + databuild::BOSS_LEVEL_BONUS : plan.level, ENEMY_LEVELS);
    const bool dormant = plan.dormant_last && j + 1 == plan.foes.size() && !boss;
    stage.groups[1].push_back({FACING_PARTY, static_cast<int16_t>(cell.x + 1),
                               static_cast<int16_t>(cell.y + 1), kind(foe.file, 1, foe.weapon, 1),
                               dormant ? PLACEMENT_DORMANT : PLACEMENT_AWAKE, static_cast<int16_t>(level)});
  }
  if (plan.chest != 0) {
    const StageCell cell = databuild::CHEST_CELL;
    // The cast keeps the gift's 16 bits: 0x8064 is stored as a negative number.
    stage.groups[3].push_back({0, static_cast<int16_t>(cell.x + 1), static_cast<int16_t>(cell.y + 1),
                               kind("chest", 3, 0, 0), PLACEMENT_AWAKE, static_cast<int16_t>(plan.chest)});
  }
  return stage;
}

}  // namespace

DATASET_WRITER(stages) {
  using databuild::write_file;
  for (const databuild::HeroLook& hero : databuild::HERO_LOOKS)
    write_file(context, std::string(hero.file) + ".nfs",
               encode_sprite_set(databuild::figure_set(hero.name, hero.colour, hero.letter, false)));
  for (const databuild::FoeLook& foe : databuild::FOE_LOOKS)
    write_file(
        context, std::string(foe.file) + ".nfs",
        encode_sprite_set(databuild::foe_set(foe.name, foe.colour, foe.letter, foe.large, foe.actions)));

  std::vector<Picture> numbers;
  // Frame b - 1 belongs to battle b. Battle 1 is included, though its stage is not among the
  // plans.
  for (int b = 1; b <= BATTLE_COUNT; ++b) numbers.push_back(battle_number_picture(b));
  write_file(context, "batnum.spr", databuild::encode_sprite_file_short(numbers));

  const std::vector<BattlePlan> plans = databuild::battle_plans();
  for (const BattlePlan& plan : plans)
    write_file(context, "bat" + std::to_string(plan.number) + ".pos", encode_stage(stage_of(plan)));

  // Packing a map is slow; the maps are packed side by side, each from its own layout alone.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
  // The step is at least 1 even when hardware_concurrency() returns 0, so the loop moves on. With
  // six threads the 27 plans run in five batches, the last of three.
  for (size_t first = 0; first < plans.size(); first += threads) {
    std::vector<std::future<std::vector<uint8_t>>> running;
    // Tasks read the constant plans by reference but copy i, which changes while they run.
    for (size_t i = first; i < plans.size() && i < first + threads; ++i)
      running.push_back(
          std::async(std::launch::async, [&plans, i] { return battle_map(plans[i]).encode(); }));
    // Results are taken in plan order and written on this thread alone, so the tasks never touch
    // context. running[i] belongs to plans[first + i].
    for (size_t i = 0; i < running.size(); ++i)
      write_file(context, "map/" + map_file(plans[first + i].number), running[i].get());
  }
}
