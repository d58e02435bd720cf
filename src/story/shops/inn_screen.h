#pragma once
// The inn: the keeper's greeting names the night's price; STAY pays it, restores every hero who
// is not down (full HP and MP, poison cured) and leaves at once, marking the town's stay for its
// exit rule; too little money shows the refusal in red while STAY shows pressed (50 frames).

#include <cstdint>

#include "story/shops/buy_screen.h"
#include "story/shops/shop_state.h"

enum InnControl : uint8_t {
  INN_NONE = 0,
  INN_STAY = 1,
  INN_EXIT = 2,
};

// The buy screen's two buttons, in the same places.
inline constexpr ShopRect INN_STAY_BUTTON = BUY_BUTTON;
inline constexpr ShopRect INN_EXIT_BUTTON = BUY_EXIT_BUTTON;
inline constexpr ShopPoint INN_STAY_MESSAGE = {155, 398};
inline constexpr int INN_PRESS_SHOWN_FRAMES = 50;

// EXIT, then STAY.
InnControl inn_control_at(int x, int y);
// A left press; true when the screen is to end after this frame (EXIT, or a paid stay).
bool press_inn_control(InnControl control);
// Pays for the night and restores the party; false, nothing changed, with too little money.
bool stay_at_inn();
// One frame, ending with the cursor and the present.
void draw_inn_screen();
// The inn of shop_visit's town.
void run_inn_screen();
