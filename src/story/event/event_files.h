#pragma once
// The event timeline: a grid of commands, one row per figure and one column per step, that all
// figures of a scene play together, step after step (see event_script.h for the loaded copy).
//
// Timeline file (".evt"), little-endian, packed, 92368 bytes:
//   0      u8 actor count (1 .. 30)
//   1      30 EventActorStart records of 6 bytes; the first actor-count are used
//   181    u8 step count (1 .. 255)
//   182    EventCommand [30 actors][256 steps] of 12 bytes, actor-major: actor a, step s at
//          182 + (256 a + s) x 12
//   92342  26 bytes read and not used
//
// Besides the file, this header holds the fixed tables the timeline player moves by: the
// pixels a walking or running figure covers per frame, the camera's cell-sized steps and the
// direction a camera walk takes, the step-length rule and the gift rule.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

inline constexpr int EVENT_ACTORS_MAX = 30;
inline constexpr int EVENT_STEPS_MAX = 256;
inline constexpr int EVENT_STEP_COUNT_MAX = 255;  // a step count is a byte
inline constexpr size_t EVENT_START_BYTES = 6;
inline constexpr size_t EVENT_COMMAND_BYTES = 12;
inline constexpr size_t EVENT_STARTS_OFFSET = 1;
inline constexpr size_t EVENT_STEP_COUNT_OFFSET = 181;
inline constexpr size_t EVENT_COMMANDS_OFFSET = 182;
inline constexpr size_t EVENT_TRAILING_BYTES = 26;
inline constexpr size_t EVENT_FILE_BYTES =
    EVENT_COMMANDS_OFFSET + EVENT_ACTORS_MAX * EVENT_STEPS_MAX * EVENT_COMMAND_BYTES + EVENT_TRAILING_BYTES;
static_assert(EVENT_FILE_BYTES == 92368);

// The figures' pictures are image slots from here on: slot = 430 + frame.
inline constexpr int EVENT_FIRST_FIGURE_SLOT = 430;
// A moving figure shows base_frame .. base_frame + 5.
inline constexpr int EVENT_ANIMATION_FRAMES = 6;
// The highest frame a command or start record may name: its whole cycle stays below slot 3000.
inline constexpr int EVENT_FRAME_MAX = 3000 - EVENT_FIRST_FIGURE_SLOT - EVENT_ANIMATION_FRAMES;

// The camera point of a figure's cell (x, y) is the anchor of cell (x - 3, y - 16): the view's
// corner that puts the figure 312 pixels right of and 228 pixels below it.
inline constexpr int EVENT_CAMERA_CELL_DX = -3;
inline constexpr int EVENT_CAMERA_CELL_DY = -16;

inline constexpr int EVENT_WALK_FRAMES = 12;  // frames of one walked cell
inline constexpr int EVENT_RUN_FRAMES = 6;    // frames of one run cell

// Command kinds.
inline constexpr uint8_t EVENT_KIND_NONE = 0;      // mode 5: the idle loop
inline constexpr uint8_t EVENT_KIND_DIALOGUE = 1;  // message arg of the scene's dialogue files
inline constexpr uint8_t EVENT_KIND_GIFT = 2;      // arg: EVENT_GIFT_*
inline constexpr uint8_t EVENT_KIND_SOUND = 3;     // mode 5: event sound arg (0 .. 4)
inline constexpr uint8_t EVENT_KIND_APPEAR = 4;    // mode 5
inline constexpr uint8_t EVENT_KIND_VANISH = 5;    // mode 5
inline constexpr uint8_t EVENT_KIND_FADE_IN = 7;

// Gift kinds (the arg of a gift command).
inline constexpr uint8_t EVENT_GIFT_EQUIPMENT = 1;
inline constexpr uint8_t EVENT_GIFT_ITEM = 2;
inline constexpr uint8_t EVENT_GIFT_MONEY = 3;

// Modes: how a figure moves in a step. Any other value leaves it as it is.
inline constexpr uint8_t EVENT_MODE_STAND = 0;
inline constexpr uint8_t EVENT_MODE_WALK = 1;
inline constexpr uint8_t EVENT_MODE_WALK_FOLLOWED = 2;  // the camera goes with it
inline constexpr uint8_t EVENT_MODE_RUN = 3;
inline constexpr uint8_t EVENT_MODE_RUN_FOLLOWED = 4;
inline constexpr uint8_t EVENT_MODE_ACTION = 5;  // by kind: idle, sound, appear, vanish

struct EventActorStart {
  uint16_t tile_x;  // the starting cell, 0 .. 149
  uint16_t tile_y;
  uint16_t frame;  // first picture, from image slot 430
};

struct EventCommand {
  uint16_t direction;   // 1 .. 8, the map's directions
  uint16_t base_frame;  // first picture of the step's animation, from slot 430
  uint8_t kind;         // EVENT_KIND_*
  uint8_t arg;          // message number, gift kind or sound number, by kind
  uint8_t id;           // item or equipment id of a gift
  uint32_t amount;      // money; an item or equipment gift adds the low byte
  uint8_t mode;         // EVENT_MODE_*
};

struct EventTimeline {
  uint8_t actor_count;
  uint8_t step_count;
  EventActorStart starts[EVENT_ACTORS_MAX];
  EventCommand commands[EVENT_ACTORS_MAX][EVENT_STEPS_MAX];
  uint8_t trailing[EVENT_TRAILING_BYTES];
};

// What went wrong with a timeline's bytes; nullptr when they were taken.
using EventFileError = const char*;

// Parses a timeline. Checked, as every value indexes a table of the scene: the size (at least
// 92368 bytes; more is ignored), actor count 1 .. 30, step count 1 .. 255; for each used actor
// its start cell on the grid with its camera point (x >= 3, y >= 16), its start frame and the
// base frames of its steps 0 .. step count (the step after the last is read at the step's end)
// at most EVENT_FRAME_MAX, the gift ids of its gifts within the item or equipment table, and
// the cells its moves lead to (each move counted as made) on the grid with their camera points.
// `out` is written only on success.
EventFileError decode_event_timeline(std::span<const uint8_t> bytes, EventTimeline* out);

// The cell that gives the camera point of a figure's cell; false when it lies off the grid.
bool event_camera_cell(int tile_x, int tile_y, int* cell_x, int* cell_y);

// ---- Motion ----

struct PixelStep {
  int8_t x, y;
};
// Pixels per frame toward direction 1 .. 8 (index 0 and anything else: no motion). Twelve
// walking or six running frames make one cell step, (24 (dy - dx), 12 (dx + dy)) pixels.
extern const PixelStep event_walk_step[9];
extern const PixelStep event_run_step[9];
// The pixels of a frame of mode `mode` toward `direction`: walking modes 1 and 2 walk, 3 and 4
// run, every other mode stands.
PixelStep event_frame_motion(int mode, int direction);

// True for the modes that move a figure (1 .. 4).
constexpr bool event_mode_moves(int mode) {
  return mode >= EVENT_MODE_WALK && mode <= EVENT_MODE_RUN_FOLLOWED;
}
// The frame of its step on which a moving figure's cell changes: 11 walking, 5 running, -1 else.
int event_cell_change_frame(int mode);

// The step-length rule: a step lasts as many frames as the last walking (12) or running (6)
// command of its actors in actor order asks for; with nobody moving, the previous step's length
// holds. Commands of kinds 1, 2 and 7 never move their figure.
int event_step_length(const EventTimeline& timeline, int step, int previous_length);
// True when nobody walks or runs in the step (every mode 0 or 5): each frame is then presented
// twice.
bool event_step_is_still(const EventTimeline& timeline, int step);

// ---- The camera ----

// The direction of the camera walk's next step from (dx, dy) = camera - target: 0 when arrived.
int camera_walk_direction(int dx, int dy);
// The camera's cell-sized step toward direction 1 .. 8 within the limits 0 .. right across and
// 0 .. bottom down: the step is taken when its condition holds and may pass a limit; false and
// nothing moved otherwise.
bool step_event_camera(int direction, int right_limit, int bottom_limit, int16_t* x, int16_t* y);
// True when scroll_camera_if_far does not move: |dx| <= 320 and |dy| <= 240.
constexpr bool event_camera_near(int dx, int dy) {
  return (dx < 0 ? -dx : dx) <= 320 && (dy < 0 ? -dy : dy) <= 240;
}

// ---- Gifts ----

// Applies a gift command's gift to the bags and money (arg 1 equipment, 2 item, each adding
// the low byte of amount pieces of id; 3 money). Returns the gift kind given, 0 for an arg that
// gives nothing. A bag that has no room for the pieces (full and without the id, or a count
// that would pass 255) drops the gift, and so does a count of 0. Money stops at the largest
// u32 instead of wrapping.
int apply_event_gift(const EventCommand& command);

// The line the gift's message box shows (drawn at (183, 230) over the box at (171, 224)), in
// the edition's character set: "You got %s %ds." with the item's name and the amount, "You got
// %ddinas." (no space before the word); an equipment gift shows no text in the English
// edition. The Korean edition names the piece or item and its count, or the dinas. The amount
// is shown whole; "" for a gift kind that gives nothing.
std::string event_gift_text(const EventCommand& command);
