#pragma once
// The title menu: New Game, Load (only while a save file exists) and Exit, over the title
// background; from here the story driver runs.

#include "engine/screen_rect.h"

// Title pictures: "title.spr" (raw images) from slot 0; the lit buttons in slots 3..5.
inline constexpr int TITLE_BACKGROUND_SLOT = 2;
inline constexpr int TITLE_NEW_GAME_SLOT = 3;
inline constexpr int TITLE_LOAD_SLOT = 4;
inline constexpr int TITLE_EXIT_SLOT = 5;
// The Korean edition's buttons New Game, Load and Exit: fixed rectangles; each lit picture is
// drawn at its rectangle's corner. The English edition's lit pictures lie inside them too.
inline constexpr ScreenRect TITLE_BUTTON_RECTS[3] = {
    {193, 314, 443, 356}, {203, 354, 433, 402}, {264, 403, 374, 445}};

// The cursor's slot: 8 in the English edition, 7 in the Korean one.
int title_cursor_slot();

// The number of pictures "title.spr" filled at its last load.
extern int title_image_count;

enum TitleButton { TITLE_NONE = 0, TITLE_NEW_GAME = 1, TITLE_LOAD = 2, TITLE_EXIT = 3 };

// Loads the title pictures, the lit buttons and the cursor.
void load_title_pictures();
// Releases the title pictures and the cursor.
void release_title_pictures();
// The button under the point: New Game, Load (only when a save file exists; the save heads
// are read for it), Exit, or none. English: the opaque pixels of the lit pictures; Korean:
// fixed rectangles.
TitleButton title_button_at(int x, int y);
// Loads the title palette, shows the background, fades in and starts track 15.
void show_title_background();
// Runs the title menu until Exit is chosen.
void run_title_menu();

// No title pictures counted.
void reset_title_menu_state();
