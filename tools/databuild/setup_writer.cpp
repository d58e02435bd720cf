// "talvorn.set": the party of a new game, written from the compiled-in tables with every hero
// at full strength.
#include <vector>

#include "databuild/registry.h"
#include "story/party_block.h"

namespace {

// The stats a hero shows with its starting gear: the same formulas the game derives them with.
void derive_starting_stats(CharacterRecord& hero, const EquipmentBonus& bonus) {
  hero.max_hp = static_cast<int16_t>(hero.pw + 2 * hero.sw);
  hero.hp = hero.max_hp;
  hero.max_mp = static_cast<int16_t>(2 * hero.it);
  hero.mp = hero.max_mp;
  hero.ap = static_cast<int16_t>(bonus.ap + hero.pw + hero.sw / 2);
  hero.dp = static_cast<int16_t>(bonus.dp + hero.sp + hero.sw / 2);
  hero.ma = static_cast<int16_t>(bonus.ma + hero.lv + 2 * hero.it);
  hero.md = static_cast<int16_t>(bonus.md + hero.lv + 2 * hero.sw);
}

}  // namespace

// A little money, so that the first town's shops can be tried at once.
constexpr uint32_t STARTING_DINAS = 500;

DATASET_WRITER(setup) {
  PartyBlock block = initial_party_block();
  for (int row = 0; row < HERO_ROWS; ++row) derive_starting_stats(block.characters[row], block.bonuses[row]);
  block.money = STARTING_DINAS;
  databuild::write_file(context, "talvorn.set", encode_party_block(block));
}
