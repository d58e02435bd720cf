// Story event 47's gift: the heroes' last titles and their final gear.
#include "data/bags.h"
#include "data/character_table.h"
#include "story/story_driver.h"

namespace {

struct FinalGear {
  uint8_t weapon, body, shield;  // shield NO_EQUIPMENT: the hero keeps what it carries there
  EquipmentBonus bonus;          // fixed totals, not the sums of the pieces' values
};

// By final gear group: 0 and 4 sword, 1 staff, 2 axe, 3 bow.
constexpr FinalGear kFinalGear[5] = {
    {20, 83, 97, {2200, 2500, 1000, 700}}, {32, 82, NO_EQUIPMENT, {1300, 1500, 1500, 1000}},
    {54, 83, 97, {2000, 2500, 1000, 700}}, {43, 82, NO_EQUIPMENT, {1800, 1200, 1000, 800}},
    {20, 83, 97, {2200, 2500, 1000, 700}},
};

constexpr uint8_t FINAL_HEAD = 65, FINAL_RING = 110, FINAL_NECKLACE = 126, FINAL_BANGLE = 118;

}  // namespace

void promote_heroes_to_final_class() {
  for (int row = 0; row < FINAL_GEAR_HEROES; ++row) {
    CharacterRecord& hero = character_table[row];
    const FinalGear& gear = kFinalGear[final_gear_groups[row]];
    // The knights have five titles, everyone else four.
    hero.class_rank = (row == 0 || row == 6) ? 4 : 3;
    hero.hp = hero.max_hp;
    hero.mp = hero.max_mp;
    hero.condition = CONDITION_NORMAL;
    hero.equipment[SLOT_HEAD] = FINAL_HEAD;
    hero.equipment[SLOT_RING] = FINAL_RING;
    hero.equipment[SLOT_NECKLACE] = FINAL_NECKLACE;
    hero.equipment[SLOT_BANGLE] = FINAL_BANGLE;
    hero.equipment[SLOT_WEAPON] = gear.weapon;
    hero.equipment[SLOT_BODY] = gear.body;
    if (gear.shield != NO_EQUIPMENT) hero.equipment[SLOT_SHIELD] = gear.shield;
    equipment_bonus_table[row] = gear.bonus;
  }
}
