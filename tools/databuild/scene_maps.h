#pragma once
// The maps of the built towns and event scenes, laid out on the cell lattice of map_format.h.
//
// A town map ("tmapNN.map") is an open paved square round the leader's start cell of the
// town's first visit (its centre), with up to seven buildings, one per building kind, each a
// block of 3 x 3 blocked cells whose door the leader reaches on the cell below its front
// corner; exit pads of exit code 2 (below the centre, and near every other start cell of the
// map) and of exit code 3 (up left of the centre); and people who walk square loops round
// their start cells or stand. Figures behind a building are hidden by mask 0.
//
// An event map is a themed field round cell (75, 75), where the scenes' figures gather; maps of
// one theme share their bytes. Events played on a town map gather at the town's centre.

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/town_table.h"
#include "map_format.h"
#include "picture_formats.h"
#include "story/town/town_files.h"

namespace databuild {

struct Cell {
  int x, y;
};

// Offsets from a town's centre: the top cell of each building kind's block (0 .. 6).
inline constexpr Cell BUILDING_OFFSETS[7] = {{-6, -6}, {-8, -2}, {-2, -8}, {2, -8},
                                             {-8, 2},  {-3, 4},  {4, -3}};
inline constexpr int BUILDING_CELLS = 3;
// The door's target: the cell straight below the block's front corner on screen.
inline constexpr Cell DOOR_TARGET_OFFSET = {3, 3};
// The door picture (and the building's walls) over a block whose diamond box starts at (left,
// top): 112 x 96 from (left + 16, top - 48).
inline constexpr int DOOR_PICTURE_WIDTH = 112;
inline constexpr int DOOR_PICTURE_HEIGHT = 96;
inline constexpr int DOOR_PICTURE_DX = 16;
inline constexpr int DOOR_PICTURE_DY = -48;
// Exit pads, as offsets from the centre (2 x 2 cells from these).
inline constexpr Cell EXIT_PAD_OFFSET = {5, 5};
inline constexpr Cell OTHER_EXIT_PAD_OFFSET = {0, -12};
inline constexpr Cell START_EXIT_PAD_OFFSET = {4, 4};  // from each other start cell
// People: start offsets from the centre; the first five walk a loop of two cells a side, the
// others stand.
inline constexpr Cell PERSON_OFFSETS[7] = {{3, -3}, {-3, 3}, {3, 1}, {2, 4}, {-1, -2}, {-2, 1}, {4, 2}};
inline constexpr int WALKING_PEOPLE = 5;
inline constexpr int16_t LOOP_DIRECTIONS[4] = {1, 3, 5, 7};
inline constexpr int16_t LOOP_SIDE_FRAMES = 48;  // two cells

inline const char* building_label(int kind) {
  static const char* labels[7] = {"ITEM SHOP", "WEAPONS", "INN", "BAR", "USED SHOP", "GATE", "OLD DOOR"};
  return kind >= 0 && kind < 7 ? labels[kind] : "?";
}
inline uint8_t building_colour(int kind) {
  static const uint8_t ramps[7] = {colours::GREEN,  colours::RED,  colours::BLUE, colours::ORANGE,
                                   colours::VIOLET, colours::GREY, colours::BROWN};
  return ramps[kind % 7];
}

// One town map and what stands on it, gathered from every visit of town_table that uses it.
struct TownPlan {
  int number = 0;  // NN of "tmapNN"
  std::string name;
  Cell centre{};
  std::vector<Cell> other_starts;
  int doors = 0;   // building kinds 0 .. doors - 1
  int people = 0;  // actors 1 .. people
};

inline int town_map_number(const TownRecord& r) { return (r.map_file[4] - '0') * 10 + (r.map_file[5] - '0'); }

// The twelve town maps in order of their numbers.
inline std::vector<TownPlan> town_plans() {
  std::map<int, TownPlan> plans;
  for (const TownRecord& r : town_table) {
    const int n = town_map_number(r);
    auto [it, fresh] = plans.try_emplace(n);
    TownPlan& plan = it->second;
    const Cell start{r.start_x, r.start_y};
    if (fresh) {
      plan.number = n;
      plan.name = r.name;
      plan.centre = start;
    } else if (start.x != plan.centre.x || start.y != plan.centre.y) {
      bool known = false;
      for (const Cell& c : plan.other_starts) known = known || (c.x == start.x && c.y == start.y);
      if (!known) plan.other_starts.push_back(start);
    }
    plan.doors = std::max(plan.doors, static_cast<int>(r.doors));
    plan.people = std::max(plan.people, r.walkers - 1);
  }
  std::vector<TownPlan> out;
  for (auto& [n, plan] : plans) out.push_back(plan);
  return out;
}

inline Cell offset(Cell c, Cell d) { return {c.x + d.x, c.y + d.y}; }

// The pixel box of a building block's diamonds: left, top (144 x 72).
inline Cell building_box(const MapLayout& map, Cell top) {
  return {map.anchor(top.x + 2, top.y).x, map.anchor(top.x, top.y).y};
}

// Copies the opaque pixels of a picture onto the map picture at (x, y), clipped.
inline void stamp(MapLayout& map, const Picture& p, int x, int y) {
  for (int py = 0; py < p.height; ++py)
    for (int px = 0; px < p.width; ++px) {
      const int mx = x + px, my = y + py;
      if (p.at(px, py) != 0 && mx >= 0 && my >= 0 && mx < MAP_PICTURE_WIDTH && my < MAP_PICTURE_HEIGHT)
        map.pixel(mx, my) = p.at(px, py);
    }
}

// A building's walls as the map shows them, and the door picture (lit, shown while the mouse
// is on it): both 112 x 96.
inline Picture building_picture(int kind, bool lit) {
  const uint8_t ramp = building_colour(kind);
  Picture p(DOOR_PICTURE_WIDTH, DOOR_PICTURE_HEIGHT, static_cast<uint8_t>(ramp + (lit ? 11 : 6)));
  p.fill_rect(0, 0, DOOR_PICTURE_WIDTH, 24, static_cast<uint8_t>(colours::BROWN + (lit ? 12 : 5)));
  p.frame_rect(0, 0, DOOR_PICTURE_WIDTH, DOOR_PICTURE_HEIGHT, lit ? colours::WHITE : colours::GREY + 4,
               lit ? 3 : 1);
  p.fill_rect(42, 56, 28, 40, static_cast<uint8_t>(colours::BROWN + (lit ? 14 : 3)));
  p.draw_text_centred(0, 28, DOOR_PICTURE_WIDTH, 20, building_label(kind),
                      lit ? colours::GREY : colours::WHITE);
  if (lit) p.draw_text_centred(0, 4, DOOR_PICTURE_WIDTH, 16, "ENTER", colours::GREY);
  return p;
}

inline void paint_ground(MapLayout& map, uint8_t ramp, uint8_t background) {
  map.fill_picture(background);
  for (int y = 0; y < MAP_CELLS; ++y)
    for (int x = 0; x < MAP_CELLS; ++x)
      if (map.on_picture(x, y))
        map.paint_cell(x, y, static_cast<uint8_t>(ramp + ((x + y) % 2 ? 5 : 6)),
                       static_cast<uint8_t>(ramp + 3));
}

inline void require_on_picture(const MapLayout& map, Cell c, const char* what) {
  if (!map.on_picture(c.x, c.y))
    throw std::runtime_error(std::string("a town's ") + what + " lies off the picture");
}

inline void paint_exit_pad(MapLayout& map, Cell from, int16_t exit_code) {
  for (int dy = 0; dy < 2; ++dy)
    for (int dx = 0; dx < 2; ++dx) {
      const Cell c{from.x + dx, from.y + dy};
      require_on_picture(map, c, "exit");
      map.set_exit(c.x, c.y, exit_code);
      map.paint_cell(c.x, c.y, exit_code == EXIT_TOWN ? colours::GOLD + 10 : colours::CYAN + 10,
                     colours::WHITE);
    }
  const CellPosition a = map.anchor(from.x, from.y);
  Picture label(48, 16, 0);
  label.draw_text_centred(0, 0, 48, 16, exit_code == EXIT_TOWN ? "EXIT" : "EXIT2", colours::GREY);
  stamp(map, label, a.x, a.y + 16);
}

// The door records of a town map, record i of building kind i.
inline void town_doors(const MapLayout& map, const TownPlan& plan, DoorRecord (&out)[TOWN_DOORS_MAX]) {
  std::memset(out, 0, sizeof out);
  for (int kind = 0; kind < plan.doors; ++kind) {
    const Cell top = offset(plan.centre, BUILDING_OFFSETS[kind]);
    const Cell box = building_box(map, top);
    const Cell target = offset(top, DOOR_TARGET_OFFSET);
    out[kind] = {static_cast<int16_t>(box.x + DOOR_PICTURE_DX),
                 static_cast<int16_t>(box.y + DOOR_PICTURE_DY),
                 static_cast<int16_t>(target.x),
                 static_cast<int16_t>(target.y),
                 static_cast<int16_t>(TOWN_DOOR_SLOT - DOOR_PICTURE_SLOT_OFFSET + kind),
                 static_cast<int16_t>(kind)};
  }
}

// The routes of a town map's people: loops for the first five, the others stand.
inline void town_people(const TownPlan& plan, WalkerRoute (&out)[TOWN_PEOPLE_MAX]) {
  std::memset(out, 0, sizeof out);
  for (int i = 0; i < plan.people && i < 7; ++i) {
    const Cell c = offset(plan.centre, PERSON_OFFSETS[i]);
    WalkerRoute& r = out[i];
    r.start_x = static_cast<int16_t>(c.x);
    r.start_y = static_cast<int16_t>(c.y);
    if (i >= WALKING_PEOPLE) {
      r.standing = 1;
      continue;
    }
    r.segment_count = 4;
    for (int s = 0; s < 4; ++s) {
      r.directions[s] = LOOP_DIRECTIONS[s];
      r.lengths[s] = LOOP_SIDE_FRAMES;
    }
  }
}

inline MapLayout make_town_map(const TownPlan& plan) {
  MapLayout map;
  paint_ground(map, colours::PALE_GREEN, colours::GREEN + 2);
  require_on_picture(map, plan.centre, "centre");
  // The paved square.
  for (int dy = -13; dy <= 13; ++dy)
    for (int dx = -13; dx <= 13; ++dx) {
      const Cell c{plan.centre.x + dx, plan.centre.y + dy};
      if (c.x >= 0 && c.y >= 0 && c.x < MAP_CELLS && c.y < MAP_CELLS && map.on_picture(c.x, c.y))
        map.paint_cell(c.x, c.y, static_cast<uint8_t>(colours::GREY + ((c.x + c.y) % 2 ? 9 : 10)),
                       colours::GREY + 7);
    }
  // Every figure is drawn against mask 1, which stays clear, unless a building hides it.
  for (int y = 0; y < MAP_CELLS; ++y)
    for (int x = 0; x < MAP_CELLS; ++x) map.set_mask_layer(x, y, 1);
  paint_exit_pad(map, offset(plan.centre, EXIT_PAD_OFFSET), EXIT_TOWN);
  paint_exit_pad(map, offset(plan.centre, OTHER_EXIT_PAD_OFFSET), EXIT_TOWN_OTHER);
  for (const Cell& s : plan.other_starts) {
    require_on_picture(map, s, "start");
    paint_exit_pad(map, offset(s, START_EXIT_PAD_OFFSET), EXIT_TOWN);
  }
  for (int kind = 0; kind < plan.doors; ++kind) {
    const Cell top = offset(plan.centre, BUILDING_OFFSETS[kind]);
    for (int dy = 0; dy < BUILDING_CELLS; ++dy)
      for (int dx = 0; dx < BUILDING_CELLS; ++dx) {
        require_on_picture(map, {top.x + dx, top.y + dy}, "building");
        map.set_blocked(top.x + dx, top.y + dy);
        map.paint_cell(top.x + dx, top.y + dy, colours::BROWN + 2);
      }
    const Cell box = building_box(map, top);
    const int wx = box.x + DOOR_PICTURE_DX, wy = box.y + DOOR_PICTURE_DY;
    stamp(map, building_picture(kind, false), wx, wy);
    map.mask_rect(0, wx, wy, DOOR_PICTURE_WIDTH, DOOR_PICTURE_HEIGHT);
    // Cells behind the block whose figures overlap the walls are drawn behind them.
    const int front = top.x + top.y + 2 * (BUILDING_CELLS - 1);
    for (int y = top.y - 6; y <= top.y + 4; ++y)
      for (int x = top.x - 6; x <= top.x + 4; ++x) {
        if (x < 0 || y < 0 || x >= MAP_CELLS || y >= MAP_CELLS || x + y >= front) continue;
        const CellPosition a = map.anchor(x, y);
        const int fx0 = a.x + 4, fx1 = a.x + 44, fy0 = a.y - 40, fy1 = a.y + 30;
        if (fx1 > wx && fx0 < wx + DOOR_PICTURE_WIDTH && fy1 > wy && fy0 < wy + DOOR_PICTURE_HEIGHT)
          map.set_mask_layer(x, y, 0);
      }
    const Cell target = offset(top, DOOR_TARGET_OFFSET);
    map.paint_cell(target.x, target.y, colours::GOLD + 6, colours::WHITE);
  }
  // The town's name, down at the left of the square.
  {
    Picture title(text_width(plan.name, 3) + 8, 52, 0);
    title.draw_text_scaled(4, 2, plan.name, colours::WHITE, 3);
    const CellPosition a = map.anchor(plan.centre.x + 8, plan.centre.y + 2);
    stamp(map, title, a.x - title.width / 2 + 24, a.y);
  }
  // Nothing the leader must reach may be blocked.
  WalkerRoute routes[TOWN_PEOPLE_MAX];
  town_people(plan, routes);
  const auto must_be_free = [&](Cell c, const char* what) {
    require_on_picture(map, c, what);
    if (map.cell(c.x, c.y).blocked)
      throw std::runtime_error("town map " + std::to_string(plan.number) + ": the " + what + " at (" +
                               std::to_string(c.x) + ", " + std::to_string(c.y) + ") is blocked");
  };
  must_be_free(plan.centre, "start");
  for (const Cell& s : plan.other_starts) must_be_free(s, "start");
  for (int kind = 0; kind < plan.doors; ++kind)
    must_be_free(offset(offset(plan.centre, BUILDING_OFFSETS[kind]), DOOR_TARGET_OFFSET), "door target");
  for (int i = 0; i < plan.people; ++i) {
    Cell c{routes[i].start_x, routes[i].start_y};
    must_be_free(c, "person");
    for (int s = 0; s < routes[i].segment_count; ++s) {
      const CellStep step = direction_step(routes[i].directions[s]);
      for (int k = 0; k < routes[i].lengths[s] / PERSON_CELL_FRAMES[routes[i].directions[s]]; ++k) {
        c = {c.x + step.dx, c.y + step.dy};
        must_be_free(c, "person's route");
      }
    }
  }
  return map;
}

// ---- Event maps ----

struct EventTheme {
  const char* label;
  uint8_t ground;
  uint8_t background;
  uint8_t feature;
};

inline constexpr Cell EVENT_CENTRE = {75, 75};

// The theme of an event map by its name; town maps are not themed.
inline const EventTheme& event_theme(const std::string& map) {
  static const EventTheme field{"FIELDS", colours::GREEN, colours::GREEN + 1, colours::BROWN};
  static const EventTheme forest{"FOREST", colours::TEAL, colours::TEAL + 1, colours::GREEN};
  static const EventTheme stone{"STONE HALLS", colours::GREY, colours::GREY + 1, colours::BLUE};
  static const EventTheme shrine{"OLD SHRINE", colours::VIOLET, colours::VIOLET + 1, colours::DARK_RED};
  static const EventTheme shore{"SHORE ROAD", colours::GOLD, colours::BLUE + 4, colours::CYAN};
  if (map.rfind("forest", 0) == 0 || map == "fern.map" || map == "mount.map") return forest;
  if (map == "castle.map" || map == "wintop3.map" || map == "twall.map" || map == "dtop3.map") return stone;
  if (map == "emap02.map" || map == "oldsin.map" || map == "sin5.map") return shrine;
  if (map == "beach.map" || map == "sroad.map" || map == "rally.map") return shore;
  return field;
}

inline MapLayout make_event_map(const EventTheme& theme) {
  MapLayout map;
  paint_ground(map, theme.ground, theme.background);
  // Stones or trees in rings round the gathering place, well away from it.
  for (int y = 0; y < MAP_CELLS; ++y)
    for (int x = 0; x < MAP_CELLS; ++x) {
      const int dx = x - EVENT_CENTRE.x, dy = y - EVENT_CENTRE.y;
      const int r2 = dx * dx + dy * dy;
      if (map.on_picture(x, y) && r2 > 100 && (x * 7 + y * 13) % 17 == 0) {
        map.set_blocked(x, y);
        map.paint_cell(x, y, static_cast<uint8_t>(theme.feature + 6),
                       static_cast<uint8_t>(theme.feature + 2));
      }
    }
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      map.paint_cell(EVENT_CENTRE.x + dx, EVENT_CENTRE.y + dy, static_cast<uint8_t>(theme.ground + 9),
                     static_cast<uint8_t>(theme.ground + 12));
  Picture title(text_width(theme.label, 3) + 8, 52, 0);
  title.draw_text_scaled(4, 2, theme.label, colours::WHITE, 3);
  const CellPosition a = map.anchor(EVENT_CENTRE.x - 8, EVENT_CENTRE.y - 8);
  stamp(map, title, a.x - title.width / 2 + 24, a.y);
  return map;
}

}  // namespace databuild
