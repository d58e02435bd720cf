/*
 * Polls a battle player whose input scripts go out through autoplay::send.
 */
#include "e2e/autoplay/autoplay_battle.h"

#include <string>

#include "e2e/autoplay/autoplay.h"
#include "support/story_battle_player.h"

void autoplay_battle_poll() {
  // Static, so one player lasts across polls and battles.
  static test::StoryBattlePlayer player([](const std::string& script) { autoplay::send(script); });
  player.poll();
}
