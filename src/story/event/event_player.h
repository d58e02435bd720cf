#pragma once
// The event player: a scene's timeline played on its map.

// Frees what a map screen loaded and clears the shared map state before the next screen.
void reset_map_state();
