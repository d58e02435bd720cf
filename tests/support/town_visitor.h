#pragma once
// A player of town visits, for tests and the autoplay: it plays a town step by goals, batch by
// batch, as a player would click (on a cell, a person or a door, through the conversation boxes
// and the shop screens), through the town's test hooks (town_batch_hook, shop_screen_open_hook).
// It only looks at the game's state; every input it gives goes to the sink it was made with, as
// script text in src/platform/script.h's format without markers ("+0 click 320 240\n" clicks on
// the next frame).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "story/shops/shop_state.h"
#include "story/town/town_view.h"
#include "story/windows/save_screens.h"
#include "support/headless_platform.h"

namespace test {

// What the visitor aims at, one goal after the other.
// save_game and load_game go through the ring menu (arg: the save row, 1 .. 6); a load ends the
// visit.
enum class Aim { walk, talk, shop, stay_at_inn, exit_cell, door, save_game, load_game };
struct Goal {
  Aim aim;
  int arg = 0;            // person, building kind or exit code
  bool to_leave = false;  // needed to leave the town: never given up
};

// What the visit showed the visitor.
struct TownSeen {
  int entry_conversations = 0;
  int talks[TOWN_ACTORS_MAX] = {};
  int screens[SHOP_BUILDING_KINDS] = {};
  int goods_bought = 0;
  int nights = 0;
  int save_screens = 0;  // the ring menu's save screen
  int load_screens = 0;  // and its load screen
  int batches = 0;
  int goals_given_up = 0;
  bool walked = false;
};

// The goals that leave the town by its exit rule as town_state has it now (a rule-3 town after a
// night is left by its exit cell, a rule-2 town after a night by its door at once).
std::vector<Goal> leaving_goals(int town);

// Plays a town by goals. At the start of a plain batch in which the leader stands with nothing
// pending, it checks the current goal and clicks toward it; through conversations it clicks the
// boxes on; in a shop it buys one good (when the money allows), at the inn it stays (or leaves at
// once), in the used shop it sells one thing, and leaves. A goal that is not reached in
// goal_batches batches is given up when it is not needed to leave; a goal that is needed is
// aimed at again from a random free cell nearby, so the visitor never stands still. A night the
// town must be left through but the purse cannot pay for sends the visitor to the used shop
// first, to sell what the bags hold.
class TownVisitor {
 public:
  TownVisitor(std::vector<Goal> goals, InputSink send);

  // The town's batch hook: the batch's mode (TOWN_FRAMES_*).
  void batch(int mode);
  // The shop screens' open hook: the building kind.
  void shop(int16_t kind);
  // The save screens' open hook, for the ring menu's save and load screens (others are left
  // alone).
  void save_screen(SaveScreen screen);

  // Every goal reached (or given up).
  bool finished() const { return goals_.empty(); }
  // Gives the current goal up and goes on to the next.
  void skip_goal();

  TownSeen seen;
  bool stay = true;              // the inn is stayed at; false: left at once
  uint32_t keep_money = 0;       // a good is bought only when this much money is left after it
  int sales = 1;                 // things sold at each visit to the used shop
  bool leave_when_done = false;  // with every goal reached, the town's way out again and again
  int goal_batches = 600;        // batches a goal may take before it is given up or aimed anew
  int give_up_after = 0;         // batches after which on_give_up is called (0: never)
  std::function<void()> on_give_up;

 private:
  struct Snapshot {
    int cell_x, cell_y, talks, screens, nights, save_screens, load_screens;
  };
  bool done(const Goal& g);
  Snapshot snapshot() const;
  void aim_at(const Goal& g);
  void use_ring_menu(const Goal& g);
  bool needs_money_for_the_night() const;
  bool ring_screen_shown(const Goal& g) const;
  void click_at(int x, int y);
  void walk_near(int from_radius, int to_radius, bool random_cell);
  bool approach(int tx, int ty);

  std::vector<Goal> goals_;
  InputSink send_;
  bool issued_ = false;
  int idle_ = 0;
  int pending_ = 0;
  int page_click_ = 0;
  int previous_mode_ = -1;
  int save_row_ = 1;            // the row the save and load screens take
  bool raising_money_ = false;  // the next used shop sells all it can, for a night
  int sale_rounds_ = 0;
  int icon_clicks_ = 0;    // the ring goal's icon chosen so often
  int covered_waits_ = 0;  // aims at a person that another one stood in front of
  int goal_started_ = 0;   // seen.batches when the current goal became current
  uint32_t random_ = 1;
  Snapshot start_{};
};

// Every module a town visit touches back to its start (the town tests' set-up and tear-down).
void reset_town_modules();

}  // namespace test
