// The battle map view's own pictures: the cell pick picture "tile3.pcc" (a PCX of one cell's
// codes: 1 the outline that takes a mark's colour, 9 lightened, 10 kept), the cell cursor
// "tile3.spr", the message box "mass.spr" and the status bar's frame "hpbox.spr", and the
// stat-point window "menubox.spr" (all short-form RLE sprite files; the portraits "boxman.spr"
// are the bag windows').
#include <string>
#include <vector>

#include "battle/map_view/cell_overlays.h"
#include "data/character_table.h"
#include "databuild/command_pictures.h"
#include "databuild/picture_formats.h"
#include "databuild/registry.h"

namespace {

using databuild::Picture;
namespace colours = databuild::colours;

// The columns a cell's row r (0 .. 23) covers: from <= x < to; 46 pixels wide at its middle.
void cell_row_span(int r, int* from, int* to) {
  const int dr = r < 12 ? 11 - r : r - 12;
  *from = 2 * dr + 1;
  *to = 47 - 2 * dr;
}

// Two pixels of outline at both ends of every row (96 pixels of code 1), the inside a
// checker of lightened and kept pixels: 576 pixels in all.
Picture cell_pick_picture() {
  Picture p(48, 24);
  for (int r = 0; r < 24; ++r) {
    int from = 0, to = 0;
    cell_row_span(r, &from, &to);
    for (int x = from; x < to; ++x) {
      const bool edge = x < from + 2 || x >= to - 2;
      p.at(x, r) = edge ? CELL_CODE_PAINT : ((x + r) % 2 == 0 ? CELL_CODE_LIGHTEN : CELL_CODE_KEEP);
    }
  }
  return p;
}

Picture cell_cursor() {
  Picture p(48, 24);
  for (int r = 0; r < 24; ++r) {
    int from = 0, to = 0;
    cell_row_span(r, &from, &to);
    for (int x = from; x < to; ++x)
      if (x < from + 2 || x >= to - 2) p.at(x, r) = static_cast<uint8_t>(colours::YELLOW + 12);
  }
  return p;
}

Picture message_box() {
  Picture p(298, 34, static_cast<uint8_t>(colours::BROWN + 3));
  p.frame_rect(0, 0, 298, 34, static_cast<uint8_t>(colours::GOLD + 10), 2);
  return p;
}

Picture status_bar_frame() {
  Picture p(640, 480);
  p.fill_rect(6, 396, 260, 66, static_cast<uint8_t>(colours::BROWN + 2));
  p.frame_rect(6, 396, 260, 66, static_cast<uint8_t>(colours::GOLD + 8), 2);
  p.draw_text(16, 423, "HP", colours::WHITE);
  p.draw_text(16, 444, "MP", colours::WHITE);
  p.fill_rect(79, 427, 176, 8, colours::GREY);
  p.fill_rect(79, 448, 176, 8, colours::GREY);
  return p;
}

// "menubox.spr": full-screen pictures whose transparent pixels show the scene. Images 0 .. 5
// belong to the battle's list windows; 6 is the stat-point window and 7 .. 12 that window with
// one of its buttons pressed ("+" of IT, SP, PW, SW, then OK and the random split).
Picture stat_point_window() {
  Picture p(640, 480);
  p.fill_rect(200, 140, 250, 170, static_cast<uint8_t>(colours::BROWN + 3));
  p.frame_rect(200, 140, 250, 170, static_cast<uint8_t>(colours::GOLD + 10), 2);
  p.fill_rect(301, 248, 38, 16, static_cast<uint8_t>(colours::GREEN + 6));
  p.draw_text(312, 248, "OK", colours::WHITE);
  p.fill_rect(382, 248, 38, 16, static_cast<uint8_t>(colours::VIOLET + 6));
  p.draw_text(385, 248, "RND", colours::WHITE);
  const char* names[4] = {"IT", "SP", "PW", "SW"};
  for (int i = 0; i < 4; ++i) {
    p.fill_rect(291 + 40 * i, 266, 10, 10, static_cast<uint8_t>(colours::ORANGE + 8));
    p.draw_text(275 + 40 * i, 302, names[i], colours::WHITE);
  }
  p.draw_text(210, 270, "PT", colours::WHITE);
  return p;
}

Picture pressed_stat_button(int button) {
  struct Box {
    int x, y, w, h;
  };
  const Box boxes[6] = {{291, 266, 10, 10}, {331, 266, 10, 10}, {371, 266, 10, 10},
                        {411, 266, 10, 10}, {301, 248, 38, 16}, {382, 248, 38, 16}};
  Picture p(640, 480);
  const Box& b = boxes[button];
  p.fill_rect(b.x, b.y, b.w, b.h, static_cast<uint8_t>(colours::YELLOW + 12));
  return p;
}

}  // namespace

DATASET_WRITER(map_view_pictures) {
  using databuild::write_file;
  write_file(context, "tile3.pcc", databuild::encode_pcx(cell_pick_picture(), databuild::standard_palette()));
  write_file(context, "tile3.spr", databuild::encode_sprite_file_short({cell_cursor()}));
  write_file(context, "mass.spr", databuild::encode_sprite_file_short({message_box()}));
  write_file(context, "hpbox.spr", databuild::encode_sprite_file_short({status_bar_frame()}));
  std::vector<Picture> menus = databuild::battle_list_windows();
  menus.push_back(stat_point_window());
  for (int b = 0; b < 6; ++b) menus.push_back(pressed_stat_button(b));
  write_file(context, "menubox.spr", databuild::encode_sprite_file_short(menus));
}
