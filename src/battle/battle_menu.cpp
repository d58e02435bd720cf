#include "battle/battle_menu.h"

// PLACEHOLDERS until the battle menu, the speeches, the walk and the chests are written.
void run_escape_menu() {}
void release_stage_images() {}
void show_battle_intro_dialogue() {}
void show_talk_box(int, int, int, int, int, uint16_t) {}
void walk_battle_path(uint16_t) {}
void open_chest() {}
