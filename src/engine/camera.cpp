/*
 * Holds the camera's starting position and sets it back to zero.
 */
#include "engine/camera.h"

int16_t camera_x = 0;
int16_t camera_y = 0;

void reset_camera_state() { camera_x = camera_y = 0; }
