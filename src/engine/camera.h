#pragma once
// The camera: the top-left of the 640 x 480 view onto the 2400 x 1800 map picture, in map
// pixels. Shared by the map view, towns, event scenes and the blitters that address the masks.

#include <cstdint>

extern int16_t camera_x;
extern int16_t camera_y;

// The camera at the map's top left.
void reset_camera_state();
