/*
 * Decodes an event scene's timeline and answers the questions asked while it plays: how far a
 * figure moves in a frame, how long a step lasts, where the camera goes and what a gift adds.
 * decode_event_timeline reads into a copy of its own, and check_actor replays each figure's moves
 * over the grid before that copy reaches the caller. Replay and step length share command_moves,
 * so both agree on which commands move a figure.
 */
#include "story/event/event_files.h"

#include <cstdio>
#include <memory>

#include "data/bags.h"
#include "data/items.h"
#include "edition.h"
#include "engine/map_geometry.h"
#include "platform/byte_cursor.h"
#include "story/game_text.h"

// Pixels moved in one frame, indexed by direction 1 to 8, with entry 0 standing still. The run
// table doubles each entry, so a change to one needs the same change in the other.
const PixelStep event_walk_step[9] = {{0, 0}, {-2, -1}, {0, -2}, {2, -1}, {4, 0},
                                      {2, 1}, {0, 2},   {-2, 1}, {-4, 0}};
const PixelStep event_run_step[9] = {{0, 0}, {-4, -2}, {0, -4}, {4, -2}, {8, 0},
                                     {4, 2}, {0, 4},   {-4, 2}, {-8, 0}};

namespace {

bool on_grid(int x, int y) { return x >= 0 && x < MAP_CELLS && y >= 0 && y < MAP_CELLS; }

// A figure on the cell can be followed: the cell and its camera point are both on the grid.
bool cell_fits_scene(int x, int y) {
  int cx, cy;
  return on_grid(x, y) && event_camera_cell(x, y, &cx, &cy);
}

// The order of the reads is the file's layout, 12 bytes a command. Reading field by field keeps
// the struct's padding out of it, and the first failed read stops the rest.
bool read_command(platform::ByteCursor& cursor, EventCommand* out) {
  return cursor.read_u16(&out->direction) && cursor.read_u16(&out->base_frame) &&
         cursor.read_u8(&out->kind) && cursor.read_u8(&out->arg) && cursor.read_u8(&out->id) &&
         cursor.read_u32(&out->amount) && cursor.read_u8(&out->mode);
}

// Kinds 1, 2 and 7 act whatever the mode, so they never move their figure.
bool command_moves(const EventCommand& c) {
  return c.kind != EVENT_KIND_DIALOGUE && c.kind != EVENT_KIND_GIFT && c.kind != EVENT_KIND_FADE_IN &&
         event_mode_moves(c.mode);
}

// Follows one figure from its start cell through all its steps and returns the first fault as
// text, or nullptr when there is none. Its caller must have checked actor_count first, since a
// indexes the tables.
EventFileError check_actor(const EventTimeline& t, int a) {
  const EventActorStart& start = t.starts[a];
  if (!cell_fits_scene(start.tile_x, start.tile_y)) return "a figure starts off the grid or at its edge";
  if (start.frame > EVENT_FRAME_MAX) return "a figure's first picture lies past the image slots";
  int x = start.tile_x, y = start.tile_y;
  // The loop runs one past the last step: with 3 steps, the pictures of commands 0 to 3 are
  // checked, but only 0 to 2 are replayed as gifts and moves.
  for (int s = 0; s <= t.step_count; ++s) {
    const EventCommand& c = t.commands[a][s];
    if (c.base_frame > EVENT_FRAME_MAX) return "a command's picture lies past the image slots";
    if (s == t.step_count) break;
    // Gift ids are checked here because apply_event_gift hands them to add_to_bag without a test
    // of its own.
    if (c.kind == EVENT_KIND_GIFT && c.arg == EVENT_GIFT_ITEM && c.id >= ITEM_TABLE_ROWS)
      return "a gift of an item the table lacks";
    if (c.kind == EVENT_KIND_GIFT && c.arg == EVENT_GIFT_EQUIPMENT && c.id >= EQUIPMENT_TABLE_ROWS)
      return "a gift of equipment the table lacks";
    if (command_moves(c)) {
      const CellStep step = direction_step(c.direction);
      x += step.dx;
      y += step.dy;
      if (!cell_fits_scene(x, y)) return "a figure walks off the grid or to its edge";
    }
  }
  return nullptr;
}

}  // namespace

// Both outputs are written even when the result is false, so a caller must test the result before
// using them as a cell.
bool event_camera_cell(int tile_x, int tile_y, int* cell_x, int* cell_y) {
  *cell_x = tile_x + EVENT_CAMERA_CELL_DX;
  *cell_y = tile_y + EVENT_CAMERA_CELL_DY;
  return on_grid(*cell_x, *cell_y);
}

// Returns nullptr on success, else the fault as text. *out is written only after every check has
// passed, so a failed decode leaves the caller's earlier timeline as it was.
EventFileError decode_event_timeline(std::span<const uint8_t> bytes, EventTimeline* out) {
  if (bytes.size() < EVENT_FILE_BYTES) return "the timeline is shorter than its fixed size";
  platform::ByteCursor cursor(bytes);
  const auto owned = std::make_unique<EventTimeline>();  // 120 KB: kept off the stack
  EventTimeline& t = *owned;
  bool read = cursor.read_u8(&t.actor_count);
  for (EventActorStart& start : t.starts)
    read = read && cursor.read_u16(&start.tile_x) && cursor.read_u16(&start.tile_y) &&
           cursor.read_u16(&start.frame);
  read = read && cursor.read_u8(&t.step_count);
  for (auto& row : t.commands)
    for (EventCommand& command : row) read = read && read_command(cursor, &command);
  std::span<const uint8_t> trailing;
  read = read && cursor.read_bytes(EVENT_TRAILING_BYTES, &trailing);
  if (!read) return "the timeline is shorter than its fixed size";
  for (size_t i = 0; i < EVENT_TRAILING_BYTES; ++i) t.trailing[i] = trailing[i];

  // Must come before the loop below, which uses the count to index the starts and commands.
  if (t.actor_count < 1 || t.actor_count > EVENT_ACTORS_MAX) return "an actor count outside 1 to 30";
  if (t.step_count < 1) return "a timeline without steps";
  for (int a = 0; a < t.actor_count; ++a)
    if (EventFileError error = check_actor(t, a)) return error;
  *out = t;
  return nullptr;
}

PixelStep event_frame_motion(int mode, int direction) {
  // Tested before the lookup because the tables have nine entries and the direction comes in as a
  // plain int.
  if (direction < 1 || direction > 8) return {0, 0};
  if (mode == EVENT_MODE_WALK || mode == EVENT_MODE_WALK_FOLLOWED) return event_walk_step[direction];
  if (mode == EVENT_MODE_RUN || mode == EVENT_MODE_RUN_FOLLOWED) return event_run_step[direction];
  return {0, 0};
}

// Frames count from 0, so the last frame of a step is its length less one; -1, which such a count
// does not reach, stands for a mode that does not move.
int event_cell_change_frame(int mode) {
  if (mode == EVENT_MODE_WALK || mode == EVENT_MODE_WALK_FOLLOWED) return EVENT_WALK_FRAMES - 1;
  if (mode == EVENT_MODE_RUN || mode == EVENT_MODE_RUN_FOLLOWED) return EVENT_RUN_FRAMES - 1;
  return -1;
}

// The last moving figure in table order decides: if figure 0 walks and figure 3 runs, the step has
// the run length. When nobody moves, the previous length is kept.
int event_step_length(const EventTimeline& timeline, int step, int previous_length) {
  int length = previous_length;
  if (step < 0 || step >= EVENT_STEPS_MAX) return length;
  const int actors = timeline.actor_count <= EVENT_ACTORS_MAX ? timeline.actor_count : EVENT_ACTORS_MAX;
  for (int a = 0; a < actors; ++a) {
    const EventCommand& c = timeline.commands[a][step];
    if (!command_moves(c)) continue;
    // The comparison needs both walk modes numbered no higher than EVENT_MODE_WALK_FOLLOWED and
    // both run modes above it.
    length = c.mode <= EVENT_MODE_WALK_FOLLOWED ? EVENT_WALK_FRAMES : EVENT_RUN_FRAMES;
  }
  return length;
}

// Looks at the mode alone, whatever the kind: a gift command with a walk mode makes the step count
// as not still, though command_moves says its figure stays put.
bool event_step_is_still(const EventTimeline& timeline, int step) {
  if (step < 0 || step >= EVENT_STEPS_MAX) return true;
  const int actors = timeline.actor_count <= EVENT_ACTORS_MAX ? timeline.actor_count : EVENT_ACTORS_MAX;
  for (int a = 0; a < actors; ++a) {
    const uint8_t mode = timeline.commands[a][step].mode;
    if (mode != EVENT_MODE_STAND && mode != EVENT_MODE_ACTION) return false;
  }
  return true;
}

// Only the signs matter: dx = 5, dy = 0 picks row 2, column 1, which is direction 8. No movement
// gives 0, which step_event_camera refuses.
int camera_walk_direction(int dx, int dy) {
  // Rows: dx < 0, = 0, > 0; columns: dy < 0, = 0, > 0.
  static constexpr int table[3][3] = {{5, 4, 3}, {6, 0, 2}, {7, 8, 1}};
  const int row = dx < 0 ? 0 : (dx == 0 ? 1 : 2);
  const int column = dy < 0 ? 0 : (dy == 0 ? 1 : 2);
  return table[row][column];
}

// Each move is twelve times the walk step of the same direction. The edges are compared before
// moving: from x = 48, direction 8 lands on 0, and the next call returns false and leaves the
// position alone. A diagonal needs both its edges free and does not slide along one.
bool step_event_camera(int direction, int right_limit, int bottom_limit, int16_t* x, int16_t* y) {
  const bool left_ok = *x > 0, right_ok = *x<right_limit, up_ok = *y> 0, down_ok = *y < bottom_limit;
  struct Rule {
    int dx, dy;
    bool ok;
  };
  const Rule rules[9] = {
      {0, 0, false},     {-24, -12, left_ok && up_ok},  {0, -24, up_ok},  {24, -12, right_ok && up_ok},
      {48, 0, right_ok}, {24, 12, right_ok && down_ok}, {0, 24, down_ok}, {-24, 12, left_ok && down_ok},
      {-48, 0, left_ok}};
  if (direction < 1 || direction > 8 || !rules[direction].ok) return false;
  *x = static_cast<int16_t>(*x + rules[direction].dx);
  *y = static_cast<int16_t>(*y + rules[direction].dy);
  return true;
}

// Bags receive only the low byte of the amount as pieces, while money uses all 32 bits. Returns
// the kind of gift handled, or 0 for an unknown one.
int apply_event_gift(const EventCommand& command) {
  const auto pieces = static_cast<uint8_t>(command.amount & 0xFF);
  switch (command.arg) {
    case EVENT_GIFT_EQUIPMENT:
      // A bag with no room for it drops the gift; the message still shows.
      (void)add_to_bag(equipment_bag, equipment_bag_count, command.id, pieces);
      return EVENT_GIFT_EQUIPMENT;
    case EVENT_GIFT_ITEM:
      (void)add_to_bag(item_bag, item_bag_count, command.id, pieces);
      return EVENT_GIFT_ITEM;
    case EVENT_GIFT_MONEY:
      // The purse stops at its largest sum rather than wrap round to nearly nothing.
      money = command.amount > UINT32_MAX - money ? UINT32_MAX : money + command.amount;
      return EVENT_GIFT_MONEY;
    default:
      return 0;
  }
}

std::string event_gift_text(const EventCommand& command) {
  // Starts empty so that a gift kind matched by no line below returns an empty text.
  char line[128] = "";
  const auto amount = static_cast<int32_t>(command.amount);
  // An id past its table gives an empty name, so both lookups can be made before the gift's kind
  // is known.
  const char* item = command.id < ITEM_TABLE_ROWS ? item_table[command.id].name : "";
  const char* piece = command.id < EQUIPMENT_TABLE_ROWS ? equipment_table[command.id].name : "";
  if constexpr (kKoreanEdition) {
    static constexpr auto got = game_text("%s를(을) %d개 얻었습니다");
    static constexpr auto dinas = game_text("%d디나를 얻었습니다");
    if (command.arg == EVENT_GIFT_EQUIPMENT) std::snprintf(line, sizeof line, got, piece, amount);
    if (command.arg == EVENT_GIFT_ITEM) std::snprintf(line, sizeof line, got, item, amount);
    if (command.arg == EVENT_GIFT_MONEY) std::snprintf(line, sizeof line, dinas, amount);
  } else {
    if (command.arg == EVENT_GIFT_ITEM) std::snprintf(line, sizeof line, "You got %s %ds.", item, amount);
    if (command.arg == EVENT_GIFT_MONEY) std::snprintf(line, sizeof line, "You got %ddinas.", amount);
  }
  return line;
}
