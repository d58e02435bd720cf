#pragma once
// Every text of the shops, the inn and the used shop in the edition's language: the keepers'
// greetings by facility and town shop set, the button labels, the lines about a good and the
// refusals. Korean texts are Johab bytes, as print_text takes them.

#include <cstdint>

inline constexpr int SHOP_FACILITIES = 5;  // 0 item shop, 1 weapon shop, 2 inn, 3 bar, 4 used shop
inline constexpr int SHOP_SETS = 12;       // a town record's shop set, 0..11
inline constexpr int GREETING_LINES = 4;
inline constexpr int GREETING_LINE_BYTES = 96;

enum ShopFacility : uint8_t {
  FACILITY_ITEM_SHOP = 0,
  FACILITY_WEAPON_SHOP = 1,
  FACILITY_INN = 2,
  FACILITY_BAR = 3,
  FACILITY_USED_SHOP = 4,
};

struct GreetingLine {
  char bytes[GREETING_LINE_BYTES];
};
// By facility, shop set and line; an empty set has four empty lines.
extern const GreetingLine (&shop_greetings)[SHOP_FACILITIES][SHOP_SETS][GREETING_LINES];

// The greeting line, or "" for a facility, set or line out of range.
const char* shop_greeting(int facility, int set, int line);

struct ShopWords {
  const char* buy_label;  // the BUY button, and while it is shown pressed
  const char* buy_label_pressed;
  const char* stay_label;
  const char* sell_label;
  const char* item_label;   // the used shop's bag switch while it shows items
  const char* equip_label;  // ... and equipment
  const char* exit_label;
  const char* inn_exit_label;   // the inn's EXIT while it is not shown pressed
  const char* money_format;     // %d: the party's money
  const char* buy_name_format;  // %s: the good's name
  const char* sell_name_format;
  const char* shop_price_format;  // %d: the price (item and weapon shops)
  const char* bar_price_format;
  const char* buy_question;
  const char* no_money;  // every refused purchase and stay
  const char* stay_thanks;
  const char* sell_offer_format;  // %d: what the keeper pays
  const char* sell_question;
  const char* no_items;  // the used shop with an empty bag
  const char* no_equipment;
};
extern const ShopWords shop_words;

// The buy screen's line about an item's or a piece's effect by its kind (one or two %d for
// value1 and value2); nullptr for a kind without a line.
const char* shop_item_effect_format(uint8_t kind);
const char* shop_equipment_effect_format(uint8_t kind);
