// The pictures of the options screen, the quit box and the menus' cursor.
//
// Loaders, fixed by the screens that read these files: "tdata\option.spr" is a raw sprite file
// (the panel drawn at (154, 80), the marks and pressed buttons at the places of their
// rectangles); "exitwin.spr" is a long-form RLE sprite file of frames the size of the screen
// (the box, then each button lit alone, whose opaque pixels are its hit area); "cursor.spr" is
// a short-form RLE sprite file.
#include <string>
#include <vector>

#include "databuild/picture_formats.h"
#include "databuild/registry.h"
#include "story/options_screen.h"
#include "story/quit_box.h"

namespace {

using databuild::Picture;
namespace colours = databuild::colours;

constexpr uint8_t shade(uint8_t ramp, int step) { return static_cast<uint8_t>(ramp + step); }

// ---- The options screen; rectangles in screen pixels, as the screen tests them ----

constexpr int PANEL_X = OPTION_PANEL_X;
constexpr int PANEL_Y = OPTION_PANEL_Y;
constexpr int PANEL_W = 332;
constexpr int PANEL_H = 330;

struct Box {
  int x, y, w, h;
};
constexpr Box box_of(const ScreenRect& r) { return {r.left, r.top, r.width(), r.height()}; }
constexpr int ROW_Y[3] = {OPTION_MUSIC_Y, OPTION_EFFECTS_Y, OPTION_WALK_Y};
constexpr const char* ROW_LABELS[3] = {"MUSIC", "SOUND EFFECTS", "WALK ANIMATION"};
constexpr Box ON_BOX = box_of(option_control_rect(OPTION_MUSIC_ON));
constexpr Box OFF_BOX = box_of(option_control_rect(OPTION_MUSIC_OFF));
constexpr Box DOWN_BUTTON = box_of(option_control_rect(OPTION_BRIGHTNESS_DOWN));
constexpr Box UP_BUTTON = box_of(option_control_rect(OPTION_BRIGHTNESS_UP));
constexpr Box OK_BUTTON = box_of(option_control_rect(OPTION_OK));
constexpr Box KNOB = {0, OPTION_KNOB_Y, 10, 16};

void draw_small_button(Picture& p, int x, int y, int w, int h, const std::string& label, bool lit) {
  p.fill_rect(x, y, w, h, lit ? shade(colours::GOLD, 12) : shade(colours::GREY, 5));
  p.frame_rect(x, y, w, h, lit ? colours::WHITE : shade(colours::GREY, 10));
  p.draw_text_centred(x, y, w, h, label, lit ? shade(colours::DARK_RED, 2) : shade(colours::GREY, 13));
}

Picture options_panel() {
  Picture p(PANEL_W, PANEL_H, shade(colours::BLUE, 3));
  p.frame_rect(0, 0, PANEL_W, PANEL_H, colours::WHITE, 2);
  p.frame_rect(4, 4, PANEL_W - 8, PANEL_H - 8, shade(colours::BLUE, 9));
  p.draw_text_centred(0, 14, PANEL_W, 40, "OPTIONS", colours::WHITE, 2);
  auto local_x = [](int x) { return x - PANEL_X; };
  auto local_y = [](int y) { return y - PANEL_Y; };
  for (int row = 0; row < 3; ++row) {
    const int y = local_y(ROW_Y[row]);
    p.draw_text(12, y - 1, ROW_LABELS[row], shade(colours::YELLOW, 14));
    draw_small_button(p, local_x(OPTION_ON_X), y, ON_BOX.w, ON_BOX.h, "ON", false);
    draw_small_button(p, local_x(OPTION_OFF_X), y, OFF_BOX.w, OFF_BOX.h, "OFF", false);
  }
  p.draw_text_centred(0, local_y(288), PANEL_W, 20, "BRIGHTNESS", shade(colours::YELLOW, 14));
  // The knob's track: its left edge goes from 216 (-50) to 416 (50).
  p.fill_rect(local_x(214), local_y(321), 416 + KNOB.w + 2 - 214, 4, shade(colours::GREY, 2));
  for (int step = 0; step <= 20; ++step)
    p.fill_rect(local_x(216 + 10 * step + KNOB.w / 2), local_y(327), 1, step % 10 == 0 ? 5 : 3,
                colours::WHITE);
  draw_small_button(p, local_x(DOWN_BUTTON.x), local_y(DOWN_BUTTON.y), DOWN_BUTTON.w, DOWN_BUTTON.h, "-",
                    false);
  draw_small_button(p, local_x(UP_BUTTON.x), local_y(UP_BUTTON.y), UP_BUTTON.w, UP_BUTTON.h, "+", false);
  draw_small_button(p, local_x(OK_BUTTON.x), local_y(OK_BUTTON.y), OK_BUTTON.w, OK_BUTTON.h, "OK", false);
  p.draw_text_centred(0, PANEL_H - 17, PANEL_W, 16, "right click: leave unsaved", shade(colours::GREY, 9));
  return p;
}

Picture lit_button(const Box& box, const std::string& label) {
  Picture p(box.w, box.h, 0);
  draw_small_button(p, 0, 0, box.w, box.h, label, true);
  return p;
}

Picture knob() {
  Picture p(KNOB.w, KNOB.h, 0);
  p.fill_rect(0, 0, KNOB.w, KNOB.h, shade(colours::ORANGE, 12));
  p.frame_rect(0, 0, KNOB.w, KNOB.h, colours::WHITE);
  return p;
}

// ---- The quit box ----

constexpr Box QUIT_BOX = box_of(QUIT_BOX_PANEL);
constexpr Box QUIT_BUTTONS[2] = {box_of(QUIT_BOX_BUTTONS[0]), box_of(QUIT_BOX_BUTTONS[1])};
constexpr const char* QUIT_LABELS[2] = {"QUIT", "STAY"};

void draw_quit_button(Picture& p, int button, bool lit) {
  const Box& b = QUIT_BUTTONS[button];
  p.fill_rect(b.x, b.y, b.w, b.h, lit ? shade(colours::GOLD, 12) : shade(colours::GREY, 6));
  p.frame_rect(b.x, b.y, b.w, b.h, lit ? colours::WHITE : shade(colours::GREY, 12), 2);
  p.draw_text_centred(b.x, b.y, b.w, b.h, QUIT_LABELS[button],
                      lit ? shade(colours::DARK_RED, 4) : colours::WHITE, 2);
}

// The quit box and its lit buttons are the English edition's only.
[[maybe_unused]] Picture quit_box() {
  Picture p(640, 480, 0);
  p.fill_rect(QUIT_BOX.x, QUIT_BOX.y, QUIT_BOX.w, QUIT_BOX.h, shade(colours::DARK_RED, 3));
  p.frame_rect(QUIT_BOX.x, QUIT_BOX.y, QUIT_BOX.w, QUIT_BOX.h, colours::WHITE, 2);
  p.draw_text_centred(QUIT_BOX.x, QUIT_BOX.y + 20, QUIT_BOX.w, 40, "QUIT THE GAME?", colours::WHITE, 2);
  p.draw_text_centred(QUIT_BOX.x, QUIT_BOX.y + 64, QUIT_BOX.w, 20, "press a button and release it on it",
                      shade(colours::YELLOW, 14));
  for (int button = 0; button < 2; ++button) draw_quit_button(p, button, false);
  return p;
}

[[maybe_unused]] Picture lit_quit_button(int button) {
  Picture p(640, 480, 0);
  draw_quit_button(p, button, true);
  return p;
}

}  // namespace

DATASET_WRITER(menus) {
  const std::vector<Picture> options = {
      options_panel(),
      lit_button(ON_BOX, "ON"),
      lit_button(OFF_BOX, "OFF"),
      lit_button(DOWN_BUTTON, "-"),
      lit_button(UP_BUTTON, "+"),
      knob(),
  };
  databuild::write_file(context, "tdata/option.spr", databuild::encode_raw_sprite_file(options));
  databuild::write_file(context, "cursor.spr",
                        databuild::encode_sprite_file_short({databuild::cursor_picture()}));
  // The Korean edition's Alt+F4 ends the program at once: it has no quit box.
  if constexpr (!kKoreanEdition) {
    databuild::write_file(
        context, "exitwin.spr",
        databuild::encode_sprite_file_long({quit_box(), lit_quit_button(0), lit_quit_button(1)}));
  }
}
