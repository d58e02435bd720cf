#pragma once
// The description line under the item and equipment bags: the rules make the text
// (data/items.h), the bag windows print it here.

inline constexpr int EFFECT_LINE_X = 372, EFFECT_LINE_Y = 395;  // screen pixels, top left

// Prints at (EFFECT_LINE_X, EFFECT_LINE_Y) in the interface text colour the description of the
// item of the item bag entry of shown row 0..6; nothing for an empty entry.
void print_item_effect(int row);
// The same for the piece of the equipment bag entry of shown row `selection` or, with
// worn_slot, for the piece the selected hero wears in slot `selection`; nothing when there is
// no piece.
void print_equipment_effect(int selection, bool worn_slot);
