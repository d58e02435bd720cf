#include "e2e/autoplay/autoplay_town.h"

// Placeholder until the town policy lands: the town is not played.
void autoplay_town_batch(int) {}
void autoplay_town_shop(int16_t) {}
