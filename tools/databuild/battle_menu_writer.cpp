// The battle menu's pictures: "menu.spr", a long-form RLE sprite file of five frames the size
// of the screen: the panel with its four items, then each item pressed alone, whose opaque
// pixels are its hit area. The Korean edition has no battle menu.

#include "databuild/battle_menu_pictures.h"
#include "databuild/registry.h"
#include "edition.h"

namespace databuild {

namespace {

constexpr uint8_t shade(uint8_t ramp, int step) { return static_cast<uint8_t>(ramp + step); }

void draw_item(Picture& p, const ScreenRect& r, const char* label, bool pressed) {
  p.fill_rect(r.left, r.top, r.width(), r.height(),
              pressed ? shade(colours::GOLD, 12) : shade(colours::BLUE, 6));
  p.frame_rect(r.left, r.top, r.width(), r.height(), pressed ? colours::WHITE : shade(colours::BLUE, 12), 2);
  p.draw_text_centred(r.left, r.top, r.width(), r.height(), label,
                      pressed ? shade(colours::DARK_RED, 2) : colours::WHITE, 2);
}

}  // namespace

std::vector<Picture> battle_menu_frames() {
  std::vector<Picture> frames;
  Picture menu(640, 480);
  const ScreenRect& panel = BATTLE_MENU_PANEL;
  menu.fill_rect(panel.left, panel.top, panel.width(), panel.height(), shade(colours::BLUE, 2));
  menu.frame_rect(panel.left, panel.top, panel.width(), panel.height(), colours::WHITE, 2);
  menu.draw_text_centred(panel.left, panel.top + 8, panel.width(), 24, "BATTLE MENU",
                         shade(colours::YELLOW, 14));
  for (int i = 0; i < BATTLE_MENU_ITEMS; ++i)
    draw_item(menu, BATTLE_MENU_ITEM_RECTS[i], BATTLE_MENU_LABELS[i], false);
  frames.push_back(menu);
  for (int i = 0; i < BATTLE_MENU_ITEMS; ++i) {
    Picture pressed(640, 480);
    draw_item(pressed, BATTLE_MENU_ITEM_RECTS[i], BATTLE_MENU_LABELS[i], true);
    frames.push_back(pressed);
  }
  return frames;
}

}  // namespace databuild

DATASET_WRITER(battle_menu) {
  if constexpr (!kKoreanEdition)
    databuild::write_file(context, "menu.spr",
                          databuild::encode_sprite_file_long(databuild::battle_menu_frames()));
}
