#pragma once
// The rules by which a party leaves a town, and what each kind of building's door does: the
// town loop asks these with the visit's exit rule and flag (town_state.h).

#include <cstdint>

// Exit rules: the party leaves the town when ...
inline constexpr uint8_t RULE_EXIT_CELL = 1;        // the leader stands on a cell of exit code 2
inline constexpr uint8_t RULE_DOOR_AFTER_INN = 2;   // it reaches the kind-6 door while flag is 1
inline constexpr uint8_t RULE_CELL_OR_DOOR = 3;     // exit code 2 while flag is 1, or a kind-5 door
inline constexpr uint8_t RULE_OTHER_EXIT_CELL = 4;  // it stands on a cell of exit code 3
inline constexpr uint8_t RULE_INN_STAY = 5;         // it leaves the inn after a night (flag 1)
inline constexpr uint8_t RULE_TALK_IN_ORDER = 6;    // it has talked to people 1, 2, 3, 4 in order

// Under rule 2 the sixth door record is moved off the map when the town starts.
inline constexpr int RULE2_HIDDEN_DOOR = 5;
inline constexpr int16_t HIDDEN_DOOR_POSITION = -500;

// True when a halted leader on a cell of this exit code leaves the town.
bool exit_cell_leaves(uint8_t rule, uint8_t flag, int exit_code);

// What arriving at a door does.
enum class BuildingAction : uint8_t {
  nothing,    // the door stays the pending target
  shop,       // the buy screen (item shop, weapon shop, bar)
  inn,        // the inn; under rule 5 a stay then ends the visit
  used_shop,  // the sell screen
  leave,      // the party leaves (kind 5 plays sound slot 3 first)
};
BuildingAction building_action(int building_kind, uint8_t rule, uint8_t flag);

// Rule 6's count after a talk to person `partner`: marks[p - 1] is set for person p (1 .. 4)
// talked to in order; a talk out of order, a second talk or one to person 5 or more clears all
// four. Returns true when all four are marked (the party leaves).
bool note_talk_in_order(uint8_t (&marks)[4], int partner);
