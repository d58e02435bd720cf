#pragma once
// The two files of a town besides its map: the people's routes (".pth") and the doors (".dor").
//
// People file, 960 bytes from offset 0: 20 WalkerRoute records of 48 bytes; record i is actor
// i + 1 of the town (actor 0 is the party's leader):
//   0 i16 standing (0 walks its route, any other value stands still), 2 i16 start cell x,
//   4 i16 start cell y, 6 i16 segment count (0 .. 10), 8 i16[10] directions (1 .. 8),
//   28 i16[10] lengths in frames.
// A person walks 24 frames a cell on the screen diagonals 1, 3, 5 and 7 (12 a cell on 2 and 6,
// where it changes cell without moving on screen), and its route starts again after its last
// segment.
//
// Door file, 120 bytes from offset 0: 10 DoorRecord records of 12 bytes; the first `doors` of
// the town record are used:
//   0 i16 x, 2 i16 y (map pixels of the door picture's top left), 4 i16 target cell x,
//   6 i16 target cell y (where the leader walks to enter), 8 i16 picture (image slot - 30),
//   10 i16 building kind (a door's index is its kind: the used records carry 0 .. doors - 1).

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr int TOWN_PEOPLE_MAX = 20;  // people records; a town has at most 19 people
inline constexpr int ROUTE_SEGMENTS_MAX = 10;
inline constexpr int TOWN_DOORS_MAX = 10;
inline constexpr size_t WALKER_ROUTE_BYTES = 48;
inline constexpr size_t DOOR_RECORD_BYTES = 12;
inline constexpr size_t PEOPLE_FILE_BYTES = TOWN_PEOPLE_MAX * WALKER_ROUTE_BYTES;  // 960
inline constexpr size_t DOOR_FILE_BYTES = TOWN_DOORS_MAX * DOOR_RECORD_BYTES;      // 120
// Frames a person takes for one cell on each direction (index 0 unused).
inline constexpr int PERSON_CELL_FRAMES[9] = {0, 24, 12, 24, 24, 24, 12, 24, 24};
// Door pictures are loaded from image slot 70; a door's slot is its picture + 30.
inline constexpr int DOOR_PICTURE_SLOT_OFFSET = 30;

// Building kinds of the doors: 0 .. 4 the shops' (BuildingKind, story/shops/shop_state.h), then
// the two doors that may leave the town.
inline constexpr int16_t BUILDING_EXIT_DOOR = 5;       // leaves under rule 3
inline constexpr int16_t BUILDING_EXIT_AFTER_INN = 6;  // leaves under rule 2 once flag is 1

struct WalkerRoute {
  int16_t standing;  // 0 walks its route
  int16_t start_x;
  int16_t start_y;
  int16_t segment_count;
  int16_t directions[ROUTE_SEGMENTS_MAX];
  int16_t lengths[ROUTE_SEGMENTS_MAX];  // frames
};

struct DoorRecord {
  int16_t x;
  int16_t y;
  int16_t target_x;
  int16_t target_y;
  int16_t picture;  // image slot - 30
  int16_t building_kind;
};

// A door as the town tests it, indexed by building kind.
struct TownDoor {
  int16_t x;  // map pixels of the picture's top left
  int16_t y;
  int16_t target_x;  // cell the leader walks to
  int16_t target_y;
  int16_t image_slot;
};

extern WalkerRoute walker_routes[TOWN_PEOPLE_MAX];
extern DoorRecord door_records[TOWN_DOORS_MAX];
extern TownDoor door_table[TOWN_DOORS_MAX];
extern uint16_t door_count;  // entries 0 .. door_count - 1 of door_table are tested

// Clears the routes, the door records, the door table and door_count.
void reset_town_file_state();

// What went wrong with a people or door file's bytes; nullptr when they were taken.
using TownFileError = const char*;

// Parses a people file (at least 960 bytes; more is ignored), checking the records of the
// town's `people` persons (actors 1 .. people, at most 19; the others are taken unread): start
// cells on the grid; for a walking person a segment count 0 .. 10, directions 1 .. 8, lengths
// of whole cells (0 or more, multiples of the direction's cell frames), every cell of the route
// on the grid and a route that comes back to its start (it is walked over and over). `out` is
// written only on success.
TownFileError decode_people_file(std::span<const uint8_t> bytes, int people,
                                 WalkerRoute (&out)[TOWN_PEOPLE_MAX]);
// Parses a door file (at least 120 bytes), checking its first `doors` records (at most 10):
// building kinds 0 .. doors - 1 each once, pictures whose slot (picture + 30) lies in 0 .. 2999
// and target cells on the grid. `out` is written only on success.
TownFileError decode_door_file(std::span<const uint8_t> bytes, int doors, DoorRecord (&out)[TOWN_DOORS_MAX]);

// True when a person stays on its cell: its record says it stands, or its route has no
// segments (nothing would end such a route, so it is made to stand).
bool walker_stands(const WalkerRoute& route);

// Fills door_table entry [building_kind] (0 .. 9; others are ignored).
void set_door(int x, int y, int target_x, int target_y, int image_slot, int building_kind);

// Reads the people file into walker_routes. false when it does not open or does not decode
// (logged); walker_routes are then all zero, so that every person stands (on cell (0, 0)).
bool load_people_file(const char* name, int people);
// Reads the door file into door_records, sets door_count = doors and every used door with
// set_door (picture + 30). false when it does not open or does not decode (logged); door_count
// is then 0.
bool load_door_file(const char* name, int doors);
