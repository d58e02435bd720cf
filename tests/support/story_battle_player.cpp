#include "support/story_battle_player.h"

#include <string>

#include "battle/battle_state.h"
#include "battle/character_rules.h"
#include "battle/map_view/view_state.h"
#include "data/game_flow.h"
#include "platform/script.h"
#include "story/scenario.h"

namespace test {
namespace {

// A click this often: it ends the battle number's stay and a boss speech's page, and by turns on
// the stat-point window's random split and on its OK it spreads a level-up's points (the window
// waits for them even while the computer plays the party). Nothing else of a battle played by the
// computer reads a click there.
constexpr uint64_t CLICK_EVERY = 40;

std::string click_on(StatPointButton button) {
  const StatButtonArea& a = STAT_BUTTON_AREAS[button];
  return "0 click " + std::to_string(a.x + a.width / 2) + " " + std::to_string(a.y + a.height / 2) + "\n";
}

}  // namespace

bool StoryBattlePlayer::poll() {
  const bool battle = current_step < SCENARIO_STEPS && scenario_steps[current_step].kind == STEP_BATTLE;
  if (!battle) {
    if (f6_down_) send_("0 key F6 up\n");
    f6_down_ = false;
    return false;
  }
  if (battle_number != scenario_steps[current_step].index) return true;
  // Every battle's stage load hands the party back to the player. F6 goes down and stays down
  // until the map's function keys have taken it: the intro and the speeches do not read them,
  // and a press released before the first party turn would be lost. It toggles once per press.
  if (party_auto_control == 0 && !f6_down_) {
    send_("0 key F6 down\n");
    f6_down_ = true;
  } else if (party_auto_control != 0 && f6_down_) {
    send_("0 key F6 up\n");
    f6_down_ = false;
  }
  const uint64_t tick = platform::script_tick();
  if (tick < next_click_) return true;
  next_click_ = tick + CLICK_EVERY;
  send_(click_on(split_next_ ? STAT_BUTTON_RANDOM : STAT_BUTTON_OK));
  split_next_ = !split_next_;
  return true;
}

}  // namespace test
