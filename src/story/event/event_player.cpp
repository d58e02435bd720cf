#include "story/event/event_player.h"

// PLACEHOLDER until the event player is written.
void reset_map_state() {}
