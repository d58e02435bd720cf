#pragma once
// The battle steps of a whole story, played as the autoplay plays them: the party handed to the
// computer (F6) and a click now and then for what waits for one, until the battle is won.

#include <cstdint>

#include "support/headless_platform.h"

namespace test {

class StoryBattlePlayer {
 public:
  explicit StoryBattlePlayer(InputSink send) : send_(std::move(send)) {}

  // Called at every input poll. Returns false outside a battle step (the caller plays that);
  // true in one, also before the battle itself has begun (the Korean story's save offer opens
  // first, in the battle's step, and takes its own clicks).
  bool poll();

 private:
  InputSink send_;
  bool f6_down_ = false;  // F6 is held until the party is the computer's
  bool split_next_ = true;
  uint64_t next_click_ = 0;
};

}  // namespace test
