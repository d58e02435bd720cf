/*
 * Weighs one action from the cells its figure could stand on and keeps the best cell.
 * evaluate_action_from_cells puts POINT_ACTOR on one cell after another and calls the scorer that
 * scorer_table holds for the action's shape. The scorer looks around POINT_ACTOR or through the
 * camera's window, sums or compares damage ratios, and reports through succeed, which writes
 * eval_score, ai_target and the destination. The next success overwrites those globals, so the
 * winner is copied into ai_candidates.
 */
#include "battle/ai/ai_scoring.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "battle/ai/action_estimate.h"
#include "battle/ai/ai_candidates.h"
#include "battle/ai/ai_plan.h"
#include "battle/ai/ai_targets.h"
#include "battle/battle_state.h"
#include "battle/character_rules.h"
#include "battle/map_view/range_shapes.h"
#include "battle/move_phase.h"
#include "battle/sprite_kinds.h"
#include "engine/camera.h"
#include "engine/random.h"

int16_t eval_score = 0;
uint16_t eval_basic_attack = 0;

void reset_ai_scoring_state() {
  eval_score = 0;
  eval_basic_attack = 0;
}

namespace {

// A sum of 40000 becomes 32767; a bare cast would turn it into -25536 and the action would be
// dropped.
int16_t saturate(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

bool is_confused(int figure) { return battle_status_table[figure].status == STATUS_CONFUSED; }

bool hit_by_physical(int figure) {
  const SpriteKindRecord* k = kind_of(static_cast<uint16_t>(figure));
  return k == nullptr || k->hit_by_physical != 0;
}

int weapon_kind_of(uint16_t figure) {
  const SpriteKindRecord* k = kind_of(figure);
  return k != nullptr ? k->weapon_kind : 0;
}

// How strictly a scorer takes the figure it meets.
enum TargetRule : unsigned {
  KEEP_CONFUSED = 1,  // a confused figure still counts
  KEEP_SELF = 2,      // the acting figure still counts
};

// The target test on the figure standing on a scanned cell; 0 when none passes.
int take_target(const ScoringContext& c, int a, int flag, unsigned rules) {
  if (a == 0 || !side_selected(a, flag)) return 0;
  if ((rules & KEEP_CONFUSED) == 0 && is_confused(a)) return 0;
  if ((rules & KEEP_SELF) == 0 && a == c.figure) return 0;
  return take_once(a) ? a : 0;
}

int take_cell(const ScoringContext& c, int x, int y, int flag, unsigned rules) {
  return take_target(c, scan_occupant(x, y), flag, rules);
}

// A basic attack weighs only figures that plain attacks can hurt.
bool strikable(int a) { return eval_basic_attack == 0 || hit_by_physical(a); }

// The ratios of one evaluation, stamped with it.
int16_t ratio_memo[ACTOR_COUNT_MAX];
uint32_t ratio_memo_stamp[ACTOR_COUNT_MAX];
uint32_t ratio_stamp = 0;

// Changing the stamp makes the stored ratios stale without touching the arrays. Stamp 0 belongs to
// entries never written, so when the counter wraps the stamps are cleared and counting resumes at
// 1.
void start_ratio_memo() {
  if (++ratio_stamp == 0) {
    std::fill(std::begin(ratio_memo_stamp), std::end(ratio_memo_stamp), 0u);
    ratio_stamp = 1;
  }
}

int16_t ratio(const ScoringContext& c, int a) {
  const uint16_t t = static_cast<uint16_t>(a);
  if (!c.reuse_ratios) return estimate_damage_ratio(c.attack, t, c.figure);
  if (ratio_memo_stamp[a] == ratio_stamp) return ratio_memo[a];
  const int16_t r = estimate_damage_ratio(c.attack, t, c.figure);
  // A blow short of the defence draws its worth: it is drawn again at every cell.
  const int16_t x = static_cast<int16_t>(int32_t{c.attack} + eval_power - defence_stat(t, eval_action_class));
  // With attack 50 and eval_power 30, a defence of 80 gives 0 and the ratio is stored; a defence
  // of 90 gives -10 and the next cell estimates again.
  if (x >= 0) {
    ratio_memo[a] = r;
    ratio_memo_stamp[a] = ratio_stamp;
  }
  return r;
}

int origin_x() { return actor_table[POINT_ACTOR].cell_x; }
int origin_y() { return actor_table[POINT_ACTOR].cell_y; }

// target is a figure for single aims and lines, a direction 0..3 for beams and 255 for areas;
// build_ai_target_list reads it according to the shape.
bool succeed(int32_t score, int target) {
  eval_score = saturate(score);
  ai_target = static_cast<uint16_t>(target);
  ai_dest_x = static_cast<int16_t>(origin_x());
  ai_dest_y = static_cast<int16_t>(origin_y());
  return true;
}

// Steps 1 .. last of a ray from the origin, ending at its first cell off the grid or blocked;
// visit(x, y, step).
template <class Visit>
void walk_ray(CellStep step, int last, Visit visit) {
  const int x0 = origin_x();
  const int y0 = origin_y();
  for (int s = 1; s <= last; ++s) {
    const int x = x0 + step.dx * s;
    const int y = y0 + step.dy * s;
    if (is_scan_blocked(x, y)) return;
    visit(x, y, s);
  }
}

// The rings outer down to inner + 1 around the origin.
template <class Visit>
void walk_rings(int inner, int outer, Visit visit) {
  // Goes from the outside in and leaves out the origin's own cell: inner 0 and outer 4 visit rings
  // 4, 3, 2, 1. The order settles ties in score_best_single.
  for (int r = outer; r > inner && r >= 1; --r) walk_ring(origin_x(), origin_y(), r, visit);
}

// The sum over the rays of `length` steps in the directions given.
bool score_rays(const ScoringContext& c, const CellStep* steps, int count, int length) {
  start_once_only();
  int32_t sum = 0;
  // Kept apart from the sum: targets whose ratios come to 0 still make a success here, which
  // evaluate_action_from_cells then drops for not beating its best.
  bool counted = false;
  for (int d = 0; d < count; ++d)
    walk_ray(steps[d], length, [&](int x, int y, int) {
      if (const int a = take_cell(c, x, y, c.b, 0)) {
        sum += ratio(c, a);
        counted = true;
      }
    });
  return counted && succeed(sum, 255);
}

}  // namespace

// Among equal ratios the first one met wins, so with 300 on ring 4 and 300 on ring 2 the figure on
// ring 4 is taken. A ratio of 0 or less never wins.
bool score_best_single(const ScoringContext& c, int inner, int outer) {
  start_once_only();
  int32_t best = 0;
  int winner = 0;
  walk_rings(inner, outer, [&](int x, int y) {
    const int a = take_cell(c, x, y, c.b, 0);
    if (a == 0 || !strikable(a)) return;
    const int16_t r = ratio(c, a);
    if (r > best) best = r, winner = a;
  });
  return winner != 0 && succeed(best, winner);
}

bool score_best_on_rays(const ScoringContext& c, int inner, int outer) {
  start_once_only();
  int32_t best = 0;
  int winner = 0;
  for (const CellStep& step : ray_steps)
    walk_ray(step, outer, [&](int x, int y, int s) {
      // Near steps are skipped only after walk_ray has tested them: with inner 3 only steps 4 and
      // up can be aimed at, yet an obstacle on step 2 closes the ray.
      if (s <= inner) return;
      const int a = take_cell(c, x, y, c.b, 0);
      if (a == 0 || !strikable(a)) return;
      const int16_t r = ratio(c, a);
      if (r > best) best = r, winner = a;
    });
  return winner != 0 && succeed(best, winner);
}

// Compares whole rays: 200 on step 2 and 150 on step 4 make 350, which beats a ray with a single
// figure worth 300. The target is the farthest figure counted on the winning ray, from which
// build_ai_target_list works out the direction again.
bool score_line(const ScoringContext& c, int inner, int outer) {
  start_once_only();
  int32_t best = 0;
  int winner = 0;
  for (const CellStep& step : ray_steps) {
    int32_t sum = 0;
    int last = 0;
    walk_ray(step, outer, [&](int x, int y, int s) {
      if (s <= inner) return;
      if (const int a = take_cell(c, x, y, c.b, 0)) {
        sum += ratio(c, a);
        last = a;
      }
    });
    if (last != 0 && sum > best) best = sum, winner = last;
  }
  return winner != 0 && succeed(best, winner);
}

// Weighs a beam three cells wide along each of four axes. The target reported is the index of the
// direction, not a figure; winner starts at -1 because 0 is a valid direction.
bool score_beam(const ScoringContext& c, int inner, int outer) {
  start_once_only();
  int32_t best = 0;
  int winner = -1;
  for (int d = 0; d < 4; ++d) {
    const CellStep step = axis_steps[d];
    // Each lane closes at its own first blocked cell while the others go on. Steps up to inner are
    // not tested at all, unlike in walk_ray, so with inner 3 an obstacle on step 2 does not
    // matter.
    bool open[3] = {true, true, true};
    int32_t sum = 0;
    for (int s = inner + 1; s <= outer; ++s) {
      const int x = origin_x() + step.dx * s;
      const int y = origin_y() + step.dy * s;
      // Swapping dx and dy gives the sideways offset: a step of (1, 0) puts the lanes at y, y - 1
      // and y + 1.
      const int lx[3] = {x, x - step.dy, x + step.dy};
      const int ly[3] = {y, y - step.dx, y + step.dx};
      for (int l = 0; l < 3; ++l) {
        if (!open[l]) continue;
        if (is_scan_blocked(lx[l], ly[l])) {
          open[l] = false;
          continue;
        }
        if (const int a = take_cell(c, lx[l], ly[l], c.b, 0)) sum += ratio(c, a);
      }
    }
    if (sum > best) best = sum, winner = d;
  }
  return winner >= 0 && succeed(best, winner);
}

bool score_ring_area(const ScoringContext& c, int inner, int outer) {
  start_once_only();
  int32_t sum = 0;
  bool counted = false;
  walk_rings(inner, outer, [&](int x, int y) {
    if (const int a = take_cell(c, x, y, c.b, KEEP_SELF)) {
      sum += ratio(c, a);
      counted = true;
    }
  });
  return counted && succeed(sum, 255);
}

bool score_eight_rays(const ScoringContext& c, int length) { return score_rays(c, ray_steps, 8, length); }

bool score_axis_lines(const ScoringContext& c, int length) { return score_rays(c, axis_steps, 4, length); }

namespace {

// The figures the view's area weighs in one evaluation: those that pass the target test
// wherever the cell tried is (only the window moves with the camera).
struct AreaFigure {
  int16_t x, y;
  uint16_t figure;
};
AreaFigure area_pool[ACTOR_COUNT_MAX];
int area_pool_count = 0;
uint32_t area_pool_stamp = 0;

bool area_candidate(const ScoringContext& c, int a) {
  return actor_table[a].hidden == 0 && side_selected(a, c.b) && !is_confused(a) && a != c.figure;
}

}  // namespace

// Counts what the camera shows, not what is near POINT_ACTOR, so the result differs between cells
// only because evaluate_action_from_cells shifts the camera.
bool score_visible_area(const ScoringContext& c) {
  // ratio_stamp changes once per evaluation, so the pool is filled at the first cell scored and
  // reused at the rest. Figures outside the window go in too, as a later cell may bring them into
  // it.
  if (c.reuse_ratios && area_pool_stamp != ratio_stamp) {
    area_pool_count = 0;
    for (int a = 1; a < actor_count && a < ACTOR_COUNT_MAX; ++a)
      if (area_candidate(c, a))
        area_pool[area_pool_count++] = {actor_table[a].x, actor_table[a].y, static_cast<uint16_t>(a)};
    area_pool_stamp = ratio_stamp;
  }
  int32_t sum = 0;
  bool counted = false;
  auto weigh = [&](int a, int px, int py) {
    const int sx = px - camera_x;
    const int sy = py - camera_y;
    if (sx < 100 || sx > 527 || sy < 100 || sy > 373) return;
    sum += ratio(c, a);
    counted = true;
  };
  if (c.reuse_ratios) {
    for (int i = 0; i < area_pool_count; ++i) weigh(area_pool[i].figure, area_pool[i].x, area_pool[i].y);
  } else {
    for (int a = 1; a < actor_count && a < ACTOR_COUNT_MAX; ++a)
      if (area_candidate(c, a)) weigh(a, actor_table[a].x, actor_table[a].y);
  }
  return counted && succeed(sum, 255);
}

namespace {
// The division drops the remainder: with a maximum of 95 the limit is 9, so 8 HP qualifies and 9
// does not.
bool badly_hurt(int a) {
  return current_hp(static_cast<uint16_t>(a)) < max_hp(static_cast<uint16_t>(a)) / 10;
}
}  // namespace

// Searches the side that c.b does not select and takes the first badly hurt figure, outermost ring
// first. The score is the same from any cell, so evaluate_action_from_cells keeps the first cell
// that has one in range.
bool score_heal_one(const ScoringContext& c, int inner, int outer) {
  start_once_only();
  int winner = 0;
  walk_rings(inner, outer, [&](int x, int y) {
    if (winner != 0) return;
    const int a = take_cell(c, x, y, 1 - c.b, 0);
    if (a != 0 && badly_hurt(a)) winner = a;
  });
  return winner != 0 && succeed(32000, winner);
}

bool score_heal_near(const ScoringContext& c, int inner, int outer) {
  start_once_only();
  int32_t sum = 0;
  bool met = false;
  walk_rings(inner, outer, [&](int x, int y) {
    const int a = take_cell(c, x, y, 1 - c.b, 0);
    if (a == 0) return;
    // Friends who need no healing still make this succeed, but with a sum of 0, which wins no
    // candidate; two badly hurt ones give 400.
    met = true;
    if (badly_hurt(a)) sum += 200;
  });
  return met && succeed(sum, 255);
}

bool score_heal_visible(const ScoringContext& c) {
  start_once_only();
  int32_t sum = 0;
  bool met = false;
  for (int a = 1; a < actor_count && a < ACTOR_COUNT_MAX; ++a) {
    const ActorRecord& r = actor_table[a];
    const int sx = r.x - camera_x;
    const int sy = r.y - camera_y;
    if (sx < 0 || sx > 591 || sy < 0 || sy > 455) continue;
    if (take_target(c, a, 1 - c.b, KEEP_SELF) == 0) continue;
    met = true;
    if (badly_hurt(a)) sum += 255;
  }
  return met && succeed(sum, 255);
}

// Takes the first listed figure that plain attacks cannot hurt. The search refills target_list,
// and 32766 outranks the 32000 of score_heal_one.
bool score_turn_undead(const ScoringContext& c) {
  find_targets_in_rings(POINT_ACTOR, static_cast<uint16_t>(c.b | 0x8000), 0, 4);
  for (int i = 0; i < target_count; ++i)
    if (!hit_by_physical(target_list[i])) return succeed(32766, target_list[i]);
  return false;
}

namespace {
// A figure confusion can take: no clone or summon, not confused already.
bool confusable(int a) {
  if (is_confused(a)) return false;
  const CharacterRecord* row =
      battle_status_table[a].side == SIDE_COMPUTER ? character_of(static_cast<uint16_t>(a)) : nullptr;
  return row == nullptr || (row->condition != CONDITION_CLONE && row->condition != CONDITION_SUMMON);
}
}  // namespace

bool score_confusion(const ScoringContext& c) {
  // A foe within 4 rings is only the condition. The target itself comes from the whole view,
  // nearest ring first, and can be another figure when the near one cannot be confused.
  find_targets_in_rings(POINT_ACTOR, static_cast<uint16_t>(c.b | 0x8000), 0, 4);
  if (target_count == 0) return false;
  // The first of the visible foes that confusion can take; the scan stops there.
  const int a = first_visible_figure(origin_x(), origin_y(), c.b, confusable);
  return a != 0 && succeed(400, a);
}

namespace {

bool score_basic_attack(const ScoringContext& c) {
  // Turns on the strikable test for the scorers called below; it stays on until
  // evaluate_action_from_cells clears it at its next start.
  eval_basic_attack = 1;
  switch (weapon_kind_of(c.figure)) {
    case 0:
    case 2:
      return score_best_single(c, 0, 1);
    case 1:
      return score_best_on_rays(c, 3, 5);
    default:
      // Inner 1 and outer 2 leave step 2 as the only one aimed at, and step 1 must be open.
      return score_best_on_rays(c, 1, 2);
  }
}

bool score_confusing(const ScoringContext& c) { return !is_confused(c.figure) && score_confusion(c); }

constexpr std::array<Scorer, 256> make_scorer_table() {
  std::array<Scorer, 256> t{};
  t[0] = [](const ScoringContext& c) { return score_best_on_rays(c, 3, 5); };
  t[2] = [](const ScoringContext& c) { return score_heal_one(c, 0, 4); };
  t[4] = score_turn_undead;
  t[6] = score_visible_area;
  t[7] = [](const ScoringContext& c) { return score_ring_area(c, 0, 3); };
  t[11] = score_confusing;
  t[12] = [](const ScoringContext& c) { return score_heal_near(c, 0, 4); };
  t[13] = score_heal_visible;
  t[14] = score_confusing;
  // The ranges of shapes 7, 12, 18, 19, 23 and 255 are repeated in build_ai_target_list. Change
  // both together, or the figures scored will not be the figures struck.
  t[18] = [](const ScoringContext& c) { return score_beam(c, 0, 5); };
  t[19] = [](const ScoringContext& c) { return score_beam(c, 3, 6); };
  t[21] = [](const ScoringContext& c) { return score_eight_rays(c, 5); };
  t[22] = [](const ScoringContext& c) { return score_best_single(c, 0, 4); };
  t[23] = [](const ScoringContext& c) { return score_ring_area(c, 0, 4); };
  t[25] = [](const ScoringContext& c) { return score_axis_lines(c, 5); };
  t[254] = score_basic_attack;
  t[255] = [](const ScoringContext& c) {
    return weapon_kind_of(c.figure) == 1 ? score_line(c, 3, 6) : score_line(c, 0, 5);
  };
  return t;
}

constexpr std::array<Scorer, 256> scorer_table = make_scorer_table();

// The shapes that score the view from the tried cell: the camera follows the cell.
bool scores_the_view(int shape) { return shape == 6 || shape == 11 || shape == 13; }

}  // namespace

Scorer scorer_for_shape(int shape) {
  return shape >= 0 && shape < 256 ? scorer_table[static_cast<size_t>(shape)] : nullptr;
}

// Slot k is written only when a cell beats the best so far, and a failed confusion roll does not
// undo that, so the return value alone tells whether the slot counts.
uint16_t evaluate_action_from_cells(int reach, uint16_t f, int b, int shape, int code, int k) {
  eval_basic_attack = 0;
  if (f >= ACTOR_COUNT_MAX || k < 0 || k >= AI_CANDIDATE_MAX) return 0;
  const Scorer scorer = scorer_for_shape(shape);
  set_action_power(code);
  const ScoringContext context{f, b, code, attack_stat(f, eval_action_class), true};
  start_ratio_memo();
  const int16_t saved_x = camera_x;
  const int16_t saved_y = camera_y;
  const int cx = actor_table[f].cell_x;
  const int cy = actor_table[f].cell_y;
  const bool follow_view = scores_the_view(shape);
  AiCandidate& candidate = ai_candidates[k];
  int16_t best = 0;
  bool found = false;
  auto try_cell = [&](int x, int y) {
    if (!is_on_grid(x, y)) return;
    const int index = cell_index(x, y);
    if (is_scan_blocked(x, y) || movable_map[index] != 1) return;
    const int standing = cell_occupant(x, y);
    if (standing != 0 && standing != f) return;
    if (follow_view) {
      // The shift is taken from the saved camera each time, so the shifts of successive cells do
      // not add up.
      const CellStep offset = step_pixel_offset({x - cx, y - cy});
      camera_x = static_cast<int16_t>(saved_x + offset.dx);
      camera_y = static_cast<int16_t>(saved_y + offset.dy);
    }
    stand_point(POINT_ACTOR, x, y);
    // An equal score does not replace the best. With 250 on its own cell and 250 on ring 2 the
    // figure stays put, because nearer rings are tried first.
    if (scorer == nullptr || !scorer(context) || eval_score <= best) return;
    best = eval_score;
    found = true;
    candidate.score = best;
    candidate.cell_x = static_cast<int16_t>(x);
    candidate.cell_y = static_cast<int16_t>(y);
    candidate.target = static_cast<int16_t>(ai_target);
  };
  try_cell(cx, cy);
  for (int r = 1; r <= reach; ++r) walk_ring(cx, cy, r, try_cell);
  if ((shape == 11 || shape == 14) && game_rand() % 6 != 1) found = false;
  camera_x = saved_x;
  camera_y = saved_y;
  return found ? 1 : 0;
}
