#pragma once
// The autoplay's town steps: the entry conversation through, a walk, a talk, a shop or the inn
// now and then, and out by the town's rule.

#include <cstdint>

// Set as town_batch_hook: called with the mode at the start of every batch of the town's frames.
void autoplay_town_batch(int mode);
// Set as shop_screen_open_hook: called as a building's screen opens.
void autoplay_town_shop(int16_t kind);
