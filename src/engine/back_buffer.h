#pragma once
// The back buffer as the drawing code sees it: every primitive locks it, keeps its pitch in
// surface_pitch and addresses a pixel as x + y x surface_pitch.

#include <cstdint>

#include "engine/sprite_blitters.h"

// The pitch of the back buffer at its last lock (bytes per row).
extern uint16_t surface_pitch;

// Locks the display's back buffer and refreshes surface_pitch; nullptr when there is no back
// buffer or it is lost (the caller then draws nothing).
uint8_t* lock_back_buffer();
void unlock_back_buffer();

// Holds the back buffer locked for one drawing call: view() is the whole buffer while ok().
class BackBufferLock {
 public:
  BackBufferLock();
  ~BackBufferLock();
  BackBufferLock(const BackBufferLock&) = delete;
  BackBufferLock& operator=(const BackBufferLock&) = delete;
  bool ok() const { return view_.pixels != nullptr; }
  const PixelView& view() const { return view_; }

 private:
  PixelView view_;
};
