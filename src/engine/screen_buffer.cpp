#include "engine/screen_buffer.h"

uint8_t* screen_buffer = nullptr;

void allocate_screen_buffer() {
  if (screen_buffer == nullptr) screen_buffer = new uint8_t[640 * 480]();
}

void free_screen_buffer() {
  delete[] screen_buffer;
  screen_buffer = nullptr;
}
