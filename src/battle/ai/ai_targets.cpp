/*
 * Fills target_list by walking cells around an origin slot, or by running through the actor table,
 * and keeps the figures whose side the flag selects. The cell walks share one set of once-only
 * marks, so a figure met on several cells counts once and a second search must not start inside a
 * running one. Collectors take their origin from actor_table, so stand_point has to place the slot
 * first. build_ai_target_list does this for a decided action, reading ai_dest_x, ai_dest_y and
 * ai_target and choosing the collector by shape.
 */
#include "battle/ai/ai_targets.h"

#include <algorithm>
#include <cstring>

#include "battle/ai/ai_plan.h"
#include "battle/battle_state.h"
#include "battle/character_rules.h"
#include "battle/map_view/range_shapes.h"
#include "battle/map_view/view_state.h"
#include "battle/sprite_kinds.h"
#include "engine/camera.h"
#include "engine/map_files.h"
#include "engine/path_search.h"

// Marks and stamp both start at 0, so take_once refuses every figure until start_once_only has run
// once.
uint32_t once_marks[ACTOR_COUNT_MAX];
uint32_t once_stamp = 0;

namespace {

// A figure without a kind record counts as weapon kind 0 and so gets the non-archer line in shape
// 255.
int weapon_kind_of(uint16_t figure) {
  const SpriteKindRecord* k = kind_of(figure);
  return k != nullptr ? k->weapon_kind : 0;
}

// take_once comes last because it changes the marks: a figure of another side is never marked.
void take_cell(int x, int y, int flag) {
  const int a = scan_occupant(x, y);
  if (a != 0 && side_selected(a, flag) && take_once(a)) append_target(a);
}

// Walks the steps first .. last of a ray or line from (x0, y0), ending at its first cell off the
// grid or blocked; steps before `first` are tested too.
template <class Visit>
void walk_ray(int x0, int y0, CellStep step, int first, int last, Visit visit) {
  // Starting at 1 lets a near obstacle cut off the far steps: with first 4 and last 6, a blocked
  // step 2 means no visit at all.
  for (int s = 1; s <= last; ++s) {
    const int x = x0 + step.dx * s;
    const int y = y0 + step.dy * s;
    if (is_scan_blocked(x, y)) return;
    if (s >= first) visit(x, y);
  }
}

// The cell must be on the grid, as its index is used unchecked; callers test that first.
bool cell_in_view(int x, int y) {
  const CellPosition p = cell_positions[cell_index(x, y)];
  const int sx = p.x - camera_x;
  const int sy = p.y - camera_y;
  return sx >= 0 && sx <= view_width - 49 && sy >= 0 && sy <= view_height - 25;
}

}  // namespace

void start_once_only() {
  // When the stamp wraps to 0, old marks could match new stamps, so all are cleared and counting
  // resumes at 1, which no cleared mark equals.
  if (++once_stamp == 0) {
    std::memset(once_marks, 0, sizeof once_marks);
    once_stamp = 1;
  }
}

void stand_point(int slot, int x, int y) {
  actor_table[slot].cell_x = static_cast<int16_t>(x);
  actor_table[slot].cell_y = static_cast<int16_t>(y);
}

void collect_ring_targets(uint16_t origin, int flag, int inner, int outer) {
  target_count = 0;
  if (origin >= ACTOR_COUNT_MAX) return;
  start_once_only();
  const int cx = actor_table[origin].cell_x;
  const int cy = actor_table[origin].cell_y;
  // Targets are listed from the far ring inwards: inner 0, outer 3 visits rings 3, 2, 1. The r >=
  // 1 test keeps ring 0 out even for a negative inner.
  for (int r = outer; r > inner && r >= 1; --r)
    walk_ring(cx, cy, r, [&](int x, int y) { take_cell(x, y, flag); });
}

void collect_ray_targets(uint16_t origin, int flags, int range) {
  target_count = 0;
  if (origin >= ACTOR_COUNT_MAX) return;
  start_once_only();
  const int cx = actor_table[origin].cell_x;
  const int cy = actor_table[origin].cell_y;
  for (const CellStep& step : ray_steps)
    walk_ray(cx, cy, step, 1, range, [&](int x, int y) { take_cell(x, y, flags); });
}

void collect_beam_targets(uint16_t origin, int flag, int inner, int outer, int direction) {
  target_count = 0;
  if (origin >= ACTOR_COUNT_MAX) return;
  // A bad direction returns after the count is cleared, so the caller gets an empty list.
  if (direction < 0 || direction > 3) return;
  start_once_only();
  const int cx = actor_table[origin].cell_x;
  const int cy = actor_table[origin].cell_y;
  const CellStep d = axis_steps[direction];
  bool open[3] = {true, true, true};
  // Steps up to inner are not tested here, unlike in walk_ray: with inner 3 a blocked step 2
  // closes no line.
  for (int s = inner + 1; s <= outer; ++s) {
    const int x = cx + d.dx * s;
    const int y = cy + d.dy * s;
    // Swapping dx and dy gives the sideways offset: for direction 0, step (0,-1), the side lines
    // run at x + 1 and x - 1.
    const int lx[3] = {x, x - d.dy, x + d.dy};
    const int ly[3] = {y, y - d.dx, y + d.dx};
    for (int l = 0; l < 3; ++l) {
      if (!open[l]) continue;
      if (is_scan_blocked(lx[l], ly[l])) {
        open[l] = false;
        continue;
      }
      take_cell(lx[l], ly[l], flag);
    }
  }
}

void collect_line_targets(uint16_t origin, int flag, int inner, int outer, int direction) {
  target_count = 0;
  if (origin >= ACTOR_COUNT_MAX) return;
  if (direction < 0 || direction > 7) return;
  start_once_only();
  walk_ray(actor_table[origin].cell_x, actor_table[origin].cell_y, ray_steps[direction], inner + 1, outer,
           [&](int x, int y) { take_cell(x, y, flag); });
}

int scan_visible_cells(int x, int y, int flag, bool collect) {
  if (collect) target_count = 0;
  start_once_only();
  int count = 0;
  for (int r = 1; r <= 20; ++r)
    walk_ring(x, y, r, [&](int cx, int cy) {
      // Cells out of view return before marking, so a large figure partly in view is still taken
      // by a visible cell. Blocked cells are not skipped here.
      if (!is_on_grid(cx, cy) || !cell_in_view(cx, cy)) return;
      const int a = cell_occupant(cx, cy);
      if (a == 0 || !side_selected(a, flag) || !take_once(a)) return;
      ++count;
      if (collect) append_target(a);
    });
  return count;
}

int first_visible_figure(int x, int y, int flag, bool (*accept)(int figure)) {
  start_once_only();
  for (int r = 1; r <= 20; ++r) {
    int found = 0;
    walk_ring(x, y, r, [&](int cx, int cy) {
      // The ring walk is not cut short, so once a figure is found the remaining cells are passed
      // over.
      if (found != 0 || !is_on_grid(cx, cy) || !cell_in_view(cx, cy)) return;
      const int a = cell_occupant(cx, cy);
      // A rejected figure stays marked, so accept is asked once per figure; it must not start a
      // search of its own.
      if (a != 0 && side_selected(a, flag) && take_once(a) && accept(a)) found = a;
    });
    if (found != 0) return found;
  }
  return 0;
}

void collect_visible_friends(uint16_t origin, int flag) {
  if (origin >= ACTOR_COUNT_MAX) {
    target_count = 0;
    return;
  }
  scan_visible_cells(actor_table[origin].cell_x, actor_table[origin].cell_y, flag, true);
}

void collect_visible_units_of_side(uint16_t excluded, int flag) {
  target_count = 0;
  // Goes by slot, not by cell, so no once-only marks are needed.
  for (int a = 1; a < actor_count && a < ACTOR_COUNT_MAX; ++a) {
    const ActorRecord& r = actor_table[a];
    if (r.hidden != 0 || a == excluded || !side_selected(a, flag)) continue;
    const int sx = r.x - camera_x;
    const int sy = r.y - camera_y;
    if (sx >= -24 && sx <= 615 && sy >= 0 && sy <= 527) append_target(a);
  }
}

void build_ai_target_list(uint16_t f, int b, int shape) {
  if (f >= ACTOR_COUNT_MAX) return;
  stand_point(PROBE_ACTOR, ai_dest_x, ai_dest_y);
  target_count = 0;
  // The opposite flag, for shapes that gather the other group: b 0 selects side 1, own 1 selects
  // sides 0 and 2.
  const int own = 1 - b;
  switch (shape) {
    case 0:
    case 2:
    case 4:
    case 14:
    case 22:
    case 254:
      targeting_mode = 3;
      append_target(ai_target);
      break;
    case 6:
    case 11:
      targeting_mode = 2;
      collect_visible_units_of_side(PROBE_ACTOR, b);
      break;
    case 7:
      targeting_mode = 2;
      collect_ring_targets(PROBE_ACTOR, b, 0, 3);
      break;
    case 23:
      targeting_mode = 2;
      collect_ring_targets(PROBE_ACTOR, b, 0, 4);
      break;
    case 12:
      targeting_mode = 2;
      collect_ring_targets(PROBE_ACTOR, own, 0, 4);
      break;
    case 13:
      targeting_mode = 2;
      collect_visible_friends(PROBE_ACTOR, own);
      break;
    case 21:
    case 25:
      targeting_mode = 2;
      collect_ray_targets(PROBE_ACTOR, b, 5);
      break;
    case 18:
    case 19: {
      targeting_mode = 1;
      // For these shapes ai_target holds an axis direction, not a figure; it is saved here because
      // ai_target is overwritten below.
      const int d = ai_target;
      if (shape == 18)
        collect_beam_targets(PROBE_ACTOR, b, 0, 5, d);
      else
        collect_beam_targets(PROBE_ACTOR, b, 3, 6, d);
      // A direction outside 0..3 gives a zero step, leaving POINT_ACTOR on the origin cell beside
      // an empty list.
      const CellStep step = d >= 0 && d <= 3 ? axis_steps[d] : CellStep{0, 0};
      stand_point(POINT_ACTOR, ai_dest_x + step.dx, ai_dest_y + step.dy);
      ai_target = POINT_ACTOR;
      break;
    }
    case 255: {
      targeting_mode = 1;
      const bool archer = weapon_kind_of(f) == 1;
      const int tx = ai_target < ACTOR_COUNT_MAX ? actor_table[ai_target].cell_x : ai_dest_x;
      const int ty = ai_target < ACTOR_COUNT_MAX ? actor_table[ai_target].cell_y : ai_dest_y;
      // The same cell has no direction: the line stays empty.
      const int d =
          tx == ai_dest_x && ty == ai_dest_y ? -1 : direction_between(ai_dest_x, ai_dest_y, tx, ty) - 1;
      // An archer's line covers steps 4..6, any other's 1..5; d = -1 is turned away by the
      // collector.
      collect_line_targets(PROBE_ACTOR, b, archer ? 3 : 0, archer ? 6 : 5, d);
      break;
    }
    // Any other shape leaves the list empty and targeting_mode as it was.
    default:
      break;
  }
}
