#pragma once
// What the open item or equipment window shows of the bags and the party: the rules of using,
// wearing and taking off act on the bag entry of a shown row and on the selected hero.

#include <cstdint>

inline constexpr int BAG_VIEW_ROWS = 7;
inline constexpr int BAG_VIEW_MEMBERS = 5;

// The bag entry shown in each row; always consecutive, the first is the scroll position.
extern uint8_t bag_rows[BAG_VIEW_ROWS];
// The character_table row shown at each portrait position; consecutive.
extern int16_t bag_members[BAG_VIEW_MEMBERS];
// The selected portrait position 0..4.
extern uint16_t bag_member;

// Rows 0..6, heroes 0..4, the first position selected: as a window opens.
void reset_bag_view();
// The character_table row of the selected hero; -1 when the position or its row is out of range.
int selected_bag_hero();
// The bag entry index of the shown row 0..6; -1 for another row.
int bag_entry_of_row(int row);
