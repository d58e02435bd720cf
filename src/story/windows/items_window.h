#pragma once
// The items window: pick a hero among the portraits, pick an item row, click it again to use
// one on the hero. The hero's stats, condition and class, the bag rows with their counts and
// the selected item's description line are shown.

#include "story/windows/bag_windows.h"

// The portrait band, the bag column, then the four arrows (ITEMS_WINDOW_BUTTONS). A click in
// the band between two portraits is a portrait control with index -1 (it still clicks).
BagControl items_window_control_at(int x, int y);
// A left press on the control: selects a hero or a row, uses the selected row's item on a
// second click, scrolls with the arrows. Never ends the window.
void press_items_window_control(BagControl control);
// One frame with the row selected, ending with the cursor and the present.
void draw_items_window(int selected_row);
// Runs the window until a right click (the slide is left to open_bag_window).
void run_items_window();
