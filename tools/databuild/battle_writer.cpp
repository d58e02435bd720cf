// The battle files of the data set: the first battle "bat1.pos" on the sample map (Dreus, who
// fights it before any town has made the party, two goblins and a chest), the sprite sets of its kinds and of
// the three summons. The other battles are stage_writer.cpp's.
#include <stdexcept>
#include <string>
#include <vector>

#include "databuild/battle_formats.h"
#include "databuild/registry.h"
#include "databuild/sample_map.h"
#include "databuild/stage_figures.h"

DATASET_WRITER(battle_files) {
  using databuild::figure_set;
  using databuild::write_file;
  namespace colours = databuild::colours;
  write_file(context, "battle.pal", databuild::encode_palette_file(databuild::standard_palette()));

  write_file(context, "hero.nfs", encode_sprite_set(figure_set("Hero", colours::BLUE + 8, 'H', false)));
  write_file(context, "goblin.nfs",
             encode_sprite_set(databuild::foe_set("Goblin", colours::GREEN + 6, 'G', false, {})));
  write_file(context, "chest.nfs",
             encode_sprite_set(figure_set("Chest", colours::BROWN + 6, 'C', false, false)));
  write_file(context, "weffreit.nfs", encode_sprite_set(figure_set("Effreit", colours::RED + 8, 'E', true)));
  write_file(context, "wlamu.nfs", encode_sprite_set(figure_set("Lamu", colours::CYAN + 8, 'L', false)));
  write_file(context, "wdao.nfs", encode_sprite_set(figure_set("Dao", colours::GOLD + 8, 'D', true)));

  databuild::StageLayout stage;
  stage.map_name = "sample.map";
  stage.palette_name = "battle.pal";
  stage.kinds = {{"hero.spr", 0, 0, 1}, {"goblin.spr", 1, 0, 1}, {"chest.spr", 3, 0, 0}};
  stage.groups[0] = {{3, 45, 45, 0, 2, 1}};
  stage.groups[1] = {{7, 50, 48, 1, 0, 1}, {7, 52, 46, 1, 2, 2}};
  stage.groups[3] = {{0, 47, 52, 2, 2, 0}};
  const databuild::MapLayout map = databuild::make_sample_map();
  for (const auto& group : stage.groups)
    for (const auto& placement : group)
      if (!map.on_picture(placement.cell_x - 1, placement.cell_y - 1))
        throw std::runtime_error("a sample placement lies off the sample map");
  write_file(context, "bat1.pos", encode_stage(stage));
}
