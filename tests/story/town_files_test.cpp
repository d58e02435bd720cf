// The people and door files of the towns: their decoders over hand-made bytes and the loads
// into the town's tables.
#include "story/town/town_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../../tools/databuild/scene_formats.h"
#include "support/temp_dir.h"

namespace {

// The whole people file as the encoder takes it: one route per person, zeroed so that records a
// test does not fill in still have defined bytes.
struct People {
  WalkerRoute routes[TOWN_PEOPLE_MAX] = {};
};

// Person 1 walks a loop of two cells a side; person 2 stands; person 3 walks 2 and 6 (a cell
// each 12 frames without moving on screen) and back.
People three_people() {
  // In town_view_test.cpp odd directions take 24 frames a cell and even ones 12. Person 1 so goes
  // 50,50 -> 50,48 -> 48,48 -> 48,50 -> 50,50, and person 3 goes 70,70 -> 68,68 -> 70,70. Both
  // routes close, which the decoder demands. The first field is 1 for a person who stands.
  People p;
  p.routes[0] = {0, 50, 50, 4, {1, 3, 5, 7}, {48, 48, 48, 48}};
  p.routes[1] = {1, 60, 60, 0, {}, {}};
  p.routes[2] = {0, 70, 70, 2, {2, 6}, {24, 24}};
  return p;
}

// A record is 48 bytes of 16-bit fields: four single ones, ten directions from byte 8 and ten
// lengths from byte 28. Twenty records make 960 bytes.
TEST(PeopleFile, EveryFieldLiesAtItsOffset) {
  People p = three_people();
  const std::vector<uint8_t> bytes = databuild::encode_people_file(p.routes);
  ASSERT_EQ(bytes.size(), 960u);
  EXPECT_EQ(bytes[48 + 0], 1);        // person 2 stands
  EXPECT_EQ(bytes[96 + 2], 70);       // person 3's start x
  EXPECT_EQ(bytes[96 + 6], 2);        // its segment count
  EXPECT_EQ(bytes[96 + 8 + 2], 6);    // its second direction
  EXPECT_EQ(bytes[96 + 28 + 2], 24);  // its second length
}

TEST(PeopleFile, AGoodFileDecodes) {
  People p = three_people();
  WalkerRoute out[TOWN_PEOPLE_MAX];
  ASSERT_EQ(decode_people_file(databuild::encode_people_file(p.routes), 3, out), nullptr);
  EXPECT_EQ(out[0].lengths[3], 48);
  EXPECT_EQ(out[2].directions[1], 6);
  EXPECT_FALSE(walker_stands(out[0]));
  EXPECT_TRUE(walker_stands(out[1]));
}

// Each case spoils one field of a good file, so a refusal can be traced to that field.
TEST(PeopleFile, BadRoutesAreRefusedAndLeaveTheRecords) {
  struct Case {
    const char* what;
    void (*spoil)(People&);
  };
  // 36 frames on an odd direction and 18 on an even one are both one and a half cells. A last
  // length of 24 ends the loop at 49,50 instead of 50,50.
  const Case cases[] = {
      {"eleven segments", [](People& p) { p.routes[0].segment_count = 11; }},
      {"a negative count", [](People& p) { p.routes[0].segment_count = -1; }},
      {"direction 0", [](People& p) { p.routes[0].directions[2] = 0; }},
      {"direction 9", [](People& p) { p.routes[0].directions[0] = 9; }},
      {"a start off the grid", [](People& p) { p.routes[1].start_x = 150; }},
      {"a negative start", [](People& p) { p.routes[2].start_y = -1; }},
      {"half a cell", [](People& p) { p.routes[0].lengths[1] = 36; }},
      {"half a cell on direction 2", [](People& p) { p.routes[2].lengths[0] = 18; }},
      {"a negative length", [](People& p) { p.routes[0].lengths[1] = -48; }},
      {"a route that does not come back", [](People& p) { p.routes[0].lengths[3] = 24; }},
      {"a route off the grid",
       [](People& p) {
         // The route closes, so only a check of the cells on the way can refuse it.
         p.routes[0] = {0, 1, 50, 2, {3, 7}, {48, 48}};  // x 1 -> -1 -> 1
       }},
  };
  for (const Case& c : cases) {
    People p = three_people();
    c.spoil(p);
    WalkerRoute out[TOWN_PEOPLE_MAX] = {};
    // A marker that a good decode would overwrite with 50: finding 99 afterwards shows that a
    // refused file left the caller's record alone.
    out[0].start_x = 99;
    EXPECT_NE(decode_people_file(databuild::encode_people_file(p.routes), 3, out), nullptr) << c.what;
    EXPECT_EQ(out[0].start_x, 99) << c.what;
  }
}

// The count passed in decides how many records are checked: the broken fourth one passes with 3
// people and is refused with 4 or 20.
TEST(PeopleFile, OnlyTheTownsPeopleAreCheckedAndStandersNeedNoRoute) {
  People p = three_people();
  p.routes[3] = {0, 500, 500, 99, {}, {}};  // past the town's people
  p.routes[1].directions[0] = 42;           // a stander's route is never read
  p.routes[1].segment_count = 77;
  WalkerRoute out[TOWN_PEOPLE_MAX];
  EXPECT_EQ(decode_people_file(databuild::encode_people_file(p.routes), 3, out), nullptr);
  EXPECT_NE(decode_people_file(databuild::encode_people_file(p.routes), 4, out), nullptr);
  EXPECT_NE(decode_people_file(databuild::encode_people_file(p.routes), 20, out), nullptr);
  // A walker without segments is made to stand.
  p.routes[0].segment_count = 0;
  ASSERT_EQ(decode_people_file(databuild::encode_people_file(p.routes), 3, out), nullptr);
  EXPECT_TRUE(walker_stands(out[0]));
}

TEST(PeopleFile, TruncatedFilesAreRefused) {
  People p = three_people();
  const std::vector<uint8_t> bytes = databuild::encode_people_file(p.routes);
  WalkerRoute out[TOWN_PEOPLE_MAX];
  // With no people asked for, no route is checked, so the size alone must cause the refusal: an
  // empty file, one byte short of a record, one byte short of the file.
  for (size_t size : {size_t{0}, size_t{47}, size_t{959}}) {
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(size));
    EXPECT_NE(decode_people_file(cut, 0, out), nullptr) << size;
  }
}

struct Doors {
  DoorRecord records[TOWN_DOORS_MAX] = {};
};

// Fields in order: x, y, target x, target y, picture, building kind. The first four records hold
// the kinds 2, 0, 3 and 1, each once, as a town of four doors needs.
Doors four_doors() {
  Doors d;
  // Kinds in another order than the records: the table is indexed by kind.
  d.records[0] = {100, 200, 40, 41, 40, 2};
  d.records[1] = {300, 210, 42, 43, 41, 0};
  d.records[2] = {-500, -500, 0, 0, 42, 3};
  d.records[3] = {700, 220, 44, 45, 43, 1};
  d.records[4] = {9999, 9999, 999, 999, -500, 77};  // past the town's doors: never read
  return d;
}

// A record is six 16-bit fields, 12 bytes, low byte first; ten records make 120. -500 is 0xFE0C,
// so 0x0C comes before 0xFE.
TEST(DoorFile, EveryFieldLiesAtItsOffset) {
  Doors d = four_doors();
  const std::vector<uint8_t> bytes = databuild::encode_door_file(d.records);
  ASSERT_EQ(bytes.size(), 120u);
  EXPECT_EQ(bytes[12 + 0], 300 & 0xFF);
  EXPECT_EQ(bytes[12 + 1], 300 >> 8);
  EXPECT_EQ(bytes[12 + 4], 42);
  EXPECT_EQ(bytes[12 + 8], 41);
  EXPECT_EQ(bytes[12 + 10], 0);
  EXPECT_EQ(bytes[24 + 0], 0x0C);  // -500
  EXPECT_EQ(bytes[24 + 1], 0xFE);
}

TEST(DoorFile, BadDoorsAreRefused) {
  struct Case {
    const char* what;
    int doors;
    void (*spoil)(Doors&);
  };
  // Kinds must lie in 0 to doors - 1 without repeats, so that every table entry gets exactly one
  // door. The image slot is the picture plus 30: -31 gives slot -1 and 2970 gives 3000, both
  // refused.
  const Case cases[] = {
      {"eleven doors", 11, [](Doors&) {}},
      {"a kind the town lacks", 4, [](Doors& d) { d.records[1].building_kind = 4; }},
      {"a negative kind", 4, [](Doors& d) { d.records[1].building_kind = -1; }},
      {"two doors of one kind", 4, [](Doors& d) { d.records[3].building_kind = 2; }},
      {"a picture below slot 0", 4, [](Doors& d) { d.records[0].picture = -31; }},
      {"a picture past the slots", 4, [](Doors& d) { d.records[0].picture = 2970; }},
      {"a target off the grid", 4, [](Doors& d) { d.records[3].target_y = 150; }},
      {"the fifth record read", 5, [](Doors&) {}},
  };
  for (const Case& c : cases) {
    Doors d = four_doors();
    c.spoil(d);
    DoorRecord out[TOWN_DOORS_MAX] = {};
    EXPECT_NE(decode_door_file(databuild::encode_door_file(d.records), c.doors, out), nullptr) << c.what;
    // Record 0 of the input has x 100 in every case, so a 0 here means nothing was copied out
    // before the refusal.
    EXPECT_EQ(out[0].x, 0) << c.what;
  }
  DoorRecord out[TOWN_DOORS_MAX];
  const std::vector<uint8_t> bytes = databuild::encode_door_file(four_doors().records);
  EXPECT_NE(decode_door_file(std::span(bytes).first(119), 4, out), nullptr);
  // A town without doors is valid as long as the file has its full size.
  EXPECT_EQ(decode_door_file(bytes, 0, out), nullptr);
}

TEST(DoorFile, LoadingFillsTheDoorTableByBuildingKind) {
  test::TempDir dir;
  dir.write("tdata/tmap05.dor", databuild::encode_door_file(four_doors().records));
  Doors bad = four_doors();
  // Record 2 already has kind 3, so this file is refused as a duplicate.
  bad.records[0].building_kind = 3;
  dir.write("tdata/tmap06.dor", databuild::encode_door_file(bad.records));
  // The door tables are globals shared by the tests, so they are cleared before the load and again
  // at the end.
  reset_town_file_state();

  ASSERT_TRUE(load_door_file("tdata\\tmap05.dor", 4));
  EXPECT_EQ(door_count, 4);
  EXPECT_EQ(door_table[0].x, 300);  // record 1 is kind 0
  // Picture 41 of record 1 plus 30.
  EXPECT_EQ(door_table[0].image_slot, 71);
  EXPECT_EQ(door_table[2].target_x, 40);
  EXPECT_EQ(door_table[3].x, -500);
  EXPECT_EQ(door_table[1].target_y, 45);
  EXPECT_EQ(door_records[4].x, 9999);  // read whole, checked where used

  // A failed load also drops the count of the town loaded before, so its four doors do not stay in
  // use.
  EXPECT_FALSE(load_door_file("tdata\\tmap06.dor", 4));
  EXPECT_EQ(door_count, 0);
  EXPECT_FALSE(load_door_file("tdata\\missing.dor", 4));
  EXPECT_EQ(door_count, 0);
  reset_town_file_state();
  EXPECT_EQ(door_table[0].x, 0);
}

TEST(PeopleFile, LoadingReadsTheRoutesOrClearsThem) {
  test::TempDir dir;
  People p = three_people();
  dir.write("tdata/tmap05.pth", databuild::encode_people_file(p.routes));
  // Direction 0 is no step, so this second file is refused.
  p.routes[0].directions[0] = 0;
  dir.write("tdata/tmap06.pth", databuild::encode_people_file(p.routes));
  ASSERT_TRUE(load_people_file("tdata\\tmap05.pth", 3));
  EXPECT_EQ(walker_routes[2].start_x, 70);
  EXPECT_FALSE(load_people_file("tdata\\tmap06.pth", 3));
  // After a refusal everybody stands and the start of 70 from the good load is gone: no route of
  // the earlier town lives on.
  for (const WalkerRoute& r : walker_routes) EXPECT_TRUE(walker_stands(r));
  EXPECT_EQ(walker_routes[2].start_x, 0);
  EXPECT_FALSE(load_people_file("tdata\\missing.pth", 3));
  reset_town_file_state();
}

// Kinds 0 to 9 are valid; 10 and -1 lie just outside and must not write past either end of the
// table.
TEST(DoorTable, SetDoorIgnoresKindsOutsideTheTable) {
  reset_town_file_state();
  set_door(1, 2, 3, 4, 75, 9);
  set_door(1, 2, 3, 4, 75, 10);
  set_door(1, 2, 3, 4, 75, -1);
  // The slot is stored as given: the 30 is added when a door file is loaded, not by set_door.
  EXPECT_EQ(door_table[9].image_slot, 75);
  reset_town_file_state();
}

}  // namespace
