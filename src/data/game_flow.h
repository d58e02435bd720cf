#pragma once
// The story's flow globals: how the current step ended and what the next one needs to know.

#include <cstdint>

// How the current step ended (game_state).
enum GameState : int32_t {
  STATE_RUNNING = 0,           // a step is running, or a battle was won
  STATE_NEXT_STEP = 1,         // a town was left, or a game was loaded inside a town
  STATE_TITLE = 2,             // back to the title menu
  STATE_BATTLE_QUIT = 253,     // the battle menu's quit to the title
  STATE_BATTLE_RESTART = 254,  // the battle restarts itself from its backup
  STATE_RERUN_STEP = 255,      // a town save was loaded from the battle menu: run current_step again
};

extern int32_t game_state;            // a GameState; 2 or more ends the story
extern uint8_t current_step;          // the step being run, 0..97; 98 ends the story
extern int16_t resumed_from_save;     // 1 while the step about to run was entered from a loaded game
extern int16_t opening_skipped;       // 1 after Esc in an event scene; cleared by New Game
extern int16_t options_file_missing;  // 1 when "talvorn.opt" did not open at start-up
// 0: Alt+F4 quits at once (title menu); 1: ask with the quit box (story); 2: ignore (box open).
extern int32_t exit_key_mode;

// The values at program start: running, step 0, nothing resumed or skipped, Alt+F4 quits.
void reset_game_flow_state();
