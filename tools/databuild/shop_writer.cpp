// The pictures of the shops, the inn and the used shop, and their palette.
//
// Loaders, fixed by the screens that read these files: the interiors "tdata\shopSSKi.spr" (shop
// set SS 00..11, building kind K 0..4) are raw sprite files of four pictures: the 640 x 480
// interior, the pressed-button picture, the pressed left and right arrows; "item.spr" and
// "equip.spr" are short-form RLE sprite files of one 50 x 44 icon per id; "inside.pal" is a
// palette file. The game prints the button labels, the goods' lines and the money itself, so
// the interiors leave those places plain.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "data/items.h"
#include "data/town_table.h"
#include "databuild/picture_formats.h"
#include "databuild/registry.h"
#include "story/shops/buy_screen.h"
#include "story/shops/inn_screen.h"
#include "story/shops/sell_screen.h"

namespace {

using databuild::Picture;
namespace colours = databuild::colours;

constexpr uint8_t shade(uint8_t ramp, int step) { return static_cast<uint8_t>(ramp + step); }

constexpr const char* BUILDING_NAMES[SHOP_BUILDING_KINDS] = {"ITEM SHOP", "WEAPON SHOP", "INN", "BAR",
                                                             "USED SHOP"};
constexpr uint8_t BUILDING_RAMPS[SHOP_BUILDING_KINDS] = {colours::TEAL, colours::BROWN, colours::VIOLET,
                                                         colours::DARK_RED, colours::PALE_BLUE};
constexpr uint8_t BUTTON_FACE = shade(colours::GREY, 3);
constexpr uint8_t BUTTON_EDGE = shade(colours::GREY, 12);
constexpr uint8_t PRESSED_FACE = shade(colours::GOLD, 13);

int width_of(const ShopRect& r) { return r.right - r.left + 1; }
int height_of(const ShopRect& r) { return r.bottom - r.top + 1; }

void draw_face(Picture& p, const ShopRect& r, uint8_t face) {
  p.fill_rect(r.left, r.top, width_of(r), height_of(r), face);
  p.frame_rect(r.left, r.top, width_of(r), height_of(r), BUTTON_EDGE);
}

void draw_arrow(Picture& p, const ShopRect& r, bool left, uint8_t face) {
  draw_face(p, r, face);
  p.draw_text_centred(r.left, r.top, width_of(r), height_of(r), left ? "<" : ">", colours::WHITE, 3);
}

// The goods screens' four places: a frame where the icon goes, the click area below it.
void draw_places(Picture& p, int icon_y) {
  for (int place = 0; place < SHOP_PLACES; ++place) {
    const ShopRect& area = SHOP_PLACE_AREAS[place];
    p.frame_rect(area.left, area.top, width_of(area), height_of(area), shade(colours::GREY, 8));
    p.fill_rect(SHOP_COLUMNS[place], icon_y, SHOP_FRAME_WIDTH, SHOP_FRAME_HEIGHT, shade(colours::GREY, 1));
  }
}

Picture interior(int set, int kind) {
  const uint8_t ramp = BUILDING_RAMPS[kind];
  Picture p(640, 480, shade(ramp, 1));
  for (int band = 0; band < 8; ++band) p.fill_rect(0, band * 30, 640, 30, shade(ramp, 1 + band / 2));
  p.frame_rect(4, 4, 632, 472, shade(ramp, 10), 2);
  char title[40];
  std::snprintf(title, sizeof title, "%s  (set %02d)", BUILDING_NAMES[kind], set);
  p.draw_text_centred(0, 40, 640, 60, title, colours::WHITE, 3);
  p.draw_text_centred(0, 110, 640, 20, "the keeper stands behind the counter", shade(colours::YELLOW, 14));
  p.fill_rect(240, 140, 160, 100, shade(colours::SKIN, 8));
  p.draw_text_centred(240, 140, 160, 100, "KEEPER", shade(colours::BROWN, 2), 2);
  // The keeper's lines.
  p.fill_rect(138, 344, 352, 72, shade(colours::GREY, 0));
  p.frame_rect(138, 344, 352, 72, BUTTON_EDGE);
  if (kind == BUILDING_USED_SHOP) {
    draw_places(p, SELL_ICON_Y);
    draw_arrow(
        p, {SELL_LEFT_PRESSED_AT.x, SELL_LEFT_PRESSED_AT.y, SHOP_LEFT_ARROW.right, SHOP_LEFT_ARROW.bottom},
        true, BUTTON_FACE);
    draw_arrow(
        p,
        {SELL_RIGHT_PRESSED_AT.x, SELL_RIGHT_PRESSED_AT.y, SHOP_RIGHT_ARROW.right, SHOP_RIGHT_ARROW.bottom},
        false, BUTTON_FACE);
    for (const ShopRect& b : {SELL_BUTTON, SELL_SWITCH_BUTTON, SELL_EXIT_BUTTON})
      draw_face(p, b, BUTTON_FACE);
    p.fill_rect(SHOP_MONEY_X - 4, SELL_MONEY_Y - 2, 128, 20, shade(colours::GREY, 0));
  } else {
    if (kind != BUILDING_INN) {
      draw_places(p, BUY_ICON_Y);
      draw_arrow(p, SHOP_LEFT_ARROW, true, BUTTON_FACE);
      draw_arrow(p, SHOP_RIGHT_ARROW, false, BUTTON_FACE);
    } else {
      p.draw_text_centred(0, 280, 640, 40, "a warm bed for the night", shade(colours::YELLOW, 14), 2);
    }
    draw_face(p, BUY_BUTTON, BUTTON_FACE);
    draw_face(p, BUY_EXIT_BUTTON, BUTTON_FACE);
    p.fill_rect(SHOP_MONEY_X - 4, BUY_MONEY_Y - 2, 128, 20, shade(colours::GREY, 0));
  }
  return p;
}

// A pressed button's picture: the lit face, drawn at the button's top left (the game prints the
// label on it in the dark colour).
Picture pressed_button(int kind) {
  const bool sell = kind == BUILDING_USED_SHOP;
  const ShopRect& b = sell ? SELL_BUTTON : BUY_BUTTON;
  const ShopPoint at = sell ? SELL_PRESSED_AT[0] : BUY_PRESSED_AT;
  const int w = b.right - at.x + 1;
  const int h = b.bottom - at.y + 1;
  Picture p(w, h, 0);
  draw_face(p, {0, 0, w - 1, h - 1}, PRESSED_FACE);
  return p;
}

Picture pressed_arrow(int kind, bool left) {
  const bool sell = kind == BUILDING_USED_SHOP;
  const ShopRect& area = left ? SHOP_LEFT_ARROW : SHOP_RIGHT_ARROW;
  const ShopPoint at = sell ? (left ? SELL_LEFT_PRESSED_AT : SELL_RIGHT_PRESSED_AT)
                            : (left ? BUY_LEFT_PRESSED_AT : BUY_RIGHT_PRESSED_AT);
  const int w = area.right - at.x + 1;
  const int h = area.bottom - at.y + 1;
  Picture p(w, h, 0);
  draw_arrow(p, {0, 0, w - 1, h - 1}, left, PRESSED_FACE);
  return p;
}

// Icons are labelled with their group and id; the colour tells the group.
Picture icon(const std::string& group, int id, uint8_t ramp) {
  Picture p(SHOP_FRAME_WIDTH, SHOP_FRAME_HEIGHT, 0);
  p.fill_rect(2, 2, SHOP_FRAME_WIDTH - 4, SHOP_FRAME_HEIGHT - 4, shade(ramp, 7));
  p.frame_rect(2, 2, SHOP_FRAME_WIDTH - 4, SHOP_FRAME_HEIGHT - 4, shade(ramp, 14));
  p.draw_text_centred(2, 4, SHOP_FRAME_WIDTH - 4, 18, group, colours::WHITE);
  p.draw_text_centred(2, 22, SHOP_FRAME_WIDTH - 4, 18, std::to_string(id), colours::WHITE);
  return p;
}

std::vector<Picture> item_icons() {
  std::vector<Picture> icons;
  for (int id = 0; id < DEFINED_ITEMS; ++id) {
    const uint8_t kind = item_table[id].kind;
    const bool drink = kind == ITEM_HEAL_HP_MP;
    const bool mana = kind == ITEM_HEAL_MP;
    icons.push_back(icon(drink  ? "DRINK"
                         : mana ? "MP"
                                : "HP",
                         id,
                         drink  ? colours::VIOLET
                         : mana ? colours::BLUE
                                : colours::RED));
  }
  return icons;
}

std::vector<Picture> equipment_icons() {
  struct Group {
    int last_id;
    const char* name;
    uint8_t ramp;
  };
  constexpr Group GROUPS[] = {
      {20, "SWORD", colours::GREY},      {32, "ROD", colours::VIOLET},  {43, "BOW", colours::GREEN},
      {54, "AXE", colours::BROWN},       {65, "HELM", colours::ORANGE}, {83, "ARMOR", colours::TEAL},
      {97, "SHLD", colours::CYAN},       {110, "RING", colours::GOLD},  {118, "BNGL", colours::PALE_GREEN},
      {126, "NECK", colours::PALE_BLUE},
  };
  std::vector<Picture> icons;
  for (int id = 0; id < DEFINED_EQUIPMENT; ++id) {
    const Group* group = &GROUPS[0];
    while (id > group->last_id) ++group;
    icons.push_back(icon(group->name, id, group->ramp));
  }
  return icons;
}

// A building's front as a town record names it beside its interior (the game shows the fronts
// on the town maps' pictures themselves; the files are kept for the set to be whole).
Picture building_front(int kind) {
  const uint8_t ramp = kind < SHOP_BUILDING_KINDS ? BUILDING_RAMPS[kind] : colours::GREY;
  Picture p(112, 96, shade(ramp, 6));
  p.fill_rect(0, 0, 112, 24, shade(colours::BROWN, 5));
  p.frame_rect(0, 0, 112, 96, shade(ramp, 12));
  p.fill_rect(42, 56, 28, 40, shade(colours::BROWN, 3));
  p.draw_text_centred(0, 28, 112, 20, kind < SHOP_BUILDING_KINDS ? BUILDING_NAMES[kind] : "HOUSE",
                      colours::WHITE);
  return p;
}

// The inside of a house that a town's door of kind 5 opens onto.
Picture house_interior(const std::string& name) {
  Picture p(640, 480, shade(colours::BROWN, 2));
  p.frame_rect(4, 4, 632, 472, shade(colours::BROWN, 10), 2);
  p.draw_text_centred(0, 40, 640, 60, "HOUSE", colours::WHITE, 3);
  p.draw_text_centred(0, 110, 640, 20, name, shade(colours::YELLOW, 14));
  return p;
}

std::string data_path(const char* game_name) {
  std::string s(game_name);
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

}  // namespace

DATASET_WRITER(shops) {
  databuild::write_file(context, INSIDE_PALETTE_FILE,
                        databuild::encode_palette_file(databuild::standard_palette()));
  for (int set = 0; set < 12; ++set)
    for (int kind = 0; kind < SHOP_BUILDING_KINDS; ++kind) {
      char name[32];
      std::snprintf(name, sizeof name, "tdata/shop%02d%di.spr", set, kind);
      const std::vector<Picture> pictures = {interior(set, kind), pressed_button(kind),
                                             pressed_arrow(kind, true), pressed_arrow(kind, false)};
      databuild::write_file(context, name, databuild::encode_raw_sprite_file(pictures));
    }
  // The fronts and the houses the town records name beside the shop interiors.
  std::set<std::string> written;
  for (int set = 0; set < 12; ++set)
    for (int kind = 0; kind < SHOP_BUILDING_KINDS; ++kind) {
      char name[32];
      std::snprintf(name, sizeof name, "tdata/shop%02d%di.spr", set, kind);
      written.insert(name);
    }
  for (const TownRecord& r : town_table)
    for (int i = 0; i < TOWN_BUILDING_PICTURES; ++i) {
      if (r.building_pictures[i] == nullptr) continue;
      const std::string name = data_path(r.building_pictures[i]);
      if (!written.insert(name).second) continue;
      const int kind = i / 2;
      const Picture picture = i % 2 == 1 ? building_front(kind) : house_interior(name);
      databuild::write_file(context, name, databuild::encode_raw_sprite_file({picture}));
    }
  databuild::write_file(context, ITEM_ICON_FILE, databuild::encode_sprite_file_short(item_icons()));
  databuild::write_file(context, EQUIPMENT_ICON_FILE, databuild::encode_sprite_file_short(equipment_icons()));
}
