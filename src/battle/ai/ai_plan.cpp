#include "battle/ai/ai_plan.h"

uint16_t ai_action = AI_NOTHING;
uint16_t ai_choice = 0;
uint16_t ai_target = 255;
int16_t ai_dest_x = 0;
int16_t ai_dest_y = 0;

void reset_ai_plan_state() {
  ai_action = AI_NOTHING;
  ai_choice = 0;
  ai_target = 255;
  ai_dest_x = ai_dest_y = 0;
}

// PLACEHOLDERS until the AI is written: every computer-played figure rests where it stands.
void plan_ai_move(int, uint16_t) { ai_action = AI_REST; }
uint16_t can_attack_normally(uint16_t) { return 0; }
void pick_melee_target(uint16_t) {}
void step_back_and_replan(uint16_t) {}
int count_visible_foes(int, int, int) { return 0; }
void collect_visible_foes(int, int, int) {}
int party_move_range(uint16_t) { return 4; }
