#pragma once
// The equipment window: pick a hero, click a worn piece twice to take it off, or a bag row twice
// to wear its piece (in the slot its kind goes to, the piece worn there going back to the bag).
// While a row or a worn piece is selected the window previews the hero's AP, DP, MA and MD
// after the change. Rows of pieces the hero is not shown as able to wear are red. A change that
// would leave a piece nowhere (a full bag that neither frees nor joins an entry) is refused.

#include "story/windows/bag_windows.h"

// The portrait band, the bag column (rows that hold a piece), the worn slots that hold a piece,
// then the four arrows (EQUIPMENT_WINDOW_BUTTONS). A click in the band between two portraits is
// a portrait control with index -1.
BagControl equipment_window_control_at(int x, int y);
// A left press: selects a hero, a row or a worn slot (a row and a slot are never selected
// together), wears or takes off on a second click, scrolls with the arrows.
void press_equipment_window_control(BagControl control);
// The selection shown: the selected row in view mode 0, else the selected slot; 7 for none.
int equipment_window_selection();
// One frame with the selection (a row in view mode 0, else a worn slot; 7 none).
void draw_equipment_window(int selection);
// Runs the window until a right click.
void run_equipment_window();
