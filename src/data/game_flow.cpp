/*
 * Defines the story's flow globals; the starting values stand both here and in
 * reset_game_flow_state and must be kept equal.
 */
#include "data/game_flow.h"

int32_t game_state = STATE_RUNNING;
uint8_t current_step = 0;
int16_t resumed_from_save = 0;
int16_t opening_skipped = 0;
int16_t options_file_missing = 0;
int32_t exit_key_mode = 0;

void reset_game_flow_state() {
  game_state = STATE_RUNNING;
  current_step = 0;
  resumed_from_save = 0;
  opening_skipped = 0;
  options_file_missing = 0;
  exit_key_mode = 0;
}
