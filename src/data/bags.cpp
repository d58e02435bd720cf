/*
 * Holds the two bags, the bonus table and the money as live globals; the bags, their counts and
 * the bonuses also have constant starting copies for reset_bags_state. The bag functions work on
 * whichever Bag they are given, so a caller must pair item_bag with item_bag_count and
 * equipment_bag with equipment_bag_count. Adding and taking finish their checks before the first
 * write, which is what makes a refusal leave no trace.
 */
#include "data/bags.h"

namespace {

constexpr Bag make_bag(std::initializer_list<BagEntry> used) {
  Bag bag{};
  // Bag{} alone would fill the bag with id 0, which is ITEM_POWDER, so the unused entries need
  // their mark written.
  for (BagEntry& entry : bag) entry = EMPTY_BAG_ENTRY;
  int i = 0;
  for (BagEntry entry : used) bag[i++] = entry;
  return bag;
}

constexpr Bag kItemBag = make_bag({{ITEM_POWDER, 5}, {ITEM_LEMON, 3}});
constexpr Bag kEquipmentBag = make_bag({});

// Must agree with the gear in kHeroes: row 3 wears BOW (50), CAB (20) and RED ROBE (200 and 50),
// hence ap 50, dp 220, md 50. Rows not listed are zero.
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

BagResult add_to_bag(Bag& bag, uint8_t& used, uint8_t id, uint8_t amount) {
  if (id == EMPTY_BAG_ID || amount == 0) return BagResult::REFUSED_BAD_PIECE;
  for (int i = 0; i < BAG_ENTRIES; ++i) {
    BagEntry& entry = bag[i];
    if (entry.id == id) {
      // Subtracting avoids a wrapped byte sum: with 250 held, 5 more passes (250 > 250 is false)
      // and 6 more is refused (250 > 249).
      if (entry.count > BAG_COUNT_MAX - amount) return BagResult::REFUSED_COUNT_FULL;
      entry.count = static_cast<uint8_t>(entry.count + amount);
      return BagResult::ADDED;
    }
    // With ids 0, 1, 5 and a new 3, the scan passes 0 and 1 and stops at the 5, index 2.
    if (entry.id != EMPTY_BAG_ID && entry.id < id) continue;
    // An empty entry or the first greater id: the new entry goes here. The whole tail moves,
    // not just up to `used`, so that a count that disagrees with the entries loses nothing;
    // with the last entry in use there is no room to move it.
    if (entry.id != EMPTY_BAG_ID) {
      if (bag[BAG_ENTRIES - 1].id != EMPTY_BAG_ID) return BagResult::REFUSED_NO_ROOM;
      // Runs from the end down so that each entry is copied before it is overwritten.
      for (int j = BAG_ENTRIES - 1; j > i; --j) bag[j] = bag[j - 1];
    }
    entry = {id, amount};
    ++used;
    return BagResult::ADDED;
  }
  return BagResult::REFUSED_NO_ROOM;
}

BagResult take_one_from_bag(Bag& bag, uint8_t& used, int entry) {
  if (entry < 0 || entry >= BAG_ENTRIES || bag[entry].id == EMPTY_BAG_ID || bag[entry].count == 0)
    return BagResult::REFUSED_NOTHING;
  BagEntry& taken = bag[entry];
  taken.count = static_cast<uint8_t>(taken.count - 1);
  if (taken.count != 0) return BagResult::TAKEN;
  for (int j = entry; j < BAG_ENTRIES - 1; ++j) bag[j] = bag[j + 1];
  bag[BAG_ENTRIES - 1] = EMPTY_BAG_ENTRY;
  // The test keeps a count that disagrees with the entries from wrapping from 0 to 255.
  if (used != 0) --used;
  return BagResult::ENTRY_REMOVED;
}

bool bag_holds(const Bag& bag, uint8_t id) {
  if (id == EMPTY_BAG_ID) return false;
  for (const BagEntry& entry : bag)
    if (entry.id == id) return true;
  return false;
}

bool bag_has_room_for(const Bag& bag, uint8_t id) {
  if (id == EMPTY_BAG_ID) return false;
  for (const BagEntry& entry : bag)
    if (entry.id == id) return entry.count < BAG_COUNT_MAX;
  return bag[BAG_ENTRIES - 1].id == EMPTY_BAG_ID;
}

void reset_bags_state() {
  item_bag = initial_item_bag;
  item_bag_count = initial_item_bag_count;
  equipment_bag = initial_equipment_bag;
  equipment_bag_count = initial_equipment_bag_count;
  equipment_bonus_table = initial_equipment_bonus_table;
  money = 0;
}
