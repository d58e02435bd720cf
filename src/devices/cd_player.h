#pragma once
// The CD music player: plays the tracks of the current screen's pair, alternating.

#include "platform/window.h"

class CdPlayer {
 public:
  explicit CdPlayer(platform::WindowHandle window);
  ~CdPlayer();
  void stop();
  void on_notify();
};
