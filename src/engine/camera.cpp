#include "engine/camera.h"

int16_t camera_x = 0;
int16_t camera_y = 0;
