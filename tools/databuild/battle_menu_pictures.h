#pragma once
// The pictures of the battle menu and the bosses' faces of the battle speeches.

#include <string>
#include <vector>

#include "battle/battle_menu.h"
#include "battle/boss_speeches.h"
#include "databuild/picture_formats.h"

namespace databuild {

// A boss's portrait, frame 24 .. 33 of "face.spr" (the cast's portraits come first).
inline Picture boss_face_picture(int frame) {
  Picture p(96, 96, static_cast<uint8_t>(colours::DARK_RED + 3));
  p.frame_rect(0, 0, 96, 96, colours::GOLD + 12, 2);
  p.fill_ellipse(24, 8, 48, 50, static_cast<uint8_t>(colours::VIOLET + 6));
  p.fill_rect(16, 58, 64, 26, static_cast<uint8_t>(colours::DARK_RED + 9));
  p.draw_text_centred(0, 78, 96, 16, "BOSS " + std::to_string(frame), colours::WHITE);
  return p;
}

// "menu.spr": the menu over the map, then each item pressed alone; every frame is the size of
// the screen, drawn at (0, 0).
std::vector<Picture> battle_menu_frames();

}  // namespace databuild
