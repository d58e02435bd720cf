// The battle's command icons "flymenu.spr" (a short-form RLE sprite file of 15 frames per
// command: a badge with the command's letter and a spark that runs round its rim) and the list
// and status windows of "menubox.spr", all placed by the menus' layout table.
#include <cmath>
#include <string>
#include <vector>

#include "battle/commands/command_menu.h"
#include "databuild/command_pictures.h"
#include "databuild/picture_formats.h"
#include "databuild/registry.h"

namespace {

using databuild::Picture;
namespace colours = databuild::colours;

constexpr uint8_t PANEL = colours::BROWN + 3;
constexpr uint8_t PANEL_EDGE = colours::GOLD + 10;
constexpr uint8_t BOX = colours::BROWN + 1;
constexpr uint8_t PRESSED = colours::YELLOW + 12;

constexpr char COMMAND_LETTERS[COMMAND_COUNT] = {'A', 'S', 'M', 'I', 'T', 'R'};
constexpr uint8_t COMMAND_RAMPS[COMMAND_COUNT] = {colours::RED,   colours::ORANGE, colours::BLUE,
                                                  colours::GREEN, colours::TEAL,   colours::VIOLET};

Picture command_icon(int command, int frame) {
  const int size = COMMAND_ICON_SIZE;
  Picture p(size, size);
  const uint8_t ramp = COMMAND_RAMPS[command];
  p.fill_ellipse(0, 0, size, size, static_cast<uint8_t>(ramp + 4));
  p.fill_ellipse(3, 3, size - 6, size - 6, static_cast<uint8_t>(ramp + 9));
  p.draw_text(size / 2 - 4, size / 2 - 8, std::string(1, COMMAND_LETTERS[command]), colours::WHITE);
  // The spark goes once round the rim over the 15 frames.
  const double angle = 2.0 * 3.14159265358979 * frame / COMMAND_ICON_FRAMES;
  const int sx = static_cast<int>(std::lround(size / 2.0 - 3 + (size / 2.0 - 4) * std::sin(angle)));
  const int sy = static_cast<int>(std::lround(size / 2.0 - 3 - (size / 2.0 - 4) * std::cos(angle)));
  p.fill_ellipse(sx, sy, 6, 6, static_cast<uint8_t>(colours::YELLOW + 15));
  return p;
}

int width_of(const ScreenRect& r) { return r.right - r.left + 1; }
int height_of(const ScreenRect& r) { return r.bottom - r.top + 1; }

// The panel behind the rows and the cost line.
constexpr int PANEL_LEFT = 200;
constexpr int PANEL_TOP = 170;
constexpr int PANEL_RIGHT = 430;
constexpr int PANEL_BOTTOM = 330;

void draw_arrow(Picture& p, const ScreenRect& box, bool up, uint8_t face) {
  p.fill_rect(box.left, box.top, width_of(box), height_of(box), face);
  p.frame_rect(box.left, box.top, width_of(box), height_of(box), PANEL_EDGE);
  const int cx = (box.left + box.right) / 2;
  for (int row = 0; row < 8; ++row) {
    const int y = up ? box.top + 9 + row : box.bottom - 9 - row;
    p.fill_rect(cx - row, y, 2 * row + 1, 1, colours::WHITE);
  }
}

Picture list_window(const char* title, bool arrows) {
  Picture p(640, 480);
  p.fill_rect(PANEL_LEFT, PANEL_TOP, PANEL_RIGHT - PANEL_LEFT + 1, PANEL_BOTTOM - PANEL_TOP + 1, PANEL);
  p.frame_rect(PANEL_LEFT, PANEL_TOP, PANEL_RIGHT - PANEL_LEFT + 1, PANEL_BOTTOM - PANEL_TOP + 1, PANEL_EDGE,
               2);
  for (int r = 0; r < LIST_VISIBLE_ROWS; ++r)
    p.fill_rect(LIST_WINDOW_X - 2, list_row_y(r) - 1, PANEL_RIGHT - LIST_WINDOW_X - 6,
                LIST_ROW_BOX_HEIGHT + 2, BOX);
  p.fill_rect(LIST_COST_LINE.x - 2, LIST_COST_LINE.y - 1, PANEL_RIGHT - LIST_WINDOW_X - 6, 18, BOX);
  p.draw_text(PANEL_RIGHT - 8 - 8 * static_cast<int>(std::string(title).size()), PANEL_TOP - 18, title,
              static_cast<uint8_t>(colours::GOLD + 14));
  if (arrows) {
    draw_arrow(p, LIST_UP_ARROW, true, static_cast<uint8_t>(colours::GREY + 6));
    draw_arrow(p, LIST_DOWN_ARROW, false, static_cast<uint8_t>(colours::GREY + 6));
  }
  return p;
}

Picture pressed_arrow(bool up) {
  Picture p(640, 480);
  draw_arrow(p, up ? LIST_UP_ARROW : LIST_DOWN_ARROW, up, PRESSED);
  return p;
}

// A short-form frame holds at most 64 KB of stream, so the window is a frame with a band
// behind each line of text and a box round each worn piece rather than one solid panel.
Picture status_window() {
  Picture p(640, 480);
  p.frame_rect(50, 100, 520, 260, PANEL_EDGE, 3);
  for (const StatusLine& line : STATUS_LINES) {
    const int left = line.label != nullptr ? line.label_at.x : line.value_at.x;
    const int y = line.value_at.y;
    const int right = line.value_at.x + (left < 150 && line.label_at.x != 149 ? 80 : 100);
    p.fill_rect(left - 4, y - 1, right - left + 8, 18, PANEL);
  }
  for (const ScreenPoint& at : STATUS_EQUIPMENT_AT) {
    p.fill_rect(at.x - 2, at.y - 2, 54, 48, BOX);
    p.frame_rect(at.x - 2, at.y - 2, 54, 48, PANEL_EDGE);
  }
  return p;
}

}  // namespace

namespace databuild {

std::vector<Picture> battle_list_windows() {
  return {pressed_arrow(true),        pressed_arrow(false),      list_window("SPECIAL", false),
          list_window("MAGIC", true), list_window("ITEM", true), status_window()};
}

}  // namespace databuild

DATASET_WRITER(command_menu_pictures) {
  std::vector<Picture> icons;
  for (int c = 0; c < COMMAND_COUNT; ++c)
    for (int f = 0; f < COMMAND_ICON_FRAMES; ++f) icons.push_back(command_icon(c, f));
  databuild::write_file(context, COMMAND_ICON_FILE, databuild::encode_sprite_file_short(icons));
}
