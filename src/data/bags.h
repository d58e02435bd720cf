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

// ---- Keeping a bag in id order ----
// Every bag operation keeps the used entries first, sorted by id with no id twice, and the
// empty entries (EMPTY_BAG_ENTRY) after them; `used` is the bag's count of used entries.
// Counts are bytes: an operation that would carry a count past BAG_COUNT_MAX or below 0 is
// refused instead of wrapping, so no piece is ever lost or made up. A refusal changes nothing
// (bag and `used` stay as they were) and the caller decides what the player is told.

inline constexpr uint8_t BAG_COUNT_MAX = 255;

// What a bag operation did. Every result from BagResult::REFUSED_NO_ROOM on is a refusal.
enum class BagResult : uint8_t {
  ADDED,               // add_to_bag: the pieces joined the entry of their id or a new sorted entry
  TAKEN,               // take_one_from_bag: one piece left the entry, which still holds some
  ENTRY_REMOVED,       // take_one_from_bag: the entry's last piece left; the later entries moved down
  REFUSED_NO_ROOM,     // add_to_bag: a new entry was needed and all BAG_ENTRIES are in use
  REFUSED_COUNT_FULL,  // add_to_bag: the entry's count would pass BAG_COUNT_MAX
  REFUSED_NOTHING,     // take_one_from_bag: no entry there (index outside the bag, an empty
                       // entry) or its count is already 0
  REFUSED_BAD_PIECE,   // add_to_bag: the id is EMPTY_BAG_ID or the amount is 0
};

// True for every result that changed nothing.
constexpr bool bag_refused(BagResult result) { return result >= BagResult::REFUSED_NO_ROOM; }

// Adds amount (1..255) pieces of id: to the entry of that id, else as a new entry at its sorted
// place, the later entries moving up by one and used + 1. Returns ADDED, or the refusal.
[[nodiscard]] BagResult add_to_bag(Bag& bag, uint8_t& used, uint8_t id, uint8_t amount);
// Takes one piece from the entry at index `entry`. An entry whose count reaches 0 is removed:
// the later entries move down by one, the last entry becomes EMPTY_BAG_ENTRY and used - 1.
// Returns TAKEN or ENTRY_REMOVED, or the refusal.
[[nodiscard]] BagResult take_one_from_bag(Bag& bag, uint8_t& used, int entry);
// True when the bag has an entry of id.
bool bag_holds(const Bag& bag, uint8_t id);
// True when add_to_bag would take one piece of id: the bag holds it with a count below
// BAG_COUNT_MAX, or it has an empty entry for it.
bool bag_has_room_for(const Bag& bag, uint8_t id);

// The bags, the equipment bonuses and the money as at program start.
void reset_bags_state();
