// The bag windows' description line.
#include "story/windows/effect_line.h"

#include <string>

#include "data/items.h"
#include "engine/bitmap_text.h"
#include "engine/palette.h"

namespace {

// Both public functions end here. The text is passed through "%s", so a percent sign in a
// description prints as itself, and an empty line draws nothing.
void print_effect_line(const std::string& line) {
  if (!line.empty()) print_text(EFFECT_LINE_X, EFFECT_LINE_Y, ui_text_colour, "%s", line.c_str());
}

}  // namespace

void print_item_effect(int row) { print_effect_line(item_effect_line(row)); }

void print_equipment_effect(int selection, bool worn_slot) {
  print_effect_line(equipment_effect_line(selection, worn_slot));
}
