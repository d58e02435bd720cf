/*
 * Walks the story one step at a time: current_step picks a row of scenario_steps, the row's kind
 * picks the event player, town runner or battle runner, and the index advances once that returns.
 * The runners and the ending report back through game_state, which the loop tests after each step.
 * After an event, finish_event_step may move current_step or change the money before the advance.
 */
#include "story/story_driver.h"

#include <string>

#include "battle/battle_driver.h"
#include "battle/sprite_kinds.h"
#include "data/bags.h"
#include "data/data_root.h"
#include "data/game_flow.h"
#include "devices/movie_players.h"
#include "devices/window_messages.h"
#include "edition.h"
#include "engine/actor.h"
#include "korean/movie_playback.h"
#include "platform/script.h"
#include "story/event/event_player.h"
#include "story/scenario.h"
#include "story/timed_screens.h"
#include "story/town/town_mode.h"
#include "story/windows/save_screens.h"

namespace {

constexpr uint32_t OPENING_SKIP_DINAS = 1500;

void play_ending() {
  clear_screen();
  play_story_movie(kKoreanEdition ? "endding.avi" : "ending.avi");
  fade_out_and_clear();
  play_staff_slideshow();
  // Ends the loop in run_story_driver, whose condition is tested next.
  game_state = STATE_TITLE;
}

}  // namespace

void (*story_movie_hook)(const char* path) = nullptr;

void play_story_movie(const char* name) {
  make_data_path(name);
  if (story_movie_hook != nullptr) story_movie_hook(data_path);
  if constexpr (kKoreanEdition) {
    play_movie_mci(data_path);
  } else {
    play_movie(data_path);
  }
}

void finish_event_step() {
  if constexpr (!kKoreanEdition) {
    // Esc in any of the six opening scenes jumps to the step before the first battle.
    if (opening_skipped == 1 && current_step < FIRST_BATTLE_STEP) {
      // One short of the target because the driver adds one afterwards: 5 becomes 6. The lines
      // below already read step 5, not the scene that was skipped.
      current_step = FIRST_BATTLE_STEP - 1;
      money = OPENING_SKIP_DINAS;
    }
    // At step 97 this reads row 98, the zero row, whose kind 0 is STEP_EVENT, so the flag is kept.
    if (scenario_steps[current_step + 1].kind == STEP_BATTLE) resumed_from_save = 0;
  }
  switch (scenario_steps[current_step].index) {
    case 15:
      money = 0;
      break;
    case 41:
      money += 10000;
      break;
    case 47:
      promote_heroes_to_final_class();
      break;
    default:
      break;
  }
}

void run_story_driver() {
  do {
    exit_key_mode = 0;
    const ScenarioStep& step = scenario_steps[current_step];
    exit_key_mode = 1;
    // Scripted runs time each step's input from the step's start.
    platform::announce_script_marker(("step" + std::to_string(current_step)).c_str());
    if (step.kind == STEP_EVENT) {
      run_event_step(step.index);
      finish_event_step();
    } else if (step.kind == STEP_TOWN) {
      if constexpr (!kKoreanEdition) {
        // A town starts without battle figures or their sprite kinds.
        actor_count = 0;
        sprite_kind_count = 0;
      }
      town_step_runner(step.index, resumed_from_save != 0);
    } else {
      battle_step_runner(step.index, resumed_from_save != 0);
      if constexpr (!kKoreanEdition) {
        // A town save loaded from the battle menu: its step, now current, runs next.
        if (game_state == STATE_RERUN_STEP) {
          // continue jumps to the loop's test, so the state must be reset first; it also bypasses
          // the increment, which would pass over the loaded step.
          game_state = STATE_RUNNING;
          continue;
        }
      }
    }
    current_step = static_cast<uint8_t>(current_step + 1);
    if (current_step == SCENARIO_STEPS) {
      play_ending();
    } else if constexpr (kKoreanEdition) {
      // current_step has already advanced, so this flag belongs to the step about to run.
      if (scenario_steps[current_step].flag == 1 && game_state < STATE_TITLE) run_story_save_screen();
    }
  } while (game_state < STATE_TITLE);
}

void (*town_step_runner)(int town, bool resumed) = run_town_step;
void (*battle_step_runner)(int battle, bool resumed) = run_battle;

void reset_story_driver_state() {
  story_movie_hook = nullptr;
  town_step_runner = run_town_step;
  battle_step_runner = run_battle;
}
