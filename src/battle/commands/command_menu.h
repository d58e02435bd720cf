#pragma once
// The six flying command icons, the special, magic and item lists and the status window, all
// over the running battle map.
//
// Pictures (short-form RLE sprite files):
//   "flymenu.spr"  15 frames per command, command c in slots 1800 + 15 c .. 1814 + 15 c
//   "menubox.spr"  0 the pressed up arrow, 1 the pressed down arrow, c + 1 the window of command
//                  c (1 special .. 4 status); each a full-screen picture drawn at (0, 0) whose
//                  transparent pixels show the scene
//   "equip.spr"    one icon per equipment id, into 1890 + id for the status window
// The builder draws them from the layout below, so no position is typed twice.

#include <cstdint>
#include <string>

#include "engine/screen_rect.h"

inline constexpr int COMMAND_COUNT = 6;
inline constexpr const char* COMMAND_ICON_FILE = "flymenu.spr";
inline constexpr const char* LIST_WINDOW_FILE = "menubox.spr";
inline constexpr const char* EQUIPMENT_ICON_FILE_BATTLE = "equip.spr";

inline constexpr int COMMAND_ICON_SLOT = 1800;
inline constexpr int COMMAND_ICON_FRAMES = 15;
inline constexpr int COMMAND_ICON_SIZE = 32;  // the icons' width and height in the built data set
inline constexpr int COMMAND_ICON_Y = 420;
inline constexpr int command_icon_x[COMMAND_COUNT] = {400, 434, 468, 502, 536, 570};
// Where each icon flies in from, where it leaves for after a cancel, and where the others go
// while the chosen one stays (the fly-out of a command).
inline constexpr ScreenPoint COMMAND_ICON_FROM[COMMAND_COUNT] = {{-30, 200}, {-30, 400}, {200, -10},
                                                                 {400, -10}, {640, 200}, {10, 500}};
inline constexpr ScreenPoint COMMAND_ICON_AWAY[COMMAND_COUNT] = {{-100, 200}, {-100, 400}, {200, -100},
                                                                 {400, -100}, {740, 200},  {10, 680}};
inline constexpr ScreenPoint COMMAND_ICON_FLY_OUT[COMMAND_COUNT] = {{-100, 200}, {-100, 400}, {740, 420},
                                                                    {400, -100}, {740, 200},  {10, 680}};
// The cursor glides to the default icon's point: its x + 16, y 436.
inline constexpr int COMMAND_CURSOR_DX = 16;
inline constexpr int COMMAND_CURSOR_Y = 436;

// The image slot of command c's first icon frame.
constexpr int command_icon_slot(int command) { return COMMAND_ICON_SLOT + COMMAND_ICON_FRAMES * command; }
// The icon under the mouse from the hovered actor while the six icons are the last six actors;
// -1 when the hovered actor is none of them.
constexpr int command_icon_from_hover(int hovered, int actors) {
  const int icon = hovered - actors + COMMAND_COUNT;
  return hovered >= 0 && icon >= 0 && icon < COMMAND_COUNT ? icon : -1;
}

// The list windows.
inline constexpr int LIST_ARROW_UP_SLOT = 10;
inline constexpr int LIST_ARROW_DOWN_SLOT = 11;
inline constexpr int LIST_WINDOW_SLOT = 12;
inline constexpr int STATUS_WINDOW_SLOT = 10;
inline constexpr int STATUS_WINDOW_IMAGE = 5;  // of "menubox.spr"
inline constexpr int LIST_WINDOW_X = 248;
inline constexpr int LIST_WINDOW_Y = 178;
inline constexpr int LIST_ROW_HEIGHT = 26;
inline constexpr int LIST_VISIBLE_ROWS = 5;
inline constexpr int LIST_ROW_BOX_WIDTH = 60;   // a row is hovered strictly inside x .. x + 60
inline constexpr int LIST_ROW_BOX_HEIGHT = 16;  // and y .. y + 16
inline constexpr int LIST_COUNT_X = 398;        // an item's count
inline constexpr ScreenPoint LIST_COST_LINE = {248, 308};
inline constexpr ScreenPoint LIST_CURSOR_START = {252, 186};
// The arrows, tested strictly inside (left, top)-(right, bottom) as point_in_rect does.
inline constexpr ScreenRect LIST_UP_ARROW = {208, 185, 234, 211};
inline constexpr ScreenRect LIST_DOWN_ARROW = {208, 298, 234, 324};
// The rows a list may hold: the magic list's 20, the bag's 30.
inline constexpr int LIST_MAX_ROWS = 30;

// The top of visible row r (0 .. 4).
constexpr int list_row_y(int r) { return LIST_WINDOW_Y + LIST_ROW_HEIGHT * r; }

// What lies under a point of a list window.
enum ListControl : int {
  LIST_NONE = -1,
  LIST_ROW_0 = 0,  // .. LIST_ROW_0 + 4: the visible rows
  LIST_ARROW_UP = 10,
  LIST_ARROW_DOWN = 11,
};

// The status window: each label is printed at its point, its value at its own point; the name
// has no label.
struct StatusLine {
  const char* label;  // nullptr: none; the Korean condition label is status_condition_label()
  ScreenPoint label_at;
  ScreenPoint value_at;
};
enum StatusField : int {
  STATUS_NAME,
  STATUS_CONDITION,
  STATUS_CLASS,
  STATUS_LEVEL,
  STATUS_EX,
  STATUS_HP,
  STATUS_MP,
  STATUS_AP,
  STATUS_DP,
  STATUS_IT,
  STATUS_SP,
  STATUS_PW,
  STATUS_SW,
  STATUS_MA,
  STATUS_MD,
  STATUS_FIELDS
};
inline constexpr StatusLine STATUS_LINES[STATUS_FIELDS] = {
    {nullptr, {0, 0}, {70, 120}},        {"CONDITION: ", {149, 120}, {244, 120}},
    {"CLASS : ", {70, 160}, {134, 160}}, {"LEVEL : ", {70, 194}, {134, 194}},
    {"EX : ", {70, 220}, {110, 220}},    {"HP : ", {70, 246}, {110, 246}},
    {"MP : ", {70, 272}, {110, 272}},    {"AP : ", {70, 298}, {110, 298}},
    {"DP : ", {70, 324}, {110, 324}},    {"IT : ", {200, 194}, {240, 194}},
    {"SP : ", {200, 220}, {240, 220}},   {"PW : ", {200, 246}, {240, 246}},
    {"SW : ", {200, 272}, {240, 272}},   {"MA : ", {200, 298}, {240, 298}},
    {"MD : ", {200, 324}, {240, 324}},
};
inline constexpr int EQUIPMENT_ICON_SLOT = 1890;
// The worn pieces' icons by equipment slot: head, weapon, body, shield, ring, necklace, bangle.
inline constexpr ScreenPoint STATUS_EQUIPMENT_AT[7] = {{431, 147}, {366, 231}, {431, 211}, {496, 231},
                                                       {361, 286}, {431, 286}, {501, 286}};

// The rows of the open list: ids of specials or spells, or the bag's (id, count) pairs.
extern uint8_t list_row_ids[LIST_MAX_ROWS];
extern uint8_t list_row_counts[LIST_MAX_ROWS];
extern int list_row_count;
extern int list_first_visible;
// 1 while the button was held in the list's previous frame (an arrow scrolls on the press alone).
extern int16_t list_button_was_held;

void reset_command_menu_state();

// left < x < right and top < y < bottom (strict).
constexpr bool point_in_rect(int x, int y, int left, int top, int right, int bottom) {
  return left < x && x < right && top < y && y < bottom;
}
constexpr bool point_in_rect(int x, int y, const ScreenRect& r) {
  return point_in_rect(x, y, r.left, r.top, r.right, r.bottom);
}

// How many entries command c has for the figure: specials and spells of its rank, the bag's
// entries for items; status, rest and attack have none (-1: not a list).
int command_entry_count(uint16_t figure, int command);
// Whether the figure may choose command c from the menu: attack when a foe is in reach
// (attack_possible), the lists when they have an entry, status and rest always.
bool command_choosable(uint16_t figure, int command, bool attack_possible);
// Whether a foe stands where the figure's plain attack reaches: the eight neighbours for a
// close fighter or caster, the eight rays at distances 3 to 5 for an archer. Fills target_list.
bool attack_possible(uint16_t figure);

// Fills the list rows of command 1 (specials), 2 (magic) or 3 (items) for the figure's character
// (current_actor's); false when the command has no list (or no character row).
bool fill_list_rows(uint16_t figure, int command);
// What lies under the point: a visible row that exists, an arrow (magic and item lists only), or
// nothing.
int list_control_at(int x, int y, int command);
// The line shown under the list for a hovered row: "HP - %d" (special), "MP - %d" (magic), the
// gain of an item by its kind; empty for an item kind without one. In the edition's words.
std::string list_cost_line(int command, int row);
// The text of a row: "%-13s" of the name, an item "%-10s"; an item's count is list_count_text.
std::string list_row_text(int command, int row);
std::string list_count_text(int row);
// Whether the row's entry can be paid for by current_actor's character (items always).
bool list_row_affordable(int command, int row);
// A left press on a list control: a row is taken when affordable (action_cost, action_power,
// action_effect_kind set, selected_list_index = first visible + row, sound slot 1), else
// refused (sound slot 2); an arrow scrolls by one on the press (not while held). Returns true
// when a row was taken.
bool press_list_control(int control, int command, bool button_just_went_down);
// One frame of a list window over its snapshot (no present): the rows, the hovered row's cost
// line, the arrows pressed while held, the cursor.
void draw_list_window(int command, int16_t button);

// The label of the condition line in the edition's words, and a condition's name.
std::string status_condition_label();
const char* condition_name(uint8_t condition);
// The value text of a status line for a figure, with the buffs in force added to AP and DP.
std::string status_value_text(uint16_t figure, int field);

// Loads "flymenu.spr" into slots 1800 up (the battle's command icons); frees them.
void load_command_icons();
void free_command_icons();

// The menu for current_actor, starting on the default command; battle_substate 1 on return
// means the player right-clicked (the driver then takes the figure's move back).
int run_command_menu(int default_command);
// The six icons leave the screen after a cancel.
void fly_command_icons_away();
// The list window of specials (1), magic (2) or items (3), or the status window (4); attack (0)
// and rest (5) return at once. A taken row leaves selected_list_index; a right click
// battle_substate 1.
void run_list_menu(int command);
// The status window of current_actor; leaves battle_substate 1, so the command menu comes back.
void run_status_window();
