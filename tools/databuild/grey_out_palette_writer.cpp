// The two palettes of the battle's grey-outs: "charac.col", whose colour cube turns the fading
// colours of the view into indices, and "magics.col", the colours shown while the effect plays
// over the grey view (a little brighter than the stage's, so the effect glows).
#include <algorithm>

#include "databuild/picture_formats.h"
#include "databuild/registry.h"

namespace {

databuild::Palette6 glowing_palette() {
  databuild::Palette6 p = databuild::standard_palette();
  for (size_t i = 4; i < p.size(); ++i)
    for (uint8_t& c : p[i]) c = static_cast<uint8_t>(std::min(63, c + c / 8 + 2));
  return p;
}

}  // namespace

DATASET_WRITER(grey_out_palettes) {
  databuild::write_file(context, "charac.col", databuild::encode_palette_file(databuild::standard_palette()));
  databuild::write_file(context, "magics.col", databuild::encode_palette_colours(glowing_palette()));
}
