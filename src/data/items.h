#pragma once
// Items and equipment: the two record tables, which heroes may wear which pieces, the bonus a
// hero gets from what it wears, its derived stats, and the rules of using an item, wearing,
// swapping and taking off a piece, the stat preview of a change and the one-line descriptions.
// The bags themselves are in bags.h; the rows and hero the rules act on are those of the open
// bag window (bag_view.h).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr int ITEM_TABLE_ROWS = 200;
inline constexpr int DEFINED_ITEMS = 25;  // rows 25 and up are zero
inline constexpr int EQUIPMENT_TABLE_ROWS = 200;
inline constexpr int DEFINED_EQUIPMENT = 127;  // rows 127 and up are zero
inline constexpr int PERMITTED_HEROES = 8;     // hero rows 0..7 have a permitted list
inline constexpr int PERMITTED_LIST_SIZE = 100;
inline constexpr uint8_t END_OF_PERMITTED = 0xFF;

enum ItemKind : uint8_t {
  ITEM_HEAL_HP = 0,        // HP + value1
  ITEM_HEAL_HP_MP = 1,     // HP + value1, MP + value2
  ITEM_CURE_POISON = 2,    // no item of this kind exists
  ITEM_CURE_AND_HEAL = 3,  // cures poison, HP + value1; no item of this kind exists
  ITEM_REVIVE = 4,         // a downed hero rises with full HP
  ITEM_HEAL_MP = 5,        // MP + value1
};

// The kind decides the slot a piece is worn in and which bonus fields its values go to.
enum EquipmentKind : uint8_t {
  EQUIP_WEAPON = 0,        // AP + value1
  EQUIP_PLAIN_WEAPON = 1,  // AP + value1; no piece has it
  EQUIP_MAGIC_WEAPON = 2,  // AP + value1, MA + value2
  EQUIP_HELM = 3,          // DP + value1
  EQUIP_ARMOUR = 4,        // DP + value1
  EQUIP_SHIELD = 5,        // DP + value1
  EQUIP_MAGIC_ARMOUR = 6,  // DP + value1, MD + value2
  EQUIP_RING = 7,          // MA + value1
  EQUIP_NECKLACE = 8,      // MA + value1, MD + value2
  EQUIP_BANGLE = 9,        // MD + value1
  EQUIPMENT_KINDS = 10,
};

inline constexpr uint8_t ITEM_AJELL = 8;
inline constexpr uint8_t EQUIPMENT_NECKLACE_OF_TALVORN = 126;

struct ItemRecord {
  char name[30];  // zero-terminated (Johab in the Korean edition)
  uint8_t kind;   // an ItemKind
  int16_t value1;
  int16_t value2;
  uint32_t price;  // dinas
};
static_assert(sizeof(ItemRecord) == 40);
static_assert(offsetof(ItemRecord, kind) == 30);
static_assert(offsetof(ItemRecord, value1) == 32);
static_assert(offsetof(ItemRecord, value2) == 34);
static_assert(offsetof(ItemRecord, price) == 36);

struct EquipmentRecord {
  char name[30];  // zero-terminated (Johab in the Korean edition)
  uint8_t kind;   // an EquipmentKind
  int16_t value1;
  int16_t value2;
  uint32_t price;  // dinas; 0 for the final pieces, which no shop sells
  // 1 for each hero row 0..7 that the windows show as able to wear it; only the row's colour
  // depends on it, permitted_equipment decides.
  uint8_t usable_by[8];
};
static_assert(sizeof(EquipmentRecord) == 48);
static_assert(offsetof(EquipmentRecord, kind) == 30);
static_assert(offsetof(EquipmentRecord, value1) == 32);
static_assert(offsetof(EquipmentRecord, value2) == 34);
static_assert(offsetof(EquipmentRecord, price) == 36);
static_assert(offsetof(EquipmentRecord, usable_by) == 40);

using ItemTable = std::array<ItemRecord, ITEM_TABLE_ROWS>;
using EquipmentTable = std::array<EquipmentRecord, EQUIPMENT_TABLE_ROWS>;
using PermittedEquipment = std::array<std::array<uint8_t, PERMITTED_LIST_SIZE>, PERMITTED_HEROES>;

// Names in the edition's language.
extern const ItemTable item_table;
extern const EquipmentTable equipment_table;
// For hero rows 0..7: the equipment ids the hero may wear, ended by END_OF_PERMITTED.
extern const PermittedEquipment permitted_equipment;

// The four stats a hero would have after the change the equipment window shows; the window
// sets them to 0 after each frame.
extern int16_t preview_ap, preview_dp, preview_ma, preview_md;

// The record of an id; a zero record for an id past the table (an empty bag entry's 0xFF).
const ItemRecord& item_record(uint8_t id);
const EquipmentRecord& equipment_record(uint8_t id);
// The CharacterRecord equipment slot (an EquipmentSlot) of a kind; -1 for a kind past 9.
int slot_of_equipment_kind(uint8_t kind);
// Whether hero row `hero` may wear piece id: id appears in its permitted list before the end
// mark. false for rows without a list (8 and up) and for NO_EQUIPMENT.
bool hero_may_wear(int hero, uint8_t id);

// Derives max HP, max MP, AP, DP, MA and MD of a character row from its LV, IT, SP, PW, SW and
// its equipment_bonus_table row, in 16-bit arithmetic. HP and MP stay, even above a new maximum.
// Nothing for a row outside 0..29.
void recompute_hero_stats(int hero);
// Adds (removes) the values of piece id to (from) the bonus of character row `hero`, in the
// fields that `kind` names. Nothing when id is NO_EQUIPMENT, the kind is past 9 or the row is
// outside 0..29.
void add_equipment_bonus(uint8_t kind, int hero, uint8_t id);
void remove_equipment_bonus(uint8_t kind, int hero, uint8_t id);

// The slot for the kind of the piece in the equipment bag entry of shown row 0..6; -1 when the
// row's entry is empty or its kind is past 9.
int slot_for_equipment_kind(int row);

// The effect of the item of the item bag entry of shown row 0..6 on the selected hero; HP and
// MP never rise past their maximum (but a higher value is cut to it). Nothing for an empty entry.
void apply_item_effect(int row);
// apply_item_effect, then one of the entry's items is used up, also when the effect did
// nothing. false, nothing done, when the row's entry is not below item_bag_count.
bool use_bag_item(int row);

// The whole wear of the piece of shown row 0..6 by the selected hero: the bonus loses the worn
// piece's values and gains the new one's, then equip_from_bag. false, nothing changed, when the
// entry is not below equipment_bag_count, the hero may not wear it, or the piece it replaces
// would find no room in the bag.
bool wear_bag_piece(int row);
// Moves the piece of shown row 0..6 from the bag into its slot of the selected hero; the piece
// worn there before goes back into the bag at its sorted place. The bonus is left alone. When
// the entry is used up and the bag had 7 or more entries with its last entry on the last row,
// the rows scroll up by one (while the first is above 0). false, nothing changed, when the
// entry is not below equipment_bag_count or the replaced piece would find no room.
bool equip_from_bag(int row);
// The whole take-off of the piece in slot 0..6 of the selected hero: the bonus loses its values,
// then unequip_to_bag. false, nothing changed, for an empty slot or when the bag has no room.
bool take_off_piece(int slot);
// Moves the piece in slot 0..6 of the selected hero into the bag at its sorted place and empties
// the slot; the bonus is left alone. false, nothing changed, for an empty slot or a full bag.
bool unequip_to_bag(int slot);

// Each writes all four preview values: the hero's current AP, DP, MA and MD with the piece's
// values added by its kind (remove: subtracted; swap: the old piece's subtracted by the old
// kind, nothing when old_id is NO_EQUIPMENT, then the new piece's added by the new kind).
void preview_equipment_add(int hero, uint8_t kind, uint8_t id);
void preview_equipment_remove(int hero, uint8_t kind, uint8_t id);
void preview_equipment_swap(int hero, uint8_t new_kind, uint8_t old_kind, uint8_t new_id, uint8_t old_id);

// The description line's format for an item or equipment kind (Johab where Korean; one or two
// %d for value1 and value2); nullptr for a kind without a line.
const char* item_effect_format(uint8_t kind);
const char* equipment_effect_format(uint8_t kind);
// The description line of the item of the item bag entry of shown row 0..6, as the bag window
// shows it (at most 83 bytes, the length of a printed line); "" for an empty entry or a kind
// without a line.
std::string item_effect_line(int row);
// The same for the piece of the equipment bag entry of shown row `selection` or, with
// worn_slot, for the piece the selected hero wears in slot `selection`; "" when there is no
// piece.
std::string equipment_effect_line(int selection, bool worn_slot);

// The stat previews back to 0.
void reset_items_state();
