// The autoplay recorder: plays the story of the data set in the current folder from the title
// through New Game to the ending, the slideshow and Exit, headless, and writes the input it gave
// as a script into the file named by its argument.
//
//   autoplay_en RECORD   (autoplay_ko for the Korean edition)
//
// It prints each marker as the game announces it ("autoplay: marker "step4" at frame 9120"), so
// that a replay's markers can be checked against the recording's. A step that gets nowhere for
// half an hour of game time ends the run with exit code 3. TALV_AUTOPLAY_UNTIL=N ends it as
// story step N begins.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/game_flow.h"
#include "e2e/autoplay/autoplay.h"
#include "e2e/autoplay/autoplay_battle.h"
#include "e2e/autoplay/autoplay_town.h"
#include "edition.h"
#include "platform/platform.h"
#include "platform/script.h"
#include "story/program_entry.h"
#include "story/scenario.h"
#include "story/shops/shop_state.h"
#include "story/town/town_mode.h"
#include "story/windows/save_screens.h"

namespace autoplay {

void send(const std::string& script_text) {
  std::vector<platform::ScriptEvent> events;
  std::string error;
  if (!platform::parse_input_script(script_text, &events, &error)) {
    std::fprintf(stderr, "autoplay: bad input \"%s\": %s\n", script_text.c_str(), error.c_str());
    platform::exit_program(2);
  }
  platform::queue_script_events(events);
}

uint64_t now() { return platform::script_tick(); }

}  // namespace autoplay

namespace {

// The title's buttons and a save screen's, as the data set draws them.
constexpr const char* NEW_GAME = "318 334";
constexpr const char* LOAD = "318 378";
constexpr const char* EXIT = "318 425";
constexpr const char* CANCEL = "430 300";
// Scenes, the prologue, the ending and the slideshow move on with a click now and then: their
// dialogue boxes and gift messages wait for one, and nothing else on the way reads one there.
constexpr uint64_t CLICK_EVERY = 45;
// The English run leaves the first scene of the story with Esc this long after it starts, which
// passes over the rest of the opening (the Korean edition has no such skip: it plays it all).
constexpr uint64_t ESC_AFTER = 240;
// A step (or the stretch before the first) that runs this long is stuck (TALV_AUTOPLAY_STUCK:
// another number of frames).
uint64_t stuck_after = 60 * 60 * 30;
// TALV_AUTOPLAY_UNTIL=N: the run ends (exit code 0) as story step N begins.
int until_step = -1;

enum class Phase { logos, story, step, ending, leaving };

struct State {
  Phase phase = Phase::logos;
  int titles = 0;
  int step = -1;  // the step of the last "stepN" marker
  uint64_t marker_tick = 0;
  uint64_t next_click = 0;
  bool esc_pressed = false;
  bool saved = false;   // a save was made into the first row
  bool loaded = false;  // and loaded from the title after the story
};
State state;

void on_marker(const char* name) {
  const uint64_t tick = autoplay::now();
  std::fprintf(stderr, "autoplay: marker \"%s\" at frame %llu\n", name,
               static_cast<unsigned long long>(tick));
  state.marker_tick = tick;
  state.next_click = tick + CLICK_EVERY;
  if (std::strcmp(name, "title") == 0) {
    // New Game; after the story the save made on the way is loaded and played to the end again;
    // then Exit.
    const char* button = EXIT;
    state.phase = Phase::story;
    if (++state.titles == 1) {
      button = NEW_GAME;
    } else if (state.saved && !state.loaded) {
      button = LOAD;
      state.loaded = true;
    } else {
      state.phase = Phase::leaving;
    }
    autoplay::send(std::string("30 click ") + button + "\n");
    return;
  }
  if (std::strncmp(name, "step", 4) == 0) {
    state.step = std::atoi(name + 4);
    state.phase = Phase::step;
    if (state.step == until_step) platform::exit_program(0);
  }
}

void click_now_and_then() {
  const uint64_t tick = autoplay::now();
  if (tick < state.next_click) return;
  state.next_click = tick + CLICK_EVERY;
  autoplay::send(std::string("0 click ") + CANCEL + "\n");
}

void on_poll() {
  const uint64_t tick = autoplay::now();
  if (state.phase != Phase::logos && state.phase != Phase::leaving &&
      tick > state.marker_tick + stuck_after) {
    std::fprintf(stderr, "autoplay: step %d gets nowhere (frame %llu)\n", state.step,
                 static_cast<unsigned long long>(tick));
    platform::exit_program(3);
  }
  switch (state.phase) {
    case Phase::logos:
    case Phase::leaving:
      return;
    case Phase::story:
    case Phase::ending:
      click_now_and_then();
      return;
    case Phase::step:
      break;
  }
  if (current_step >= SCENARIO_STEPS) {
    state.phase = Phase::ending;
    return;
  }
  switch (scenario_steps[state.step].kind) {
    case STEP_EVENT:
      if (!kKoreanEdition && !state.esc_pressed && tick >= state.marker_tick + ESC_AFTER) {
        state.esc_pressed = true;
        autoplay::send("0 press ESC\n");
        return;
      }
      click_now_and_then();
      return;
    case STEP_TOWN:
      return;  // the town's batches play it
    default:
      autoplay_battle_poll();
      return;
  }
}

// The Korean story offers a save before some steps: the last offer (before step 95) is taken
// into the first row, the others are declined. The title's load takes the first row.
constexpr int SAVED_STEP = 95;
void on_save_screen(SaveScreen screen) {
  if (screen == SCREEN_TOWN_SAVE || screen == SCREEN_TOWN_LOAD) {
    autoplay_town_save_screen(screen);  // the ring menu's, opened by the town player
    return;
  }
  const std::string first_row = "click 300 " + std::to_string(SAVE_ROW_RECTS[0].top + 8) + "\n";
  if (screen == SCREEN_TITLE_LOAD) {
    autoplay::send("3 " + first_row + "+6 click 205 300\n");
    return;
  }
  if (screen == SCREEN_STORY_SAVE && current_step == SAVED_STEP && !state.saved) {
    state.saved = true;
    autoplay::send("3 " + first_row + "+6 click 205 300\n+60 click " + CANCEL + "\n");
    return;
  }
  autoplay::send(std::string("3 click ") + CANCEL + "\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s RECORD\n", argv[0]);
    return 2;
  }
  if (const char* stuck = std::getenv("TALV_AUTOPLAY_STUCK")) stuck_after = std::strtoull(stuck, nullptr, 10);
  if (const char* until = std::getenv("TALV_AUTOPLAY_UNTIL")) until_step = std::atoi(until);
  setenv("TALV_BACKEND", "headless", 1);
  setenv("TALV_RECORD", argv[1], 1);
  unsetenv("TALV_SCRIPT");
  platform::set_poll_hook(on_poll);
  platform::set_marker_hook(on_marker);
  town_batch_hook = autoplay_town_batch;
  shop_screen_open_hook = autoplay_town_shop;
  save_screen_open_hook = on_save_screen;
  // Something always waits far ahead, as the replay's next line does, so that a screen that only
  // polls lets time jump the same way in both runs.
  autoplay::send("1099511627776 wait\n");
  return WinMain();
}
