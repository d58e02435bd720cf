#include "engine/back_buffer.h"

#include "devices/application.h"

uint16_t surface_pitch = 640;

uint8_t* lock_back_buffer() {
  if (app == nullptr || app->display == nullptr || app->display->back_buffer == nullptr) return nullptr;
  platform::Surface* back = app->display->back_buffer;
  uint8_t* pixels = back->lock();
  if (pixels != nullptr) surface_pitch = static_cast<uint16_t>(back->pitch());
  return pixels;
}

void unlock_back_buffer() {
  if (app != nullptr && app->display != nullptr && app->display->back_buffer != nullptr) app->display->back_buffer->unlock();
}
