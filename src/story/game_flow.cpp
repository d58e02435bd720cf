/*
 * Holds the Alt+F4 mode, which starts at 0, quitting at once.
 */
#include "story/game_flow.h"

int32_t exit_key_mode = 0;
