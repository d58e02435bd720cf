#pragma once
// Treasure chests on the battle map: a chest is an object figure (side 3, a kind of control
// kind 3) whose param word names its gift, drawn open once its progress_x is 1. The gift rules
// and texts are pure here; open_chest (battle_menu.h) plays them on the map.
//
// The param word: high byte 0xFF: one piece of equipment, id = low byte - 1; otherwise bit 15:
// money, the low 12 bits in dinas; otherwise items, id = low byte - 1, count = bits 8 to 14.

#include <cstdint>
#include <string>

enum class ChestGiftKind : uint8_t {
  NOTHING,  // a word that names no piece of the tables (id past them, or a count of 0)
  EQUIPMENT,
  MONEY,
  ITEMS,
};

struct ChestGift {
  ChestGiftKind kind = ChestGiftKind::NOTHING;
  uint8_t id = 0;       // item or equipment id
  uint8_t count = 0;    // items; 1 for equipment
  uint16_t amount = 0;  // dinas
};

// The gift of a param word; NOTHING for an id outside the defined items or equipment.
ChestGift decode_chest_gift(uint16_t param);
// The message box's text for a gift (the edition's language; Johab in the Korean edition).
std::string chest_gift_message(const ChestGift& gift);
// "You got a" or "You got an", by the name's first letter (A, E, I, O, U in either case).
const char* chest_article(const char* name);
// The texts shown when the gift finds no room, or the chest names nothing.
std::string chest_bag_full_message();
std::string chest_empty_message();

// Puts the gift into the bags or the money: true when taken. Items and equipment go through
// the bag rule (add_to_bag), which refuses a new entry into a bag of 30 and a count past 255,
// and changes nothing then; money stops at the largest amount the purse holds.
bool take_chest_gift(const ChestGift& gift);
