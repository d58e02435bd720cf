#pragma once
// The autoplay's town steps: the entry conversation through, a walk, a talk, a shop or the inn
// now and then, a save and a load in two towns (the load runs the town again, resumed), and out
// by the town's rule. What each visit aims at is the story's town player
// (tests/support/story_town_player.h), which the in-process story test plays too; every input
// goes through autoplay::send.

#include <cstdint>

#include "story/windows/save_screens.h"

// Set as town_batch_hook: called with the mode at the start of every batch of the town's frames.
void autoplay_town_batch(int mode);
// Set as shop_screen_open_hook: called as a building's screen opens.
void autoplay_town_shop(int16_t kind);
// To be called from the save screens' open hook for SCREEN_TOWN_SAVE and SCREEN_TOWN_LOAD (the
// ring menu's screens, which the town player opens itself); other screens are left alone.
void autoplay_town_save_screen(SaveScreen screen);
