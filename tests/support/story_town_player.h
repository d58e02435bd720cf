#pragma once
// The town steps of a whole story, played as the autoplay plays them: each visit gets a town
// visitor with goals of its own (a walk, a talk, a shop or the inn now and then, a save and a
// load in a few towns) and leaves by the town's rule. It is set up from the town's hooks alone:
// a visit starts at its first batch (town_entry_state still 0), so it needs no call from the
// story driver.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "story/windows/save_screens.h"
#include "support/town_visitor.h"

namespace test {

// One visit as the player saw it.
struct TownVisitReport {
  int step = 0;  // current_step
  int town = 0;  // current_town
  bool resumed = false;
  uint32_t money_at_entry = 0;
  uint8_t rule = 0, flag = 0;  // town_state at entry
  int party_size = 0;          // the record's
  std::vector<Goal> goals;
  TownSeen seen;
  bool finished = false;           // every goal reached (or given up)
  int leader_x = 0, leader_y = 0;  // the leader's cell at the last batch
};

// The save row the story's town saves and loads use (the Korean story's save offer that the
// autoplay takes goes into the first).
inline constexpr int STORY_TOWN_SAVE_ROW = 2;

class StoryTownPlayer {
 public:
  explicit StoryTownPlayer(InputSink send);

  // town_batch_hook, shop_screen_open_hook and (for the ring menu's screens) the save screens'
  // open hook.
  void batch(int mode);
  void shop(int16_t kind);
  void save_screen(SaveScreen screen);

  const std::vector<TownVisitReport>& visits() const { return visits_; }

  // Handed to every visit's visitor (TownVisitor::give_up_after and on_give_up).
  int give_up_after = 0;
  std::function<void()> on_give_up;

  // The goals of a visit to town record `town` at story step `step`; `resumed` when it was
  // entered from a loaded game; `save_and_load` when this visit saves and loads the game; with
  // `purse` dinas.
  static std::vector<Goal> goals_for(int town, bool resumed, bool save_and_load, uint32_t purse);
  // Whether the first visit of the step saves the game and loads it again.
  static bool saves_and_loads_in(int town);

 private:
  void start_visit();

  InputSink send_;
  std::unique_ptr<TownVisitor> visitor_;
  std::set<int> saved_steps_;
  std::vector<TownVisitReport> visits_;
};

}  // namespace test
