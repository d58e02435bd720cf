#pragma once
// The actions a computer-played figure may take: the candidates its sprite-set file offers,
// whether it can pay for each, the choice of the best scored one, and how the chosen action is
// named to the enemy phase and to the party phase.

#include <cstdint>

// Action codes of a figure's action table: 0..4 basic actions (1 the normal attack), 5..30 the
// specials (id = code - 5), 31..59 the spells (id = code - 31).
struct AiCandidate {
  uint8_t code;
  uint8_t flag;  // 1 once the action was usable and scored
  int16_t score;
  int16_t cell_x;
  int16_t cell_y;
  int16_t target;
};

inline constexpr int AI_CANDIDATE_MAX = 56;  // entry 1 and entries 5..59
inline constexpr uint8_t NO_CANDIDATE = 255;
inline constexpr uint16_t NOT_IN_LIST = 0x7FFF;

extern AiCandidate ai_candidates[AI_CANDIDATE_MAX];
extern uint8_t ai_candidate_count;

void reset_ai_candidates_state();

// 0 basic, 1 special, 2 magic (a code past the spells counts as basic).
int action_code_class(int code);
// 254 for a basic action; the special's or spell's effect kind otherwise.
int effect_kind_of_action(int code);

// Fills ai_candidates from f's sprite-set file: entry 1 and entries 5..59 that have sets (a
// clone stops after its normal attack). A file that does not open shows "can not found such
// %s" at (10, 60), presents and waits for F1; the count is then 0. Returns the count.
int read_ai_actions(uint16_t f);
// 1 when f may take the action now: an enemy's special leaves at least a quarter of its max
// HP, a spell leaves MP of 0 or more; a party figure's also must be among its usable ones.
uint16_t can_use_action(uint16_t f, int code);
// Scores every usable candidate (every one for a summon) and takes the strictly best positive
// one: its cell and target into ai_dest_x/y and ai_target, its values into the action's, and
// its target list built. The candidate's index, or 255 (targeting_mode 1) with none.
uint8_t choose_ai_action(int reach, uint16_t f, int b, int summon);
// The enemy phase's action for an enemy's code, with action_class, action_power and
// action_effect_kind set from its record: 1 attack, 7 damage, 10 / 11 heal one / all, 8 / 9
// confuse one / all, else the effect kind itself.
uint16_t select_action(int code);
// The party phase's action: 1 attack, 5 special, 4 magic.
uint16_t ally_command_action(int code);
// The position of the code's special or spell among f's usable ones; 0 for a basic action;
// NOT_IN_LIST when it is not there.
uint16_t action_list_position(int code, uint16_t f);
