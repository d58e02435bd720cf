// The pictures of the item and equipment windows and the heroes' portraits.
//
// Loaders, fixed by the windows that read these files: "tdata\dogoowin.spr" and
// "tdata\equipwin.spr" are raw sprite files of six pictures: the window (636 x 480, drawn from
// x 2), the pressed pictures of the bag-up, bag-down, heroes-left and heroes-right buttons, and
// the preview marker; "boxman.spr" is a short-form RLE sprite file of six portrait frames per
// hero row 0..9. The windows print every name, stat and count themselves.
#include <string>
#include <vector>

#include "databuild/picture_formats.h"
#include "databuild/registry.h"
#include "story/windows/bag_windows.h"

namespace {

using databuild::Picture;
namespace colours = databuild::colours;

constexpr uint8_t shade(uint8_t ramp, int step) { return static_cast<uint8_t>(ramp + step); }

constexpr int WINDOW_WIDTH = 636;
constexpr uint8_t FACE = shade(colours::GREY, 3);
constexpr uint8_t EDGE = shade(colours::GREY, 12);
constexpr uint8_t PRESSED = shade(colours::GOLD, 13);

int local_x(int screen_x) { return screen_x - BAG_WINDOW_X; }

void draw_button(Picture& p, int x, int y, int w, int h, const char* label, uint8_t face) {
  p.fill_rect(x, y, w, h, face);
  p.frame_rect(x, y, w, h, EDGE);
  p.draw_text_centred(x, y, w, h, label, colours::WHITE);
}

const char* button_label(int button) {
  switch (button) {
    case BAG_UP:
      return "^";
    case BAG_DOWN:
      return "v";
    case HEROES_LEFT:
      return "<";
    default:
      return ">";
  }
}

Picture window_picture(bool equipment) {
  const uint8_t ramp = equipment ? colours::TEAL : colours::BLUE;
  Picture p(WINDOW_WIDTH, 480, shade(ramp, 2));
  p.frame_rect(0, 0, WINDOW_WIDTH, 480, colours::WHITE, 2);
  p.draw_text(local_x(420), 4, equipment ? "EQUIPMENT" : "ITEMS", colours::WHITE);
  // The heroes.
  for (int position = 0; position < 5; ++position)
    p.fill_rect(local_x(PORTRAIT_FRAME_X + PORTRAIT_DRAW_STEP * position), PORTRAIT_TOP, PORTRAIT_FRAME_WIDTH,
                PORTRAIT_FRAME_HEIGHT, shade(ramp, 0));
  const BagButtonPlace(&buttons)[4] = equipment ? EQUIPMENT_WINDOW_BUTTONS : ITEMS_WINDOW_BUTTONS;
  for (int b = 0; b < 4; ++b) {
    const BagRect& r = buttons[b].area;
    draw_button(p, local_x(r.left), r.top, r.right - r.left + 1, r.bottom - r.top + 1, button_label(b + 1),
                FACE);
  }
  // The bag rows.
  for (int row = 0; row < 7; ++row) {
    const int y = BAG_ROW_TOP + BAG_ROW_STEP * row;
    p.fill_rect(local_x(BAG_ICON_X), y, BAG_FRAME_WIDTH, BAG_FRAME_HEIGHT, shade(ramp, 0));
    p.fill_rect(local_x(BAG_NAME_X - 4), y + 8, 630 - BAG_NAME_X, 28, shade(ramp, 1));
  }
  // The description line.
  p.fill_rect(local_x(366), 388, 630 - 366, 28, shade(ramp, 0));
  if (equipment) {
    constexpr const char* SLOT_NAMES[7] = {"HEAD", "WEAPON", "BODY", "SHIELD", "RING", "NECK", "BANGLE"};
    for (int slot = 0; slot < 7; ++slot) {
      const BagRect& r = WORN_SLOTS[slot];
      p.fill_rect(local_x(r.left), r.top, r.right - r.left + 1, r.bottom - r.top + 1, shade(ramp, 0));
      p.frame_rect(local_x(r.left), r.top, r.right - r.left + 1, r.bottom - r.top + 1, EDGE);
      p.draw_text_centred(local_x(r.left), r.top, r.right - r.left + 1, r.bottom - r.top + 1,
                          SLOT_NAMES[slot], shade(colours::GREY, 9));
    }
    p.fill_rect(local_x(28), 388, 300, 48, shade(ramp, 0));
  } else {
    p.fill_rect(local_x(28), 240, 300, 152, shade(ramp, 0));
  }
  return p;
}

Picture pressed_button(bool equipment, int button) {
  const BagButtonPlace& place = (equipment ? EQUIPMENT_WINDOW_BUTTONS : ITEMS_WINDOW_BUTTONS)[button - 1];
  const int w = place.area.right - place.pressed_at.x + 1;
  const int h = place.area.bottom - place.pressed_at.y + 1;
  Picture p(w, h, 0);
  draw_button(p, 0, 0, w, h, button_label(button), PRESSED);
  return p;
}

Picture preview_marker() {
  Picture p(12, 10, 0);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 12 - (y < 5 ? 5 - y : y - 4) * 2; ++x) p.at(x, y) = shade(colours::GOLD, 14);
  return p;
}

// Six frames a hero: a figure with its row number and a light that walks round the frame.
std::vector<Picture> portraits() {
  constexpr uint8_t RAMPS[10] = {colours::RED,  colours::VIOLET,   colours::ORANGE, colours::GREEN,
                                 colours::CYAN, colours::BROWN,    colours::GOLD,   colours::PALE_GREEN,
                                 colours::SKIN, colours::PALE_BLUE};
  std::vector<Picture> frames;
  for (int hero = 0; hero < 10; ++hero)
    for (int frame = 0; frame < PORTRAIT_FRAMES; ++frame) {
      Picture p(46, 88, 0);
      p.fill_rect(0, 0, 46, 88, shade(RAMPS[hero], 6));
      p.fill_ellipse(11, 6, 24, 24, shade(colours::SKIN, 10));
      p.fill_rect(9, 32, 28, 40, shade(RAMPS[hero], 12));
      p.draw_text_centred(0, 40, 46, 20, std::to_string(hero), colours::WHITE, 1);
      p.fill_rect(2 + frame * 7, 78, 7, 6, colours::WHITE);
      p.frame_rect(0, 0, 46, 88, shade(RAMPS[hero], 15));
      frames.push_back(p);
    }
  return frames;
}

std::vector<Picture> window_file(bool equipment) {
  std::vector<Picture> pictures = {window_picture(equipment)};
  for (int button = BAG_UP; button <= HEROES_RIGHT; ++button)
    pictures.push_back(pressed_button(equipment, button));
  pictures.push_back(preview_marker());
  return pictures;
}

}  // namespace

DATASET_WRITER(bag_windows) {
  databuild::write_file(context, "tdata/dogoowin.spr", databuild::encode_raw_sprite_file(window_file(false)));
  databuild::write_file(context, "tdata/equipwin.spr", databuild::encode_raw_sprite_file(window_file(true)));
  databuild::write_file(context, PORTRAIT_FILE, databuild::encode_sprite_file_short(portraits()));
}
