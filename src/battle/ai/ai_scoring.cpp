#include "battle/ai/ai_scoring.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>
#include <vector>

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

// The field as one decision's scans read it: per cell FIELD_BLOCKED when it is off the grid or
// blocked, else the figure standing there (0 none); filled around the acting figure for its
// reach and the farthest any scan goes from a cell it tries (a beam's six steps and a side).
constexpr int FIELD_MARGIN = 8;
constexpr int FIELD_STRIDE = MAP_CELLS + 2 * FIELD_MARGIN;
constexpr uint8_t FIELD_BLOCKED = 255;
static_assert(ACTOR_COUNT_MAX < FIELD_BLOCKED, "a field cell holds a figure in a byte");
uint8_t field_cells[FIELD_STRIDE * FIELD_STRIDE];
// Set while a decision's evaluation reads the field; the map itself otherwise.
const uint8_t* field = nullptr;

void fill_field(int cx, int cy, int reach) {
  const int span = reach + FIELD_MARGIN;
  const int top = std::max(cy - span, -FIELD_MARGIN),
            bottom = std::min(cy + span, MAP_CELLS + FIELD_MARGIN - 1);
  const int left = std::max(cx - span, -FIELD_MARGIN),
            right = std::min(cx + span, MAP_CELLS + FIELD_MARGIN - 1);
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      field_cells[(y + FIELD_MARGIN) * FIELD_STRIDE + x + FIELD_MARGIN] =
          is_scan_blocked(x, y) ? FIELD_BLOCKED : static_cast<uint8_t>(cell_occupant(x, y));
}

// FIELD_BLOCKED for a cell off the grid or blocked, else the figure standing there (0 none).
int field_word(int x, int y) {
  if (field != nullptr) return field[(y + FIELD_MARGIN) * FIELD_STRIDE + x + FIELD_MARGIN];
  return is_scan_blocked(x, y) ? FIELD_BLOCKED : cell_occupant(x, y);
}

// scan_occupant, read from the field while there is one.
int occupant_on_scan(int x, int y) {
  const int w = field_word(x, y);
  return w == FIELD_BLOCKED ? 0 : w;
}

// The target test on the figure standing on a scanned cell; 0 when none passes.
int take_target(const ScoringContext& c, int a, int flag, unsigned rules) {
  if (a == 0 || !side_selected(a, flag)) return 0;
  if ((rules & KEEP_CONFUSED) == 0 && is_confused(a)) return 0;
  if ((rules & KEEP_SELF) == 0 && a == c.figure) return 0;
  return take_once(a) ? a : 0;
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
// visit(figure, step) for each cell, with the figure standing there (0 none).
template <class Visit>
void walk_ray(CellStep step, int last, Visit visit) {
  const int x0 = origin_x();
  const int y0 = origin_y();
  for (int s = 1; s <= last; ++s) {
    const int w = field_word(x0 + step.dx * s, y0 + step.dy * s);
    if (w == FIELD_BLOCKED) return;
    visit(w, s);
  }
}

// The rings outer down to inner + 1 around the origin.
template <class Visit>
void walk_rings(int inner, int outer, Visit visit) {
  // Goes from the outside in and leaves out the origin's own cell: inner 0 and outer 4 visit rings
  // 4, 3, 2, 1. The order settles ties in score_best_single.
  for (int r = outer; r > inner && r >= 1; --r) walk_ring(origin_x(), origin_y(), r, visit);
}

// The figures on rings 1..NEAR_RINGS around the cell being tried, in the order the ring walk
// meets them (the outer rings first), each with its ring: known while a decision's evaluation
// scores a cell.
constexpr int NEAR_RINGS = 4;
struct NearFigure {
  uint8_t figure;
  uint8_t ring;
};
const NearFigure* near_first = nullptr;
const NearFigure* near_last = nullptr;
bool near_known = false;

// visit(a) for the figure a on each cell of the rings outer down to inner + 1 around the origin
// that has one, the cells off the grid or blocked left out.
template <class Visit>
void walk_ring_figures(int inner, int outer, Visit visit) {
  if (near_known && outer <= NEAR_RINGS) {
    for (const NearFigure* n = near_first; n != near_last; ++n)
      if (n->ring > inner && n->ring <= outer) visit(n->figure);
    return;
  }
  walk_rings(inner, outer, [&](int x, int y) {
    if (const int a = occupant_on_scan(x, y)) visit(a);
  });
}

// The figures one scorer weighs from one cell, in the order it weighs them. In the scorers that
// take the best of several groups (a line's directions, a beam's), 0 closes each group.
struct Visits {
  static constexpr int CAPACITY = 2 * ACTOR_COUNT_MAX + 16;
  uint8_t figures[CAPACITY];
  int count = 0;
  void add(int a) {
    if (count < CAPACITY) figures[count++] = static_cast<uint8_t>(a);
  }
  void close_group() { add(0); }
};
static_assert(ACTOR_COUNT_MAX <= 256, "a visit holds a figure in a byte");

// How a scorer makes its score of the blows it weighs.
enum class Tally : uint8_t {
  best,       // the best single blow, aimed at its figure
  sum,        // all blows together, aimed at the area
  best_line,  // the best group's sum, aimed at its last figure
  best_beam,  // the best group's sum, aimed at the group's direction
};

// Weighs the visits in their order: every draw of a blow's worth comes as the scan met it.
bool tally(const ScoringContext& c, Tally kind, const uint8_t* v, int n) {
  // A worth already worked out in this evaluation is read straight from the memo.
  const uint32_t stamp = ratio_stamp;
  const auto weigh = [&](int a) {
    return c.reuse_ratios && ratio_memo_stamp[a] == stamp ? ratio_memo[a] : ratio(c, a);
  };
  switch (kind) {
    case Tally::best: {
      int32_t best = 0;
      int winner = 0;
      for (int i = 0; i < n; ++i) {
        const int16_t r = weigh(v[i]);
        if (r > best) best = r, winner = v[i];
      }
      return winner != 0 && succeed(best, winner);
    }
    case Tally::sum: {
      int32_t sum = 0;
      for (int i = 0; i < n; ++i) sum += weigh(v[i]);
      return n > 0 && succeed(sum, 255);
    }
    case Tally::best_line: {
      int32_t best = 0, sum = 0;
      int winner = 0, last = 0;
      for (int i = 0; i < n; ++i) {
        if (v[i] != 0) {
          sum += weigh(v[i]);
          last = v[i];
          continue;
        }
        if (last != 0 && sum > best) best = sum, winner = last;
        sum = 0, last = 0;
      }
      return winner != 0 && succeed(best, winner);
    }
    case Tally::best_beam: {
      int32_t best = 0, sum = 0;
      int winner = -1, d = 0;
      for (int i = 0; i < n; ++i) {
        if (v[i] != 0) {
          sum += weigh(v[i]);
          continue;
        }
        if (sum > best) best = sum, winner = d;
        ++d, sum = 0;
      }
      return winner >= 0 && succeed(best, winner);
    }
  }
  return false;
}

Visits scratch_visits;

Visits& start_visits() {
  scratch_visits.count = 0;
  return scratch_visits;
}

void gather_best_single(const ScoringContext& c, int inner, int outer, Visits& v) {
  start_once_only();
  walk_ring_figures(inner, outer, [&](int figure) {
    const int a = take_target(c, figure, c.b, 0);
    if (a != 0 && strikable(a)) v.add(a);
  });
}

void gather_best_on_rays(const ScoringContext& c, int inner, int outer, Visits& v) {
  start_once_only();
  for (const CellStep& step : ray_steps)
    walk_ray(step, outer, [&](int figure, int s) {
      if (s <= inner) return;
      const int a = take_target(c, figure, c.b, 0);
      if (a != 0 && strikable(a)) v.add(a);
    });
}

void gather_line(const ScoringContext& c, int inner, int outer, Visits& v) {
  start_once_only();
  for (const CellStep& step : ray_steps) {
    walk_ray(step, outer, [&](int figure, int s) {
      if (s <= inner) return;
      if (const int a = take_target(c, figure, c.b, 0)) v.add(a);
    });
    v.close_group();
  }
}

void gather_beam(const ScoringContext& c, int inner, int outer, Visits& v) {
  start_once_only();
  const int x0 = origin_x();
  const int y0 = origin_y();
  for (int d = 0; d < 4; ++d) {
    const CellStep step = axis_steps[d];
    bool open[3] = {true, true, true};
    for (int s = inner + 1; s <= outer; ++s) {
      const int x = x0 + step.dx * s;
      const int y = y0 + step.dy * s;
      const int lx[3] = {x, x - step.dy, x + step.dy};
      const int ly[3] = {y, y - step.dx, y + step.dx};
      for (int l = 0; l < 3; ++l) {
        if (!open[l]) continue;
        const int w = field_word(lx[l], ly[l]);
        if (w == FIELD_BLOCKED) {
          open[l] = false;
          continue;
        }
        if (const int a = take_target(c, w, c.b, 0)) v.add(a);
      }
    }
    v.close_group();
  }
}

void gather_ring_area(const ScoringContext& c, int inner, int outer, Visits& v) {
  start_once_only();
  walk_ring_figures(inner, outer, [&](int figure) {
    if (const int a = take_target(c, figure, c.b, KEEP_SELF)) v.add(a);
  });
}

// The rays of `length` steps in the directions given.
void gather_rays(const ScoringContext& c, const CellStep* steps, int count, int length, Visits& v) {
  start_once_only();
  for (int d = 0; d < count; ++d)
    walk_ray(steps[d], length, [&](int figure, int) {
      if (const int a = take_target(c, figure, c.b, 0)) v.add(a);
    });
}

void gather_visible_area(const ScoringContext& c, Visits& v);

}  // namespace

bool score_best_single(const ScoringContext& c, int inner, int outer) {
  Visits& v = start_visits();
  gather_best_single(c, inner, outer, v);
  return tally(c, Tally::best, v.figures, v.count);
}

bool score_best_on_rays(const ScoringContext& c, int inner, int outer) {
  Visits& v = start_visits();
  gather_best_on_rays(c, inner, outer, v);
  return tally(c, Tally::best, v.figures, v.count);
}

bool score_line(const ScoringContext& c, int inner, int outer) {
  Visits& v = start_visits();
  gather_line(c, inner, outer, v);
  return tally(c, Tally::best_line, v.figures, v.count);
}

bool score_beam(const ScoringContext& c, int inner, int outer) {
  Visits& v = start_visits();
  gather_beam(c, inner, outer, v);
  return tally(c, Tally::best_beam, v.figures, v.count);
}

bool score_ring_area(const ScoringContext& c, int inner, int outer) {
  Visits& v = start_visits();
  gather_ring_area(c, inner, outer, v);
  return tally(c, Tally::sum, v.figures, v.count);
}

bool score_eight_rays(const ScoringContext& c, int length) {
  Visits& v = start_visits();
  gather_rays(c, ray_steps, 8, length, v);
  return tally(c, Tally::sum, v.figures, v.count);
}

bool score_axis_lines(const ScoringContext& c, int length) {
  Visits& v = start_visits();
  gather_rays(c, axis_steps, 4, length, v);
  return tally(c, Tally::sum, v.figures, v.count);
}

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

void gather_visible_area(const ScoringContext& c, Visits& v) {
  if (c.reuse_ratios && area_pool_stamp != ratio_stamp) {
    area_pool_count = 0;
    for (int a = 1; a < actor_count && a < ACTOR_COUNT_MAX; ++a)
      if (area_candidate(c, a))
        area_pool[area_pool_count++] = {actor_table[a].x, actor_table[a].y, static_cast<uint16_t>(a)};
    area_pool_stamp = ratio_stamp;
  }
  auto weigh = [&](int a, int px, int py) {
    const int sx = px - camera_x;
    const int sy = py - camera_y;
    if (sx < 100 || sx > 527 || sy < 100 || sy > 373) return;
    v.add(a);
  };
  if (c.reuse_ratios) {
    for (int i = 0; i < area_pool_count; ++i) weigh(area_pool[i].figure, area_pool[i].x, area_pool[i].y);
  } else {
    for (int a = 1; a < actor_count && a < ACTOR_COUNT_MAX; ++a)
      if (area_candidate(c, a)) weigh(a, actor_table[a].x, actor_table[a].y);
  }
}

}  // namespace

bool score_visible_area(const ScoringContext& c) {
  Visits& v = start_visits();
  gather_visible_area(c, v);
  return tally(c, Tally::sum, v.figures, v.count);
}

namespace {
// The division drops the remainder: with a maximum of 95 the limit is 9, so 8 HP qualifies and 9
// does not.
bool badly_hurt(int a) {
  return current_hp(static_cast<uint16_t>(a)) < max_hp(static_cast<uint16_t>(a)) / 10;
}
}  // namespace

bool score_heal_one(const ScoringContext& c, int inner, int outer) {
  start_once_only();
  int winner = 0;
  walk_ring_figures(inner, outer, [&](int figure) {
    if (winner != 0) return;
    const int a = take_target(c, figure, 1 - c.b, 0);
    if (a != 0 && badly_hurt(a)) winner = a;
  });
  return winner != 0 && succeed(32000, winner);
}

bool score_heal_near(const ScoringContext& c, int inner, int outer) {
  start_once_only();
  int32_t sum = 0;
  bool met = false;
  walk_ring_figures(inner, outer, [&](int figure) {
    const int a = take_target(c, figure, 1 - c.b, 0);
    if (a == 0) return;
    met = true;
    if (badly_hurt(a)) sum += 200;
  });
  return met && succeed(sum, 255);
}

namespace {

// The friends a heal of the view weighs in one evaluation: those that pass the target test
// wherever the cell tried is (each is met once in the scan), with their want of healing.
struct HealFigure {
  int16_t x, y;
  bool hurt;
};
HealFigure heal_pool[ACTOR_COUNT_MAX];
int heal_pool_count = 0;
uint32_t heal_pool_stamp = 0;

}  // namespace

bool score_heal_visible(const ScoringContext& c) {
  int32_t sum = 0;
  bool met = false;
  const auto weigh = [&](int px, int py, bool hurt) {
    const int sx = px - camera_x;
    const int sy = py - camera_y;
    if (sx < 0 || sx > 591 || sy < 0 || sy > 455) return;
    met = true;
    if (hurt) sum += 255;
  };
  if (c.reuse_ratios) {
    if (heal_pool_stamp != ratio_stamp) {
      heal_pool_count = 0;
      for (int a = 1; a < actor_count && a < ACTOR_COUNT_MAX; ++a)
        if (side_selected(a, 1 - c.b) && !is_confused(a))
          heal_pool[heal_pool_count++] = {actor_table[a].x, actor_table[a].y, badly_hurt(a)};
      heal_pool_stamp = ratio_stamp;
    }
    for (int i = 0; i < heal_pool_count; ++i) weigh(heal_pool[i].x, heal_pool[i].y, heal_pool[i].hurt);
    return met && succeed(sum, 255);
  }
  start_once_only();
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

// A figure of the flagged sides on rings 1..outer around (x0, y0), on a cell not blocked: the
// ring search of the move phase finds one (whole rings) exactly then.
bool any_on_rings(int x0, int y0, int flag, int outer) {
  for (int y = y0 - outer; y <= y0 + outer; ++y)
    for (int x = x0 - outer; x <= x0 + outer; ++x) {
      if (x == x0 && y == y0) continue;
      const int a = occupant_on_scan(x, y);
      if (a != 0 && side_selected(a, flag)) return true;
    }
  return false;
}

}  // namespace

bool score_confusion(const ScoringContext& c) {
  // Only whether anyone is near counts: the list is not made.
  if (!any_on_rings(origin_x(), origin_y(), c.b, 4)) return false;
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

// The scorers that weigh blows, as the scan of what they meet and the tally of its worth; the
// same as their entries in scorer_table. The other scorers weigh no blow: their answer from a
// cell is the same for every action of their shape.
struct ShapeScan {
  void (*gather)(const ScoringContext&, Visits&);
  Tally tally;
};

constexpr std::array<ShapeScan, 256> make_scan_table() {
  std::array<ShapeScan, 256> t{};
  t[0] = {[](const ScoringContext& c, Visits& v) { gather_best_on_rays(c, 3, 5, v); }, Tally::best};
  t[6] = {gather_visible_area, Tally::sum};
  t[7] = {[](const ScoringContext& c, Visits& v) { gather_ring_area(c, 0, 3, v); }, Tally::sum};
  t[18] = {[](const ScoringContext& c, Visits& v) { gather_beam(c, 0, 5, v); }, Tally::best_beam};
  t[19] = {[](const ScoringContext& c, Visits& v) { gather_beam(c, 3, 6, v); }, Tally::best_beam};
  t[21] = {[](const ScoringContext& c, Visits& v) { gather_rays(c, ray_steps, 8, 5, v); }, Tally::sum};
  t[22] = {[](const ScoringContext& c, Visits& v) { gather_best_single(c, 0, 4, v); }, Tally::best};
  t[23] = {[](const ScoringContext& c, Visits& v) { gather_ring_area(c, 0, 4, v); }, Tally::sum};
  t[25] = {[](const ScoringContext& c, Visits& v) { gather_rays(c, axis_steps, 4, 5, v); }, Tally::sum};
  t[254] = {[](const ScoringContext& c, Visits& v) {
              switch (weapon_kind_of(c.figure)) {
                case 0:
                case 2:
                  gather_best_single(c, 0, 1, v);
                  break;
                case 1:
                  gather_best_on_rays(c, 3, 5, v);
                  break;
                default:
                  gather_best_on_rays(c, 1, 2, v);
                  break;
              }
            },
            Tally::best};
  t[255] = {[](const ScoringContext& c, Visits& v) {
              if (weapon_kind_of(c.figure) == 1)
                gather_line(c, 3, 6, v);
              else
                gather_line(c, 0, 5, v);
            },
            Tally::best_line};
  return t;
}

constexpr std::array<ShapeScan, 256> scan_table = make_scan_table();

// What one decision's evaluations share: the cells the figure may act from, and per shape what
// its scan met from each of them (for a scorer that weighs no blow, its answer).
struct TriedCell {
  int16_t x, y;
};
struct CellAnswer {
  bool ok;
  int16_t score;
  uint16_t target;
};
struct ShapeMemo {
  uint32_t session = 0;  // the session whose scans these are; complete once set
  std::vector<uint32_t> ends;
  std::vector<uint8_t> figures;
  std::vector<CellAnswer> answers;
};
// A whole evaluation that drew no number: any action of the same shape and blow weighs the same.
struct Outcome {
  int shape;
  uint16_t action_class;
  int16_t power, cost, attack;
  bool found;
  int16_t best, cell_x, cell_y, target;
  int16_t score_left;
  uint16_t target_left;
  int16_t dest_x_left, dest_y_left;
  uint16_t basic_left;
};
struct Session {
  int depth = 0;
  uint32_t stamp = 0;
  bool keyed = false;
  uint16_t figure = 0;
  int b = 0, reach = 0;
  std::vector<TriedCell> cells;
  std::vector<NearFigure> near;
  std::vector<uint32_t> near_ends;  // per tried cell, the end of its figures in `near`
  ShapeMemo shapes[256];
  std::vector<Outcome> outcomes;
};
Session session;

bool usable_session(uint16_t f, int b, int reach) {
  if (session.depth == 0) return false;
  if (!session.keyed) {
    session.keyed = true;
    session.figure = f, session.b = b, session.reach = reach;
    session.cells.clear();
    session.outcomes.clear();
    const int cx = actor_table[f].cell_x;
    const int cy = actor_table[f].cell_y;
    auto try_cell = [&](int x, int y) {
      if (!is_on_grid(x, y)) return;
      if (is_scan_blocked(x, y) || movable_map[cell_index(x, y)] != 1) return;
      const int standing = cell_occupant(x, y);
      if (standing != 0 && standing != f) return;
      session.cells.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
    };
    try_cell(cx, cy);
    for (int r = 1; r <= reach; ++r) walk_ring(cx, cy, r, try_cell);
    fill_field(cx, cy, reach);
    session.near.clear();
    session.near_ends.clear();
    // The ring walk around a cell as steps through the field, the same for every cell.
    static const std::vector<std::pair<int, uint8_t>> walk = [] {
      std::vector<std::pair<int, uint8_t>> steps;
      for (int r = NEAR_RINGS; r >= 1; --r)
        walk_ring(0, 0, r, [&](int x, int y) {
          steps.push_back({y * FIELD_STRIDE + x, static_cast<uint8_t>(r)});
        });
      return steps;
    }();
    for (const TriedCell& t : session.cells) {
      const uint8_t* centre = field_cells + (t.y + FIELD_MARGIN) * FIELD_STRIDE + t.x + FIELD_MARGIN;
      for (const auto& [offset, r] : walk) {
        const uint8_t w = centre[offset];
        if (w != 0 && w != FIELD_BLOCKED) session.near.push_back({w, r});
      }
      session.near_ends.push_back(static_cast<uint32_t>(session.near.size()));
    }
  }
  return session.figure == f && session.b == b && session.reach == reach;
}

// The scorer's answer from tried cell i, scanned once per shape and session.
bool memo_score(ShapeMemo& memo, bool recording, int shape, Scorer scorer, const ScoringContext& c,
                size_t i) {
  const ShapeScan& scan = scan_table[static_cast<size_t>(shape)];
  if (scan.gather == nullptr) {
    if (!recording) {
      const CellAnswer& r = memo.answers[i];
      return r.ok && succeed(r.score, r.target);
    }
    const bool ok = scorer(c);
    memo.answers.push_back({ok, ok ? eval_score : int16_t{0}, ok ? ai_target : uint16_t{0}});
    return ok;
  }
  if (shape == 254) eval_basic_attack = 1;
  if (!recording) {
    const uint32_t begin = i == 0 ? 0 : memo.ends[i - 1];
    return tally(c, scan.tally, memo.figures.data() + begin, static_cast<int>(memo.ends[i] - begin));
  }
  Visits& v = start_visits();
  scan.gather(c, v);
  memo.figures.insert(memo.figures.end(), v.figures, v.figures + v.count);
  memo.ends.push_back(static_cast<uint32_t>(memo.figures.size()));
  return tally(c, scan.tally, v.figures, v.count);
}

}  // namespace

CellScoringSession::CellScoringSession() {
  if (session.depth++ == 0) {
    session.keyed = false;
    if (++session.stamp == 0) {
      for (ShapeMemo& m : session.shapes) m.session = 0;
      session.stamp = 1;
    }
  }
}

CellScoringSession::~CellScoringSession() { --session.depth; }

Scorer scorer_for_shape(int shape) {
  return shape >= 0 && shape < 256 ? scorer_table[static_cast<size_t>(shape)] : nullptr;
}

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
  const bool shared = usable_session(f, b, reach);
  ShapeMemo* memo = shared && scorer != nullptr ? &session.shapes[static_cast<size_t>(shape)] : nullptr;
  const bool recording = memo != nullptr && memo->session != session.stamp;
  if (recording) {
    memo->ends.clear();
    memo->figures.clear();
    memo->answers.clear();
  }
  auto score_cell = [&](int x, int y, size_t i) {
    if (follow_view) {
      const CellStep offset = step_pixel_offset({x - cx, y - cy});
      camera_x = static_cast<int16_t>(saved_x + offset.dx);
      camera_y = static_cast<int16_t>(saved_y + offset.dy);
    }
    stand_point(POINT_ACTOR, x, y);
    if (scorer == nullptr) return;
    const bool ok =
        memo != nullptr ? memo_score(*memo, recording, shape, scorer, context, i) : scorer(context);
    if (!ok || eval_score <= best) return;
    best = eval_score;
    found = true;
    candidate.score = best;
    candidate.cell_x = static_cast<int16_t>(x);
    candidate.cell_y = static_cast<int16_t>(y);
    candidate.target = static_cast<int16_t>(ai_target);
  };
  if (shared) {
    field = field_cells;
    const Outcome* same = nullptr;
    for (const Outcome& o : session.outcomes)
      if (o.shape == shape && o.action_class == eval_action_class && o.power == eval_power &&
          o.cost == eval_cost && o.attack == context.attack)
        same = &o;
    if (same != nullptr) {
      // Every cell would weigh the same blows as before, with no draw among them.
      if (!session.cells.empty()) stand_point(POINT_ACTOR, session.cells.back().x, session.cells.back().y);
      found = same->found;
      if (found) {
        candidate.score = same->best;
        candidate.cell_x = same->cell_x;
        candidate.cell_y = same->cell_y;
        candidate.target = same->target;
      }
      eval_score = same->score_left;
      ai_target = same->target_left;
      ai_dest_x = same->dest_x_left;
      ai_dest_y = same->dest_y_left;
      eval_basic_attack = same->basic_left;
    } else {
      const uint32_t seed = random_seed;
      near_known = true;
      for (size_t i = 0; i < session.cells.size(); ++i) {
        near_first = session.near.data() + (i == 0 ? 0 : session.near_ends[i - 1]);
        near_last = session.near.data() + session.near_ends[i];
        score_cell(session.cells[i].x, session.cells[i].y, i);
      }
      near_known = false;
      if (memo != nullptr) memo->session = session.stamp;
      if (random_seed == seed)
        session.outcomes.push_back({shape, eval_action_class, eval_power, eval_cost, context.attack, found,
                                    best, candidate.cell_x, candidate.cell_y, candidate.target, eval_score,
                                    ai_target, ai_dest_x, ai_dest_y, eval_basic_attack});
    }
    field = nullptr;
  } else {
    auto try_cell = [&](int x, int y) {
      if (!is_on_grid(x, y)) return;
      const int index = cell_index(x, y);
      if (is_scan_blocked(x, y) || movable_map[index] != 1) return;
      const int standing = cell_occupant(x, y);
      if (standing != 0 && standing != f) return;
      score_cell(x, y, 0);
    };
    try_cell(cx, cy);
    for (int r = 1; r <= reach; ++r) walk_ring(cx, cy, r, try_cell);
  }
  if ((shape == 11 || shape == 14) && game_rand() % 6 != 1) found = false;
  camera_x = saved_x;
  camera_y = saved_y;
  return found ? 1 : 0;
}
