#pragma once
// The exit rule of every town visit and its flag (set by the inn when the party stays). The
// table travels in the setup and save files, so a saved game keeps the flags of its towns.

#include <array>
#include <cstdint>

inline constexpr int TOWN_STATE_ENTRIES = 20;  // one per town record; the twentieth is spare

struct TownState {
  uint8_t rule;  // 1..6: how the party leaves the town
  uint8_t flag;
};
static_assert(sizeof(TownState) == 2);

using TownStateTable = std::array<TownState, TOWN_STATE_ENTRIES>;

// The compiled-in rules of the nineteen town visits.
extern const TownStateTable initial_town_state;
extern TownStateTable town_state;

// Every town's record as at program start (initial_town_state).
void reset_town_state();
