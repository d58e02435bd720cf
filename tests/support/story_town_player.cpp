#include "support/story_town_player.h"

#include <algorithm>

#include "data/bags.h"
#include "data/game_flow.h"
#include "data/town_rules.h"
#include "data/town_state.h"
#include "data/town_table.h"
#include "engine/actor.h"
#include "story/town/town_files.h"
#include "story/town/town_mode.h"

namespace test {

namespace {

// What a purse keeps after a good is bought: enough for the dearest inn of the story, which
// some towns must be left through.
constexpr uint32_t KEPT_DINAS = 1200;

}  // namespace

StoryTownPlayer::StoryTownPlayer(InputSink send) : send_(std::move(send)) {}

bool StoryTownPlayer::saves_and_loads_in(int town) { return town == 1 || town == 12; }

std::vector<Goal> StoryTownPlayer::goals_for(int town, bool resumed, bool save_and_load, uint32_t purse) {
  if (town < 0 || town >= TOWN_COUNT) return {};
  const TownRecord& r = town_table[town];
  const TownState& s = town_state[static_cast<size_t>(town)];
  std::vector<Goal> goals = {{Aim::walk}};
  if (!resumed) {
    // Someone to talk to who has something to say (where talks are the way out, those talks).
    int person = 1 + town % 3;
    if (person >= r.walkers - (r.conversation_mode == 1 ? 1 : 0)) person = 1;
    if (s.rule != RULE_TALK_IN_ORDER) goals.push_back({Aim::talk, person});
    // A building now and then; the inn only where the rule does not call for it anyway.
    const int doors = r.doors;
    const bool inn_is_the_way_out = s.rule == RULE_DOOR_AFTER_INN || s.rule == RULE_INN_STAY;
    switch (town % 4) {
      case 0:
        if (doors > BUILDING_ITEM_SHOP) goals.push_back({Aim::shop, BUILDING_ITEM_SHOP});
        break;
      case 1:
        if (doors > BUILDING_WEAPON_SHOP) goals.push_back({Aim::shop, BUILDING_WEAPON_SHOP});
        break;
      case 2:
        // A night that the purse can pay for.
        if (doors > BUILDING_INN && !inn_is_the_way_out &&
            purse >= static_cast<uint32_t>(std::max(0, r.inn_price)))
          goals.push_back({Aim::stay_at_inn});
        break;
      default:
        if (doors > BUILDING_BAR) goals.push_back({Aim::shop, BUILDING_BAR});
        break;
    }
    if (town % 5 == 2 && doors > BUILDING_USED_SHOP) goals.push_back({Aim::shop, BUILDING_USED_SHOP});
  }
  if (save_and_load) {
    // The load ends the visit; should it fail, the way out follows.
    goals.push_back({Aim::save_game, STORY_TOWN_SAVE_ROW});
    goals.push_back({Aim::load_game, STORY_TOWN_SAVE_ROW});
  }
  for (const Goal& g : leaving_goals(town)) goals.push_back(g);
  return goals;
}

void StoryTownPlayer::start_visit() {
  TownVisitReport report;
  report.step = current_step;
  report.town = current_town;
  report.resumed = town_resumed != 0;
  report.money_at_entry = money;
  if (current_town < TOWN_STATE_ENTRIES) {
    report.rule = town_state[current_town].rule;
    report.flag = town_state[current_town].flag;
  }
  if (current_town < TOWN_COUNT) report.party_size = town_table[current_town].party_size;
  const bool save_and_load =
      !report.resumed && saves_and_loads_in(report.town) && saved_steps_.insert(report.step).second;
  report.goals = goals_for(report.town, report.resumed, save_and_load, money);
  visitor_ = std::make_unique<TownVisitor>(report.goals, send_);
  visitor_->keep_money = KEPT_DINAS;
  visitor_->leave_when_done = true;
  visitor_->give_up_after = give_up_after;
  visitor_->on_give_up = on_give_up;
  visits_.push_back(std::move(report));
}

void StoryTownPlayer::batch(int mode) {
  if (mode == TOWN_FRAMES_PLAIN && town_entry_state == 0) start_visit();
  if (!visitor_) return;
  visitor_->batch(mode);
  visits_.back().seen = visitor_->seen;
  visits_.back().finished = visitor_->finished();
  visits_.back().leader_x = actor_table[0].cell_x;
  visits_.back().leader_y = actor_table[0].cell_y;
}

void StoryTownPlayer::shop(int16_t kind) {
  if (!visitor_) return;
  visitor_->shop(kind);
  visits_.back().seen = visitor_->seen;
}

void StoryTownPlayer::save_screen(SaveScreen screen) {
  if (!visitor_) return;
  visitor_->save_screen(screen);
  visits_.back().seen = visitor_->seen;
}

}  // namespace test
