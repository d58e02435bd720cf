/*
 * Decides when a party leaves a town, from the visit's rule and flag together with an exit code or
 * a building kind, or from a run of talks. The functions keep no state of their own; the talk
 * marks belong to the caller.
 */
#include "data/town_rules.h"

// Exit codes of the map cells: 2 the town exit, 3 the other town exit.
namespace {
constexpr int EXIT_CODE_TOWN = 2;
constexpr int EXIT_CODE_TOWN_OTHER = 3;
}  // namespace

bool exit_cell_leaves(uint8_t rule, uint8_t flag, int exit_code) {
  if (exit_code == EXIT_CODE_TOWN) return rule == RULE_EXIT_CELL || (rule == RULE_CELL_OR_DOOR && flag == 1);
  if (exit_code == EXIT_CODE_TOWN_OTHER) return rule == RULE_OTHER_EXIT_CELL;
  return false;
}

BuildingAction building_action(int building_kind, uint8_t rule, uint8_t flag) {
  switch (building_kind) {
    case 0:
    case 1:
    case 3:
      return BuildingAction::shop;
    case 2:
      return BuildingAction::inn;
    case 4:
      return BuildingAction::used_shop;
    case 5:
      return rule == RULE_CELL_OR_DOOR ? BuildingAction::leave : BuildingAction::nothing;
    case 6:
      return rule == RULE_DOOR_AFTER_INN && flag == 1 ? BuildingAction::leave : BuildingAction::nothing;
    default:
      return BuildingAction::nothing;
  }
}

bool note_talk_in_order(uint8_t (&marks)[4], int partner) {
  const auto clear = [&] { marks[0] = marks[1] = marks[2] = marks[3] = 0; };
  if (partner >= 1 && partner < 5 && marks[partner - 1] == 0) {
    marks[partner - 1] = 1;
    int before = 0;
    for (int p = 1; p < partner; ++p) before += marks[p - 1];
    // The marks must form a run from person 1. After person 1, a talk to 3 finds one earlier mark
    // where two are needed, so all go, 3's own included.
    if (partner >= 2 && before < partner - 1) clear();
  } else {
    clear();
  }
  return marks[0] && marks[1] && marks[2] && marks[3];
}
