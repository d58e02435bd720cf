#include "data/bags.h"

namespace {

constexpr Bag make_bag(std::initializer_list<BagEntry> used) {
  Bag bag{};
  for (BagEntry& entry : bag) entry = EMPTY_BAG_ENTRY;
  int i = 0;
  for (BagEntry entry : used) bag[i++] = entry;
  return bag;
}

constexpr Bag kItemBag = make_bag({{ITEM_POWDER, 5}, {ITEM_LEMON, 3}});
constexpr Bag kEquipmentBag = make_bag({});

constexpr EquipmentBonusTable kBonusTable = {{
    {10, 0, 0, 0},
    {10, 0, 10, 0},
    {40, 100, 0, 0},
    {50, 220, 0, 50},
    {80, 220, 0, 50},
    {200, 500, 0, 0},
    {400, 850, 0, 0},
    {300, 500, 0, 150},
}};

}  // namespace

const Bag initial_item_bag = kItemBag;
const uint8_t initial_item_bag_count = 2;
const Bag initial_equipment_bag = kEquipmentBag;
const uint8_t initial_equipment_bag_count = 0;
const EquipmentBonusTable initial_equipment_bonus_table = kBonusTable;

Bag item_bag = kItemBag;
uint8_t item_bag_count = 2;
Bag equipment_bag = kEquipmentBag;
uint8_t equipment_bag_count = 0;
EquipmentBonusTable equipment_bonus_table = kBonusTable;
uint32_t money = 0;
