#include "e2e/autoplay/autoplay_town.h"

#include <string>

#include "e2e/autoplay/autoplay.h"
#include "support/story_town_player.h"

namespace {

// One player for the whole run: it keeps which steps have saved and loaded already, so that a
// town run again from its save goes on to its way out.
test::StoryTownPlayer& player() {
  static test::StoryTownPlayer the_player([](const std::string& script) { autoplay::send(script); });
  return the_player;
}

}  // namespace

void autoplay_town_batch(int mode) { player().batch(mode); }

void autoplay_town_shop(int16_t kind) { player().shop(kind); }

void autoplay_town_save_screen(SaveScreen screen) {
  if (screen == SCREEN_TOWN_SAVE || screen == SCREEN_TOWN_LOAD) player().save_screen(screen);
}
