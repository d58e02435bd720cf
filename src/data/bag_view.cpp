/*
 * Maps a shown row to its bag entry and the selected portrait to its character_table row, giving
 * -1 instead of reading outside the arrays.
 */
#include "data/bag_view.h"

#include "data/character_table.h"

uint8_t bag_rows[BAG_VIEW_ROWS] = {0, 1, 2, 3, 4, 5, 6};
int16_t bag_members[BAG_VIEW_MEMBERS] = {0, 1, 2, 3, 4};
uint16_t bag_member = 0;

void reset_bag_view() {
  for (int r = 0; r < BAG_VIEW_ROWS; ++r) bag_rows[r] = static_cast<uint8_t>(r);
  for (int p = 0; p < BAG_VIEW_MEMBERS; ++p) bag_members[p] = static_cast<int16_t>(p);
  bag_member = 0;
}

int selected_bag_hero() {
  // bag_member is unsigned, so the upper bound is the only test it needs before indexing.
  if (bag_member >= BAG_VIEW_MEMBERS) return -1;
  const int row = bag_members[bag_member];
  return row >= 0 && row < CHARACTER_ROWS ? row : -1;
}

int bag_entry_of_row(int row) { return row >= 0 && row < BAG_VIEW_ROWS ? bag_rows[row] : -1; }
