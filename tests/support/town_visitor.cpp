#include "support/town_visitor.h"

#include <algorithm>
#include <cstdlib>

#include "battle/map_view/map_view.h"
#include "battle/map_view/view_state.h"
#include "battle/sprite_kinds.h"
#include "data/bags.h"
#include "data/game_flow.h"
#include "data/options.h"
#include "data/town_rules.h"
#include "data/town_state.h"
#include "data/town_table.h"
#include "devices/window_messages.h"
#include "engine/actor.h"
#include "engine/camera.h"
#include "engine/image_slots.h"
#include "engine/map_files.h"
#include "engine/map_geometry.h"
#include "engine/path_search.h"
#include "story/dialogue_files.h"
#include "story/dialogue_pages.h"
#include "story/party_block.h"
#include "story/shops/buy_screen.h"
#include "story/shops/inn_screen.h"
#include "story/shops/sell_screen.h"
#include "story/town/ring_menu.h"
#include "story/town/town_files.h"
#include "story/town/town_mode.h"
#include "story/windows/bag_windows.h"

namespace test {

namespace {

struct Point {
  int x, y;
};

bool on_grid(int x, int y) { return x >= 0 && y >= 0 && x < MAP_CELLS && y < MAP_CELLS; }

// The screen point in the middle of a cell's diamond.
Point cell_point(int x, int y) {
  const CellPosition a = cell_positions[cell_index(x, y)];
  return {a.x - camera_x + 24, a.y - camera_y + 12};
}
bool on_screen(Point p, int margin = 16) {
  return p.x >= margin && p.y >= margin && p.x < 640 - margin && p.y < 480 - margin;
}

Point middle(const ShopRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

std::string at(const char* when, const char* what, Point p) {
  return std::string(when) + " " + what + " " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
}

int person_slot(int n) {
  const ActorRecord& p = actor_table[n];
  if (p.motion == MOTION_FOLLOWED) return standing_person_slots[p.queue_pos];
  return first_sprite_slot[n];
}

// Steps from every cell to (x, y) over the cells the leader may walk (eight neighbours, as the
// town's path search goes); -1 where there is no way. The table is reused by the next call.
const std::vector<int>& walking_distances(int x, int y) {
  static std::vector<int> distance;
  static std::vector<int> queue;
  distance.assign(MAP_CELL_COUNT, -1);
  queue.clear();
  if (!on_grid(x, y)) return distance;
  distance[cell_index(x, y)] = 0;
  queue.push_back(cell_index(x, y));
  for (size_t head = 0; head < queue.size(); ++head) {
    const int at = queue[head];
    const int cx = at % MAP_CELLS, cy = at / MAP_CELLS;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = cx + dx, ny = cy + dy;
        if ((dx == 0 && dy == 0) || !on_grid(nx, ny)) continue;
        const int next = cell_index(nx, ny);
        if (distance[next] >= 0 || cell_attributes[next].blocked != 0) continue;
        distance[next] = distance[at] + 1;
        queue.push_back(next);
      }
  }
  return distance;
}

// The door the town's hit test finds at a screen point (doors are tested first, in order, by
// their opaque pixels), or -1.
int door_at(Point p) {
  for (int k = 0; k < std::min<int>(door_count, TOWN_DOORS_MAX); ++k) {
    const TownDoor& d = door_table[k];
    const int sx = d.x - camera_x, sy = d.y - camera_y;
    if (d.image_slot < 0 || d.image_slot >= IMAGE_SLOT_COUNT) continue;
    if (sx < p.x && p.x < sx + image_width[d.image_slot] && sy < p.y &&
        p.y < sy + image_height[d.image_slot] && hit_test_image(p.x - sx, p.y - sy, d.image_slot) == 1)
      return k;
  }
  return -1;
}

// A point of door `kind` on the screen where a click finds that door, nearest its middle; false
// when none shows.
bool door_point(int kind, Point* out) {
  if (kind < 0 || kind >= std::min<int>(door_count, TOWN_DOORS_MAX)) return false;
  const TownDoor& d = door_table[kind];
  if (d.image_slot < 0 || d.image_slot >= IMAGE_SLOT_COUNT) return false;
  const int w = image_width[d.image_slot], h = image_height[d.image_slot];
  const Point centre{d.x - camera_x + w / 2, d.y - camera_y + h / 2};
  bool found = false;
  int best = 0;
  for (int y = 2; y < h; y += 4)
    for (int x = 2; x < w; x += 4) {
      const Point p{d.x - camera_x + x, d.y - camera_y + y};
      if (!on_screen(p) || door_at(p) != kind) continue;
      const int distance = std::abs(p.x - centre.x) + std::abs(p.y - centre.y);
      if (!found || distance < best) found = true, best = distance, *out = p;
    }
  return found;
}

// Whether the picture of a person other than `person` covers the screen point (as the town
// draws people: standing on their cell's anchor, 22 pixels below it).
bool covered_by_another_person(Point p, int person) {
  for (int n = 1; n < std::min<int>(actor_count, TOWN_ACTORS_MAX); ++n) {
    if (n == person) continue;
    const ActorRecord& a = actor_table[n];
    const int slot = person_slot(n);
    if (slot < 0 || slot >= IMAGE_SLOT_COUNT) continue;
    const int w = image_width[slot], h = image_height[slot];
    const int x = a.x - w / 2 - camera_x + 24, y = a.y - h - camera_y + 22;
    if (p.x >= x - 2 && p.x <= x + w + 2 && p.y >= y - 2 && p.y <= y + h + 2) return true;
  }
  return false;
}

// A free cell on the screen whose middle no door covers and (people_margin >= 0) that no door's
// picture and no person comes near; people_margin < 0 takes any such cell.
bool clear_cell(int x, int y, int people_margin = 2) {
  if (!on_grid(x, y) || cell_attributes[cell_index(x, y)].blocked != 0) return false;
  const Point p = cell_point(x, y);
  if (!on_screen(p, 24) || door_at(p) >= 0) return false;
  if (people_margin < 0) return true;
  for (int n = 1; n < std::min<int>(actor_count, TOWN_ACTORS_MAX); ++n)
    if (std::abs(actor_table[n].cell_x - x) <= people_margin &&
        std::abs(actor_table[n].cell_y - y) <= people_margin)
      return false;
  for (int k = 0; k < std::min<int>(door_count, TOWN_DOORS_MAX); ++k) {
    const TownDoor& d = door_table[k];
    const int sx = d.x - camera_x, sy = d.y - camera_y;
    if (p.x >= sx - 4 && p.x <= sx + image_width[d.image_slot] + 4 && p.y >= sy - 4 &&
        p.y <= sy + image_height[d.image_slot] + 4)
      return false;
  }
  return true;
}

}  // namespace

std::vector<Goal> leaving_goals(int town) {
  const TownState& s = town_state[static_cast<size_t>(town >= 0 && town < TOWN_STATE_ENTRIES ? town : 0)];
  switch (s.rule) {
    case RULE_EXIT_CELL:
      return {{Aim::exit_cell, EXIT_TOWN, true}};
    case RULE_DOOR_AFTER_INN:
      if (s.flag == 1) return {{Aim::door, BUILDING_EXIT_AFTER_INN, true}};
      return {{Aim::stay_at_inn, 0, true}, {Aim::door, BUILDING_EXIT_AFTER_INN, true}};
    case RULE_CELL_OR_DOOR:
      if (s.flag == 1) return {{Aim::exit_cell, EXIT_TOWN, true}};
      return {{Aim::door, BUILDING_EXIT_DOOR, true}};
    case RULE_OTHER_EXIT_CELL:
      return {{Aim::exit_cell, EXIT_TOWN_OTHER, true}};
    case RULE_INN_STAY:
      return {{Aim::stay_at_inn, 0, true}};
    case RULE_TALK_IN_ORDER:
      return {{Aim::talk, 1, true}, {Aim::talk, 2, true}, {Aim::talk, 3, true}, {Aim::talk, 4, true}};
    default:
      return {};
  }
}

TownVisitor::TownVisitor(std::vector<Goal> goals, InputSink send)
    : goals_(std::move(goals)), send_(std::move(send)) {}

// A batch records the first hit of its frames, and the pointer may rest over a door or a person
// from the last click while the camera has moved on: a click in the same batch would then go to
// that door or person. The pointer moves first, and the click comes at the next aim.
void TownVisitor::click_at(int x, int y) {
  const Point pointer{mouse_x, mouse_y};
  if ((pointer.x != x || pointer.y != y) &&
      (door_at(pointer) >= 0 || covered_by_another_person(pointer, -1))) {
    send_(at("+0", "move", {x, y}));
    return;
  }
  send_(at("+0", "click", {x, y}));
}

void TownVisitor::batch(int mode) {
  ++seen.batches;
  if (give_up_after > 0 && seen.batches == give_up_after && on_give_up) on_give_up();
  if (mode == TOWN_FRAMES_CONVERSATION) {
    if (previous_mode_ != TOWN_FRAMES_CONVERSATION) {
      if (town_trigger == TRIGGER_NONE)
        ++seen.entry_conversations;
      else if (talk_partner >= 0 && talk_partner < TOWN_ACTORS_MAX)
        ++seen.talks[talk_partner];
    }
    // A right click shows a box at once, a left click then goes on.
    send_(std::string(page_click_ % 2 == 0 ? "+0 rclick" : "+0 click") + " 320 240\n");
    ++page_click_;
    previous_mode_ = mode;
    return;
  }
  previous_mode_ = mode;
  if (mode != TOWN_FRAMES_PLAIN || game_state != STATE_RUNNING) return;
  const ActorRecord& leader = actor_table[0];
  if (leader.state != 1) return;
  const bool ring_goal =
      !goals_.empty() && (goals_.front().aim == Aim::save_game || goals_.front().aim == Aim::load_game);
  if (ring_goal && town_trigger == TRIGGER_NONE) {
    if (done(goals_.front())) {
      skip_goal();
    } else if (issued_ && seen.batches - goal_started_ > goal_batches) {
      ++seen.goals_given_up;
      skip_goal();
    } else {
      use_ring_menu(goals_.front());
    }
    return;
  }
  if (ring_menu_state != RING_CLOSED) {
    // A ring left open (a ring goal given up): closed again once it stands.
    if (ring_menu_state == RING_OPENING && ring_menu_open == 1) send_("+0 rclick 320 240\n");
    return;
  }
  // A door that does nothing under the rule keeps its trigger: after a while, aim again.
  if (town_trigger != TRIGGER_NONE && ++pending_ < 20) return;
  pending_ = 0;
  while (!goals_.empty() && done(goals_.front())) {
    goals_.erase(goals_.begin());
    issued_ = false;
  }
  // Still in town with every goal behind: the way out once more (a talk in between may have
  // started the talk-in-order count again).
  if (goals_.empty() && leave_when_done) goals_ = leaving_goals(current_town);
  if (goals_.empty()) return;
  if (!issued_ && needs_money_for_the_night()) {
    goals_.insert(goals_.begin(), Goal{Aim::shop, BUILDING_USED_SHOP});
    raising_money_ = true;
    ++sale_rounds_;
  }
  if (issued_ && seen.batches - goal_started_ > goal_batches) {
    if (!goals_.front().to_leave) {
      ++seen.goals_given_up;
      skip_goal();
      if (goals_.empty()) return;
    } else {
      // Stuck on the way out: a few cells aside, from where the way may be clear.
      goal_started_ = seen.batches;
      walk_near(3, 8, true);
      return;
    }
  }
  if (issued_ && ++idle_ < 2) return;
  idle_ = 0;
  aim_at(goals_.front());
}

// The town hands its last batch's click on in mouse_button, so a building entered right after a
// click would take the player's next press for the same one: the release comes first.
void TownVisitor::shop(int16_t kind) {
  if (kind >= 0 && kind < SHOP_BUILDING_KINDS) ++seen.screens[kind];
  switch (kind) {
    case BUILDING_INN:
      if (stay && money >= static_cast<uint32_t>(std::max(0, shop_visit.inn_price))) {
        // A night ends the inn at once.
        ++seen.nights;
        send_(at("1 lup\n30", "click", middle(INN_STAY_BUTTON)));
      } else {
        send_(at("1 lup\n30", "click", middle(INN_EXIT_BUTTON)));
      }
      return;
    case BUILDING_USED_SHOP: {
      // The first thing of the item bag, or of the equipment bag when the item bag is empty, as
      // often as the visit sells; a night to pay for sells all it can.
      std::string script = "1 lup\n";
      if (item_bag_count == 0 && equipment_bag_count > 0)
        script += at("+20", "click", middle(SELL_SWITCH_BUTTON));
      const int bag = item_bag_count > 0 ? item_bag_count : equipment_bag_count;
      const int count = raising_money_ ? 12 : sales;
      for (int i = 0; i < count && bag > 0; ++i)
        script += at(i == 0 ? "+30" : "+10", "click", middle(SHOP_PLACE_AREAS[0])) +
                  at("+10", "click", middle(SELL_BUTTON));
      raising_money_ = false;
      send_(script + at("+30", "click", middle(SELL_EXIT_BUTTON)));
      return;
    }
    default: {
      // The cheapest good in view, when the purse keeps what it must.
      int best = 0;
      uint32_t best_price = 0;
      for (int place = 1; place <= SHOP_PLACES; ++place) {
        const uint8_t id = buy_good_at(place);
        if (id == EMPTY_BAG_ID) continue;
        const uint32_t price = buy_price_of(id);
        if (best == 0 || price < best_price) best = place, best_price = price;
      }
      if (best != 0 && money >= best_price && money - best_price >= keep_money) {
        ++seen.goods_bought;
        send_(at("1 lup\n30", "click", middle(SHOP_PLACE_AREAS[best - 1])) +
              at("+10", "click", middle(BUY_BUTTON)) + at("+30", "click", middle(BUY_EXIT_BUTTON)));
      } else {
        send_(at("1 lup\n30", "click", middle(BUY_EXIT_BUTTON)));
      }
      return;
    }
  }
}

void TownVisitor::save_screen(SaveScreen screen) {
  const SaveRect& row = SAVE_ROW_RECTS[std::clamp(save_row_, 1, SAVE_ROWS) - 1];
  const Point row_point{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
  const Point action{(SAVE_ACTION_RECT.left + SAVE_ACTION_RECT.right) / 2,
                     (SAVE_ACTION_RECT.top + SAVE_ACTION_RECT.bottom) / 2};
  const Point cancel{(SAVE_CANCEL_RECT.left + SAVE_CANCEL_RECT.right) / 2,
                     (SAVE_CANCEL_RECT.top + SAVE_CANCEL_RECT.bottom) / 2};
  switch (screen) {
    case SCREEN_TOWN_SAVE:
      // The save screen stays after a save, until Cancel.
      ++seen.save_screens;
      send_(at("1 lup\n20", "click", row_point) + at("+20", "click", action) + at("+30", "click", cancel));
      return;
    case SCREEN_TOWN_LOAD:
      // A load ends the screen and the visit.
      ++seen.load_screens;
      send_(at("1 lup\n20", "click", row_point) + at("+20", "click", action));
      return;
    default:
      return;
  }
}

// Opens the ring, chooses the icon, and once its screen was seen (and the visit goes on) closes
// the ring again. An icon chosen a few times without its screen showing (no save screen hook
// reaches the visitor) is given up.
void TownVisitor::use_ring_menu(const Goal& g) {
  if (!issued_) {
    start_ = snapshot();
    goal_started_ = seen.batches;
    issued_ = true;
    icon_clicks_ = 0;
  }
  save_row_ = std::clamp(g.arg, 1, SAVE_ROWS);
  const bool shown = ring_screen_shown(g);
  if (!shown && icon_clicks_ >= 3) {
    ++seen.goals_given_up;
    skip_goal();
    return;
  }
  if (ring_menu_state == RING_CLOSED) {
    if (!shown) send_("+0 rclick 320 240\n");
    return;
  }
  if (ring_menu_state != RING_OPENING || ring_menu_open != 1) return;  // still moving
  if (shown) {
    send_("+0 rclick 320 240\n");
    return;
  }
  const int icon = g.aim == Aim::save_game ? RING_SAVE : RING_LOAD;
  ++icon_clicks_;
  click_at(ring_icon_open_x + 19, ring_icon_open_y[icon] + 23);
}

bool TownVisitor::ring_screen_shown(const Goal& g) const {
  return g.aim == Aim::save_game ? seen.save_screens > start_.save_screens
                                 : seen.load_screens > start_.load_screens;
}

bool TownVisitor::needs_money_for_the_night() const {
  const Goal& g = goals_.front();
  if (g.aim != Aim::stay_at_inn || !g.to_leave || current_town >= TOWN_COUNT) return false;
  if (money >= static_cast<uint32_t>(std::max(0, town_table[current_town].inn_price))) return false;
  if (door_count <= BUILDING_USED_SHOP || (item_bag_count == 0 && equipment_bag_count == 0)) return false;
  // A few rounds of selling, so that bags that cannot pay for it do not keep the visitor there.
  return sale_rounds_ < 3;
}

void TownVisitor::skip_goal() {
  if (!goals_.empty()) goals_.erase(goals_.begin());
  issued_ = false;
}

bool TownVisitor::done(const Goal& g) {
  if (!issued_) {
    start_ = snapshot();
    goal_started_ = seen.batches;
    return false;
  }
  const ActorRecord& leader = actor_table[0];
  switch (g.aim) {
    case Aim::walk:
      if (leader.cell_x != start_.cell_x || leader.cell_y != start_.cell_y) seen.walked = true;
      return seen.walked;
    case Aim::talk:
      return g.arg >= 0 && g.arg < TOWN_ACTORS_MAX && seen.talks[g.arg] > start_.talks;
    case Aim::shop:
      return g.arg >= 0 && g.arg < SHOP_BUILDING_KINDS && seen.screens[g.arg] > start_.screens;
    case Aim::stay_at_inn:
      return seen.nights > start_.nights && town_state[current_town].flag == 1;
    case Aim::save_game:
    case Aim::load_game:
      // A load that worked has ended the visit; one that did not goes on here.
      return ring_screen_shown(g) && ring_menu_state == RING_CLOSED;
    case Aim::exit_cell:
    case Aim::door:
      return false;  // the visit ends
  }
  return false;
}

TownVisitor::Snapshot TownVisitor::snapshot() const {
  const Goal& g = goals_.front();
  const int talks = g.aim == Aim::talk && g.arg >= 0 && g.arg < TOWN_ACTORS_MAX ? seen.talks[g.arg] : 0;
  int kind = g.aim == Aim::stay_at_inn ? BUILDING_INN : g.aim == Aim::shop ? g.arg : 0;
  if (kind < 0 || kind >= SHOP_BUILDING_KINDS) kind = 0;
  return {actor_table[0].cell_x, actor_table[0].cell_y, talks, seen.screens[kind], seen.nights,
          seen.save_screens,     seen.load_screens};
}

void TownVisitor::aim_at(const Goal& g) {
  if (!issued_) {
    start_ = snapshot();
    goal_started_ = seen.batches;
  }
  issued_ = true;
  const ActorRecord& leader = actor_table[0];
  switch (g.aim) {
    case Aim::walk:
      walk_near(2, 6, false);
      return;
    case Aim::talk: {
      if (g.arg < 1 || g.arg >= std::min<int>(actor_count, TOWN_ACTORS_MAX)) return;
      const ActorRecord& p = actor_table[g.arg];
      const int h = image_height[person_slot(g.arg)];
      const Point point{p.x - camera_x + 24, p.y - camera_y + 22 - h / 2};
      if (on_screen(point, 24) && door_at(point) < 0) {
        // Another person's picture over the point may take the click: wait a while for it to
        // walk on.
        if (!covered_by_another_person(point, g.arg) || ++covered_waits_ > 10) {
          covered_waits_ = 0;
          click_at(point.x, point.y);
        }
      } else if (!approach(p.cell_x, p.cell_y))
        walk_near(3, 8, true);
      return;
    }
    case Aim::shop:
    case Aim::stay_at_inn:
    case Aim::door: {
      const int kind = g.aim == Aim::stay_at_inn ? BUILDING_INN : g.arg;
      if (kind < 0 || kind >= std::min<int>(door_count, TOWN_DOORS_MAX)) return;
      Point point{};
      if (door_point(kind, &point))
        click_at(point.x, point.y);
      else if (!approach(door_table[kind].target_x, door_table[kind].target_y))
        walk_near(3, 8, true);
      return;
    }
    case Aim::save_game:
    case Aim::load_game:
      use_ring_menu(g);
      return;
    case Aim::exit_cell: {
      // The exit cell nearest by the ways the leader can walk, and not under a door where it
      // shows.
      if (!on_grid(leader.cell_x, leader.cell_y)) return;
      const std::vector<int>& from_leader = walking_distances(leader.cell_x, leader.cell_y);
      int best = -1, best_distance = 1 << 30;
      for (int i = 0; i < MAP_CELL_COUNT; ++i) {
        if (cell_attributes[i].exit_code != g.arg || from_leader[i] < 0) continue;
        const Point p = cell_point(i % MAP_CELLS, i / MAP_CELLS);
        if (on_screen(p, 24) && door_at(p) >= 0) continue;
        if (from_leader[i] < best_distance) best = i, best_distance = from_leader[i];
      }
      if (best < 0) {
        walk_near(3, 8, true);
        return;
      }
      if (!approach(best % MAP_CELLS, best / MAP_CELLS)) walk_near(3, 8, true);
      return;
    }
  }
}

void TownVisitor::walk_near(int from_radius, int to_radius, bool random_cell) {
  const ActorRecord& leader = actor_table[0];
  // The free cells on the rings round the leader; the first one, or one of them at random.
  std::vector<Point> cells;
  for (int r = from_radius; r <= to_radius; ++r) {
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
        const int x = leader.cell_x + dx, y = leader.cell_y + dy;
        if (clear_cell(x, y)) cells.push_back({x, y});
      }
    if (!cells.empty() && !random_cell) break;
  }
  if (cells.empty()) return;
  Point cell = cells.front();
  if (random_cell) {
    random_ = random_ * 1103515245u + 12345u;
    cell = cells[(random_ >> 16) % cells.size()];
  }
  const Point p = cell_point(cell.x, cell.y);
  click_at(p.x, p.y);
}

// Clicks the shown cell nearest the target by the ways the leader can walk (the target itself
// when it shows), preferring cells that no door or person comes near. false when the leader
// cannot get there at all, or no shown cell brings it nearer.
bool TownVisitor::approach(int tx, int ty) {
  const ActorRecord& leader = actor_table[0];
  if (!on_grid(tx, ty) || !on_grid(leader.cell_x, leader.cell_y)) return false;
  const std::vector<int>& to_target = walking_distances(tx, ty);
  const int here = to_target[cell_index(leader.cell_x, leader.cell_y)];
  if (here < 0) return false;
  for (int margin : {1, 0, -1}) {
    int best = -1, best_distance = here;
    for (int i = 0; i < MAP_CELL_COUNT; ++i) {
      const int d = to_target[i];
      if (d < 0 || d >= best_distance) continue;
      if (!clear_cell(i % MAP_CELLS, i / MAP_CELLS, margin)) continue;
      best = i, best_distance = d;
    }
    if (best >= 0) {
      const Point p = cell_point(best % MAP_CELLS, best / MAP_CELLS);
      click_at(p.x, p.y);
      return true;
    }
  }
  // Nothing shown brings the leader nearer. The camera follows across only while the leader
  // stands exactly on its follow column, and a walk along a row beside a wall of the map can
  // leave the leader two pixels off it: the camera then stays while the leader walks off the
  // screen. A diagonal walk back across the follow column puts the camera after it again.
  const int off = leader.x - camera_x - follow_offset_x;
  if (off != 0) {
    const std::vector<int>& from_leader = walking_distances(leader.cell_x, leader.cell_y);
    // Directions 3 and 5 go right on the screen, 1 and 7 left.
    const Point right[2] = {{-1, 0}, {0, 1}}, left[2] = {{0, -1}, {1, 0}};
    const int cells = std::abs(off) / 24 + 2;
    for (const Point step : off < 0 ? right : left)
      for (int n = cells; n >= 1; --n) {
        const int x = leader.cell_x + n * step.x, y = leader.cell_y + n * step.y;
        if (!on_grid(x, y) || from_leader[cell_index(x, y)] < 0 || !clear_cell(x, y, -1)) continue;
        const Point p = cell_point(x, y);
        click_at(p.x, p.y);
        return true;
      }
  }
  return false;
}

void reset_town_modules() {
  reset_map_view_modules();
  reset_town_file_state();
  reset_town_view_state();
  reset_town_mode_state();
  reset_town_state();
  reset_party_tables();
  reset_game_flow_state();
  reset_options_state();
  reset_dialogue_state();
  reset_dialogue_files_state();
  reset_shop_state();
  reset_bag_window_state();
  reset_save_screen_state();
  reset_path_search_state();
  reset_actor_state();
}

}  // namespace test
