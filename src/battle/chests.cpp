/*
 * Unpacks a chest's 16-bit word into a ChestGift, words the message for it and moves it into the
 * bags or the purse. Decoding and the texts change no shared state; take_chest_gift alone alters
 * the bags and the money. Its false result does not tell a full bag from an empty chest, so a
 * caller has to look at gift.kind to choose between the two failure texts.
 */
#include "battle/chests.h"

#include <cstdio>
#include <limits>

#include "data/bags.h"
#include "data/items.h"
#include "data/johab.h"
#include "edition.h"

ChestGift decode_chest_gift(uint16_t param) {
  ChestGift gift;
  const int low = param & 0xFF;
  // Equipment must be tested before money, since a high byte of 0xFF also has bit 15 set. 0xFF03
  // is equipment 2, while 0x8064 is 100 dinas.
  if ((param >> 8) == 0xFF) {
    if (low < 1 || low - 1 >= DEFINED_EQUIPMENT) return gift;
    gift.kind = ChestGiftKind::EQUIPMENT;
    gift.id = static_cast<uint8_t>(low - 1);
    gift.count = 1;
  } else if ((param & 0x8000) != 0) {
    gift.kind = ChestGiftKind::MONEY;
    gift.amount = static_cast<uint16_t>(param & 0x0FFF);
  } else {
    const int count = (param >> 8) & 0x7F;
    // Ids are stored plus one, so a low byte of 0 names nothing; 0x0305 gives three of item 4.
    if (low < 1 || low - 1 >= DEFINED_ITEMS || count == 0) return gift;
    gift.kind = ChestGiftKind::ITEMS;
    gift.id = static_cast<uint8_t>(low - 1);
    gift.count = static_cast<uint8_t>(count);
  }
  return gift;
}

const char* chest_article(const char* name) {
  switch (name[0]) {
    case 'A':
    case 'E':
    case 'I':
    case 'O':
    case 'U':
    case 'a':
    case 'e':
    case 'i':
    case 'o':
    case 'u':
      return "You got an";
    default:
      return "You got a";
  }
}

std::string chest_gift_message(const ChestGift& gift) {
  const std::string number = std::to_string(gift.kind == ChestGiftKind::MONEY ? gift.amount : gift.count);
  switch (gift.kind) {
    case ChestGiftKind::EQUIPMENT: {
      const std::string name = equipment_record(gift.id).name;
      if constexpr (kKoreanEdition) return name + johab::to_johab(" 를(을) 얻었습니다.");
      return " You got " + name;
    }
    case ChestGiftKind::MONEY:
      if constexpr (kKoreanEdition) return number + johab::to_johab(" 디나를 얻었습니다.");
      return " You got " + number + "DINAS";
    case ChestGiftKind::ITEMS: {
      const std::string name = item_record(gift.id).name;
      if constexpr (kKoreanEdition) return name + " " + number + johab::to_johab(" 개를 얻었습니다.");
      if (gift.count == 1) return std::string(chest_article(name.c_str())) + " " + name;
      return "You got " + number + " " + name + "s";
    }
    case ChestGiftKind::NOTHING:
      break;
  }
  return chest_empty_message();
}

std::string chest_bag_full_message() {
  if constexpr (kKoreanEdition) return johab::to_johab("가방이 가득 찼습니다.");
  return " The bag is full !";
}

std::string chest_empty_message() {
  if constexpr (kKoreanEdition) return johab::to_johab("상자가 비어 있습니다.");
  return " The chest is empty !";
}

bool take_chest_gift(const ChestGift& gift) {
  switch (gift.kind) {
    case ChestGiftKind::EQUIPMENT:
      return !bag_refused(add_to_bag(equipment_bag, equipment_bag_count, gift.id, 1));
    case ChestGiftKind::ITEMS:
      return !bag_refused(add_to_bag(item_bag, item_bag_count, gift.id, gift.count));
    case ChestGiftKind::MONEY: {
      // Adding no more than the room left keeps the unsigned sum from wrapping: with room for 10,
      // a gift of 25 adds 10 and still counts as taken.
      const uint32_t room = std::numeric_limits<uint32_t>::max() - money;
      money += gift.amount < room ? gift.amount : room;
      return true;
    }
    case ChestGiftKind::NOTHING:
      break;
  }
  return false;
}
