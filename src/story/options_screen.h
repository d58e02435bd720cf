#pragma once
// The options screen of the town's ring menu: music, sound effects, the battle walk animation
// and the brightness, over a copy of the screen it opened on. Every change acts at once; OK
// also writes the options file, a right click leaves without writing it. No click sound.
//
// "tdata\option.spr" is a raw sprite file: 0 the panel, 1 the mark of an "on" choice, 2 the
// mark of an "off" choice, 3 the pressed brightness-down button, 4 the pressed brightness-up
// button, 5 the brightness knob (also shown as the pressed OK button).

#include <cstdint>

#include "engine/screen_rect.h"

inline constexpr int OPTION_PICTURE_SLOT = 9;  // the panel; the other pictures follow it
inline constexpr int OPTION_PANEL_X = 154;
inline constexpr int OPTION_PANEL_Y = 80;

// The screen's buttons, numbered as pressed_button shows them (0: none of these).
enum OptionControl : uint8_t {
  OPTION_NONE = 0,
  OPTION_BRIGHTNESS_DOWN = 1,
  OPTION_BRIGHTNESS_UP = 2,
  OPTION_OK = 3,
  OPTION_MUSIC_ON,
  OPTION_MUSIC_OFF,
  OPTION_EFFECTS_ON,
  OPTION_EFFECTS_OFF,
  OPTION_WALK_ON,
  OPTION_WALK_OFF,
};

// The screen's layout, in screen pixels. The marks of the three choices stand at the row's y,
// the "on" mark at OPTION_ON_X, the "off" mark at OPTION_OFF_X.
inline constexpr int OPTION_ON_X = 310;
inline constexpr int OPTION_OFF_X = 390;
inline constexpr int OPTION_MUSIC_Y = 171;
inline constexpr int OPTION_EFFECTS_Y = 209;
inline constexpr int OPTION_WALK_Y = 248;
inline constexpr int OPTION_KNOB_Y = 315;  // the knob's top; its left edge is brightness_knob_x

struct OptionControlRect {
  OptionControl control;
  ScreenRect rect;
};
inline constexpr OptionControlRect OPTION_CONTROL_RECTS[] = {
    {OPTION_MUSIC_ON, {310, 171, 337, 184}},
    {OPTION_MUSIC_OFF, {390, 171, 417, 184}},
    {OPTION_EFFECTS_ON, {310, 209, 337, 222}},
    {OPTION_EFFECTS_OFF, {390, 209, 417, 222}},
    {OPTION_WALK_ON, {310, 248, 337, 261}},
    {OPTION_WALK_OFF, {390, 248, 417, 261}},
    {OPTION_BRIGHTNESS_DOWN, {199, 316, 208, 329}},
    {OPTION_BRIGHTNESS_UP, {433, 316, 442, 329}},
    {OPTION_OK, {296, 378, 345, 391}},
};
// Where the pressed picture of pressed_button 1 .. 3 is drawn (OK's is the knob picture).
inline constexpr ScreenPoint OPTION_PRESSED_AT[3] = {{199, 316}, {433, 316}, {324, 365}};

// The rectangle of a control in OPTION_CONTROL_RECTS; an empty one at (0, 0) for none.
constexpr ScreenRect option_control_rect(OptionControl control) {
  for (const OptionControlRect& r : OPTION_CONTROL_RECTS)
    if (r.control == control) return r.rect;
  return {0, 0, -1, -1};
}

// The control whose rectangle holds the point, or none.
OptionControl option_control_at(int x, int y);
// The knob's left edge for a brightness: 316 + 10 x (brightness / 5), so 216 at -50, 416 at 50.
int brightness_knob_x(int value);
// Carries out a left press on the control (its effect on the option globals, the CD and the
// palette, and the pressed picture of the three buttons); true when the screen is to end
// after this frame (OK, which writes the options file).
bool press_option_control(OptionControl control);
// One frame: the backdrop, the panel, the marks of the current choices (none for a value other
// than 0 and 1), the knob, the pressed
// picture while one is shown (counted), the cursor (slot 0) at the mouse; then present.
void draw_options_screen();
// Runs the screen until OK or a right click; no result.
void run_options_screen();
