// The pictures of the save and load screens (the palette they open with, "town.pal", is the
// towns').
//
// Loaders, fixed by the screens that read these files: "tdata\saveload.spr" is a raw sprite
// file (the load panel and the save panel drawn at (182, 67), then the pressed Save or Load
// button and the pressed Cancel button, each drawn at its rectangle's corner).
#include <string>
#include <vector>

#include "databuild/picture_formats.h"
#include "databuild/registry.h"
#include "story/windows/save_screens.h"

namespace {

using databuild::Picture;
namespace colours = databuild::colours;

constexpr uint8_t shade(uint8_t ramp, int step) { return static_cast<uint8_t>(ramp + step); }

int local_x(int x) { return x - SAVE_PANEL_X; }
int local_y(int y) { return y - SAVE_PANEL_Y; }
int width_of(const SaveRect& r) { return r.right - r.left + 1; }
int height_of(const SaveRect& r) { return r.bottom - r.top + 1; }

void draw_button(Picture& p, int x, int y, const SaveRect& r, const std::string& mark, bool lit) {
  p.fill_rect(x, y, width_of(r), height_of(r), lit ? shade(colours::GOLD, 12) : shade(colours::GREY, 5));
  p.frame_rect(x, y, width_of(r), height_of(r), lit ? colours::WHITE : shade(colours::GREY, 10), 2);
  p.draw_text_centred(x, y, width_of(r), height_of(r), mark,
                      lit ? shade(colours::DARK_RED, 2) : colours::WHITE);
}

// The panel: a title, six framed rows (the screen prints their text), the two buttons with
// their labels beside them.
Picture panel(bool saves) {
  Picture p(SAVE_PANEL_WIDTH, SAVE_PANEL_HEIGHT, shade(saves ? colours::GREEN : colours::BLUE, 3));
  p.frame_rect(0, 0, SAVE_PANEL_WIDTH, SAVE_PANEL_HEIGHT, colours::WHITE, 2);
  p.frame_rect(4, 4, SAVE_PANEL_WIDTH - 8, SAVE_PANEL_HEIGHT - 8,
               shade(saves ? colours::GREEN : colours::BLUE, 9));
  p.draw_text_centred(0, 10, SAVE_PANEL_WIDTH, 30, saves ? "SAVE THE GAME" : "LOAD A GAME", colours::WHITE,
                      2);
  for (int r = 0; r < SAVE_ROWS; ++r) {
    const SaveRect& row = SAVE_ROW_RECTS[r];
    p.fill_rect(local_x(row.left), local_y(row.top), width_of(row), height_of(row), shade(colours::GREY, 2));
    p.frame_rect(local_x(row.left), local_y(row.top), width_of(row), height_of(row), shade(colours::GREY, 9));
    p.draw_text(local_x(row.left) - 14, local_y(row.top) + 4, std::to_string(r + 1),
                shade(colours::YELLOW, 14));
  }
  draw_button(p, local_x(SAVE_ACTION_RECT.left), local_y(SAVE_ACTION_RECT.top), SAVE_ACTION_RECT,
              saves ? "S" : "L", false);
  p.draw_text(local_x(SAVE_ACTION_RECT.right) + 6, local_y(SAVE_ACTION_RECT.top) + 5, saves ? "SAVE" : "LOAD",
              shade(colours::YELLOW, 14));
  draw_button(p, local_x(SAVE_CANCEL_RECT.left), local_y(SAVE_CANCEL_RECT.top), SAVE_CANCEL_RECT, "X", false);
  const std::string cancel = "CANCEL";
  p.draw_text(local_x(SAVE_CANCEL_RECT.left) - 6 - databuild::text_width(cancel),
              local_y(SAVE_CANCEL_RECT.top) + 5, cancel, shade(colours::YELLOW, 14));
  return p;
}

Picture pressed(const SaveRect& r, const std::string& mark) {
  Picture p(width_of(r), height_of(r), 0);
  draw_button(p, 0, 0, r, mark, true);
  return p;
}

}  // namespace

DATASET_WRITER(save_screens) {
  const std::vector<Picture> pictures = {panel(false), panel(true), pressed(SAVE_ACTION_RECT, "OK"),
                                         pressed(SAVE_CANCEL_RECT, "X")};
  databuild::write_file(context, "tdata/saveload.spr", databuild::encode_raw_sprite_file(pictures));
}
