#pragma once
// The AI's scoring: each action a figure could take is tried from every cell it can reach this
// turn, scored by the scorer of its shape (its effect kind), and the best cell kept.
//
// Scores are worth of blows in thousandths of a target's max HP, summed over the targets in
// 32 bits and kept within the 16-bit range (so many targets never wrap to a negative sum);
// heals and confusions score fixed amounts.

#include <cstdint>

// The latest scorer's score; eval_basic_attack is 1 while a basic attack is scored.
extern int16_t eval_score;
extern uint16_t eval_basic_attack;

void reset_ai_scoring_state();

// What a scorer sees: the acting figure, its foe flag, the action and the attack value.
struct ScoringContext {
  uint16_t figure;
  int b;     // foe flag
  int code;  // action code
  int16_t attack;
  // Set by evaluate_action_from_cells, whose cells all weigh the same blows: a figure's ratio is
  // then worked out once (a drawn one, below the defence, is drawn every time as before).
  bool reuse_ratios = false;
};

// A scorer: on success it leaves eval_score, ai_target and (ai_dest_x, ai_dest_y) = the cell of
// POINT_ACTOR, the origin.
using Scorer = bool (*)(const ScoringContext&);
// The scorer of an effect kind 0..255 (254 the basic attack); nullptr for kinds never chosen.
Scorer scorer_for_shape(int shape);

// While one lives, evaluate_action_from_cells keeps, for the figure, foe flag and reach of its
// first call, the cells the figure may act from and what each shape's scan meets from them, so
// that the later actions of a shape only weigh their blows (an action whose blows weigh the
// same as an earlier one's, none of them drawn, takes that one's outcome). Nothing on the field
// may change meanwhile: one decision's candidates are weighed in one.
class CellScoringSession {
 public:
  CellScoringSession();
  ~CellScoringSession();
  CellScoringSession(const CellScoringSession&) = delete;
  CellScoringSession& operator=(const CellScoringSession&) = delete;
};

// Candidate k of ai_candidates: its best score, cell and target over the cells of rings 0..reach
// around f that f can reach (movable_map 1, not blocked, no other figure). 1 when a cell scored
// above 0. A confusing action survives only with chance 1 in 6. The camera is left as found.
uint16_t evaluate_action_from_cells(int reach, uint16_t f, int b, int shape, int code, int k);

// The scorers by name, origin POINT_ACTOR (their tests call them directly).
bool score_best_single(const ScoringContext& c, int inner, int outer);
bool score_best_on_rays(const ScoringContext& c, int inner, int outer);
bool score_line(const ScoringContext& c, int inner, int outer);
bool score_beam(const ScoringContext& c, int inner, int outer);
bool score_ring_area(const ScoringContext& c, int inner, int outer);
bool score_eight_rays(const ScoringContext& c, int length);
bool score_axis_lines(const ScoringContext& c, int length);
bool score_visible_area(const ScoringContext& c);
bool score_heal_one(const ScoringContext& c, int inner, int outer);
bool score_heal_near(const ScoringContext& c, int inner, int outer);
bool score_heal_visible(const ScoringContext& c);
bool score_turn_undead(const ScoringContext& c);
bool score_confusion(const ScoringContext& c);
