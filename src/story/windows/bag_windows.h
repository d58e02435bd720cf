#pragma once
// The items window and the equipment window of the town's ring menu: they slide down over the
// town, show five heroes as portraits (the selected one animated) and seven bag rows, with
// arrows to scroll both; a right click leaves. A first click selects a row, a hero or a worn
// slot, a second click on the selected one uses, wears or takes off. The rules they apply are
// those of the items and bags (data/items.h); what they show of the bags is data/bag_view.h.
//
// Image slots while a window is open: 0 the town's cursor; 20 the window picture, 21..24 the
// pressed pictures of buttons 1..4, 25 the preview marker (raw sprite files "tdata\dogoowin.spr"
// and "tdata\equipwin.spr"); from 30 one icon per id ("item.spr" or "equip.spr"); from 310 the
// portraits ("boxman.spr", six frames per hero: hero h from 310 + 6h).

#include <cstdint>

inline constexpr int BAG_WINDOW_SLOT = 20;
inline constexpr int BAG_PRESSED_SLOT = 21;  // + button - 1
inline constexpr int BAG_MARKER_SLOT = 25;
inline constexpr int BAG_ICON_SLOT = 30;   // + id
inline constexpr int PORTRAIT_SLOT = 310;  // + 6 x hero + frame
inline constexpr int PORTRAIT_FRAMES = 6;
inline constexpr const char* PORTRAIT_FILE = "boxman.spr";
inline constexpr const char* ITEMS_WINDOW_FILE = "tdata\\dogoowin.spr";
inline constexpr const char* EQUIPMENT_WINDOW_FILE = "tdata\\equipwin.spr";
inline constexpr int16_t BAG_WINDOW_CLOSED = -480;
inline constexpr int BAG_WINDOW_X = 2;  // where the window picture's left edge lies

enum BagWindowChoice : uint8_t {
  ITEMS_WINDOW = 0,
  EQUIPMENT_WINDOW = 1,
};

// ---- Window state (bag_rows, bag_members and bag_member are in data/bag_view.h) ----
extern uint16_t bag_previous_member;        // the portrait position selected before
extern uint16_t portrait_counter;           // 0..17, + 1 a frame
extern uint16_t portrait_frame;             // portrait_counter / 3: the selected hero's frame 0..5
extern int16_t bag_window_slide;            // the window picture's vertical offset; -480 when closed
inline constexpr int NO_BAG_SELECTION = 7;  // no row, no worn slot
extern int16_t equipment_selected_row;      // 0..6, or NO_BAG_SELECTION
extern int16_t equipment_selected_slot;     // 0..6 (an EquipmentSlot), or NO_BAG_SELECTION
extern uint16_t equipment_view_mode;        // 0 a row shown selected, 1 a worn slot, 2 nothing
extern int16_t bag_window_closing;          // 1: the window closes after this frame (a right click)
extern int16_t items_selected_row;          // the items window's selected row 0..6

// Everything as a window opens (and the slide closed); also the bag view's rows and heroes.
void reset_bag_window_state();

// ---- Layout (screen pixels, bounds inclusive) ----
struct BagRect {
  int left, top, right, bottom;
  constexpr bool holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};
struct BagPoint {
  int x, y;
};

inline constexpr BagRect PORTRAIT_BAND = {29, 45, 294, 132};
inline constexpr int PORTRAIT_LEFT = 29;  // position p: x 29 + 54p .. 78 + 54p
inline constexpr int PORTRAIT_STEP = 54;
inline constexpr int PORTRAIT_WIDTH = 50;
inline constexpr int PORTRAIT_CENTRE_X = 52;  // portraits drawn centred on 52 + 53p, top at 42
inline constexpr int PORTRAIT_DRAW_STEP = 53;
inline constexpr int PORTRAIT_TOP = 42;
inline constexpr int PORTRAIT_FRAME_X = 29;  // the selected position's outline (29 + 53p, 42)
inline constexpr int PORTRAIT_FRAME_WIDTH = 50;
inline constexpr int PORTRAIT_FRAME_HEIGHT = 90;

inline constexpr BagRect BAG_COLUMN = {356, 27, 405, 358};
inline constexpr int BAG_ROW_TOP = 27;  // row r: y 27 + 48r .. 70 + 48r
inline constexpr int BAG_ROW_STEP = 48;
inline constexpr int BAG_ROW_HEIGHT = 44;
inline constexpr int BAG_ICON_X = 356;
inline constexpr int BAG_NAME_X = 417;
inline constexpr int BAG_COUNT_X = 580;
inline constexpr int BAG_TEXT_DY = 14;  // the name and count at y 41 + 48r
inline constexpr int BAG_FRAME_WIDTH = 50;
inline constexpr int BAG_FRAME_HEIGHT = 44;

// Buttons 1 bag up, 2 bag down, 3 heroes left, 4 heroes right, as pressed_button shows them.
enum BagButton : uint8_t { BAG_UP = 1, BAG_DOWN = 2, HEROES_LEFT = 3, HEROES_RIGHT = 4 };
struct BagButtonPlace {
  BagRect area;
  BagPoint pressed_at;  // the pressed picture, slot 21 + button - 1
};
inline constexpr BagButtonPlace ITEMS_WINDOW_BUTTONS[4] = {
    {{323, 86, 351, 113}, {322, 85}},
    {{323, 281, 351, 308}, {322, 280}},
    {{27, 144, 53, 163}, {27, 144}},
    {{266, 144, 293, 164}, {266, 144}},
};
inline constexpr BagButtonPlace EQUIPMENT_WINDOW_BUTTONS[4] = {
    {{323, 86, 351, 113}, {322, 85}},
    {{323, 281, 351, 308}, {322, 280}},
    {{29, 13, 54, 44}, {29, 13}},
    {{266, 13, 293, 44}, {267, 14}},
};

// The worn slots of the equipment window by EquipmentSlot: click area, icon at its top left.
inline constexpr BagRect WORN_SLOT_AREA = {64, 203, 253, 385};
inline constexpr BagRect WORN_SLOTS[7] = {
    {134, 203, 183, 246},  // head
    {69, 287, 118, 330},   // weapon
    {134, 267, 183, 316},  // body
    {199, 287, 248, 330},  // shield
    {64, 342, 113, 385},   // ring
    {134, 342, 183, 385},  // necklace
    {204, 342, 253, 385},  // bangle
};
inline constexpr int WORN_FRAME_WIDTH = 50;
inline constexpr int WORN_FRAME_HEIGHT = 44;

// The equipment window's stats and previews (AP, DP, MA, MD).
inline constexpr BagPoint STAT_LABELS[4] = {{32, 394}, {32, 414}, {164, 394}, {164, 414}};
inline constexpr BagPoint STAT_VALUES[4] = {{57, 394}, {57, 414}, {186, 394}, {186, 414}};
inline constexpr BagPoint PREVIEW_MARKERS[4] = {{101, 397}, {101, 417}, {233, 397}, {233, 417}};
inline constexpr BagPoint PREVIEW_VALUES[4] = {{117, 394}, {117, 414}, {249, 394}, {249, 414}};

// ---- What both windows share ----
// The controls of a click: a button 1..4, a bag row, a portrait position or a worn slot.
enum BagControlKind : uint8_t {
  BAG_CONTROL_NONE,
  BAG_CONTROL_BUTTON,
  BAG_CONTROL_ROW,
  BAG_CONTROL_PORTRAIT,
  BAG_CONTROL_SLOT
};
struct BagControl {
  BagControlKind kind = BAG_CONTROL_NONE;
  int index = 0;  // button 1..4, row 0..6, position 0..4, slot 0..6
  constexpr bool operator==(const BagControl&) const = default;
};

// The bag row 0..6 under the point (gaps between rows: none), -1 when there is none.
int bag_row_at(int x, int y);
// The portrait position 0..4 under the point, -1 when there is none.
int portrait_position_at(int x, int y);
// The next offset of the slide: a quarter of the distance to 0 (at least 1) nearer; 0 stays 0.
int16_t next_bag_window_slide(int16_t offset);
// The hero shown at the selected position: its character_table row, or -1.
int bag_window_hero();
// A click on a portrait position: selects it when a hero stands there; true when the selected
// hero changed (its stats recomputed, the animation restarted).
bool select_bag_member(int position);
// A press of an arrow: the pressed picture, and the rows or heroes scroll by one while there
// are more; bag_count is the count of the bag shown.
void press_bag_button(int button, int bag_count);
// The animation of the selected portrait moves on by a frame.
void advance_portrait();
// The portraits (the selected one animated) of the heroes at the five positions.
void draw_bag_portraits();
// The pressed picture of the button while one shows (counted), by the window's places.
void draw_bag_pressed_button(const BagButtonPlace (&buttons)[4]);
// The hero's name, condition and class title; the condition heading sits at its edition's x.
void draw_hero_heading(int hero, int name_x, int y, int class_y, int title_x);
// The cursor (slot 0) at the mouse, clipped; then present.
void draw_bag_cursor_and_present();
// The window picture's rows from |offset| down, at the top of the back buffer from x 2.
void draw_bag_window_picture(int16_t offset);
// F12 held: a screenshot, and the counter moves on.
void check_bag_screenshot_key();

// The window the ring menu chose (ITEMS_WINDOW or EQUIPMENT_WINDOW): loads its pictures,
// slides it in over the screen the town left, runs it until a right click and frees its slots
// (each freed slot's size 50 x 50). The ring menu opens again afterwards.
void open_bag_window(uint8_t choice);
