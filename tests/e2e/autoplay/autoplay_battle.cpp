#include "e2e/autoplay/autoplay_battle.h"

#include "e2e/autoplay/autoplay.h"

// Placeholder until the battle policy lands: F6 now and then.
void autoplay_battle_poll() {
  static uint64_t next = 0;
  if (autoplay::now() < next) return;
  next = autoplay::now() + 120;
  autoplay::send("0 press F6\n");
}
