#pragma once
// The town's ring menu: a right click brings six icons up from the bottom edge into a column at
// the right (items, equipment, load, save, options, quit); a second right click sends them home.
// A left click on an icon of the open ring chooses it: the chosen icon spins where it stands
// while the others fly home, and once they are home the choice is carried out. Afterwards the
// ring opens again, except after a quit or a game loaded.
//
// Image slots: 80 + 15 k .. + 14, the frames of icon k ("tdata\icon.spr", loaded by the town).
// Places and boxes: ring_menu_layout.h.

#include <cstdint>

#include "story/town/ring_menu_layout.h"

enum RingMenuState : int16_t {
  RING_CLOSED = 0,
  RING_OPENING = 1,  // opening, or open once ring_menu_open is 1
  RING_CLOSING = 2,
  RING_CHOSEN = 3,  // an icon was chosen; the others fly home
};

enum RingChoice : uint8_t {
  RING_ITEMS = 0,
  RING_EQUIPMENT = 1,
  RING_LOAD = 2,
  RING_SAVE = 3,
  RING_OPTIONS = 4,
  RING_QUIT = 5,
};

struct RingIconPosition {
  int16_t x, y;  // screen pixels of the icon's top left
};

extern int16_t ring_menu_state;   // a RingMenuState
extern uint8_t ring_menu_open;    // 1 once every icon stands at its open place
extern uint8_t ring_menu_action;  // 1 while the chosen icon's action is pending
extern uint8_t ring_menu_choice;  // a RingChoice
extern uint8_t ring_icon_arrived[RING_ICONS];
extern uint8_t ring_icon_frame;  // 0 .. 14: the chosen icon's frame
extern RingIconPosition ring_icon_positions[RING_ICONS];

// Closed, nothing chosen or pending, every icon home at (100 k, 480).
void reset_ring_menu_state();

// The icon whose box holds the point, or -1.
int ring_menu_control_at(int x, int y);
// A right click: the closed ring opens, the open ring closes; while it moves, nothing. Plays
// sound slot 1 in any case.
void press_ring_menu_right();
// A left click on an icon (-1: none) of the open ring: sound slot 4, and the icon is chosen.
// true when it was.
bool press_ring_menu_control(int icon);
// One frame of the ring: its icons move by the state and are drawn (nothing while closed).
void draw_ring_menu();
// Carries out the pending choice (ring_menu_action 1) and clears it: the items or equipment
// window (the town's sprites freed around it), the load, save or options screen, or the quit to
// the title (game_state 2). A game loaded leaves the town (game_state 1 from the load screen).
// Afterwards the ring opens again, except after a quit or a load.
void run_ring_menu_action();
