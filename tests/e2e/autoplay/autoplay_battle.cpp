#include "e2e/autoplay/autoplay_battle.h"

#include <cstdint>
#include <string>

#include "battle/battle_state.h"
#include "battle/map_view/view_state.h"
#include "data/game_flow.h"
#include "e2e/autoplay/autoplay.h"
#include "story/scenario.h"

namespace {

// A click this often: it ends the battle number's stay and a boss speech's page, and by turns on
// the stat-point window's random split and on its OK it spreads a level-up's points (the window
// waits for them even while the computer plays the party). Nothing else of a battle played by the
// computer reads a click there.
constexpr uint64_t CLICK_EVERY = 40;
constexpr int BUTTON_W = 38, BUTTON_H = 16;
constexpr int SPLIT_X = 382 + BUTTON_W / 2, SPLIT_Y = 248 + BUTTON_H / 2;
constexpr int OK_X = 301 + BUTTON_W / 2, OK_Y = 248 + BUTTON_H / 2;

struct Policy {
  bool f6_down = false;  // F6 is held until the party is the computer's
  bool split_next = true;
  uint64_t next_click = 0;
};
Policy policy;

std::string click(int x, int y) { return "0 click " + std::to_string(x) + " " + std::to_string(y) + "\n"; }

}  // namespace

void autoplay_battle_poll() {
  // Nothing before the battle itself has begun: the Korean story's save offer opens first, in
  // the battle's step, and takes its own clicks.
  if (current_step >= SCENARIO_STEPS || battle_number != scenario_steps[current_step].index) return;
  // Every battle's stage load hands the party back to the player. F6 goes down and stays down
  // until the map's function keys have taken it: the intro and the speeches do not read them,
  // and a press released before the first party turn would be lost. It toggles once per press.
  if (party_auto_control == 0 && !policy.f6_down) {
    autoplay::send("0 key F6 down\n");
    policy.f6_down = true;
  } else if (party_auto_control != 0 && policy.f6_down) {
    autoplay::send("0 key F6 up\n");
    policy.f6_down = false;
  }
  const uint64_t tick = autoplay::now();
  if (tick < policy.next_click) return;
  policy.next_click = tick + CLICK_EVERY;
  autoplay::send(policy.split_next ? click(SPLIT_X, SPLIT_Y) : click(OK_X, OK_Y));
  policy.split_next = !policy.split_next;
}
