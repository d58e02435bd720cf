/*
 * Lets the player choose a battle command and, for specials, magic and items, the entry to use.
 * The six icons are temporary actors appended to the actor table, so the live map keeps running
 * under them, while the list and status windows are painted over a frozen picture of the map.
 * fill_list_rows copies the entries into the shared list rows, which the drawing, hit test, cost
 * and press functions then read, so it has to run before them. Answers are left in globals:
 * battle_substate tells a choice from a cancel, and selected_list_index names the row taken.
 */
#include "battle/commands/command_menu.h"

#include <cstdio>
#include <cstring>
#include <span>

#include "battle/battle_state.h"
#include "battle/character_rules.h"
#include "battle/commands/action_tables.h"
#include "battle/commands/command_rules.h"
#include "battle/map_view/actor_motion.h"
#include "battle/map_view/draw_list.h"
#include "battle/map_view/function_keys.h"
#include "battle/map_view/map_view.h"
#include "battle/map_view/view_state.h"
#include "battle/move_phase.h"
#include "battle/sprite_kinds.h"
#include "data/bags.h"
#include "data/character_table.h"
#include "data/items.h"
#include "data/johab.h"
#include "devices/sound_bank.h"
#include "devices/window_messages.h"
#include "edition.h"
#include "engine/actor.h"
#include "engine/bitmap_text.h"
#include "engine/cursor_glide.h"
#include "engine/image_slots.h"
#include "engine/palette.h"
#include "engine/screen_buffer.h"
#include "engine/sprite_blitters.h"

// Entry i of both arrays describes one row and is valid only below list_row_count. Counts are 0
// for specials and spells.
uint8_t list_row_ids[LIST_MAX_ROWS];
uint8_t list_row_counts[LIST_MAX_ROWS];
int list_row_count = 0;
int list_first_visible = 0;
int16_t list_button_was_held = 0;

namespace {

constexpr int SOUND_CHOSEN = 1;
constexpr int SOUND_REFUSED = 2;
// A glide covers at most the screen's diagonal, a tenth of the rest a frame.
constexpr int GLIDE_FRAME_LIMIT = 1000;
// Flying objects slow down as they arrive but always get there; this is far beyond that.
constexpr int FLIGHT_FRAME_LIMIT = 1000;

bool is_list_command(int command) {
  return command == COMMAND_SPECIAL || command == COMMAND_MAGIC || command == COMMAND_ITEM;
}

// The special list has no arrows, so its first visible row stays 0.
bool scrolls(int command) { return command == COMMAND_MAGIC || command == COMMAND_ITEM; }

// Copying the saved picture back wipes the rows and cursor of the previous frame. Without a screen
// buffer nothing is copied.
void show_snapshot() {
  if (screen_buffer != nullptr)
    copy_buffer_to_back_buffer(std::span<const uint8_t>(screen_buffer, 640 * 480), 0, 640, 480, 640);
}

// Six flying objects after the last actor, icon c from from[c] to to[c].
bool launch_icons(const ScreenPoint* from, const ScreenPoint* to) {
  // The icons go behind the existing actors, so no figure changes its index: with 12 actors they
  // take 12 to 17 and actor_count becomes 18. If six entries are not free, none is launched and
  // the count stays as it was.
  const uint16_t first = actor_count;
  if (first + COMMAND_COUNT > ACTOR_COUNT_MAX) return false;
  for (int c = 0; c < COMMAND_COUNT; ++c)
    launch_flying_object(from[c].x, from[c].y, to[c].x, to[c].y, first + c, command_icon_slot(c));
  actor_count = static_cast<uint16_t>(actor_count + COMMAND_COUNT);
  return true;
}

// Looks at the last six actors, so it is meaningful only between a successful launch_icons and
// remove_icons. An icon counts as arrived once its state is 255.
bool icons_arrived() {
  for (int c = 0; c < COMMAND_COUNT; ++c)
    if (actor_table[actor_count - COMMAND_COUNT + c].state != 255) return false;
  return true;
}

// Cuts the last six actors off by count alone, so it must be paired with one successful
// launch_icons and nothing may be appended in between; otherwise figures of the battle would be
// dropped.
void remove_icons() {
  actor_count = static_cast<uint16_t>(actor_count - COMMAND_COUNT);
  cursor_glide_active = 0;
}

ScreenPoint icon_home(int c) { return {command_icon_x[c], COMMAND_ICON_Y}; }

// Costs are weighed for current_actor, so the rows should have been filled for that same figure.
const CharacterRecord* actor_character() { return character_of(current_actor); }

// Meaningful only while the rows hold items: a spell id would also index item_table and give an
// unrelated item.
const ItemRecord* row_item(int row) {
  if (row < 0 || row >= list_row_count) return nullptr;
  const uint8_t id = list_row_ids[row];
  return id < ITEM_TABLE_ROWS ? &item_table[id] : nullptr;
}

std::string edition_text(const char* english, const char* korean) {
  if constexpr (kKoreanEdition) return johab::to_johab(korean);
  return english;
}

// The text goes through "%s" so that a percent sign in a name is printed and not taken as a
// format.
void print_string(int x, int y, uint8_t colour, const std::string& text) {
  print_text(x, y, colour, "%s", text.c_str());
}

}  // namespace

// Clears the list's own state only; battle_substate and selected_list_index are left alone.
void reset_command_menu_state() {
  std::memset(list_row_ids, 0, sizeof list_row_ids);
  std::memset(list_row_counts, 0, sizeof list_row_counts);
  list_row_count = 0;
  list_first_visible = 0;
  list_button_was_held = 0;
}

// Keeps "not a list" (-1) apart from "a list with nothing in it" (0), which is also the answer for
// a figure without a character row. Items ignore the figure because the bag is shared.
int command_entry_count(uint16_t figure, int command) {
  if (command == COMMAND_ITEM) return item_bag_count;
  if (command != COMMAND_SPECIAL && command != COMMAND_MAGIC) return -1;
  const CharacterRecord* c = character_of(figure);
  if (c == nullptr) return 0;
  return command == COMMAND_SPECIAL ? usable_special_count(*c) : usable_magic_count(*c);
}

// The parameter hides the function of the same name: the caller searches for targets once and
// passes the result in.
bool command_choosable(uint16_t figure, int command, bool attack_possible) {
  switch (command) {
    case COMMAND_ATTACK:
      return attack_possible;
    case COMMAND_SPECIAL:
    case COMMAND_MAGIC:
    case COMMAND_ITEM:
      return command_entry_count(figure, command) > 0;
    case COMMAND_STATUS:
    case COMMAND_REST:
      return true;
    default:
      return false;
  }
}

bool attack_possible(uint16_t figure) {
  const SpriteKindRecord* kind = kind_of(figure);
  if (kind == nullptr) return false;
  // The first distance is excluded and the last included: 2, 5 covers distances 3 to 5, and 0, 1
  // below covers the adjacent cells.
  if (kind->weapon_kind == 1) return find_targets_in_rings(figure, 0, 2, 5) != 0;
  return find_targets_in_rings(figure, OCCUPANCY_MARK, 0, 1) != 0;
}

// The old rows are dropped first, so a failed call leaves an empty list. An empty bag gives false,
// but a character with no usable specials or spells gives true with zero rows; command_choosable
// is what refuses such a command in the menu.
bool fill_list_rows(uint16_t figure, int command) {
  list_row_count = 0;
  list_first_visible = 0;
  if (command == COMMAND_ITEM) {
    // Bounded by the entries in use, the bag's size and the row arrays, so neither side is
    // overrun.
    for (int i = 0; i < item_bag_count && i < BAG_ENTRIES && i < LIST_MAX_ROWS; ++i) {
      list_row_ids[i] = item_bag[i].id;
      list_row_counts[i] = item_bag[i].count;
      ++list_row_count;
    }
    return list_row_count > 0;
  }
  const CharacterRecord* c = character_of(figure);
  if (c == nullptr || !is_list_command(command)) return false;
  const bool special = command == COMMAND_SPECIAL;
  const int count = special ? usable_special_count(*c) : usable_magic_count(*c);
  for (int i = 0; i < count && i < LIST_MAX_ROWS; ++i) {
    list_row_ids[i] = special ? c->special_ids[i] : c->magic_ids[i];
    list_row_counts[i] = 0;
    ++list_row_count;
  }
  return true;
}

// Returns the position on screen, not the index in the list; press_list_control adds
// list_first_visible. Rows are 26 apart but their boxes only 16 high, so the gaps hit nothing: row
// 2 has its top at 230 and answers to y 231 to 245, x 249 to 307.
int list_control_at(int x, int y, int command) {
  for (int r = 0; r < LIST_VISIBLE_ROWS; ++r) {
    // A list shorter than the window has no live area below its last row.
    if (list_first_visible + r >= list_row_count) break;
    const int top = list_row_y(r);
    if (point_in_rect(x, y, LIST_WINDOW_X, top, LIST_WINDOW_X + LIST_ROW_BOX_WIDTH,
                      top + LIST_ROW_BOX_HEIGHT))
      return LIST_ROW_0 + r;
  }
  if (scrolls(command)) {
    if (point_in_rect(x, y, LIST_UP_ARROW)) return LIST_ARROW_UP;
    if (point_in_rect(x, y, LIST_DOWN_ARROW)) return LIST_ARROW_DOWN;
  }
  return LIST_NONE;
}

// An id outside its table gives an empty line instead of a read past the end. Fire Ball, id 0 with
// cost 10, gives "MP - 10" in the English edition.
std::string list_cost_line(int command, int row) {
  if (row < 0 || row >= list_row_count) return {};
  const uint8_t id = list_row_ids[row];
  const auto number = [](int v) { return std::to_string(v); };
  if (command == COMMAND_SPECIAL) {
    if (id >= SPECIAL_ATTACK_COUNT) return {};
    const int cost = special_attack_table[id].cost;
    if constexpr (kKoreanEdition) return "HP " + number(cost) + johab::to_johab("감소");
    return "HP - " + number(cost);
  }
  if (command == COMMAND_MAGIC) {
    if (id >= MAGIC_COUNT) return {};
    const int cost = magic_table[id].mp_cost;
    if constexpr (kKoreanEdition) return "MP " + number(cost) + johab::to_johab("감소");
    return "MP - " + number(cost);
  }
  const ItemRecord* item = row_item(row);
  if (command != COMMAND_ITEM || item == nullptr) return {};
  const std::string more = kKoreanEdition ? johab::to_johab("증가") : std::string();
  switch (item->kind) {
    case ITEM_HEAL_HP:
      return kKoreanEdition ? "HP " + number(item->value1) + more : "HP + " + number(item->value1);
    case ITEM_HEAL_MP:
      return kKoreanEdition ? "MP " + number(item->value1) + more : "MP + " + number(item->value1);
    case ITEM_HEAL_HP_MP:
      return kKoreanEdition ? "HP " + number(item->value1) + more + " MP " + number(item->value2) + more
                            : "HP + " + number(item->value1) + " MP + " + number(item->value2);
    default:
      return {};
  }
}

// The widths only pad, they do not cut: "Double Lightning" keeps its 16 characters. An id outside
// its table gives an empty text.
std::string list_row_text(int command, int row) {
  if (row < 0 || row >= list_row_count) return {};
  const uint8_t id = list_row_ids[row];
  char text[64] = {};
  if (command == COMMAND_SPECIAL && id < SPECIAL_ATTACK_COUNT) {
    std::snprintf(text, sizeof text, "%-13s", special_attack_table[id].name);
  } else if (command == COMMAND_MAGIC && id < MAGIC_COUNT) {
    std::snprintf(text, sizeof text, "%-13s", magic_table[id].name);
  } else if (command == COMMAND_ITEM) {
    const ItemRecord* item = row_item(row);
    if (item != nullptr) std::snprintf(text, sizeof text, "%-10s", item->name);
  }
  return text;
}

std::string list_count_text(int row) {
  if (row < 0 || row >= list_row_count) return {};
  char text[8];
  // Two places keep one-digit and two-digit counts aligned on the right; the largest count, 255,
  // still fits the buffer.
  std::snprintf(text, sizeof text, "%2d", list_row_counts[row]);
  return text;
}

bool list_row_affordable(int command, int row) {
  if (command == COMMAND_ITEM) return true;
  const CharacterRecord* c = actor_character();
  if (c == nullptr || row < 0 || row >= list_row_count) return false;
  // Drawing asks this for the visible rows in each frame, so it only weighs the cost;
  // check_action_cost, which sets up the chosen action, is kept for the actual press.
  return weigh_action_cost(*c, command, list_row_ids[row]).affordable;
}

// A row reacts whenever the button is down, while an arrow needs a fresh press, so holding the
// button does not race through the list.
bool press_list_control(int control, int command, bool button_just_went_down) {
  if (control >= LIST_ROW_0 && control < LIST_ROW_0 + LIST_VISIBLE_ROWS) {
    // With list_first_visible 3, a press on visible row 2 means list row 5.
    const int row = list_first_visible + control - LIST_ROW_0;
    if (row >= list_row_count) return false;
    // Items cost neither HP nor MP here, so they skip the check and leave the action's cost, power
    // and effect kind unset by this function.
    const bool taken = command == COMMAND_ITEM || check_action_cost(command, list_row_ids[row]);
    if (taken) {
      selected_list_index = static_cast<uint16_t>(row);
      play_sound_effect(SOUND_CHOSEN, 0);
      return true;
    }
    selected_list_index = NO_LIST_ROW;
    play_sound_effect(SOUND_REFUSED, 0);
    // The refused click is dropped: holding the button does not refuse again every frame.
    mouse_button = 0;
    return false;
  }
  if (!button_just_went_down || !scrolls(command)) return false;
  if (control == LIST_ARROW_UP && list_first_visible > 0) --list_first_visible;
  // The last page stays full: with 12 rows scrolling stops at first row 7, showing 7 to 11. With
  // five rows or fewer the limit is 0 or below, so the list does not move.
  if (control == LIST_ARROW_DOWN && list_first_visible < list_row_count - LIST_VISIBLE_ROWS)
    ++list_first_visible;
  return false;
}

// The order is the layering: the snapshot covers the last frame, rows and pressed arrows go on it,
// and the cursor comes last so that nothing hides it.
void draw_list_window(int command, int16_t button) {
  show_snapshot();
  const int hovered = list_control_at(mouse_x, mouse_y, command);
  for (int r = 0; r < LIST_VISIBLE_ROWS; ++r) {
    const int row = list_first_visible + r;
    if (row >= list_row_count) break;
    const int y = list_row_y(r);
    const bool is_hovered = hovered == LIST_ROW_0 + r;
    uint8_t colour = is_hovered ? colour_yellow : colour_white;
    // Tested after the hover colour, so a row that cannot be paid for stays red even under the
    // mouse.
    if (!list_row_affordable(command, row)) colour = colour_red;
    print_string(LIST_WINDOW_X, y, colour, list_row_text(command, row));
    if (command == COMMAND_ITEM) print_string(LIST_COUNT_X, y, colour, list_count_text(row));
    if (is_hovered) {
      const std::string line = list_cost_line(command, row);
      if (!line.empty()) print_string(LIST_COST_LINE.x, LIST_COST_LINE.y, colour_yellow, line);
    }
  }
  if (button == 1 && hovered == LIST_ARROW_UP) blit_image_clipped(0, 0, LIST_ARROW_UP_SLOT);
  if (button == 1 && hovered == LIST_ARROW_DOWN) blit_image_clipped(0, 0, LIST_ARROW_DOWN_SLOT);
  blit_image_clipped(mouse_x, mouse_y, CURSOR_SLOT);
}

std::string status_condition_label() { return edition_text("CONDITION: ", "상 태 : "); }

// The names are indexed by condition value, so their order must follow the condition constants up
// to CONDITION_SUMMON; a higher value gives "". The strings are static, which keeps the returned
// pointer valid after the call.
const char* condition_name(uint8_t condition) {
  static const std::string english[] = {"NORMAL", "POISON", "DOWN", "CLONE", "SUMMON"};
  static const std::string korean[] = {johab::to_johab("정상"), johab::to_johab("중독"),
                                       johab::to_johab("전투불능"), johab::to_johab("분신"),
                                       johab::to_johab("소환")};
  const std::string* names = kKoreanEdition ? korean : english;
  return condition <= CONDITION_SUMMON ? names[condition].c_str() : "";
}

std::string status_value_text(uint16_t figure, int field) {
  const CharacterRecord* c = character_of(figure);
  if (c == nullptr || figure >= ACTOR_COUNT_MAX) return {};
  const BattleStatus& status = battle_status_table[figure];
  int attack_buff = 0;
  int defence_buff = 0;
  // A buff counts only while it has turns left, so an amount remaining in the record afterwards is
  // not shown. AP 40 with an attack buff of 10 reads 50.
  if (status.turns_left != 0) {
    if (status.buff_kind == BUFF_DEFENCE) defence_buff = status.buff_amount;
    if (status.buff_kind == BUFF_ATTACK) attack_buff = status.buff_amount;
  }
  const auto n = [](int v) { return std::to_string(v); };
  switch (field) {
    case STATUS_NAME:
      // The length is capped because a name that fills its whole field may have no closing zero.
      return std::string(c->name, strnlen(c->name, sizeof c->name));
    case STATUS_CONDITION:
      return condition_name(c->condition);
    case STATUS_CLASS: {
      // A rank beyond the table shows the last title instead of reading past it.
      const int rank = c->class_rank < CLASS_RANKS ? c->class_rank : CLASS_RANKS - 1;
      return std::string(c->class_titles[rank], strnlen(c->class_titles[rank], sizeof c->class_titles[rank]));
    }
    case STATUS_LEVEL:
      return n(c->lv);
    case STATUS_EX:
      return n(static_cast<int>(static_cast<uint32_t>(c->ex)));
    case STATUS_HP:
      return n(c->hp) + " / " + n(c->max_hp);
    case STATUS_MP:
      return n(c->mp) + " / " + n(c->max_mp);
    case STATUS_AP:
      return n(c->ap + attack_buff);
    case STATUS_DP:
      return n(c->dp + defence_buff);
    case STATUS_IT:
      return n(c->it);
    case STATUS_SP:
      return n(c->sp);
    case STATUS_PW:
      return n(c->pw);
    case STATUS_SW:
      return n(c->sw);
    case STATUS_MA:
      return n(c->ma);
    case STATUS_MD:
      return n(c->md);
    default:
      return {};
  }
}

void load_command_icons() { load_sprite_file16(COMMAND_ICON_FILE, COMMAND_ICON_SLOT, ALL_FRAMES); }

// Frees 90 slots, 1800 to 1889, stopping just short of the status window's equipment icons at
// 1890.
void free_command_icons() {
  for (int slot = COMMAND_ICON_SLOT; slot < COMMAND_ICON_SLOT + COMMAND_COUNT * COMMAND_ICON_FRAMES; ++slot)
    free_image_block(slot);
}

// Flies the icons in, waits for a click on one that command_choosable accepts, and removes them.
// After a right click the return value is just the default command, so the caller must look at
// battle_substate before using it.
int run_command_menu(int default_command) {
  if (default_command < 0 || default_command >= COMMAND_COUNT) default_command = COMMAND_ATTACK;
  ScreenPoint homes[COMMAND_COUNT];
  for (int c = 0; c < COMMAND_COUNT; ++c) homes[c] = icon_home(c);
  // With no room for the icons there is nothing to click, so the default is returned without
  // asking and without testing whether it can be chosen.
  if (!launch_icons(COMMAND_ICON_FROM, homes)) {
    battle_substate = SUBSTATE_CHOOSING;
    return default_command;
  }
  glide_target_x = static_cast<int16_t>(command_icon_x[default_command] + COMMAND_CURSOR_DX);
  glide_target_y = COMMAND_CURSOR_Y;
  cursor_glide_active = 1;
  // Waits for both the icons and the cursor glide; the frame limit keeps the battle from hanging
  // if either does not finish.
  for (int i = 0; i < FLIGHT_FRAME_LIMIT && (!icons_arrived() || cursor_glide_active == 1); ++i)
    run_frames(RUN_FIXED, 0, 1, CURSOR_HOVER);
  // Needed when the frame limit ended the wait, since the glide would still be marked active.
  cursor_glide_active = 0;
  run_frames(RUN_FIXED, 0, 1, CURSOR_HOVER);
  battle_substate = SUBSTATE_CHOOSING;

  // Searched once for the whole menu; clicks reuse the answer.
  const bool can_attack = attack_possible(current_actor);
  int chosen = default_command;
  for (;;) {
    // The click is read before the frame and the hovered icon after it, so the click is matched
    // with the hover result of the frame just run.
    const int16_t click = mouse_button;
    run_frames(RUN_FIXED, 0, 1, CURSOR_HOVER);
    // actor_count still includes the icons: with 18 actors, hovering actor 14 gives 14 - 18 + 6 =
    // 2, the magic command.
    const int c = command_icon_from_hover(hovered_actor, actor_count);
    if (click == 2) {
      battle_substate = SUBSTATE_CANCELLED;
      break;
    }
    if (click != 1 || c < 0) continue;
    if (command_choosable(current_actor, c, can_attack)) {
      chosen = c;
      play_sound_effect(SOUND_CHOSEN, 0);
      break;
    }
    play_sound_effect(SOUND_REFUSED, 0);
  }
  // Must come before the fly-away, which appends six icons of its own; otherwise the first six
  // would be left behind in the actor table.
  remove_icons();
  if (battle_substate == SUBSTATE_CANCELLED) fly_command_icons_away();
  return chosen;
}

// Expects the menu's icons to be gone already and launches a new set from their resting places.
// Without room for them the animation is skipped.
void fly_command_icons_away() {
  ScreenPoint homes[COMMAND_COUNT];
  for (int c = 0; c < COMMAND_COUNT; ++c) homes[c] = icon_home(c);
  if (!launch_icons(homes, COMMAND_ICON_AWAY)) return;
  for (int i = 0; i < FLIGHT_FRAME_LIMIT && (!icons_arrived() || cursor_glide_active == 1); ++i)
    run_frames(RUN_FIXED, 0, 1, CURSOR_HOVER);
  remove_icons();
}

// Shows a list until a row is taken or the right button is pressed. The early returns come before
// any picture is loaded, so they have nothing to free, and they leave selected_list_index and
// battle_substate unchanged.
void run_list_menu(int command) {
  if (command == COMMAND_STATUS) {
    run_status_window();
    return;
  }
  if (!is_list_command(command)) return;
  if (!fill_list_rows(current_actor, command)) return;

  load_sprite_file16(LIST_WINDOW_FILE, LIST_ARROW_UP_SLOT, 0);
  load_sprite_file16(LIST_WINDOW_FILE, LIST_ARROW_DOWN_SLOT, 1);
  // Picture 0 and 1 are the arrows, so specials (1) use picture 2, magic 3 and items 4.
  load_sprite_file16(LIST_WINDOW_FILE, LIST_WINDOW_SLOT, static_cast<uint16_t>(command + 1));
  // The map and the empty window are drawn once and saved together, so later frames need only copy
  // the picture and add rows and cursor.
  hovered_actor = NO_ACTOR;
  update_actors(0);
  draw_sprite_list();
  blit_image_clipped(0, 0, LIST_WINDOW_SLOT);
  snapshot_screen();
  cursor_glide_active = 1;
  for (int i = 0; i < GLIDE_FRAME_LIMIT && cursor_glide_active == 1; ++i) {
    show_snapshot();
    glide_battle_cursor(LIST_CURSOR_START.x, LIST_CURSOR_START.y);
    present_frame();
  }
  cursor_glide_active = 0;
  battle_substate = SUBSTATE_CHOOSING;
  list_first_visible = 0;
  list_button_was_held = 0;

  for (;;) {
    pump_messages();
    // One copy serves the whole frame, because press_list_control may zero mouse_button after a
    // refused click.
    const int16_t button = mouse_button;
    // Cleared in each frame before the press is handled, so leaving by a right click cannot hand
    // back a row from earlier.
    selected_list_index = NO_LIST_ROW;
    draw_list_window(command, button);
    bool taken = false;
    if (button == 1) {
      const int control = list_control_at(mouse_x, mouse_y, command);
      taken = press_list_control(control, command, list_button_was_held == 0);
    }
    // Updated after the press is handled, so the first frame with the button down still counts as
    // a fresh press.
    list_button_was_held = button == 1 ? 1 : 0;
    present_frame();
    if (taken) break;
    if (button == 2) {
      battle_substate = SUBSTATE_CANCELLED;
      break;
    }
  }
  // Slot 10 is shared with the status window's picture, so the list gives its slots back before
  // another window can open.
  free_image_slot(LIST_ARROW_UP_SLOT);
  free_image_slot(LIST_ARROW_DOWN_SLOT);
  free_image_slot(LIST_WINDOW_SLOT);
  run_frames(RUN_FIXED, 0, 2, CURSOR_HOVER);
}

// Draws the whole sheet once and saves it; the loop then repaints only the saved picture and the
// cursor until a click of either button.
void run_status_window() {
  const uint16_t figure = current_actor;
  // The returned number of icons serves twice: as the bound for equipment ids below and as the
  // number of slots to free at the end.
  const int icons = load_rle_image_file(EQUIPMENT_ICON_FILE_BATTLE, EQUIPMENT_ICON_SLOT);
  load_sprite_file16(LIST_WINDOW_FILE, STATUS_WINDOW_SLOT, STATUS_WINDOW_IMAGE);
  hovered_actor = NO_ACTOR;
  update_actors(0);
  draw_sprite_list();
  blit_image_clipped(0, 0, STATUS_WINDOW_SLOT);

  const uint8_t shadow = lookup_colour_cube(34, 34, 12);
  const uint8_t label = lookup_colour_cube(54, 54, 22);
  for (int field = 0; field < STATUS_FIELDS; ++field) {
    const StatusLine& line = STATUS_LINES[field];
    if (line.label != nullptr) {
      // Only the condition label changes with the edition; the other labels are printed as the
      // table has them.
      const std::string text = field == STATUS_CONDITION ? status_condition_label() : std::string(line.label);
      // The dark copy, one pixel right and down, goes first so that the label itself covers it and
      // leaves a shadow.
      print_string(line.label_at.x + 1, line.label_at.y + 1, shadow, text);
      print_string(line.label_at.x, line.label_at.y, label, text);
    }
    print_string(line.value_at.x, line.value_at.y, colour_white, status_value_text(figure, field));
  }
  // A figure without a character row gets blank values and no equipment icons.
  if (const CharacterRecord* c = character_of(figure)) {
    for (int slot = 0; slot < 7; ++slot) {
      const uint8_t id = c->equipment[slot];
      // Skips empty equipment slots, and ids for which no icon was loaded, whose image slot may
      // hold something else.
      if (id == NO_EQUIPMENT || id >= icons) continue;
      blit_image_clipped(STATUS_EQUIPMENT_AT[slot].x, STATUS_EQUIPMENT_AT[slot].y, EQUIPMENT_ICON_SLOT + id);
    }
  }
  // Taken after the last icon is drawn: anything drawn earlier than this stays on screen, anything
  // later is wiped by the next frame.
  snapshot_screen();
  for (;;) {
    show_snapshot();
    const int16_t click = poll_click();
    blit_image_clipped(mouse_x, mouse_y, CURSOR_SLOT);
    present_frame();
    handle_function_keys();
    if (click != 0) break;
  }
  for (int i = 0; i < icons; ++i) free_image_block(EQUIPMENT_ICON_SLOT + i);
  free_image_slot(STATUS_WINDOW_SLOT);
  set_clip_rect(0, 0, view_width - 1, view_height);
  battle_substate = SUBSTATE_CANCELLED;
}
