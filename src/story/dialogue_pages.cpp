/*
 * Runs the dialogue boxes as a small state machine over the loaded pages, one frame at a time.
 * Each frame takes the click first, draws the box of the current line and then lets typing_step
 * move on, so a state set there shows in the next frame. dialogue_page_count falls as
 * dialogue_page rises, and its reaching 0 ends both the event loop and a town conversation.
 * dialogue_next_line holds the start of the next box while dialogue_line and dialogue_box_top
 * still describe the one on screen.
 */
#include "story/dialogue_pages.h"

#include "data/game_flow.h"
#include "devices/window_messages.h"
#include "edition.h"
#include "engine/actor.h"
#include "engine/bitmap_text.h"
#include "engine/image_slots.h"
#include "engine/palette.h"
#include "engine/screenshot.h"
#include "engine/sprite_blitters.h"
#include "platform/window.h"
#include "story/dialogue_files.h"

int16_t dialogue_page = 0;
int16_t dialogue_line = 0;
int16_t dialogue_next_line = 0;
int16_t dialogue_box_top = 0;
int16_t dialogue_lines_typed = 0;
int16_t dialogue_page_done = 0;
int16_t dialogue_state = DIALOGUE_TYPING;

uint8_t party_size = 0;
int16_t town_trigger = 0;
int16_t talk_partner = 0;

void (*event_dialogue_backdrop)() = nullptr;

namespace {

constexpr int LINES_PER_BOX = 4;
constexpr int TEXT_X = 219;
constexpr int ROW_STEP = 21;

struct BoxLayout {
  int window_y;
  int portrait_y;
  int name_x, name_y;
  int first_row_y;
};

constexpr BoxLayout UPPER_BOX{72, 32, 227, 52, 83};
constexpr BoxLayout LOWER_BOX{342, 307, 227, 322, 353};
constexpr int WINDOW_X = 211;
constexpr int PORTRAIT_X = 68;
constexpr int TOWN_LOWER_NAME_X = 100;  // towns show the name under the portrait
constexpr int TOWN_LOWER_NAME_Y = 430;

int row_y(const BoxLayout& box, int line) { return box.first_row_y + ROW_STEP * (line % LINES_PER_BOX); }

const char* line_text(int line) { return dialogue_texts[dialogue_page][line]; }

void next_page() {
  --dialogue_page_count;
  ++dialogue_page;
  dialogue_line = 0;
  dialogue_next_line = 0;
  dialogue_box_top = 0;
  dialogue_lines_typed = 0;
  dialogue_page_done = 0;
}

// The box after a click: the next page once this one is done, else the next box of this page.
void move_on() {
  // dialogue_page_done is tested first because a page's last box sets no new dialogue_next_line.
  if (dialogue_page_done == 1) {
    next_page();
  } else if (dialogue_line != dialogue_next_line) {
    dialogue_line = dialogue_next_line;
    dialogue_box_top = dialogue_next_line;
  }
}

void take_click(int click) {
  if (click == 1) {
    // A left click during typing is dropped; it counts only once a box is complete.
    if (dialogue_state != DIALOGUE_WAITING && dialogue_state != DIALOGUE_SHOWN_AT_ONCE) return;
    move_on();
    dialogue_state = DIALOGUE_TYPING;
    // Releases the hold, since typing_step returns at once while typewriter_busy is not 0.
    typewriter_busy = 0;
  } else if (click == 2) {
    dialogue_state = DIALOGUE_SHOWN_AT_ONCE;
    typewriter_busy = 1;
    move_on();
  }
}

// The page and line index the tables; anything else (a dialogue run without a load, a state
// changed from outside) ends the dialogue instead of reading past them.
bool position_fits() {
  return dialogue_page >= 0 && dialogue_page < DIALOGUE_PAGES && dialogue_line >= 0 &&
         dialogue_line < dialogue_page_lines[dialogue_page] && dialogue_box_top >= 0 &&
         dialogue_box_top <= dialogue_line;
}

void draw_texts(const BoxLayout& box) {
  const int lines = dialogue_page_lines[dialogue_page];
  const int last = lines - 1;
  switch (dialogue_state) {
    case DIALOGUE_TYPING:
      // A line number divisible by four is the first row of a box, with no finished lines above it
      // to redraw.
      if (dialogue_line % LINES_PER_BOX != 0) {
        for (int k = dialogue_box_top; k < dialogue_line; ++k)
          print_text(TEXT_X, row_y(box, k), ui_text_colour, "%s", line_text(k));
      }
      start_typewriter_text("%s", line_text(dialogue_line));
      draw_typewriter_text(TEXT_X, row_y(box, dialogue_line), ui_text_colour);
      break;
    case DIALOGUE_WAITING:
      for (int k = dialogue_box_top; k <= dialogue_line; ++k)
        print_text(TEXT_X, row_y(box, k), ui_text_colour, "%s", line_text(k));
      break;
    case DIALOGUE_SHOWN_AT_ONCE:
      for (int k = dialogue_line; k < lines; ++k) {
        ++dialogue_lines_typed;
        print_text(TEXT_X, row_y(box, k), ui_text_colour, "%s", line_text(k));
        if (k != 0 && k != last && dialogue_lines_typed % LINES_PER_BOX == 0) {
          dialogue_next_line = static_cast<int16_t>(k + 1);
          break;
        }
        if (k == last) dialogue_page_done = 1;
      }
      // This case runs again every frame from the same dialogue_line, so the count must restart at
      // 0 or the box would break at a different line each time.
      dialogue_lines_typed = 0;
      break;
    default:
      break;
  }
}

void typing_step() {
  if (typewriter_busy != 0) return;
  const int last = dialogue_page_lines[dialogue_page] - 1;
  ++dialogue_lines_typed;
  if (dialogue_line != 0 && dialogue_line != last && dialogue_lines_typed % LINES_PER_BOX == 0) {
    dialogue_next_line = static_cast<int16_t>(dialogue_line + 1);
    typewriter_busy = 1;
    dialogue_state = DIALOGUE_WAITING;
  } else if (dialogue_line == last) {
    dialogue_page_done = 1;
    typewriter_busy = 1;
    dialogue_state = DIALOGUE_WAITING;
  } else {
    ++dialogue_line;
  }
}

}  // namespace

void reset_dialogue_state() {
  dialogue_page = 0;
  dialogue_line = 0;
  dialogue_next_line = 0;
  dialogue_box_top = 0;
  dialogue_state = DIALOGUE_TYPING;
  dialogue_page_done = 0;
  dialogue_lines_typed = 0;
  typewriter_busy = 0;
}

void run_dialogue_frame(int click, bool town) {
  take_click(click);
  // Tested after the click, because the click may just have finished the last page, and before
  // position_fits uses dialogue_page as an index.
  if (dialogue_page_count == 0) return;
  if (!position_fits()) {
    dialogue_page_count = 0;
    return;
  }

  const uint32_t speaker = dialogue_speakers[dialogue_page][dialogue_line];
  const bool upper = speaker < party_size;
  const BoxLayout& box = upper ? UPPER_BOX : LOWER_BOX;
  const int portrait = DIALOGUE_PORTRAIT_SLOT + static_cast<int>(speaker & 0xFFFF);
  draw_rle_xy_shadow(image_data(DIALOGUE_WINDOW_SLOT), WINDOW_X, box.window_y);
  if (upper) {
    blit_image(PORTRAIT_X, box.portrait_y, portrait);
  } else {
    draw_rle_xy_shadow(image_data(portrait), PORTRAIT_X, box.portrait_y);
  }
  const char* name = dialogue_names[dialogue_page][dialogue_line];
  if (town && !upper) {
    print_text(TOWN_LOWER_NAME_X, TOWN_LOWER_NAME_Y, ui_yellow, "%s", name);
  } else {
    print_text(box.name_x, box.name_y, ui_yellow, "%s", name);
  }

  draw_texts(box);
  typing_step();
}

uint8_t run_event_dialogue() {
  while (dialogue_page_count != 0) {
    const int16_t click = poll_click();
    if constexpr (!kKoreanEdition) {
      if (is_key_down(platform::KEY_ESCAPE)) {
        opening_skipped = 1;
        dialogue_page_count = 0;
        return 1;
      }
    }
    if (is_key_down(platform::KEY_F12)) {
      save_screenshot();
      ++screenshot_counter;
    }
    if (event_dialogue_backdrop != nullptr) event_dialogue_backdrop();
    run_dialogue_frame(click, false);
    if (dialogue_page_count != 0) present_frame();
  }
  return 0;
}

int16_t run_town_dialogue_page(int click) {
  run_dialogue_frame(click, true);
  if (dialogue_page_count != 0) return 0;
  town_trigger = 0;
  // The bounds test keeps a talk_partner that names no actor from writing outside actor_table.
  if (talk_partner >= 0 && talk_partner < ACTOR_COUNT_MAX) actor_table[talk_partner].state = 0;
  return 1;
}
