/*
 * Hands out the display's back buffer and updates surface_pitch at each lock that succeeds.
 * BackBufferLock ties the same lock and unlock to a scope, and its destructor unlocks only while
 * ok().
 */
#include "engine/back_buffer.h"

#include "devices/application.h"

// Stands until the first successful lock replaces it with the real pitch.
uint16_t surface_pitch = 640;

namespace {
platform::Surface* back_surface() {
  if (app == nullptr || app->display == nullptr) return nullptr;
  return app->display->back_buffer;
}
}  // namespace

uint8_t* lock_back_buffer() {
  platform::Surface* back = back_surface();
  if (back == nullptr) return nullptr;
  uint8_t* pixels = back->lock();
  if (pixels != nullptr) surface_pitch = static_cast<uint16_t>(back->pitch());
  return pixels;
}

void unlock_back_buffer() {
  if (platform::Surface* back = back_surface()) back->unlock();
}

BackBufferLock::BackBufferLock() {
  uint8_t* pixels = lock_back_buffer();
  if (pixels == nullptr) return;
  platform::Surface* back = back_surface();
  view_ = PixelView{pixels, back->pitch(), back->width(), back->height()};
}

BackBufferLock::~BackBufferLock() {
  if (ok()) unlock_back_buffer();
}
