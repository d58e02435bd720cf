#pragma once
// The party's two bags, the equipment bonus of every character row and the money. All of them
// travel byte for byte in the setup, save and backup files.

#include <array>
#include <cstdint>
#include <initializer_list>

inline constexpr int BAG_ENTRIES = 30;

struct BagEntry {
  uint8_t id;  // into item_table or equipment_table; EMPTY_BAG_ID when unused
  uint8_t count;
};

// The sums of the values of the pieces a character wears.
struct EquipmentBonus {
  int16_t ap, dp, ma, md;
};

static_assert(sizeof(BagEntry) == 2);
static_assert(sizeof(EquipmentBonus) == 8);

inline constexpr uint8_t EMPTY_BAG_ID = 0xFF;
inline constexpr BagEntry EMPTY_BAG_ENTRY = {EMPTY_BAG_ID, 0};

inline constexpr uint8_t ITEM_POWDER = 0;
inline constexpr uint8_t ITEM_LEMON = 1;

using Bag = std::array<BagEntry, BAG_ENTRIES>;
using EquipmentBonusTable = std::array<EquipmentBonus, 30>;

// The compiled-in contents: POWDER x 5 and LEMON x 3; no spare equipment; the bonuses of the
// heroes' starting gear; no money.
extern const Bag initial_item_bag;
extern const uint8_t initial_item_bag_count;
extern const Bag initial_equipment_bag;
extern const uint8_t initial_equipment_bag_count;
extern const EquipmentBonusTable initial_equipment_bonus_table;

// Sorted by id, used entries first.
extern Bag item_bag;
extern uint8_t item_bag_count;
extern Bag equipment_bag;
extern uint8_t equipment_bag_count;
// One row per character row.
extern EquipmentBonusTable equipment_bonus_table;
// The party's dinas.
extern uint32_t money;
