#pragma once
// The battle menu (Esc), the boss speeches, the battle walk and the chests.
//
// The menu's pictures: "menu.spr" (long-form RLE), five frames into slots 2950 to 2954: the
// menu drawn over the map at (0, 0), then the pressed pictures of restart, save, load and quit,
// also drawn at (0, 0); a pressed picture's opaque pixels are its item's hit area. The Korean
// edition has no battle menu.

#include <cstdint>

#include "engine/screen_rect.h"

inline constexpr int BATTLE_MENU_SLOT = 2950;
inline constexpr int BATTLE_MENU_FRAMES = 5;

enum BattleMenuItem : int {
  MENU_NONE = 0,
  MENU_RESTART = 1,
  MENU_SAVE = 2,
  MENU_LOAD = 3,
  MENU_QUIT = 4,
};
inline constexpr int BATTLE_MENU_ITEMS = 4;

// Where the builder paints the menu's panel and its four items (the game hits their pixels).
inline constexpr ScreenRect BATTLE_MENU_PANEL = {220, 130, 419, 349};
inline constexpr ScreenRect BATTLE_MENU_ITEM_RECTS[BATTLE_MENU_ITEMS] = {
    {240, 166, 399, 205},
    {240, 212, 399, 251},
    {240, 258, 399, 297},
    {240, 304, 399, 343},
};
inline constexpr const char* BATTLE_MENU_LABELS[BATTLE_MENU_ITEMS] = {"RESTART", "SAVE", "LOAD", "QUIT"};

// The story's step table sits above the battle: the program entry sets this to report the kind
// (0 event, 1 town, 2 battle) and the index of a step; false for a step outside the table.
// Left null, a loaded game is handed to the story driver to run (game_state 255).
extern bool (*scenario_step_reader)(int step, uint8_t* kind, uint8_t* index);
inline constexpr uint8_t SCENARIO_KIND_TOWN = 1;
inline constexpr uint8_t SCENARIO_KIND_BATTLE = 2;

// The item whose pressed picture (slots 2951 .. 2954, loaded) has an opaque pixel at the screen
// point; the last of the four that hits; MENU_NONE when none.
int battle_menu_control_at(int x, int y);
// What the item does (restart, save, load, quit); true when the menu closes.
bool press_battle_menu_control(int item);
// One frame of the menu: its background, the chosen item's pressed picture and the cursor.
void draw_battle_menu(int chosen);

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

// No step reader.
void reset_battle_menu_state();
