#pragma once
// The save and load screens: one panel of six slot rows with a Save or Load button and Cancel,
// opened from the town's ring menu (save, load), the title menu (load), the battle menu (save,
// load) and, in the Korean edition, by the story driver before its flagged steps (save). The
// members differ only in their background, their slots and sounds, and what the two buttons do.
//
// "tdata\saveload.spr" is a raw sprite file: 0 the load panel, 1 the save panel (both drawn at
// (182, 67)), 2 the pressed Save or Load button (at (194, 292)), 3 the pressed Cancel button (at
// (423, 292)).

#include <cstdint>
#include <string>

inline constexpr const char* SAVE_PICTURE_FILE = "tdata\\saveload.spr";
inline constexpr int SAVE_PICTURE_SLOT = 9;            // town, title and story screens
inline constexpr int BATTLE_SAVE_PICTURE_SLOT = 2809;  // the battle menu's screens
inline constexpr int SAVE_LOAD_PANEL = 0;              // picture numbers within the file
inline constexpr int SAVE_SAVE_PANEL = 1;
inline constexpr int SAVE_PRESSED_ACTION = 2;
inline constexpr int SAVE_PRESSED_CANCEL = 3;
inline constexpr int SAVE_PICTURES = 4;

inline constexpr int SAVE_PANEL_X = 182;
inline constexpr int SAVE_PANEL_Y = 67;
inline constexpr int SAVE_PANEL_WIDTH = 280;  // the data set's panel; the game needs only its corner
inline constexpr int SAVE_PANEL_HEIGHT = 262;

// Screen pixels, bounds inclusive.
struct SaveRect {
  int left, top, right, bottom;
};
inline constexpr int SAVE_ROWS = 6;
inline constexpr SaveRect SAVE_ROW_RECTS[SAVE_ROWS] = {
    {233, 138, 409, 160}, {233, 164, 409, 186}, {233, 190, 409, 212},
    {233, 216, 409, 238}, {233, 242, 409, 264}, {233, 269, 409, 291},
};
// The selected row is shaded with shade table 7 over x 233, width 176, height 22 from its top.
inline constexpr int SAVE_ROW_SHADE_X = 233;
inline constexpr int SAVE_ROW_SHADE_WIDTH = 176;
inline constexpr int SAVE_ROW_SHADE_HEIGHT = 22;
inline constexpr int SAVE_ROW_SHADE_TABLE = 7;
inline constexpr int SAVE_ROW_TEXT_X = 241;
inline constexpr int SAVE_ROW_TEXT_Y[SAVE_ROWS] = {142, 168, 194, 220, 246, 273};
inline constexpr SaveRect SAVE_ACTION_RECT = {194, 292, 219, 316};
inline constexpr SaveRect SAVE_CANCEL_RECT = {423, 292, 448, 316};
// Where a failed save or load is reported, inside the panel above the rows.
inline constexpr int SAVE_MESSAGE_X = 200;
inline constexpr int SAVE_MESSAGE_Y = 116;

// The six members of the family.
enum SaveScreen : uint8_t {
  SCREEN_TOWN_SAVE,
  SCREEN_TOWN_LOAD,
  SCREEN_TITLE_LOAD,
  SCREEN_BATTLE_LOAD,
  SCREEN_BATTLE_SAVE,
  SCREEN_STORY_SAVE,  // Korean edition
};

// The controls, numbered for pressed_button where they have a pressed picture.
enum SaveControl : uint8_t {
  SAVE_CONTROL_NONE = 0,
  SAVE_CONTROL_ACTION = 1,  // Save or Load
  SAVE_CONTROL_CANCEL = 2,
  SAVE_CONTROL_ROW_1 = 3,  // rows 1 .. 6 are SAVE_CONTROL_ROW_1 + row - 1
};

// The state of the screen that is open (reset_save_screen_state puts it back).
extern SaveScreen save_screen;           // the member running
extern int save_screen_row;              // the selected row, 1..6 (1 when a screen opens)
extern int save_screen_result;           // 1 once the member's action succeeded (a load, a battle save)
extern char save_screen_caption[10];     // what a save made now is captioned with
extern std::string save_screen_message;  // a failure to report above the rows; empty: none

void reset_save_screen_state();

// Test hook: called once a screen has shown its first frame (null: none).
extern void (*save_screen_open_hook)(SaveScreen screen);

// The control under the point: a row, Save or Load, Cancel, or none.
SaveControl save_screen_control_at(int x, int y);
// The text of row 1..6 from the last scan: "- Empty -", the damaged mark, or the caption (at
// most its 10 bytes, padded to 8), the month + 1, day, hour and minute of its head.
std::string save_row_text(int row);
// A left press on the control in the running member: the click sound, a row selected, or the
// member's action or Cancel with its pressed picture. true when the screen ends after this frame.
bool press_save_screen_control(SaveControl control);
// One frame of the running member with its selected row: background, panel, shaded row, six
// rows of text, the report, the pressed picture while shown (counted), the cursor; present.
void draw_save_screen();
// The same, naming the member and the selected row.
void draw_town_save_screen(int row);
void draw_town_load_screen(int row);
void draw_title_load_screen(int row);
void draw_battle_load_screen(int row);
void draw_battle_save_screen(int row);
void draw_story_save_screen(int row);

// The ring menu's save: over the town it opened on; saves are captioned with the town's name
// (the 10 bytes of its record). Ends on Cancel only.
void run_town_save_screen(const char* town_name);
// The ring menu's load: 1 after a load (current_step one before the saved step, game_state 1,
// resumed_from_save 1), 0 on Cancel.
int run_town_load_screen();
// The title's Load: over title picture 6; a load fills current_step and the game, Cancel sets
// game_state 2. Frees the title pictures (the count given) and fades out either way.
void run_title_load_screen(int title_image_count);
// The battle menu's load: 1 after a load, 0 on Cancel (which sets game_state 2; the battle menu
// puts its own value back).
int run_battle_load_screen();
// The battle menu's save: captioned "BATTLE", with the battle block. 1 when a save was written
// before Cancel. Puts the stage's palette back.
int run_battle_save_screen();
// The Korean story driver's offer before a flagged step: captioned "BATTLE", no battle block.
void run_story_save_screen();
