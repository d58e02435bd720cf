/*
 * Keeps a constant starting table and a working copy of it, which reset_town_state overwrites
 * whole from the constant one.
 */
#include "data/town_state.h"

namespace {

constexpr TownStateTable kTownRules = {{
    {3, 0}, {1, 0}, {3, 0}, {2, 1}, {1, 0}, {1, 0}, {4, 0}, {4, 0}, {3, 0}, {2, 1},
    {1, 0}, {5, 0}, {1, 0}, {4, 0}, {1, 0}, {1, 0}, {4, 0}, {1, 0}, {6, 0}, {0, 0},
}};

}  // namespace

const TownStateTable initial_town_state = kTownRules;
TownStateTable town_state = kTownRules;

void reset_town_state() { town_state = initial_town_state; }
