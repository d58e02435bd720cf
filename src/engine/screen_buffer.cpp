/*
 * Allocates the work buffer and fills it from the locked back buffer one row at a time, since the
 * view's pitch may differ from 640.
 */
#include "engine/screen_buffer.h"

#include <algorithm>
#include <cstring>

#include "engine/back_buffer.h"

uint8_t* screen_buffer = nullptr;

void allocate_screen_buffer() {
  if (screen_buffer == nullptr) screen_buffer = new uint8_t[SCREEN_BUFFER_WIDTH * SCREEN_BUFFER_HEIGHT]();
}

void free_screen_buffer() {
  delete[] screen_buffer;
  // Null lets a later allocate_screen_buffer allocate again and makes a second free harmless.
  screen_buffer = nullptr;
}

void snapshot_screen(const PixelView& view, uint8_t* destination) {
  if (view.pixels == nullptr || destination == nullptr || view.pitch <= 0) return;
  const int rows = std::min(view.height, SCREEN_BUFFER_HEIGHT);
  // A pitch below 640 narrows the copy, so no row takes in bytes of the next.
  const size_t columns = static_cast<size_t>(std::min(view.pitch, SCREEN_BUFFER_WIDTH));
  for (int y = 0; y < rows; ++y) {
    std::memcpy(destination + static_cast<size_t>(y) * SCREEN_BUFFER_WIDTH,
                view.pixels + static_cast<size_t>(y) * static_cast<size_t>(view.pitch), columns);
  }
}

void snapshot_screen() {
  if (screen_buffer == nullptr) return;
  BackBufferLock lock;
  if (lock.ok()) snapshot_screen(lock.view(), screen_buffer);
}
