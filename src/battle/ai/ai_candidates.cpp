/*
 * Builds the list of actions a computer-played figure may take, picks the best one and translates
 * its code for the phase that carries it out. read_ai_actions fills the shared candidate list from
 * the figure's action table, and must run before choose_ai_action, which goes by the count it
 * left. choose_ai_action has evaluate_action_from_cells write a score, cell and target into each
 * usable slot, then copies the winner into the plan globals. select_action and ally_command_action
 * turn the chosen code into the action number of their phase.
 */
#include "battle/ai/ai_candidates.h"

#include <cstring>
#include <vector>

#include "battle/ai/action_estimate.h"
#include "battle/ai/ai_plan.h"
#include "battle/ai/ai_scoring.h"
#include "battle/ai/ai_targets.h"
#include "battle/battle_state.h"
#include "battle/character_rules.h"
#include "battle/commands/action_tables.h"
#include "battle/commands/command_rules.h"
#include "battle/sprite_kinds.h"
#include "devices/window_messages.h"
#include "engine/bitmap_text.h"
#include "engine/byte_cursor.h"
#include "engine/image_slots.h"
#include "engine/palette.h"

// Slots from ai_candidate_count on may hold entries of an earlier figure: a new reading resets the
// count, not the array.
AiCandidate ai_candidates[AI_CANDIDATE_MAX];
uint8_t ai_candidate_count = 0;

void reset_ai_candidates_state() {
  std::memset(ai_candidates, 0, sizeof ai_candidates);
  ai_candidate_count = 0;
}

int action_code_class(int code) {
  if (code >= FIRST_SPECIAL_ACTION && code < FIRST_MAGIC_ACTION) return 1;
  if (code >= FIRST_MAGIC_ACTION && code <= LAST_MAGIC_ACTION) return 2;
  return 0;
}

int effect_kind_of_action(int code) {
  switch (action_code_class(code)) {
    case 1:
      // The mask keeps a special's kind within 0..255, the range scorer_for_shape has entries for.
      return special_attack_table[code - FIRST_SPECIAL_ACTION].effect_kind & 0xFF;
    case 2:
      return magic_table[code - FIRST_MAGIC_ACTION].effect_kind;
    default:
      return EFFECT_BASIC_ATTACK;
  }
}

namespace {

bool is_clone(uint16_t f) {
  if (battle_status_table[f].side != SIDE_COMPUTER) return false;
  const CharacterRecord* c = character_of(f);
  return c != nullptr && c->condition == CONDITION_CLONE;
}

bool enemy_kind(uint16_t f) {
  const SpriteKindRecord* k = kind_of(f);
  return k != nullptr && k->control_kind == 1;
}

// The figure's sprite-set file into its action table; false, after the message and F1, when
// the file does not open or does not read as one.
bool read_action_table(uint16_t f, ActionEntry entries[ACTION_ENTRY_COUNT]) {
  const int16_t kind = actor_table[f].kind;
  const char* file = kind >= 0 && kind < SPRITE_KIND_MAX ? kind_file_names[kind] : "";
  std::vector<uint8_t> bytes;
  uint16_t base = 0;
  if (read_whole_file(file, &bytes) && decode_action_table(bytes, &base, entries) == nullptr) return true;
  print_text(10, 60, colour_white, "can not found such %s", file);
  present_frame();
  wait_for_f1();
  return false;
}

// The first n of a character's ids, n its count at its class rank, bounded by the list.
int usable_count(const uint16_t counts[CLASS_RANKS], uint16_t rank, int list_size) {
  // Both bounds guard array reads: the rank indexes counts, and the count limits the walk over the
  // id list.
  if (rank >= CLASS_RANKS) return 0;
  return counts[rank] < list_size ? counts[rank] : list_size;
}

// Any code that is not a special is looked up as a spell, so callers must turn basic codes away
// first. With duplicate ids the first position wins.
int list_position(const CharacterRecord& c, int code) {
  if (action_code_class(code) == 1) {
    const int n = usable_count(c.special_count, c.class_rank, static_cast<int>(sizeof c.special_ids));
    for (int i = 0; i < n; ++i)
      if (c.special_ids[i] == code - FIRST_SPECIAL_ACTION) return i;
  } else {
    const int n = usable_count(c.magic_count, c.class_rank, static_cast<int>(sizeof c.magic_ids));
    for (int i = 0; i < n; ++i)
      if (c.magic_ids[i] == code - FIRST_MAGIC_ACTION) return i;
  }
  return -1;
}

int action_cost_of(int code) {
  switch (action_code_class(code)) {
    case 1:
      return special_attack_table[code - FIRST_SPECIAL_ACTION].cost;
    case 2:
      return magic_table[code - FIRST_MAGIC_ACTION].mp_cost;
    default:
      return 0;
  }
}

}  // namespace

int read_ai_actions(uint16_t f) {
  // Cleared before the early returns, so a bad figure index or an unreadable file leaves an empty
  // list.
  ai_candidate_count = 0;
  if (f >= ACTOR_COUNT_MAX) return 0;
  ActionEntry entries[ACTION_ENTRY_COUNT];
  if (!read_action_table(f, entries)) return 0;
  const bool clone = is_clone(f);
  for (int e = 1; e < ACTION_ENTRY_COUNT; ++e) {
    if (e >= 2 && e <= 4) continue;
    if (entries[e].set_count == 0) continue;
    ai_candidates[ai_candidate_count++] = AiCandidate{static_cast<uint8_t>(e), 0, 0, 0, 0, 0};
    if (clone && e == 1) break;
  }
  return ai_candidate_count;
}

uint16_t can_use_action(uint16_t f, int code) {
  const int cls = action_code_class(code);
  if (cls == 0) return 1;
  const int32_t cost = action_cost_of(code);
  // With a maximum HP of 100 and a cost of 20, a special is allowed at 45 HP (25 left) and refused
  // at 44 (24 left). A spell may use up the last MP.
  const bool affordable =
      cls == 1 ? int32_t{current_hp(f)} - cost >= max_hp(f) / 4 : int32_t{current_mp(f)} - cost >= 0;
  // An enemy's kind needs no character row; the check of the usable list below applies to the
  // other figures.
  if (enemy_kind(f)) return affordable ? 1 : 0;
  const CharacterRecord* c = character_of(f);
  if (c == nullptr || list_position(*c, code) < 0) return 0;
  return affordable ? 1 : 0;
}

uint8_t choose_ai_action(int reach, uint16_t f, int b, int summon) {
  const bool enemy = battle_status_table[f].side == SIDE_ENEMY;
  // Lets the evaluations below share the tried cells and scans for this figure, b and reach. They
  // are taken once, so figures and movable_map must not change while it lives.
  const CellScoringSession session;
  for (int i = 0; i < ai_candidate_count; ++i) {
    AiCandidate& c = ai_candidates[i];
    // Cleared first, so a candidate skipped below cannot win on a flag from an earlier call.
    c.flag = 0;
    const int shape = effect_kind_of_action(c.code);
    // The enemy phase has no turning of the undead: an enemy weighs its other actions.
    if (enemy && shape == EFFECT_TURN_UNDEAD) continue;
    if (can_use_action(f, c.code) == 1 || summon == 1)
      c.flag = static_cast<uint8_t>(evaluate_action_from_cells(reach, f, b, shape, c.code, i));
  }
  int16_t best = 0;
  uint8_t k = NO_CANDIDATE;
  for (int i = 0; i < ai_candidate_count; ++i) {
    const AiCandidate& c = ai_candidates[i];
    // Ties keep the earlier candidate: scores 300, 450, 450 choose index 1. A score of 0 or less
    // never wins.
    if (c.flag == 0 || c.score <= best) continue;
    best = c.score;
    k = static_cast<uint8_t>(i);
    // Scoring overwrites these globals at cells that succeed, so the winner's values are restored
    // from its slot.
    ai_dest_x = c.cell_x;
    ai_dest_y = c.cell_y;
    ai_target = static_cast<uint16_t>(c.target);
  }
  // The estimate still holds the last action evaluated; it is set to the winner's, or to a basic
  // action, before eval_cost is copied.
  set_action_power(k != NO_CANDIDATE ? ai_candidates[k].code : 0);
  action_cost = eval_cost;
  if (k == NO_CANDIDATE) {
    targeting_mode = 1;
    return NO_CANDIDATE;
  }
  build_ai_target_list(f, b, effect_kind_of_action(ai_candidates[k].code));
  return k;
}

uint16_t select_action(int code) {
  const int cls = action_code_class(code);
  action_class = static_cast<uint16_t>(cls);
  action_power = 0;
  action_effect_kind = 0;
  if (cls == 0) return AI_ATTACK;
  if (cls == 1) {
    const SpecialAttackRecord& s = special_attack_table[code - FIRST_SPECIAL_ACTION];
    action_power = static_cast<int16_t>(s.power);
    action_effect_kind = s.effect_kind;
  } else {
    const MagicRecord& m = magic_table[code - FIRST_MAGIC_ACTION];
    action_power = static_cast<int16_t>(m.power);
    action_effect_kind = m.effect_kind;
  }
  // Several effect kinds share one action: 23 gives 7 and 13 gives 11, while an unlisted kind such
  // as 4 is returned unchanged.
  switch (action_effect_kind) {
    case 0:
    case 6:
    case 7:
    case 18:
    case 19:
    case 21:
    case 22:
    case 23:
    case 25:
    case 255:
      return AI_EXTRA_ATTACK;
    case 2:
      return AI_HEAL_ONE;
    case 12:
    case 13:
      return AI_HEAL_ALL;
    case 14:
      return AI_CONFUSE_ONE;
    case 11:
      return AI_CONFUSE_ALL;
    default:
      return action_effect_kind;
  }
}

// Sets no action globals, unlike select_action.
uint16_t ally_command_action(int code) {
  switch (action_code_class(code)) {
    case 1:
      return AI_SPECIAL;
    case 2:
      return AI_MAGIC;
    default:
      return AI_ATTACK;
  }
}

// A result of 0 means either a basic action or the first entry of a list, so the caller needs the
// code's class to tell them apart.
uint16_t action_list_position(int code, uint16_t f) {
  if (action_code_class(code) == 0) return 0;
  const CharacterRecord* c = character_of(f);
  const int position = c != nullptr ? list_position(*c, code) : -1;
  return position >= 0 ? static_cast<uint16_t>(position) : NOT_IN_LIST;
}
