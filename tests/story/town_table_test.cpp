// The town records against the story's list of towns: names, party sizes, files, music, inn
// prices, shop sets, entry conversations, starts, doors, people, sounds, conversation modes,
// exit rules and the shops' stocks.
#include "data/town_table.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "data/town_state.h"

namespace {

// One row of the expected list. Some fields hold only the part of a file name that changes from
// town to town; the test puts the full path together before it compares.
struct ExpectedTown {
  int record;
  const char* name;
  int party;
  const char* map;   // the two digits of the map, door pictures, people and their files
  const char* talk;  // the conversation files under "tdata\"
  // The first and last CD numbers, compared with cd_first and cd_last in that order.
  int cd[2];
  int inn;
  // A bare file name; the test puts "tdata\" before it and expects it as the fifth of the six
  // sprite files.
  const char* fixed;
  // Used twice: as the record's shop set, and as the two digits in the names of the interior
  // pictures. Set 4 with kind 2 gives "shop042i.spr".
  int shop;
  // The entry conversation's number, then the value expected in entry_conversation_on.
  int entry[2];
  int face;
  int start[2];
  int doors;
  int walkers;
  int sounds[6];
  int mode;
  // The exit rule and its flag. They are compared with initial_town_state, not with the town
  // record, so a change to a town's rule belongs in that other table.
  int rule[2];
};

// clang-format off
const ExpectedTown TOWNS[TOWN_COUNT] = {
    {0, "INERHEIM", 2, "00", "tmap00", {3, 3}, 0, "fixed00.spr", 0, {7, 1}, 1, {84, 117}, 6, 8, {0, 1, 2, 3, 8, 4}, 1, {3, 0}},
    {1, "INERHEIM", 2, "00", "tmap00", {3, 3}, 0, "fixed00.spr", 0, {7, 0}, 6, {76, 79}, 4, 8, {0, 1, 2, 3, 8, 4}, 1, {1, 0}},
    {2, "PADRAN", 2, "01", "tmap01", {4, 3}, 100, "fixed01.spr", 1, {7, 1}, 3, {100, 72}, 6, 8, {0, 1, 2, 3, 6, 5}, 1, {3, 0}},
    {3, "PADRAN", 2, "01", "tmap01", {4, 3}, 100, "fixed01.spr", 1, {7, 0}, 7, {49, 52}, 7, 8, {0, 1, 2, 3, 6, 5}, 1, {2, 1}},
    {4, "PADRAN", 2, "01", "tmap01-1", {3, 4}, 100, "fixed01.spr", 1, {7, 0}, 5, {59, 50}, 5, 8, {0, 1, 2, 3, 6, 5}, 1, {1, 0}},
    {5, "TURSHA", 3, "02", "tmap02", {6, 6}, 200, "fixed02.spr", 2, {7, 0}, 7, {63, 82}, 5, 8, {0, 1, 2, 3, 7, 4}, 1, {1, 0}},
    {6, "REGAL", 3, "03", "tmap03", {1, 2}, 300, "fixed00.spr", 3, {8, 1}, 3, {115, 81}, 5, 8, {0, 1, 2, 3, 12, 4}, 0, {4, 0}},
    {7, "REGAL", 3, "03", "tmap03-1", {1, 2}, 300, "fixed00.spr", 3, {7, 0}, 3, {115, 81}, 5, 8, {0, 1, 2, 3, 12, 4}, 0, {4, 0}},
    {8, "SEVIRA", 5, "04", "tmap04", {5, 6}, 400, "fixed01.spr", 4, {7, 1}, 1, {85, 106}, 6, 8, {0, 1, 2, 3, 6, 5}, 1, {3, 0}},
    {9, "SEVIRA", 5, "04", "tmap04", {5, 6}, 400, "fixed01.spr", 4, {7, 0}, 7, {88, 83}, 7, 8, {0, 1, 2, 3, 6, 5}, 1, {2, 1}},
    {10, "SEVIRA", 4, "04", "tmap04-1", {5, 6}, 400, "fixed01.spr", 4, {7, 0}, 6, {65, 61}, 5, 8, {0, 1, 2, 3, 6, 5}, 1, {1, 0}},
    {11, "REVENCE", 5, "05", "tmap05", {2, 3}, 500, "fixed00.spr", 5, {7, 1}, 3, {115, 87}, 5, 7, {0, 1, 2, 3, 11, 4}, 0, {5, 0}},
    {12, "ROLIAN", 5, "06", "tmap06", {5, 6}, 600, "fixed00.spr", 6, {7, 0}, 3, {91, 82}, 5, 7, {0, 1, 2, 3, 11, 4}, 0, {1, 0}},
    {13, "ROVITA", 5, "07", "tmap07", {4, 4}, 700, "fixed00.spr", 7, {8, 1}, 3, {115, 81}, 5, 8, {0, 1, 2, 3, 12, 4}, 0, {4, 0}},
    {14, "ADELEN", 7, "08", "tmap08", {6, 2}, 800, "fixed00.spr", 8, {7, 0}, 5, {108, 83}, 3, 8, {0, 1, 2, 3, 6, 4}, 1, {1, 0}},
    {15, "ADELEN", 7, "08", "tmap08-1", {6, 2}, 800, "fixed00.spr", 8, {7, 0}, 3, {78, 62}, 3, 8, {0, 1, 2, 3, 6, 4}, 1, {1, 0}},
    {16, "POTOS", 7, "09", "tmap09", {3, 4}, 900, "fixed09.spr", 9, {7, 0}, 5, {106, 81}, 5, 8, {0, 1, 2, 3, 7, 5}, 1, {4, 0}},
    {17, "GARES", 8, "10", "tmap10", {1, 2}, 1000, "fixed10.spr", 10, {7, 0}, 5, {68, 74}, 5, 8, {0, 1, 2, 3, 10, 4}, 1, {1, 0}},
    {18, "BERHIM", 8, "11", "tmap11", {5, 6}, 1100, "fixed11.spr", 11, {7, 1}, 3, {110, 87}, 5, 8, {0, 1, 2, 3, 9, 5}, 1, {6, 0}},
};

// The stock that several records can share. Records 2, 3 and 4 are one town at different times of
// the list, with one row here for all three.
struct ExpectedStock {
  std::vector<int> records;
  // Lengths of the item, equipment and bar lists, in that order. They are written out beside the
  // lists so that a number dropped from a list shows up as a mismatch.
  int counts[3];
  const char* items;
  const char* equipment;
  const char* bar;
};

const ExpectedStock STOCKS[] = {
    {{0, 1}, {8, 11, 4}, "0 1 2 3 4 5 9 10", "0 1 21 22 55 66 67 84 98 111 119", "13 14 15 16"},
    {{2, 3, 4}, {6, 14, 4}, "0 1 2 3 4 5", "2 3 22 23 55 56 67 68 84 85 98 99 111 119", "13 14 15 16"},
    {{5}, {7, 18, 4}, "0 1 2 3 4 5 9", "2 3 4 22 23 24 55 56 57 67 68 69 85 86 99 100 111 119", "13 14 15 16"},
    {{6, 7}, {10, 22, 4}, "0 1 2 3 4 5 9 10 11 12", "3 4 5 6 24 25 56 57 58 69 70 71 85 86 87 99 100 101 111 112 119 120", "13 14 15 16"},
    {{8, 9, 10}, {8, 20, 5}, "0 1 2 3 4 5 9 10", "4 5 6 7 24 25 26 33 34 57 58 59 70 72 86 87 88 102 112 120", "0 1 2 3 4"},
    {{11}, {11, 17, 6}, "0 1 2 3 4 5 6 9 10 11 12", "6 8 9 25 26 34 35 58 59 71 72 73 88 89 103 113 121", "13 14 15 16 17 20"},
    {{12}, {11, 20, 7}, "0 1 2 3 4 5 6 9 10 11 12", "9 10 11 25 26 35 36 44 45 58 59 72 73 74 89 90 102 104 114 122", "13 14 15 16 17 20 21"},
    {{13}, {10, 21, 9}, "0 1 2 3 4 5 9 10 11 12", "11 12 13 26 27 36 37 46 47 59 60 74 75 76 90 91 104 105 112 115 123", "13 14 15 16 20 21 22 23 24"},
    {{14, 15}, {10, 18, 7}, "0 1 2 3 4 5 9 10 11 12", "9 12 14 27 28 36 38 47 48 59 61 75 76 77 91 92 103 106", "13 14 15 16 20 21 22"},
    {{16}, {10, 19, 7}, "0 1 2 3 4 5 9 10 11 12", "14 15 16 28 29 39 40 49 50 59 62 77 78 79 93 94 107 116 124", "13 14 15 16 20 21 22"},
    {{17}, {10, 23, 10}, "0 1 2 3 4 5 9 10 11 12", "15 17 18 28 29 30 40 41 48 50 51 59 61 63 77 79 80 92 95 108 116 124 125", "13 14 15 16 19 20 21 22 23 24"},
    {{18}, {10, 21, 10}, "0 1 2 3 4 5 9 10 11 12", "17 18 19 30 31 40 41 42 51 52 53 63 64 79 80 81 95 96 109 117 125", "13 14 15 16 18 20 21 22 23 24"},
};
// clang-format on

std::vector<int> numbers(const char* text) {
  // Turns a list such as "13 14 15 16" into four numbers. Reading stops at the first thing that is
  // not a number or at the end of the text, so an empty text gives an empty list.
  std::istringstream in(text);
  std::vector<int> out;
  for (int n; in >> n;) out.push_back(n);
  return out;
}

TEST(TownTable, EveryRecordMatchesTheListOfTowns) {
  for (const ExpectedTown& e : TOWNS) {
    const TownRecord& r = town_table[e.record];
    // Names the record in each failure message below, since the checks themselves show only the
    // two values.
    SCOPED_TRACE("town record " + std::to_string(e.record));
    // The map digits name the map, the people and the doors, while the conversation files have a
    // name of their own. Record 10 uses "tmap04.map" but "tmap04-1.hed", so records on one map can
    // hold different talks.
    const std::string m = e.map;
    EXPECT_STREQ(r.name, e.name);
    EXPECT_EQ(r.party_size, e.party);
    EXPECT_EQ(std::string(r.map_file), "tmap" + m + ".map");
    EXPECT_EQ(std::string(r.walker_file), "tdata\\tmap" + m + ".pth");
    EXPECT_EQ(std::string(r.door_file), "tdata\\tmap" + m + ".dor");
    EXPECT_EQ(std::string(r.dialogue_index_file), std::string("tdata\\") + e.talk + ".hed");
    EXPECT_EQ(std::string(r.dialogue_text_file), std::string("tdata\\") + e.talk + ".dat");
    EXPECT_EQ(r.cd_first, e.cd[0]);
    EXPECT_EQ(r.cd_last, e.cd[1]);
    EXPECT_EQ(r.inn_price, e.inn);
    EXPECT_EQ(r.shop_set, e.shop);
    EXPECT_EQ(r.entry_conversation, e.entry[0]);
    EXPECT_EQ(r.entry_conversation_on, e.entry[1]);
    EXPECT_EQ(r.leader_facing, e.face);
    EXPECT_EQ(r.start_x, e.start[0]);
    EXPECT_EQ(r.start_y, e.start[1]);
    EXPECT_EQ(r.doors, e.doors);
    EXPECT_EQ(r.walkers, e.walkers);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(r.sound_ids[i], e.sounds[i]) << i;
    EXPECT_EQ(r.conversation_mode, e.mode);
    // The state table is indexed by the same record number as the town table, so both must keep
    // the same order.
    EXPECT_EQ(initial_town_state[static_cast<size_t>(e.record)].rule, e.rule[0]);
    EXPECT_EQ(initial_town_state[static_cast<size_t>(e.record)].flag, e.rule[1]);

    // The six sprite files, their slots, and the fixed file of the record.
    ASSERT_EQ(r.sprite_file_count, 6);
    // The order matters, as each file is checked together with the slot at the same index. Only
    // the door, fixed and people files differ between records.
    const std::string files[6] = {
        "tdata\\face.spr",   "tdata\\door" + m + ".spr",       "tdata\\icon.spr",
        "tdata\\draous.spr", std::string("tdata\\") + e.fixed, "tdata\\people" + m + ".spr"};
    // First slots of the six files. The leader's pictures at 180 and the people's at 430 are also
    // where leader_walk_slot and person_first_slot begin, so moving a file here means moving those
    // tables too.
    const int slots[6] = {20, 70, 80, 180, 290, 430};
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(std::string(r.sprite_files[i].file), files[i]) << i;
      EXPECT_EQ(r.sprite_files[i].first_slot, slots[i]) << i;
    }

    // Building pictures: interiors by shop set and kind, the same fronts everywhere.
    char interior[32];
    // Each of the five kinds has two pictures side by side: the interior at 2 * k and the front at
    // 2 * k + 1. Kind 3 is therefore at 6 and 7.
    for (int k = 0; k < 5; ++k) {
      // The last town has no interior of its own for kind 4: it takes the picture of set 5, where
      // the general pattern would give "shop114i.spr".
      if (e.record == 18 && k == 4)
        std::snprintf(interior, sizeof interior, "tdata\\shop054i.spr");
      else
        std::snprintf(interior, sizeof interior, "tdata\\shop%02d%di.spr", e.shop, k);
      EXPECT_STREQ(r.building_pictures[2 * k], interior) << k;
      // The front's name is fixed to set 01 and changes only with the kind, so it does not depend
      // on e.shop.
      EXPECT_EQ(std::string(r.building_pictures[2 * k + 1]), "tdata\\shop01" + std::to_string(k) + "f.spr")
          << k;
    }
    // The house pair follows the five shop pairs at indexes 10 and 11. Records 8 to 10 and record
    // 18 have their own house; the others share "house01".
    const std::string house =
        e.record >= 8 && e.record <= 10 ? "house04" : (e.record == 18 ? "house11" : "house01");
    EXPECT_EQ(std::string(r.building_pictures[10]), "tdata\\" + house + "i.spr");
    EXPECT_EQ(std::string(r.building_pictures[11]), "tdata\\" + house + "f.spr");
  }
}

TEST(TownTable, EveryShopOffersItsStock) {
  // Counts the records visited through STOCKS, for the comparison with TOWN_COUNT at the end. A
  // town added to the table without a stock row makes that comparison fail.
  int covered = 0;
  for (const ExpectedStock& s : STOCKS) {
    for (int record : s.records) {
      ++covered;
      const TownRecord& r = town_table[record];
      SCOPED_TRACE("town record " + std::to_string(record));
      // Items, equipment, bar: the same order as stock_counts, the expected counts and the stocks
      // array, because one k indexes all of them.
      const std::vector<int> lists[3] = {numbers(s.items), numbers(s.equipment), numbers(s.bar)};
      const uint8_t* stocks[3] = {r.item_stock, r.equipment_stock, r.bar_stock};
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(r.stock_counts[k], s.counts[k]) << k;
        // Stops the test when a list and its written count disagree, before the loop below reads
        // the record's stock by the list's length.
        ASSERT_EQ(lists[k].size(), static_cast<size_t>(s.counts[k])) << k;
        for (size_t i = 0; i < lists[k].size(); ++i) EXPECT_EQ(stocks[k][i], lists[k][i]) << k << ":" << i;
      }
    }
  }
  // The rows name nineteen records, each once. A record named twice would count twice, so this
  // catches a wrong total but not one town swapped for another.
  EXPECT_EQ(covered, TOWN_COUNT);
}

}  // namespace
