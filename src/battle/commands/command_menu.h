#pragma once
// The six flying command icons, the special, magic and item lists and the status window.

#include <cstdint>

// The menu for current_actor, starting on the default command; battle_substate 1 on return
// means the player right-clicked (the driver then takes the figure's move back).
int run_command_menu(int default_command);
// The six icons leave the screen after a cancel.
void fly_command_icons_away();
// The list window of specials (1), magic (2) or items (3), or the status window (4); attack (0)
// and rest (5) return at once.
void run_list_menu(int command);
// The status window of current_actor.
void run_status_window();
// left < x < right and top < y < bottom (strict).
constexpr bool point_in_rect(int x, int y, int left, int top, int right, int bottom) {
  return left < x && x < right && top < y && y < bottom;
}
