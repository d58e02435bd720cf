// Sample pictures in every picture format, drawn in the standard palette: the engine's tests,
// benchmarks and fuzzing seeds read them from samples/.
#include <string>

#include "databuild/picture_formats.h"
#include "databuild/registry.h"

namespace {

using databuild::Picture;
namespace colours = databuild::colours;

// A figure of about 64 x 96: a body with an outline (code 3), a shadow at its feet (code 2), a
// transparent-special pixel row (code 1) and its number on the chest.
Picture sample_figure(int number) {
  Picture p(64, 96);
  p.fill_ellipse(8, 84, 48, 12, 2);
  p.fill_ellipse(20, 4, 24, 24, 3);
  p.fill_ellipse(22, 6, 20, 20, static_cast<uint8_t>(colours::SKIN + 10));
  p.fill_rect(14, 28, 36, 56, 3);
  p.fill_rect(16, 30, 32, 52, static_cast<uint8_t>(colours::BLUE + (number % 8)));
  p.fill_rect(16, 81, 32, 1, 1);
  p.draw_text(28, 44, std::to_string(number % 10), colours::WHITE);
  return p;
}

Picture sample_screen() {
  Picture p(640, 480, colours::GREY + 2);
  for (int band = 0; band < 14; ++band)
    p.fill_rect(0, band * 20, 640, 20, static_cast<uint8_t>(20 + band * 16 + 8));
  p.frame_rect(20, 300, 600, 160, colours::WHITE, 2);
  p.draw_text_centred(20, 300, 600, 160, "SAMPLE PICTURE 640 x 480", colours::YELLOW + 14, 2);
  return p;
}

}  // namespace

DATASET_WRITER(picture_samples) {
  const databuild::Palette6 palette = databuild::standard_palette();
  databuild::write_file(context, "samples/standard.pal", databuild::encode_palette_file(palette));
  databuild::write_file(context, "samples/effect.col", databuild::encode_palette_colours(palette));

  std::vector<Picture> figures;
  for (int i = 0; i < 10; ++i) figures.push_back(sample_figure(i));
  databuild::write_file(context, "samples/figures.spr", databuild::encode_sprite_file_long(figures));
  databuild::write_file(context, "samples/figures16.spr", databuild::encode_sprite_file_short(figures));

  std::vector<Picture> raw;
  for (int i = 0; i < 3; ++i) {
    Picture p(40 + 8 * i, 24, 0);
    p.fill_rect(2, 2, p.width - 4, 20, static_cast<uint8_t>(colours::GREEN + 4 * i));
    p.draw_text_centred(0, 4, p.width, 16, std::to_string(i), colours::WHITE);
    raw.push_back(p);
  }
  databuild::write_file(context, "samples/panels.spr", databuild::encode_raw_sprite_file(raw));

  const Picture screen = sample_screen();
  databuild::write_file(context, "samples/screen.pcx", databuild::encode_pcx(screen, palette));
  databuild::write_file(context, "samples/screen.spr", databuild::encode_sprite_file_long({screen}));
}
