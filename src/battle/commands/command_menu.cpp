#include "battle/commands/command_menu.h"

// PLACEHOLDERS until the menus are written: the default command is taken.
int run_command_menu(int default_command) { return default_command; }
void fly_command_icons_away() {}
void run_list_menu(int) {}
void run_status_window() {}
