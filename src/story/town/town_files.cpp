/*
 * Reads a town's people and door files, checks them and fills the global tables. Each load
 * function reads the whole file and hands it to its decoder, which works on a local copy and
 * writes the output only when every check has passed. An error is a text for the log, and nullptr
 * means success. Doors take one more step: the records stay in file order, while set_door files
 * them in door_table by building kind.
 */
#include "story/town/town_files.h"

#include <cstring>
#include <vector>

#include "engine/byte_cursor.h"
#include "engine/map_geometry.h"
#include "platform/platform.h"

WalkerRoute walker_routes[TOWN_PEOPLE_MAX];
// In file order; door_table below is indexed by building kind instead.
DoorRecord door_records[TOWN_DOORS_MAX];
TownDoor door_table[TOWN_DOORS_MAX];
uint16_t door_count = 0;

namespace {

bool on_grid(int x, int y) { return x >= 0 && x < MAP_CELLS && y >= 0 && y < MAP_CELLS; }

bool read_route(ByteCursor& cursor, WalkerRoute* out) {
  bool ok = cursor.read_i16(&out->standing) && cursor.read_i16(&out->start_x) &&
            cursor.read_i16(&out->start_y) && cursor.read_i16(&out->segment_count);
  // Once a read has failed, ok stays false and the remaining reads are skipped.
  for (int16_t& d : out->directions) ok = ok && cursor.read_i16(&d);
  for (int16_t& n : out->lengths) ok = ok && cursor.read_i16(&n);
  return ok;
}

TownFileError check_route(const WalkerRoute& route) {
  if (!on_grid(route.start_x, route.start_y)) return "a person starts off the grid";
  // A standing person needs only a valid start cell; the route fields are not looked at.
  if (route.standing != 0) return nullptr;
  if (route.segment_count < 0 || route.segment_count > ROUTE_SEGMENTS_MAX)
    return "a route of more than ten segments";
  int x = route.start_x, y = route.start_y;
  for (int i = 0; i < route.segment_count; ++i) {
    const int d = route.directions[i];
    // Must come before the next check, which uses d as an index into PERSON_CELL_FRAMES.
    if (d < 1 || d > 8) return "a route segment without a direction";
    const int length = route.lengths[i];
    // Lengths count frames, and a segment must cover whole cells: at 8 frames a cell, 24 would be
    // three cells and 20 would be refused. A length of 0 passes and moves nowhere.
    if (length < 0 || length % PERSON_CELL_FRAMES[d] != 0)
      return "a route segment that ends between two cells";
    const CellStep step = direction_step(d);
    // Walked cell by cell, because a route could leave the grid and come back within its segments,
    // which a test of the end cells alone would miss.
    for (int cell = 0; cell < length / PERSON_CELL_FRAMES[d]; ++cell) {
      x += step.dx;
      y += step.dy;
      if (!on_grid(x, y)) return "a route that leaves the grid";
    }
  }
  if (x != route.start_x || y != route.start_y) return "a route that does not come back to its start";
  return nullptr;
}

}  // namespace

void reset_town_file_state() {
  std::memset(walker_routes, 0, sizeof walker_routes);
  std::memset(door_records, 0, sizeof door_records);
  std::memset(door_table, 0, sizeof door_table);
  door_count = 0;
}

TownFileError decode_people_file(std::span<const uint8_t> bytes, int people,
                                 WalkerRoute (&out)[TOWN_PEOPLE_MAX]) {
  if (bytes.size() < PEOPLE_FILE_BYTES) return "the people file is shorter than 960 bytes";
  if (people < 0 || people >= TOWN_PEOPLE_MAX) return "more people than a town holds";
  ByteCursor cursor(bytes);
  WalkerRoute routes[TOWN_PEOPLE_MAX];
  for (WalkerRoute& route : routes)
    if (!read_route(cursor, &route)) return "the people file is shorter than 960 bytes";
  // All the routes are read and copied, but only the first `people` are checked; later entries may
  // hold anything.
  for (int i = 0; i < people; ++i)
    if (TownFileError error = check_route(routes[i])) return error;
  std::memcpy(out, routes, sizeof routes);
  return nullptr;
}

TownFileError decode_door_file(std::span<const uint8_t> bytes, int doors, DoorRecord (&out)[TOWN_DOORS_MAX]) {
  if (bytes.size() < DOOR_FILE_BYTES) return "the door file is shorter than 120 bytes";
  if (doors < 0 || doors > TOWN_DOORS_MAX) return "more doors than a town holds";
  ByteCursor cursor(bytes);
  DoorRecord records[TOWN_DOORS_MAX];
  // A record is six 16-bit values, 12 bytes, so 120 bytes hold ten doors.
  for (DoorRecord& r : records) {
    if (!cursor.read_i16(&r.x) || !cursor.read_i16(&r.y) || !cursor.read_i16(&r.target_x) ||
        !cursor.read_i16(&r.target_y) || !cursor.read_i16(&r.picture) || !cursor.read_i16(&r.building_kind))
      return "the door file is shorter than 120 bytes";
  }
  // With every kind in 0 .. doors - 1 and none repeated, the doors fill the first `doors` entries
  // of door_table exactly once. For three doors, kinds 2, 0, 1 pass, while 2, 0, 2 fail at the
  // third.
  bool kind_seen[TOWN_DOORS_MAX] = {};
  for (int i = 0; i < doors; ++i) {
    const DoorRecord& r = records[i];
    if (r.building_kind < 0 || r.building_kind >= doors) return "a door of a building kind the town lacks";
    if (kind_seen[r.building_kind]) return "two doors of one building kind";
    kind_seen[r.building_kind] = true;
    const int slot = r.picture + DOOR_PICTURE_SLOT_OFFSET;
    if (slot < 0 || slot >= 3000) return "a door picture outside the image slots";
    if (!on_grid(r.target_x, r.target_y)) return "a door whose target cell lies off the grid";
  }
  std::memcpy(out, records, sizeof records);
  return nullptr;
}

// A route without segments counts as standing too, which also covers an entry that has been
// zeroed.
bool walker_stands(const WalkerRoute& route) { return route.standing != 0 || route.segment_count <= 0; }

void set_door(int x, int y, int target_x, int target_y, int image_slot, int building_kind) {
  // A kind outside the table is ignored without a message.
  if (building_kind < 0 || building_kind >= TOWN_DOORS_MAX) return;
  door_table[building_kind] = {static_cast<int16_t>(x), static_cast<int16_t>(y),
                               static_cast<int16_t>(target_x), static_cast<int16_t>(target_y),
                               static_cast<int16_t>(image_slot)};
}

bool load_people_file(const char* name, int people) {
  std::vector<uint8_t> bytes;
  // Set beforehand, so a file that cannot be read takes the same path as one that fails its
  // checks.
  TownFileError error = "the file does not open";
  if (read_whole_file(name, &bytes)) error = decode_people_file(bytes, people, walker_routes);
  if (error != nullptr) {
    platform::log("cannot load the people file \"%s\": %s", name, error);
    // Zeroed routes have no segments, so walker_stands is true for all of them after a failed
    // load.
    std::memset(walker_routes, 0, sizeof walker_routes);
    return false;
  }
  return true;
}

bool load_door_file(const char* name, int doors) {
  std::vector<uint8_t> bytes;
  TownFileError error = "the file does not open";
  if (read_whole_file(name, &bytes)) error = decode_door_file(bytes, doors, door_records);
  if (error != nullptr) {
    platform::log("cannot load the door file \"%s\": %s", name, error);
    // A failed load leaves door_records and door_table as they were; the count of 0 is what marks
    // them as not in use.
    door_count = 0;
    return false;
  }
  door_count = static_cast<uint16_t>(doors);
  // Entries of door_table from door_count on are not cleared and may still hold doors set earlier,
  // so door_count has to bound any walk over the table.
  for (int i = 0; i < doors; ++i) {
    const DoorRecord& r = door_records[i];
    set_door(r.x, r.y, r.target_x, r.target_y, r.picture + DOOR_PICTURE_SLOT_OFFSET, r.building_kind);
  }
  return true;
}
