#pragma once
// The battle menu (Esc), the boss speeches, the battle walk and the chests.

#include <cstdint>

// Does nothing unless Esc is held and Ctrl is not; otherwise runs the battle menu. The move
// phase and the battle walk call it every frame.
void run_escape_menu();
// Before a battle save is reloaded: frees the stage's figure and action images.
void release_stage_images();
// The boss dialogue of the current battle (nothing for battles without one).
void show_battle_intro_dialogue();
// One speech in the talk box.
void show_talk_box(int x, int y, int face_frame, int first_row, int row_count, uint16_t speaker);
// The battle walk of a figure whose path the move phase queued.
void walk_battle_path(uint16_t figure);
// Opens the chest under the mouse (status_bar_actor) for current_actor.
void open_chest();
