// The item and equipment tables and the rules of using, wearing and taking off.
#include "data/items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "data/bag_view.h"
#include "data/bags.h"
#include "data/character_table.h"
#include "data/johab.h"
#include "edition.h"
#include "story/party_block.h"

namespace {

using Pairs = std::vector<std::pair<int, int>>;  // (id, count) of the used entries

// The length is bounded by the field's size, because a name that fills its field has no
// terminating zero to stop at.
std::string field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// The edition's form of a text given as the English and the Korean edition have it.
std::string edition_text(const char* english, const char* korean) {
  // The Korean text is converted to Johab before it is compared, since the tables hold their
  // Korean text in that encoding; the English text is used as it stands.
  return kKoreanEdition ? johab::to_johab(korean) : std::string(english);
}

// Replaces the whole bag. The tail is filled with the empty entry first, because readers find the
// end of the bag by the first empty id. The used count is a separate variable and must be set
// together with the entries. Ids and counts are cut to 8 bits, so 255 is the highest count a test
// can ask for.
void set_bag(Bag& bag, uint8_t& used, const Pairs& pairs) {
  bag.fill(EMPTY_BAG_ENTRY);
  for (size_t i = 0; i < pairs.size(); ++i)
    bag[i] = {static_cast<uint8_t>(pairs[i].first), static_cast<uint8_t>(pairs[i].second)};
  used = static_cast<uint8_t>(pairs.size());
}

// Reads up to the first empty id and then checks that the rest of the bag is empty as well. A
// comparison with the result therefore also proves that the entries are packed without gaps.
Pairs used_entries(const Bag& bag) {
  Pairs out;
  size_t i = 0;
  for (; i < bag.size() && bag[i].id != EMPTY_BAG_ID; ++i) out.emplace_back(bag[i].id, bag[i].count);
  for (; i < bag.size(); ++i) EXPECT_EQ(bag[i].id, EMPTY_BAG_ID) << "entry " << i;
  return out;
}

// The order AP, DP, MA, MD is the one the expected vectors in the tests use.
std::vector<int> bonus_of(int hero) {
  const EquipmentBonus& b = equipment_bonus_table[hero];
  return {b.ap, b.dp, b.ma, b.md};
}

// Same order as bonus_of, so expected values are written alike in both kinds of test.
std::vector<int> previews() { return {preview_ap, preview_dp, preview_ma, preview_md}; }

// Thirty different pieces: ids 0..29 except the ones given, then ids from 84 to fill up.
Pairs thirty_pieces_without(std::vector<int> left_out) {
  // The loop takes ascending ids until the bag is full. With nothing left out that gives 0 to 29;
  // with id 0 left out it gives 1 to 30, so row 0 then holds id 1. The ascending order matters
  // because the bag keeps its equipment sorted by id.
  Pairs p;
  for (int id = 0; id < 127 && p.size() < BAG_ENTRIES; ++id) {
    bool skip = false;
    for (int out : left_out) skip = skip || out == id;
    if (!skip) p.emplace_back(id, 1);
  }
  return p;
}

// Works on its own copy of the list, so the list passed in keeps its counts. The entry must be an
// index inside the list.
Pairs with_count(Pairs p, int entry, int count) {
  p[entry].second = count;
  return p;
}

// The bags, the party tables and the window's view are globals that outlive a test. Resetting them
// on both sides keeps the tests independent of their order and leaves nothing behind for tests in
// other suites.
class Items : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_party_tables();
    reset_bag_view();
  }
  void TearDown() override {
    reset_party_tables();
    reset_bag_view();
    reset_items_state();
  }
  // Selects the hero at portrait position 0.
  CharacterRecord& select_hero(int row) {
    // Selection takes two steps: the position holds a character row, and bag_member names the
    // position. The returned reference points into the global table, so a test sees through it
    // what the called functions change.
    bag_members[0] = static_cast<int16_t>(row);
    bag_member = 0;
    return character_table[row];
  }
};

// ---- The window's view ----

TEST_F(Items, TheSelectedHeroAndTheShownRowsStayInsideTheirTables) {
  struct Case {
    int member;
    int row;  // the row at that position
    int hero;
  };
  // Row 29 is the last valid one and 30 the first past the table. A row of -1 stands for an
  // unfilled position, and position 5 is past the last portrait; these must all give -1 and not an
  // index.
  const Case cases[] = {{0, 3, 3}, {4, 29, 29}, {2, 30, -1}, {1, -1, -1}, {5, 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    reset_bag_view();
    // Position 5 has no element in bag_members, so the guard keeps the test itself from writing
    // outside the array.
    if (c.member < BAG_VIEW_MEMBERS) bag_members[c.member] = static_cast<int16_t>(c.row);
    bag_member = static_cast<uint16_t>(c.member);
    EXPECT_EQ(selected_bag_hero(), c.hero);
  }
  reset_bag_view();
  // Changing row 0 alone shows two things: a row follows its stored entry, and after a reset row 6
  // stands for entry 6. The window has rows 0 to 6, hence -1 for row 7.
  bag_rows[0] = 29;
  EXPECT_EQ(bag_entry_of_row(0), 29);
  EXPECT_EQ(bag_entry_of_row(6), 6);
  EXPECT_EQ(bag_entry_of_row(7), -1);
  EXPECT_EQ(bag_entry_of_row(-1), -1);
  // With no hero selected nothing is used, worn or taken off.
  set_bag(item_bag, item_bag_count, {{0, 1}});
  set_bag(equipment_bag, equipment_bag_count, {{19, 1}});
  // Both bags hold a piece and the weapon slot is filled for DREUS, so the refusals below come
  // from the missing hero and not from an empty row or slot.
  bag_member = 5;
  EXPECT_FALSE(use_bag_item(0));
  EXPECT_FALSE(wear_bag_piece(0));
  EXPECT_FALSE(take_off_piece(SLOT_WEAPON));
  EXPECT_EQ(item_bag_count, 1);
  EXPECT_EQ(equipment_bag_count, 1);
}

// ---- Tables ----

TEST_F(Items, TheItemTableHoldsTheTwentyFiveItemsInTheEditionsNames) {
  struct Case {
    int id;
    const char* name;
    const char* korean_name;
    int kind, value1, value2, price;
  };
  // A sample that covers the ends of the table and the kinds in use. The numbers of all the rows
  // are checked in a test of their own further down; here the names matter.
  const Case cases[] = {
      {0, "POWDER", "가루약", 0, 20, 0, 100},
      {1, "LEMON", "레몬", 5, 20, 0, 120},
      {8, "AJELL", "아젤", 4, 0, 0, 1000},
      {13, "BEER", "맥주", 1, 20, 20, 320},
      {18, "TEQUILA", "테킬라", 1, 500, 500, 7800},
      {19, "VODKA", "보드카", 1, 300, 300, 4500},
      {24, "ARMAGNAC", "아르마냑", 1, 500, 500, 7800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const ItemRecord& r = item_table[c.id];
    EXPECT_EQ(field(r.name, sizeof r.name), edition_text(c.name, c.korean_name));
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.value1, c.value1);
    EXPECT_EQ(r.value2, c.value2);
    EXPECT_EQ(r.price, static_cast<uint32_t>(c.price));
  }
  for (int id = 0; id < ITEM_TABLE_ROWS; ++id) {
    const ItemRecord& r = item_table[id];
    // Compares two truth values, so it fails both for a defined item without a name and for a
    // spare row that has one.
    EXPECT_EQ(r.name[0] != 0, id < DEFINED_ITEMS) << id;
    if (id < DEFINED_ITEMS) {
      EXPECT_NE(r.kind, ITEM_CURE_POISON) << id;  // no item of kinds 2 and 3
      EXPECT_NE(r.kind, ITEM_CURE_AND_HEAL) << id;
    } else {
      // The bitwise OR is zero exactly when all four fields are zero, so one check covers the
      // spare row.
      EXPECT_EQ(r.kind | r.value1 | r.value2 | r.price, 0u) << id;
    }
  }
}

TEST_F(Items, TheEquipmentTableHoldsTheHundredAndTwentySevenPieces) {
  struct Case {
    int id;
    const char* name;
    const char* korean_name;
    int kind, value1, value2, price;
    std::vector<int> usable;
  };
  // The usable lists are indexed by hero, in the order of the character rows 0 to 7, with 1 for a
  // hero who may wear the piece.
  const std::vector<int> all = {1, 1, 1, 1, 1, 1, 1, 1};
  // Names do not identify a piece: 82 and 83 have the same English name but differ in kind (6 and
  // 4), in values and in the heroes who may wear them. Code that looks for a piece must go by its
  // id.
  const Case cases[] = {
      {0, "SHORT SWORD", "쇼트 소드", 0, 10, 0, 100, {1, 0, 1, 0, 0, 0, 1, 0}},
      {9, "CURSE SWORD", "미스릴 소드", 0, 250, 0, 1200, {1, 0, 1, 0, 0, 0, 1, 0}},
      {20, "TALVORN SWORD", "탈보르네 소드", 0, 2200, 0, 0, {1, 0, 1, 0, 0, 0, 1, 0}},
      {21, "ROD", "로드", 2, 10, 10, 200, {0, 1, 0, 0, 1, 0, 0, 0}},
      {22, "WAND", "완드", 0, 30, 0, 300, {0, 1, 0, 0, 1, 0, 0, 0}},
      {43, "TALVORN BOW", "탈보르네 보우", 0, 1000, 0, 0, {0, 0, 0, 1, 0, 0, 0, 1}},
      {44, "SICKLE", "시클", 0, 200, 0, 200, {0, 0, 0, 0, 0, 1, 0, 0}},
      {55, "CAB", "캡", 3, 20, 0, 200, all},
      {56, "OPEN HELM", "오픈 헬름", 3, 50, 0, 400, {1, 0, 1, 0, 0, 1, 1, 0}},
      {67, "ROBE", "로브", 6, 100, 20, 200, {0, 1, 0, 1, 1, 0, 0, 1}},
      {82, "TALVORN ROBE", "탈보르네 로브", 6, 500, 100, 0, {0, 1, 0, 1, 1, 0, 0, 1}},
      {83, "TALVORN ROBE", "탈보르네 아머", 4, 1000, 0, 0, {1, 0, 1, 0, 0, 1, 1, 0}},
      {91, "KNIGHT SHILED", "나이트 실드", 5, 250, 0, 2500, {1, 0, 1, 0, 0, 1, 1, 0}},
      {98, "RING OF CURSE", "미스릴 반지", 7, 20, 0, 100, all},
      {111, "BANGLE OF ASCETIC", "수행의 팔찌", 9, 40, 0, 300, all},
      {119, "NECKLACE OF WISH", "희망의 목걸이", 8, 20, 30, 300, all},
      {126, "NECKLACE OF TALVORN", "탈보르네의 목걸이", 8, 200, 200, 0, all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const EquipmentRecord& r = equipment_table[c.id];
    EXPECT_EQ(field(r.name, sizeof r.name), edition_text(c.name, c.korean_name));
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.value1, c.value1);
    EXPECT_EQ(r.value2, c.value2);
    EXPECT_EQ(r.price, static_cast<uint32_t>(c.price));
    EXPECT_EQ(std::vector<int>(r.usable_by, r.usable_by + 8), c.usable);
  }
  // The groups by kind: swords, rods and staffs, bows, axes, helms, armour, shields, rings,
  // bangles, necklaces.
  struct Group {
    int first, last;
    std::vector<int> kinds;
  };
  // The ranges join without gaps from 0 to 126, so a piece added in the middle of the table would
  // shift the later groups and fail here.
  const Group groups[] = {{0, 20, {0}},  {21, 32, {0, 2}}, {33, 54, {0}},   {55, 65, {3}},  {66, 83, {4, 6}},
                          {84, 97, {5}}, {98, 110, {7}},   {111, 118, {9}}, {119, 126, {8}}};
  for (const Group& g : groups)
    for (int id = g.first; id <= g.last; ++id) {
      const int kind = equipment_table[id].kind;
      // Checks the first and last kind of the group, which are the same element when the group has
      // one kind. A group with three kinds would need a different test, as the middle one would
      // not be accepted.
      EXPECT_TRUE(kind == g.kinds.front() || kind == g.kinds.back()) << id;
    }
  for (int id = DEFINED_EQUIPMENT; id < EQUIPMENT_TABLE_ROWS; ++id)
    EXPECT_EQ(equipment_table[id].name[0], 0) << id;
}

// Kind, value1, value2 and price of every row, as the tables of the game's design give them.
struct RowValues {
  int kind, value1, value2, price;
  // Comparing the four fields as one value lets a single check cover a row of the table.
  bool operator==(const RowValues&) const = default;
  // The test library finds this operator when a comparison fails and prints the four numbers;
  // without it the message would show raw bytes.
  friend std::ostream& operator<<(std::ostream& out, const RowValues& v) {
    return out << "{" << v.kind << ", " << v.value1 << ", " << v.value2 << ", " << v.price << "}";
  }
};

TEST_F(Items, EveryItemsKindValuesAndPrice) {
  // The position in the list is the item's id, and the number at the end of a group is the id of
  // its first entry. The array has a fixed size, so a row left out shifts those after it and
  // leaves zeros at the end, which shows as a run of failures.
  const RowValues expected[DEFINED_ITEMS] = {
      {0, 20, 0, 100},     {5, 20, 0, 120},     {0, 50, 0, 200},
      {0, 100, 0, 400},    {0, 150, 0, 600},  // 0
      {0, 200, 0, 800},    {0, 300, 0, 1200},   {0, 400, 0, 1600},
      {4, 0, 0, 1000},     {5, 50, 0, 240},  // 5
      {5, 100, 0, 500},    {5, 200, 0, 1000},   {5, 300, 0, 1500},
      {1, 20, 20, 320},    {1, 40, 40, 660},  // 10
      {1, 60, 60, 980},    {1, 80, 80, 1300},   {1, 100, 100, 1640},
      {1, 500, 500, 7800}, {1, 300, 300, 4500},  // 15
      {1, 120, 120, 1900}, {1, 140, 140, 2200}, {1, 200, 200, 3300},
      {1, 300, 300, 4500}, {1, 500, 500, 7800},  // 20
  };
  for (int id = 0; id < DEFINED_ITEMS; ++id) {
    const ItemRecord& r = item_table[id];
    // The price is unsigned, and braces do not permit an implicit narrowing to int, hence the
    // cast. The parentheses around the value keep the macro from splitting it at its commas.
    EXPECT_EQ((RowValues{r.kind, r.value1, r.value2, static_cast<int>(r.price)}), expected[id])
        << "item " << id;
  }
}

TEST_F(Items, EveryPiecesKindValuesAndPrice) {
  // Position equals id here as well: the group marked 20 starts with piece 20, {0, 2200, 0, 0}.
  // The ids are also stored in bags and in the permitted lists, so a piece cannot be moved in this
  // table without changing those.
  const RowValues expected[DEFINED_EQUIPMENT] = {
      {0, 10, 0, 100},     {0, 20, 0, 300},     {0, 30, 0, 400},
      {0, 40, 0, 500},     {0, 60, 0, 600},  // 0
      {0, 80, 0, 700},     {0, 120, 0, 800},    {0, 150, 0, 900},
      {0, 200, 0, 1000},   {0, 250, 0, 1200},  // 5
      {0, 300, 0, 1400},   {0, 400, 0, 1600},   {0, 600, 0, 1800},
      {0, 800, 0, 2000},   {0, 1000, 0, 2500},  // 10
      {0, 1100, 0, 3000},  {0, 1200, 0, 4000},  {0, 1300, 0, 4500},
      {0, 1500, 0, 5000},  {0, 1700, 0, 6000},  // 15
      {0, 2200, 0, 0},     {2, 10, 10, 200},    {0, 30, 0, 300},
      {2, 40, 30, 500},    {0, 60, 0, 600},  // 20
      {0, 80, 0, 700},     {2, 60, 40, 900},    {2, 80, 50, 1500},
      {0, 100, 0, 2000},   {0, 130, 0, 2500},  // 25
      {2, 120, 80, 3500},  {2, 200, 100, 5000}, {2, 300, 120, 0},
      {0, 50, 0, 100},     {0, 80, 0, 200},  // 30
      {0, 100, 0, 400},    {0, 150, 0, 600},    {0, 200, 0, 900},
      {0, 250, 0, 1200},   {0, 300, 0, 2000},  // 35
      {0, 450, 0, 3000},   {0, 600, 0, 4000},   {0, 700, 0, 5000},
      {0, 1000, 0, 0},     {0, 200, 0, 200},  // 40
      {0, 300, 0, 300},    {0, 400, 0, 500},    {0, 500, 0, 800},
      {0, 600, 0, 1200},   {0, 700, 0, 1800},  // 45
      {0, 900, 0, 2500},   {0, 1100, 0, 4000},  {0, 1300, 0, 6000},
      {0, 1500, 0, 8000},  {0, 2000, 0, 0},  // 50
      {3, 20, 0, 200},     {3, 50, 0, 400},     {3, 100, 0, 600},
      {3, 150, 0, 800},    {3, 200, 0, 1000},  // 55
      {3, 250, 0, 1500},   {3, 300, 0, 2000},   {3, 350, 0, 2500},
      {3, 400, 0, 3000},   {3, 600, 0, 5000},  // 60
      {3, 700, 0, 0},      {4, 50, 0, 200},     {6, 100, 20, 200},
      {4, 120, 0, 400},    {4, 150, 0, 600},  // 65
      {6, 180, 30, 800},   {4, 200, 0, 1000},   {6, 200, 50, 400},
      {4, 250, 0, 1200},   {4, 300, 0, 1500},  // 70
      {4, 400, 0, 2000},   {6, 450, 100, 2500}, {6, 300, 150, 800},
      {4, 600, 0, 3000},   {4, 650, 0, 3500},  // 75
      {6, 700, 200, 4000}, {4, 800, 0, 4500},   {6, 500, 100, 0},
      {4, 1000, 0, 0},     {5, 10, 0, 300},  // 80
      {5, 20, 0, 400},     {5, 30, 0, 500},     {5, 50, 0, 800},
      {5, 100, 0, 1000},   {5, 120, 0, 1500},  // 85
      {5, 200, 0, 2000},   {5, 250, 0, 2500},   {5, 280, 0, 3000},
      {5, 330, 0, 3500},   {5, 400, 0, 4500},  // 90
      {5, 500, 0, 6000},   {5, 700, 0, 8000},   {5, 800, 0, 0},
      {7, 20, 0, 100},     {7, 30, 0, 200},  // 95
      {7, 40, 0, 300},     {7, 50, 0, 400},     {7, 60, 0, 500},
      {7, 80, 0, 800},     {7, 100, 0, 1000},  // 100
      {7, 120, 0, 1200},   {7, 150, 0, 1800},   {7, 180, 0, 2400},
      {7, 200, 0, 3000},   {7, 250, 0, 3600},  // 105
      {7, 400, 0, 0},      {9, 40, 0, 300},     {9, 50, 0, 400},
      {9, 60, 0, 500},     {9, 70, 0, 600},  // 110
      {9, 80, 0, 800},     {9, 100, 0, 1100},   {9, 150, 0, 1600},
      {9, 300, 0, 0},      {8, 20, 30, 300},  // 115
      {8, 30, 40, 600},    {8, 70, 70, 1200},   {8, 80, 80, 1600},
      {8, 90, 90, 1900},   {8, 110, 110, 2300},  // 120
      {8, 150, 150, 3300}, {8, 200, 200, 0},     // 125
  };
  for (int id = 0; id < DEFINED_EQUIPMENT; ++id) {
    const EquipmentRecord& r = equipment_table[id];
    EXPECT_EQ((RowValues{r.kind, r.value1, r.value2, static_cast<int>(r.price)}), expected[id])
        << "piece " << id;
  }
}

TEST_F(Items, APieceIsPermittedOnlyWhenItsIdIsInTheHerosList) {
  struct Case {
    int hero, id;
    bool permitted;
  };
  // The first cases test both sides of the borders between groups, such as 20 and 21 for DREUS.
  // The last four are an id past the defined pieces, the mark of an empty slot, and a hero number
  // on either side of the valid range; the answer must be no, without a read outside the lists.
  const Case cases[] = {
      {0, 0, true},   {0, 20, true},   {0, 21, false},
      {0, 67, false}, {0, 83, true},   {0, 97, true},
      {1, 21, true},  {1, 0, false},   {1, 56, false},
      {1, 59, true},  {1, 82, true},   {1, 83, false},
      {1, 84, false}, {3, 33, true},   {3, 32, false},
      {3, 44, false}, {5, 44, true},   {5, 54, true},
      {5, 20, false}, {5, 64, true},   {7, 43, true},
      {7, 77, true},  {6, 66, true},   {2, 60, true},
      {4, 98, true},  {0, 200, false}, {0, NO_EQUIPMENT, false},
      {8, 0, false},  {-1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "hero " << c.hero << " id " << c.id);
    EXPECT_EQ(hero_may_wear(c.hero, static_cast<uint8_t>(c.id)), c.permitted);
  }
}

TEST_F(Items, EveryPermittedListEndsWithTheNecklaceOfTalvornAndTheEndMark) {
  // The lengths leave out the end mark. For hero 0 the necklace is entry 88, the last of 89, and
  // the mark follows at entry 89.
  const int lengths[PERMITTED_HEROES] = {89, 49, 89, 48, 49, 79, 89, 48};
  for (int hero = 0; hero < PERMITTED_HEROES; ++hero) {
    SCOPED_TRACE(hero);
    const auto& list = permitted_equipment[hero];
    EXPECT_EQ(list[lengths[hero] - 1], EQUIPMENT_NECKLACE_OF_TALVORN);
    EXPECT_EQ(list[lengths[hero]], END_OF_PERMITTED);
    // Strictly rising ids rule out duplicates as well as disorder, so a new piece has to be
    // inserted at its place and the length above raised by one.
    for (int i = 1; i < lengths[hero]; ++i) EXPECT_LT(list[i - 1], list[i]);
  }
}

// Who may wear a piece is stored twice: as flags in the equipment table and as id lists per hero.
// This compares the two for all heroes and defined pieces, so a change to one needs the same
// change in the other.
TEST_F(Items, TheWindowsColourAgreesWithThePermittedLists) {
  for (int hero = 0; hero < PERMITTED_HEROES; ++hero)
    for (int id = 0; id < DEFINED_EQUIPMENT; ++id)
      EXPECT_EQ(equipment_table[id].usable_by[hero] == 1, hero_may_wear(hero, static_cast<uint8_t>(id)))
          << "hero " << hero << " id " << id;
}

// ---- Derived stats and bonuses ----

TEST_F(Items, DerivedStatsFollowTheBaseStatsAndTheBonus) {
  // The expected numbers agree with max HP = PW + 2 * SW, max MP = 2 * IT, AP = PW + SW / 2, DP =
  // SP + SW / 2, MA = LV + 2 * IT and MD = LV + 2 * SW, with the bonus added to the last four. In
  // the second case AP is 14 + 15 + 10 = 39, as 31 / 2 gives 15. In the last case 10 + 32760 =
  // 32770 is stored in 16 bits as -32766.
  struct Case {
    int lv, it, sp, pw, sw;
    EquipmentBonus bonus;
    int max_hp, max_mp, ap, dp, ma, md;
  };
  const Case cases[] = {
      // DREUS at the start: PW 25, SW 25, a SHORT SWORD.
      {1, 0, 14, 25, 25, {10, 0, 0, 0}, 75, 0, 47, 26, 1, 51},
      // Odd SW: the halves round down.
      {3, 20, 12, 14, 31, {10, 0, 10, 0}, 76, 40, 39, 27, 53, 65},
      {255, 255, 255, 255, 255, {2200, 2500, 1000, 700}, 765, 510, 2582, 2882, 1765, 1465},
      // 16-bit: a bonus near the top wraps.
      {0, 0, 0, 10, 0, {32760, -32768, 0, 0}, 10, 0, -32766, -32768, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pw " << c.pw << " sw " << c.sw);
    CharacterRecord& r = character_table[3];
    r.lv = static_cast<uint8_t>(c.lv);
    r.it = static_cast<uint8_t>(c.it);
    r.sp = static_cast<uint8_t>(c.sp);
    r.pw = static_cast<uint8_t>(c.pw);
    r.sw = static_cast<uint8_t>(c.sw);
    // Recomputing changes the maxima and leaves the current HP and MP as they are, even when they
    // are higher. Cutting them down is left to other steps, such as using an item.
    r.hp = 9999;  // above any maximum: kept
    r.mp = 7777;
    equipment_bonus_table[3] = c.bonus;
    // The bonus is read from the hero's row of the bonus table, so it has to be in place before
    // this call.
    recompute_hero_stats(3);
    EXPECT_EQ(std::vector<int>({r.max_hp, r.max_mp, r.ap, r.dp, r.ma, r.md}),
              std::vector<int>({c.max_hp, c.max_mp, c.ap, c.dp, c.ma, c.md}));
    EXPECT_EQ(r.hp, 9999);
    EXPECT_EQ(r.mp, 7777);
  }
}

TEST_F(Items, ARowOutsideTheTableIsLeftAlone) {
  const CharacterTable before = character_table;
  // The rows -1 and CHARACTER_ROWS are the nearest ones outside the table on either side.
  // Comparing the bytes of the whole table also catches a write into a neighbouring row.
  recompute_hero_stats(-1);
  recompute_hero_stats(CHARACTER_ROWS);
  add_equipment_bonus(EQUIP_WEAPON, CHARACTER_ROWS, 0);
  EXPECT_EQ(0, std::memcmp(&before, &character_table, sizeof before));
}

TEST_F(Items, ABonusGainsAndLosesThePiecesValuesByItsKind) {
  struct Case {
    int id;
    std::vector<int> gain;  // ap, dp, ma, md
  };
  // The kind decides where the two values go. Kinds 2, 6 and 8 use both: AP and MA, DP and MD, MA
  // and MD. The SILVER ROD {2, 60, 40} therefore turns the starting bonus (1, 2, 3, 4) into (61,
  // 2, 43, 4).
  const Case cases[] = {
      {19, {1700, 0, 0, 0}},   // sword: kind 0
      {26, {60, 0, 40, 0}},    // SILVER ROD: kind 2
      {57, {0, 100, 0, 0}},    // helm: kind 3
      {75, {0, 400, 0, 0}},    // armour: kind 4
      {90, {0, 200, 0, 0}},    // shield: kind 5
      {80, {0, 700, 0, 200}},  // PLATE ARMOR: kind 6
      {104, {0, 0, 100, 0}},   // ring: kind 7
      {123, {0, 0, 90, 90}},   // necklace: kind 8
      {117, {0, 0, 0, 150}},   // bangle: kind 9
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Four different starting values, none of them zero, reveal a gain in the wrong field and a
    // removal that clears the field instead of subtracting.
    equipment_bonus_table[2] = {1, 2, 3, 4};
    const uint8_t id = static_cast<uint8_t>(c.id);
    add_equipment_bonus(equipment_table[id].kind, 2, id);
    EXPECT_EQ(bonus_of(2), std::vector<int>({1 + c.gain[0], 2 + c.gain[1], 3 + c.gain[2], 4 + c.gain[3]}));
    remove_equipment_bonus(equipment_table[id].kind, 2, id);
    EXPECT_EQ(bonus_of(2), std::vector<int>({1, 2, 3, 4}));
  }
  // Nothing for an empty slot's id or a kind past the table.
  add_equipment_bonus(EQUIP_WEAPON, 2, NO_EQUIPMENT);
  remove_equipment_bonus(EQUIP_RING, 2, NO_EQUIPMENT);
  // Piece 19 is a real one, so here the kind alone has to stop the change.
  add_equipment_bonus(EQUIPMENT_KINDS, 2, 19);
  EXPECT_EQ(bonus_of(2), std::vector<int>({1, 2, 3, 4}));
}

TEST_F(Items, EachKindIsWornInItsSlot) {
  struct Case {
    int id, slot;
  };
  // Weapons of kinds 0 and 2 share a slot, and so do body pieces of kinds 4 and 6. The other kinds
  // listed here have a slot to themselves.
  const Case cases[] = {{5, SLOT_WEAPON}, {23, SLOT_WEAPON},    {60, SLOT_HEAD},
                        {68, SLOT_BODY},  {72, SLOT_BODY},      {86, SLOT_SHIELD},
                        {100, SLOT_RING}, {120, SLOT_NECKLACE}, {113, SLOT_BANGLE}};
  Pairs pairs;
  for (const Case& c : cases) pairs.emplace_back(c.id, 1);
  // Sorted by id to match the order the equipment bag is kept in. The rows then no longer follow
  // the order of the cases, which is why the loop below looks up the case by id.
  std::sort(pairs.begin(), pairs.end());
  set_bag(equipment_bag, equipment_bag_count, pairs);
  // Nine pieces in seven rows need the starts 0, 1 and 2 to be seen in full: the last view shows
  // entries 2 to 8. This proves that the row is mapped through bag_rows and not used as an entry
  // directly.
  for (int first = 0; first < 3; ++first) {
    for (int r = 0; r < BAG_VIEW_ROWS; ++r) bag_rows[r] = static_cast<uint8_t>(first + r);
    for (int r = 0; r < BAG_VIEW_ROWS; ++r) {
      const int id = equipment_bag[first + r].id;
      SCOPED_TRACE(id);
      for (const Case& c : cases)
        if (c.id == id) {
          EXPECT_EQ(slot_for_equipment_kind(r), c.slot);
        }
    }
  }
  // The two functions differ in their argument: slot_of_equipment_kind takes a kind,
  // slot_for_equipment_kind takes a window row and finds the kind of the piece shown there.
  EXPECT_EQ(slot_of_equipment_kind(EQUIP_PLAIN_WEAPON), SLOT_WEAPON);
  EXPECT_EQ(slot_of_equipment_kind(EQUIPMENT_KINDS), -1);
  EXPECT_EQ(slot_for_equipment_kind(7), -1);
  set_bag(equipment_bag, equipment_bag_count, {});
  EXPECT_EQ(slot_for_equipment_kind(0), -1);  // an empty row
}

// ---- Using items ----

TEST_F(Items, UsingAnItemAppliesItsEffectToTheSelectedHero) {
  struct Case {
    const char* what;
    int item;
    int hp, max_hp, mp, max_mp, condition;
    int hp_after, mp_after, condition_after;
  };
  // Healing adds and then stops at the maximum: 90 + 20 gives 100, not 110. The condition is
  // changed by AJELL alone among these items, and by it just for a downed hero, whose MP stays at
  // 0. In the last case 32700 + 500 = 33200 does not fit in 16 bits, so the limit must be applied
  // before the sum is stored.
  const Case cases[] = {
      {"POWDER heals 20", 0, 10, 100, 5, 50, CONDITION_NORMAL, 30, 5, CONDITION_NORMAL},
      {"POWDER stops at max HP", 0, 90, 100, 5, 50, CONDITION_NORMAL, 100, 5, CONDITION_NORMAL},
      {"HP above its maximum is cut to it", 0, 130, 100, 5, 50, CONDITION_NORMAL, 100, 5, CONDITION_NORMAL},
      {"LEMON restores MP", 1, 10, 100, 5, 50, CONDITION_NORMAL, 10, 25, CONDITION_NORMAL},
      {"WHITE LEMON stops at max MP", 12, 10, 100, 5, 50, CONDITION_NORMAL, 10, 50, CONDITION_NORMAL},
      {"BEER heals both", 13, 10, 100, 5, 50, CONDITION_NORMAL, 30, 25, CONDITION_NORMAL},
      {"TEQUILA fills both", 18, 10, 100, 5, 50, CONDITION_NORMAL, 100, 50, CONDITION_NORMAL},
      {"a healing item leaves a downed hero down", 3, 0, 300, 0, 50, CONDITION_DOWN, 100, 0, CONDITION_DOWN},
      {"a healing item does not cure poison", 0, 10, 100, 5, 50, CONDITION_POISONED, 30, 5,
       CONDITION_POISONED},
      {"AJELL raises a downed hero with full HP", ITEM_AJELL, 0, 300, 0, 50, CONDITION_DOWN, 300, 0,
       CONDITION_NORMAL},
      {"AJELL on a hero who is not down does nothing", ITEM_AJELL, 40, 300, 3, 50, CONDITION_NORMAL, 40, 3,
       CONDITION_NORMAL},
      {"AJELL does not cure poison", ITEM_AJELL, 40, 300, 3, 50, CONDITION_POISONED, 40, 3,
       CONDITION_POISONED},
      {"a large gain does not wrap", 18, 32700, 32767, 0, 32767, CONDITION_NORMAL, 32767, 500,
       CONDITION_NORMAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Two of the item, so that the entry is still there after use and its count can be checked.
    set_bag(item_bag, item_bag_count, {{c.item, 2}});
    CharacterRecord& r = select_hero(4);
    r.hp = static_cast<int16_t>(c.hp);
    r.max_hp = static_cast<int16_t>(c.max_hp);
    r.mp = static_cast<int16_t>(c.mp);
    r.max_mp = static_cast<int16_t>(c.max_mp);
    r.condition = static_cast<uint8_t>(c.condition);
    EXPECT_TRUE(use_bag_item(0));
    EXPECT_EQ(r.hp, c.hp_after);
    EXPECT_EQ(r.mp, c.mp_after);
    EXPECT_EQ(r.condition, c.condition_after);
    EXPECT_EQ(used_entries(item_bag), Pairs({{c.item, 1}}));  // used up also when nothing happened
  }
}

TEST_F(Items, UsingTheLastItemOfAnEntryClosesTheGap) {
  struct Case {
    const char* what;
    Pairs before;
    int first_row, row;
    Pairs after;
  };
  // When a count reaches zero the entry goes and the later ones move up by one: in the middle case
  // item 9 moves from entry 2 to entry 1. In the scrolled case row 6 with the first row at 2 is
  // entry 8, which holds item 9.
  const Case cases[] = {
      {"first entry", {{0, 1}, {1, 3}, {9, 2}}, 0, 0, {{1, 3}, {9, 2}}},
      {"middle entry", {{0, 5}, {1, 1}, {9, 2}}, 0, 1, {{0, 5}, {9, 2}}},
      {"last entry", {{0, 5}, {1, 3}, {9, 1}}, 0, 2, {{0, 5}, {1, 3}}},
      {"one of several", {{0, 5}, {1, 3}}, 0, 1, {{0, 5}, {1, 2}}},
      {"a scrolled row",
       {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {9, 1}},
       2,
       6,
       {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_bag(item_bag, item_bag_count, c.before);
    for (int r = 0; r < BAG_VIEW_ROWS; ++r) bag_rows[r] = static_cast<uint8_t>(c.first_row + r);
    select_hero(0);
    EXPECT_TRUE(use_bag_item(c.row));
    EXPECT_EQ(used_entries(item_bag), c.after);
    // The count is stored apart from the entries, so it is checked on its own; a removal that
    // forgot it would still pass the line above.
    EXPECT_EQ(item_bag_count, c.after.size());
    EXPECT_EQ(bag_rows[0], c.first_row);  // the items window does not scroll
  }
}

TEST_F(Items, ARowPastTheBagUsesNothing) {
  // One entry makes row 1 a visible but empty row, while 7 and -1 are not rows of the window at
  // all. The three refusals must leave both the hero and the bag unchanged.
  set_bag(item_bag, item_bag_count, {{0, 1}});
  CharacterRecord& r = select_hero(0);
  r.hp = 1;
  EXPECT_FALSE(use_bag_item(1));
  EXPECT_FALSE(use_bag_item(7));
  EXPECT_FALSE(use_bag_item(-1));
  EXPECT_EQ(r.hp, 1);
  EXPECT_EQ(used_entries(item_bag), Pairs({{0, 1}}));
}

TEST_F(Items, AnEntryWhoseCountIsZeroUsesNothing) {
  // A bag from a damaged save: the entry is there, its count says nothing is left.
  set_bag(item_bag, item_bag_count, {{0, 0}, {1, 2}});
  CharacterRecord& r = select_hero(0);
  r.hp = 1;
  // Taking one from an 8-bit count of 0 would give 255, so the count has to be tested before it is
  // lowered. The entry itself stays in the bag.
  EXPECT_FALSE(use_bag_item(0));
  EXPECT_EQ(r.hp, 1);
  EXPECT_EQ(used_entries(item_bag), Pairs({{0, 0}, {1, 2}}));
}

// ---- Wearing and taking off ----

TEST_F(Items, SwappingAWeaponMovesTheBonusAndReturnsTheOldPieceToItsPlace) {
  // Wearing takes one piece out of the bag, puts the old one back at its place by id, and moves
  // the bonus from old to new. In the third case one of two pieces of id 9 leaves, id 0 goes in
  // front of id 3, and AP becomes 10 - 10 + 250 = 250.
  struct Case {
    const char* what;
    Pairs before;
    int row, worn;
    Pairs after;
    std::vector<int> bonus;
  };
  // DREUS starts with a SHORT SWORD (id 0, AP 10) and a bonus of (10, 0, 0, 0).
  const Case cases[] = {
      {"into an empty bag row", {{19, 1}}, 0, 0, {{0, 1}}, {1700, 0, 0, 0}},
      {"merged with pieces of its id", {{0, 2}, {19, 1}}, 1, 0, {{0, 3}}, {1700, 0, 0, 0}},
      {"at its sorted place",
       {{3, 1}, {9, 2}, {55, 1}},
       1,
       0,
       {{0, 1}, {3, 1}, {9, 1}, {55, 1}},
       {250, 0, 0, 0}},
      {"before every other piece", {{9, 1}, {55, 1}}, 0, 0, {{0, 1}, {55, 1}}, {250, 0, 0, 0}},
      {"the same id", {{0, 1}}, 0, 0, {{0, 1}}, {10, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases assume that DREUS wears his starting sword, so the swap of the previous case has
    // to be undone first.
    reset_party_tables();
    set_bag(equipment_bag, equipment_bag_count, c.before);
    CharacterRecord& r = select_hero(0);
    // Read before the call, because afterwards the row may hold another piece: in the first case
    // it holds the returned SHORT SWORD.
    const uint8_t wearing = equipment_bag[c.row].id;
    EXPECT_TRUE(wear_bag_piece(c.row));
    EXPECT_EQ(r.equipment[SLOT_WEAPON], wearing);
    EXPECT_EQ(used_entries(equipment_bag), c.after);
    EXPECT_EQ(equipment_bag_count, c.after.size());
    EXPECT_EQ(bonus_of(0), c.bonus);
  }
}

TEST_F(Items, WearingIntoAnEmptySlotLeavesNothingToReturn) {
  set_bag(equipment_bag, equipment_bag_count, {{57, 1}, {90, 2}});
  CharacterRecord& r = select_hero(0);  // DREUS: no helm, no shield
  // The shield goes first because it leaves one piece behind and so moves no rows. Wearing the
  // helm first would close its entry and bring the shields up to row 0.
  EXPECT_TRUE(wear_bag_piece(1));
  EXPECT_EQ(r.equipment[SLOT_SHIELD], 90);
  EXPECT_TRUE(wear_bag_piece(0));
  EXPECT_EQ(r.equipment[SLOT_HEAD], 57);
  EXPECT_EQ(used_entries(equipment_bag), Pairs({{90, 1}}));
  // AP 10 is the sword's; DP 300 is 200 from shield 90 plus 100 from helm 57.
  EXPECT_EQ(bonus_of(0), std::vector<int>({10, 300, 0, 0}));
}

TEST_F(Items, WearingTheLastPieceOfAnEntryScrollsTheRowsAtTheEndOfALongBag) {
  struct Case {
    const char* what;
    int entries, first_row, row, pieces;
    int first_row_after;
  };
  // The view moves up by one when an entry disappears and the last row had shown the bag's last
  // entry. With 9 entries and the first row at 2 the window shows 2 to 8; once 8 entries are left
  // it must show 1 to 7, or its last row would be empty. With 10 entries there is still one to
  // move in, and a view that starts at 0 cannot move up.
  const Case cases[] = {
      {"the last shown entry is the bag's last", 9, 2, 6, 1, 1},
      {"an earlier row, the last shown entry is the bag's last", 9, 2, 3, 1, 1},
      {"more of the piece remain", 9, 2, 6, 2, 2},
      {"the rows do not show the bag's end", 10, 2, 6, 1, 2},
      {"a bag of exactly seven entries at the top", 7, 0, 6, 1, 0},
      {"a short bag", 5, 0, 4, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_party_tables();
    // An empty ring slot matters here: a returned piece would add an entry and hide the loss of
    // one. At most ten ids from 98 are used, which stay within the rings.
    Pairs pairs;  // rings: every hero may wear them, and DREUS wears none
    for (int i = 0; i < c.entries; ++i) pairs.emplace_back(98 + i, c.pieces);
    set_bag(equipment_bag, equipment_bag_count, pairs);
    for (int r = 0; r < BAG_VIEW_ROWS; ++r) bag_rows[r] = static_cast<uint8_t>(c.first_row + r);
    select_hero(0);
    EXPECT_TRUE(wear_bag_piece(c.row));
    EXPECT_EQ(bag_rows[0], c.first_row_after);
    // After a scroll the rows must still be consecutive, so all seven have to move together.
    for (int r = 1; r < BAG_VIEW_ROWS; ++r) EXPECT_EQ(bag_rows[r], bag_rows[0] + r);
  }
}

TEST_F(Items, APieceTheHeroMayNotWearIsNotWorn) {
  struct Case {
    int hero, id;
  };
  // Sword, rod, axe, bow, helm and robe, each offered to a hero without it in his or her list.
  const Case cases[] = {{1, 0}, {0, 21}, {3, 44}, {5, 33}, {1, 56}, {0, 82}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "hero " << c.hero << " id " << c.id);
    reset_party_tables();
    set_bag(equipment_bag, equipment_bag_count, {{c.id, 1}});
    // The copies are taken after the reset and compared as whole tables, so a change to a hero who
    // is not selected would be found too.
    const CharacterTable characters = character_table;
    const EquipmentBonusTable bonuses = equipment_bonus_table;
    select_hero(c.hero);
    EXPECT_FALSE(wear_bag_piece(0));
    EXPECT_EQ(0, std::memcmp(&characters, &character_table, sizeof characters));
    EXPECT_EQ(0, std::memcmp(&bonuses, &equipment_bonus_table, sizeof bonuses));
    EXPECT_EQ(used_entries(equipment_bag), Pairs({{c.id, 1}}));
  }
}

TEST_F(Items, ARowPastTheEquipmentBagWearsNothing) {
  set_bag(equipment_bag, equipment_bag_count, {{19, 1}});
  select_hero(0);
  EXPECT_FALSE(wear_bag_piece(1));
  EXPECT_FALSE(equip_from_bag(1));
  // Id 0 is a real piece, the SHORT SWORD, so an empty slot has to be recognised by NO_EQUIPMENT
  // and never by zero.
  EXPECT_EQ(character_table[0].equipment[SLOT_WEAPON], 0);
  EXPECT_EQ(used_entries(equipment_bag), Pairs({{19, 1}}));
}

TEST_F(Items, TakingAPieceOffPutsItInTheBagAndEmptiesTheSlot) {
  set_bag(equipment_bag, equipment_bag_count, {{11, 1}, {73, 1}, {90, 1}});
  CharacterRecord& r = select_hero(5);  // HEREMES: helm 59, axe 44, ring mail 73, round shield 87
  // Set by hand, and higher than the worn pieces give, so that something is left after the last
  // removal: the bonus must be lowered by each piece's values and not cleared.
  equipment_bonus_table[5] = {300, 950, 0, 0};
  struct Case {
    int slot;
    Pairs after;
    std::vector<int> bonus;
  };
  // The cases build on each other, since nothing is reset between them, and their order cannot be
  // changed. DP goes 950 - 250 = 700, then - 200 = 500, then - 50 = 450; the axe lowers AP from
  // 300 to 100. Ring mail 73 joins the entry the bag already has, while the others open new
  // entries at their place by id.
  const Case cases[] = {
      {SLOT_BODY, {{11, 1}, {73, 2}, {90, 1}}, {300, 700, 0, 0}},
      {SLOT_HEAD, {{11, 1}, {59, 1}, {73, 2}, {90, 1}}, {300, 500, 0, 0}},
      {SLOT_SHIELD, {{11, 1}, {59, 1}, {73, 2}, {87, 1}, {90, 1}}, {300, 450, 0, 0}},
      {SLOT_WEAPON, {{11, 1}, {44, 1}, {59, 1}, {73, 2}, {87, 1}, {90, 1}}, {100, 450, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    EXPECT_TRUE(take_off_piece(c.slot));
    EXPECT_EQ(r.equipment[c.slot], NO_EQUIPMENT);
    EXPECT_EQ(used_entries(equipment_bag), c.after);
    EXPECT_EQ(equipment_bag_count, c.after.size());
    EXPECT_EQ(bonus_of(5), c.bonus);
  }
  // An empty slot has nothing to take off.
  EXPECT_FALSE(take_off_piece(SLOT_RING));
  // The slots are numbered 0 to 6, so 7 is the first number past them.
  EXPECT_FALSE(take_off_piece(7));
  EXPECT_EQ(equipment_bag_count, 6);
}

TEST_F(Items, ANecklaceOfTalvornTakenOffCanBeWornByAnyHero) {
  set_bag(equipment_bag, equipment_bag_count, {});
  // The slot is written directly, without adding the bonus, so this test looks at the slots and
  // the bag and says nothing about bonus values.
  character_table[0].equipment[SLOT_NECKLACE] = EQUIPMENT_NECKLACE_OF_TALVORN;
  select_hero(0);
  ASSERT_TRUE(take_off_piece(SLOT_NECKLACE));
  for (int hero = 0; hero < PERMITTED_HEROES; ++hero) {
    SCOPED_TRACE(hero);
    select_hero(hero);
    // One necklace is passed through all the heroes. The steps depend on each other, so a failed
    // one ends the test instead of leaving the next hero with an empty bag.
    ASSERT_TRUE(wear_bag_piece(0));
    EXPECT_EQ(character_table[hero].equipment[SLOT_NECKLACE], EQUIPMENT_NECKLACE_OF_TALVORN);
    ASSERT_TRUE(take_off_piece(SLOT_NECKLACE));
  }
  EXPECT_EQ(used_entries(equipment_bag), Pairs({{EQUIPMENT_NECKLACE_OF_TALVORN, 1}}));
}

TEST_F(Items, AFullBagRefusesAChangeThatWouldLeaveAPieceNowhere) {
  // A piece coming back needs either an entry of its own id or a free entry. Swapping for the last
  // piece of an entry frees that entry, so it works in a full bag; swapping for one of two does
  // not. The check must come before the first change, as a refusal has to leave the slot, the bag
  // and the bonus untouched.
  struct Case {
    const char* what;
    Pairs bag;
    bool take_off;  // else wear row 0
    bool done;
  };
  // DREUS wears a SHORT SWORD (id 0).
  const Case cases[] = {
      {"taking off into 30 other ids", thirty_pieces_without({0}), true, false},
      {"taking off into a full bag that holds the id", thirty_pieces_without({}), true, true},
      {"swapping for one of several pieces", with_count(thirty_pieces_without({0}), 0, 2), false, false},
      {"swapping for the last piece of an entry", thirty_pieces_without({0}), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_party_tables();
    set_bag(equipment_bag, equipment_bag_count, c.bag);
    CharacterRecord& r = select_hero(0);
    const EquipmentBonusTable bonuses = equipment_bonus_table;
    const bool done = c.take_off ? take_off_piece(SLOT_WEAPON) : wear_bag_piece(0);
    EXPECT_EQ(done, c.done);
    if (!done) {
      EXPECT_EQ(r.equipment[SLOT_WEAPON], 0);
      EXPECT_EQ(used_entries(equipment_bag), c.bag);
      EXPECT_EQ(0, std::memcmp(&bonuses, &equipment_bonus_table, sizeof bonuses));
    } else {
      // Every piece is somewhere: 31 in all, in the bag and in the hand.
      int in_bag = 0;
      for (const BagEntry& e : equipment_bag) in_bag += e.count;
      // The comparison adds 1 when the hand holds a piece. The full bag of 30 and the sword worn
      // at the start make 31, so a lost or doubled piece changes the sum.
      EXPECT_EQ(in_bag + (r.equipment[SLOT_WEAPON] != NO_EQUIPMENT), 31);
      EXPECT_LE(equipment_bag_count, BAG_ENTRIES);
    }
  }
}

TEST_F(Items, AFullCountOfThePieceRefusesAChangeThatWouldReturnOneMore) {
  // DREUS wears a SHORT SWORD (id 0); the bag holds 255 of them and a RAPIER (row 1).
  const Pairs bag = {{0, 255}, {1, 1}};
  // Here the limit is the 8-bit count and not the number of entries: one more SHORT SWORD would
  // turn 255 into 0. The swap is refused even though wearing the RAPIER would free its entry, so
  // room for an entry and room in the count are separate conditions.
  for (bool take_off : {true, false}) {
    SCOPED_TRACE(take_off ? "taking off" : "swapping for the rapier");
    reset_party_tables();
    set_bag(equipment_bag, equipment_bag_count, bag);
    CharacterRecord& r = select_hero(0);
    const EquipmentBonusTable bonuses = equipment_bonus_table;
    EXPECT_FALSE(take_off ? take_off_piece(SLOT_WEAPON) : wear_bag_piece(1));
    EXPECT_EQ(r.equipment[SLOT_WEAPON], 0);
    EXPECT_EQ(used_entries(equipment_bag), bag);
    EXPECT_EQ(0, std::memcmp(&bonuses, &equipment_bonus_table, sizeof bonuses));
  }
}

// ---- Previews ----

TEST_F(Items, PreviewsShowTheStatsAfterAChange) {
  CharacterRecord& r = character_table[1];
  r.ap = 100;
  r.dp = 200;
  r.ma = 300;
  r.md = 400;
  struct Case {
    const char* what;
    // For add and remove the piece is given in new_id, and old_id has no part in the call.
    int op;  // 0 add, 1 remove, 2 swap
    int new_id, old_id;
    std::vector<int> expected;
  };
  // A preview starts from the hero's present stats. Swapping rod 21 {2, 10, 10} for staff 23 {2,
  // 40, 30} gives AP 100 - 10 + 40 = 130 and MA 300 - 10 + 30 = 320. An empty slot on either side
  // counts as a piece without values.
  const Case cases[] = {
      {"add a magic staff", 0, 23, 0, {140, 200, 330, 400}},
      {"add a robe", 0, 67, 0, {100, 300, 300, 420}},
      {"add nothing", 0, NO_EQUIPMENT, 0, {100, 200, 300, 400}},
      {"remove a necklace", 1, 121, 0, {100, 200, 230, 330}},
      {"remove a bangle", 1, 118, 0, {100, 200, 300, 100}},
      {"swap a rod for a staff", 2, 23, 21, {130, 200, 320, 400}},
      {"swap a robe for an armour", 2, 75, 67, {100, 500, 300, 380}},
      {"swap into an empty slot", 2, 104, NO_EQUIPMENT, {100, 200, 400, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // None of the expected values is -1, so a preview that a function fails to write is noticed,
    // even where the stat would not change.
    preview_ap = preview_dp = preview_ma = preview_md = -1;
    const uint8_t new_id = static_cast<uint8_t>(c.new_id), old_id = static_cast<uint8_t>(c.old_id);
    // The record is fetched through the function and not by indexing the table, because some cases
    // pass NO_EQUIPMENT as the id.
    const uint8_t new_kind = equipment_record(new_id).kind, old_kind = equipment_record(old_id).kind;
    if (c.op == 0) preview_equipment_add(1, new_kind, new_id);
    if (c.op == 1) preview_equipment_remove(1, new_kind, new_id);
    if (c.op == 2) preview_equipment_swap(1, new_kind, old_kind, new_id, old_id);
    EXPECT_EQ(previews(), c.expected);
  }
  // Previews write to their own variables; the hero's real stats must be the same as before.
  EXPECT_EQ(std::vector<int>({r.ap, r.dp, r.ma, r.md}), std::vector<int>({100, 200, 300, 400}));
}

// ---- Description lines ----

TEST_F(Items, TheItemDescriptionLineNamesTheEffect) {
  struct Case {
    int item;
    const char* english;
    const char* korean;
  };
  const Case cases[] = {
      {0, "Increased HP to 20", "HP를 20 회복"},
      {13, "Increased HP to 20,MP to 20", "HP를 20 회복,MP를 20 회복"},
      {ITEM_AJELL, "Condition will be up", "전투불능을 회복"},
      {11, "Increased MP to 200", "MP를 200 회복"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    // The line is built from the item in the given row, so with a single entry row 0 is the case's
    // item and its values fill the numbers in the text.
    set_bag(item_bag, item_bag_count, {{c.item, 1}});
    EXPECT_EQ(item_effect_line(0), edition_text(c.english, c.korean));
  }
  // The poison lines are Korean in both editions.
  EXPECT_EQ(std::string(item_effect_format(ITEM_CURE_POISON)), johab::to_johab("독을 치료"));
  EXPECT_EQ(std::string(item_effect_format(ITEM_CURE_AND_HEAL)), johab::to_johab("독치료, HP를 %d 회복"));
  // A kind without a text gives a null pointer, which a caller must test for before formatting.
  EXPECT_EQ(item_effect_format(6), nullptr);
  // An empty row has no line.
  set_bag(item_bag, item_bag_count, {});
  EXPECT_EQ(item_effect_line(0), "");
}

TEST_F(Items, TheEquipmentDescriptionLineNamesTheBonus) {
  struct Case {
    int id;
    const char* english;
    const char* korean;
  };
  // The texts follow the kind, and kinds with two values name both: piece 77 {6, 300, 150} gives
  // DP 300 and MD 150. Pieces 58, 69 and 85 are a helm, an armour and a shield, which share the
  // wording for DP.
  const Case cases[] = {
      {1, "Increased AP to 20", "AP를 20 증가"},
      {27, "Increased AP to 80,MA to 50", "AP를 80 증가,MA를 50 증가"},
      {58, "Increased DP to 150", "DP를 150 증가"},
      {69, "Increased DP to 150", "DP를 150 증가"},
      {85, "Increased DP to 20", "DP를 20 증가"},
      {77, "Increased DP to 300,MD to 150", "DP를 300 증가,MD를 150 증가"},
      {110, "Increased MA to 400", "MA를 400 증가"},
      {126, "Increased MA to 200,MD to 200", "MA를 200 증가,MD를 200 증가"},
      {112, "Increased MD to 50", "MD를 50 증가"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    set_bag(equipment_bag, equipment_bag_count, {{c.id, 1}});
    // With false the first argument is a row of the bag; with true it is a slot of the selected
    // hero.
    EXPECT_EQ(equipment_effect_line(0, false), edition_text(c.english, c.korean));
  }
  // The format is compared before the number is filled in, so the %d is part of the expected text.
  EXPECT_EQ(std::string(equipment_effect_format(EQUIP_PLAIN_WEAPON)),
            edition_text("Increased AP to %d", "AP를 %d 증가"));
  EXPECT_EQ(equipment_effect_format(EQUIPMENT_KINDS), nullptr);
}

TEST_F(Items, AWornSlotsDescriptionIsThatOfThePieceInIt) {
  // With the bag empty, the text for a worn piece can come from the hero's slots alone.
  set_bag(equipment_bag, equipment_bag_count, {});
  select_hero(2);  // ARGON: METAL HELM (57) and FLAMBERGE (3)
  EXPECT_EQ(equipment_effect_line(SLOT_HEAD, true), edition_text("Increased DP to 100", "DP를 100 증가"));
  EXPECT_EQ(equipment_effect_line(SLOT_WEAPON, true), edition_text("Increased AP to 40", "AP를 40 증가"));
  EXPECT_EQ(equipment_effect_line(SLOT_RING, true), "");  // empty
  EXPECT_EQ(equipment_effect_line(0, false), "");         // an empty bag row
}

}  // namespace
