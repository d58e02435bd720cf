// The pictures of the program's entry: the logos, the title pictures with their lit buttons,
// the cursor, the prologue and the staff slideshow, with their palettes.
//
// Loaders, fixed by the screens that read these files: "title.spr", "prologe.spr" and
// "talvstep.spr" are raw sprite files; "stmenu.spr" is a long-form RLE sprite file (its frames
// are the size of the screen); "cursor1.spr" is a short-form RLE sprite file.
#include <string>
#include <vector>

#include "databuild/picture_formats.h"
#include "databuild/registry.h"
#include "story/title_menu.h"

namespace {

using databuild::Picture;
namespace colours = databuild::colours;

constexpr int W = 640;
constexpr int H = 480;

struct Button {
  int x, y, w, h;
  const char* label;
};
// Inside the Korean edition's fixed rectangles (the full width, a little in from the top and
// the bottom), which the English lit pictures match.
constexpr Button button_in(const ScreenRect& r, int inset_top, int inset_bottom, const char* label) {
  return {r.left, r.top + inset_top, r.width(), r.height() - inset_top - inset_bottom, label};
}
constexpr Button BUTTONS[3] = {
    button_in(TITLE_BUTTON_RECTS[0], 2, 4, "NEW GAME"),
    button_in(TITLE_BUTTON_RECTS[1], 4, 4, "LOAD"),
    button_in(TITLE_BUTTON_RECTS[2], 4, 2, "EXIT"),
};
// Where the Korean edition draws its raw lit pictures (the rectangles' corners).
constexpr int KOREAN_LIT_X[3] = {TITLE_BUTTON_RECTS[0].left, TITLE_BUTTON_RECTS[1].left,
                                 TITLE_BUTTON_RECTS[2].left};
constexpr int KOREAN_LIT_Y[3] = {TITLE_BUTTON_RECTS[0].top, TITLE_BUTTON_RECTS[1].top,
                                 TITLE_BUTTON_RECTS[2].top};

Picture panel(uint8_t ramp, const std::string& title, const std::string& line) {
  Picture p(W, H, static_cast<uint8_t>(ramp + 2));
  for (int band = 0; band < 12; ++band)
    p.fill_rect(0, band * 20, W, 20, static_cast<uint8_t>(ramp + 2 + band / 2));
  p.frame_rect(16, 16, W - 32, H - 32, colours::WHITE, 2);
  p.draw_text_centred(0, 80, W, 80, title, colours::WHITE, 3);
  p.draw_text_centred(0, 180, W, 40, line, static_cast<uint8_t>(colours::YELLOW + 14), 1);
  return p;
}

void draw_button(Picture& p, const Button& b, bool lit) {
  p.fill_rect(b.x, b.y, b.w, b.h,
              lit ? static_cast<uint8_t>(colours::GOLD + 12) : static_cast<uint8_t>(colours::GREY + 6));
  p.frame_rect(b.x, b.y, b.w, b.h, lit ? colours::WHITE : static_cast<uint8_t>(colours::GREY + 12), 2);
  p.draw_text_centred(b.x, b.y, b.w, b.h, b.label,
                      lit ? static_cast<uint8_t>(colours::DARK_RED + 4) : colours::WHITE, 2);
}

Picture title_background() {
  Picture p = panel(colours::BLUE, kKoreanEdition ? "TALVORN" : "MARVIX", "the title menu");
  for (const Button& b : BUTTONS) draw_button(p, b, false);
  return p;
}

// A lit button alone on a transparent screen: its opaque pixels are its hit area.
Picture lit_button_screen(int button) {
  Picture p(W, H, 0);
  draw_button(p, BUTTONS[button], true);
  return p;
}

// The Korean edition's lit button: a raw picture of the rectangle, drawn at its corner.
Picture lit_button_raw(int button) {
  const Button& b = BUTTONS[button];
  Picture p(b.w + (b.x - KOREAN_LIT_X[button]), b.h + (b.y - KOREAN_LIT_Y[button]), 0);
  draw_button(p, Button{b.x - KOREAN_LIT_X[button], b.y - KOREAN_LIT_Y[button], b.w, b.h, b.label}, true);
  return p;
}

Picture numbered_panel(uint8_t ramp, const std::string& title, int number, int total) {
  return panel(ramp, title, "picture " + std::to_string(number + 1) + " of " + std::to_string(total));
}

}  // namespace

DATASET_WRITER(title) {
  const databuild::Palette6 palette = databuild::standard_palette();
  const std::vector<uint8_t> palette_file = databuild::encode_palette_file(palette);
  for (const char* name : {"stmenu.col", "title.pal", "logo.pal", "char.col", "prologe.pal", "talvstep.pal"})
    databuild::write_file(context, name, palette_file);

  if constexpr (!kKoreanEdition) {
    databuild::write_file(
        context, "rvlogo.pcx",
        databuild::encode_pcx(panel(colours::GREEN, "FIRST LOGO", "a click or five seconds"), palette));
    databuild::write_file(
        context, "tbmlogo.pcx",
        databuild::encode_pcx(panel(colours::VIOLET, "SECOND LOGO", "a click or five seconds"), palette));
  }

  std::vector<Picture> title = {
      panel(colours::TEAL, "TALVORN", "the first logo"),
      panel(colours::GOLD, "TITLE LOGO", "a click or five seconds"),
      title_background(),
      lit_button_raw(0),
      lit_button_raw(1),
      lit_button_raw(2),
      panel(colours::BLUE, "LOAD A GAME", ""),
      panel(colours::BROWN, "FAREWELL", "thank you for playing"),
  };
  databuild::write_file(context, "title.spr", databuild::encode_raw_sprite_file(title));
  databuild::write_file(
      context, "stmenu.spr",
      databuild::encode_sprite_file_long({lit_button_screen(0), lit_button_screen(1), lit_button_screen(2)}));
  databuild::write_file(context, "cursor1.spr",
                        databuild::encode_sprite_file_short({databuild::cursor_picture()}));

  std::vector<Picture> prologue;
  for (int i = 0; i < 6; ++i) prologue.push_back(numbered_panel(colours::DARK_RED, "PROLOGUE", i, 6));
  databuild::write_file(context, "prologe.spr", databuild::encode_raw_sprite_file(prologue));

  std::vector<Picture> staff;
  for (int i = 0; i < 10; ++i) staff.push_back(numbered_panel(colours::PALE_BLUE, "STAFF", i, 10));
  databuild::write_file(context, "talvstep.spr", databuild::encode_raw_sprite_file(staff));
}
