// Keeping the bags in id order: adding, taking one and the room test.
#include "data/bags.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<int, int>>;  // (id, count) of the used entries

// Marks every entry empty first, then writes the pairs in the order given. It neither sorts nor
// checks them, so a case must list its ids in rising order and hold at most BAG_ENTRIES pairs.
Bag make(const Pairs& used) {
  Bag bag;
  bag.fill(EMPTY_BAG_ENTRY);
  for (size_t i = 0; i < used.size(); ++i)
    bag[i] = {static_cast<uint8_t>(used[i].first), static_cast<uint8_t>(used[i].second)};
  return bag;
}

// The used entries, and every entry after them must be empty.
Pairs used_entries(const Bag& bag) {
  Pairs out;
  size_t i = 0;
  // Stops at the first empty mark. The second loop goes on from the same i, so a used entry behind
  // a gap fails the test instead of passing unnoticed.
  for (; i < bag.size() && bag[i].id != EMPTY_BAG_ID; ++i) out.emplace_back(bag[i].id, bag[i].count);
  for (; i < bag.size(); ++i) {
    EXPECT_EQ(bag[i].id, EMPTY_BAG_ID) << "entry " << i;
    EXPECT_EQ(bag[i].count, 0) << "entry " << i;
  }
  return out;
}

// Ids 10, 12, .., 68, one of each: thirty different ids.
Pairs full_bag() {
  // Even ids only, which leaves 11 and 13 free for the tests that need an id missing from the
  // middle.
  Pairs p;
  for (int i = 0; i < BAG_ENTRIES; ++i) p.emplace_back(10 + 2 * i, 1);
  return p;
}

// entry is an index and not an id: with(full_bag(), 10, 2) changes the count of id 30, as 10 + 2 *
// 10 = 30. The pairs are passed by value, so the caller's own stay as they were.
Pairs with(Pairs p, int entry, int count) {
  p[entry].second = count;
  return p;
}

TEST(Bags, AddingKeepsTheBagInIdOrder) {
  struct Case {
    const char* what;
    Pairs before;
    int id, amount;
    BagResult result;
    Pairs after;
  };
  using enum BagResult;
  // The count is a byte with 255 as its top: 250 + 5 just fits, while 100 + 200 is refused whole
  // and adds nothing, not even the part that would fit. A held id needs no new entry, so a full
  // bag still takes id 30. Each refusal leaves the bag as it was.
  const Case cases[] = {
      {"into an empty bag", {}, 5, 1, ADDED, {{5, 1}}},
      {"between two ids", {{2, 1}, {7, 1}}, 5, 1, ADDED, {{2, 1}, {5, 1}, {7, 1}}},
      {"before every id", {{2, 1}, {7, 1}}, 0, 2, ADDED, {{0, 2}, {2, 1}, {7, 1}}},
      {"after every id", {{2, 1}, {7, 1}}, 9, 1, ADDED, {{2, 1}, {7, 1}, {9, 1}}},
      {"merged with the same id", {{2, 1}, {7, 1}}, 7, 3, ADDED, {{2, 1}, {7, 4}}},
      {"up to a full count", {{3, 250}}, 3, 5, ADDED, {{3, 255}}},
      {"one more than a full count holds", {{3, 255}}, 3, 1, REFUSED_COUNT_FULL, {{3, 255}}},
      {"a gift that would pass the full count",
       {{3, 100}, {4, 1}},
       3,
       200,
       REFUSED_COUNT_FULL,
       {{3, 100}, {4, 1}}},
      {"a whole count at once", {}, 6, 255, ADDED, {{6, 255}}},
      {"the same id into a full bag", full_bag(), 30, 1, ADDED, with(full_bag(), 10, 2)},
      {"a new id after every id of a full bag", full_bag(), 99, 1, REFUSED_NO_ROOM, full_bag()},
      {"a new id amid a full bag", full_bag(), 11, 1, REFUSED_NO_ROOM, full_bag()},
      {"a new id before every id of a full bag", full_bag(), 0, 1, REFUSED_NO_ROOM, full_bag()},
      {"the empty mark is no id", {{2, 1}}, EMPTY_BAG_ID, 1, REFUSED_BAD_PIECE, {{2, 1}}},
      {"no pieces make no entry", {{2, 1}}, 5, 0, REFUSED_BAD_PIECE, {{2, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bag bag = make(c.before);
    // The caller keeps the number of used entries beside the bag. add_to_bag takes both and must
    // keep them in step, which the last check of the loop compares.
    uint8_t used = static_cast<uint8_t>(c.before.size());
    const BagResult result =
        add_to_bag(bag, used, static_cast<uint8_t>(c.id), static_cast<uint8_t>(c.amount));
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(bag_refused(result), c.result != ADDED);
    EXPECT_EQ(used_entries(bag), c.after);
    EXPECT_EQ(used, c.after.size());
  }
}

TEST(Bags, TakingOneRemovesAnEntryThatRunsOutAndClosesTheGap) {
  struct Case {
    const char* what;
    Pairs before;
    // An index into the bag, not an id. It is a signed int, so the cases can also ask for -1.
    int entry;
    BagResult result;
    Pairs after;
  };
  using enum BagResult;
  // Taking the last piece removes the entry and moves the later ones down, so no gap is left. An
  // entry already at count 0 is refused and stays, as its count could not go lower without
  // wrapping.
  const Case cases[] = {
      {"one of several", {{1, 3}, {4, 2}}, 0, TAKEN, {{1, 2}, {4, 2}}},
      {"one of a full count", {{1, 255}}, 0, TAKEN, {{1, 254}}},
      {"the last of the first entry", {{1, 1}, {4, 2}, {9, 1}}, 0, ENTRY_REMOVED, {{4, 2}, {9, 1}}},
      {"the last of a middle entry", {{1, 1}, {4, 1}, {9, 1}}, 1, ENTRY_REMOVED, {{1, 1}, {9, 1}}},
      {"the last of the last entry", {{1, 1}, {4, 1}}, 1, ENTRY_REMOVED, {{1, 1}}},
      {"the last of the only entry", {{6, 1}}, 0, ENTRY_REMOVED, {}},
      {"an entry whose count is 0 gives nothing", {{6, 0}, {7, 2}}, 0, REFUSED_NOTHING, {{6, 0}, {7, 2}}},
      {"an empty entry", {{6, 1}}, 1, REFUSED_NOTHING, {{6, 1}}},
      {"below the bag", {{6, 1}}, -1, REFUSED_NOTHING, {{6, 1}}},
      {"past the bag", {{6, 1}}, BAG_ENTRIES, REFUSED_NOTHING, {{6, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bag bag = make(c.before);
    uint8_t used = static_cast<uint8_t>(c.before.size());
    const BagResult result = take_one_from_bag(bag, used, c.entry);
    EXPECT_EQ(result, c.result);
    // Both TAKEN and ENTRY_REMOVED count as success.
    EXPECT_EQ(bag_refused(result), c.result == REFUSED_NOTHING);
    EXPECT_EQ(used_entries(bag), c.after);
    EXPECT_EQ(used, c.after.size());
  }
}

TEST(Bags, TheLastEntryOfAFullBagEmptiesWhenAnEntryGoes) {
  // With all thirty entries used there is no empty one behind the last to move down, so the last
  // entry has to be cleared separately. Id 12 moves to index 0 and id 68 from index 29 to 28.
  Bag bag = make(full_bag());
  uint8_t used = BAG_ENTRIES;
  EXPECT_EQ(take_one_from_bag(bag, used, 0), BagResult::ENTRY_REMOVED);
  EXPECT_EQ(used, BAG_ENTRIES - 1);
  EXPECT_EQ(bag[0].id, 12);
  EXPECT_EQ(bag[BAG_ENTRIES - 2].id, 68);
  EXPECT_EQ(bag[BAG_ENTRIES - 1].id, EMPTY_BAG_ID);
  EXPECT_EQ(bag[BAG_ENTRIES - 1].count, 0);
}

TEST(Bags, RoomIsThereForAHeldIdOrWhileAnEntryIsFree) {
  struct Case {
    Pairs bag;
    int id;
    // Held and room are separate answers: an id can be held with no room for more, and there can
    // be room for an id that isn't held.
    bool holds, room;
  };
  // In a full bag id 12 has room because it is held, but 13 would need a new entry. Id 4 has room
  // at a count of 254 and none at 255. The empty mark is neither held nor given room, even though
  // the bag has free entries.
  const Case cases[] = {
      {{}, 4, false, true},
      {{{4, 1}}, 4, true, true},
      {full_bag(), 12, true, true},
      {full_bag(), 13, false, false},
      {{{4, 254}}, 4, true, true},
      {{{4, 255}}, 4, true, false},  // one more would pass the full count
      {{{4, 1}}, EMPTY_BAG_ID, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const Bag bag = make(c.bag);
    EXPECT_EQ(bag_has_room_for(bag, static_cast<uint8_t>(c.id)), c.room);
    EXPECT_EQ(bag_holds(bag, static_cast<uint8_t>(c.id)), c.holds);
  }
}

TEST(Bags, TheCompiledInItemBagHoldsPowderAndLemons) {
  // used_entries also checks that everything behind the two items is empty. The separate count
  // must agree with the bag, since adding and taking rely on both.
  EXPECT_EQ(used_entries(initial_item_bag), Pairs({{ITEM_POWDER, 5}, {ITEM_LEMON, 3}}));
  EXPECT_EQ(initial_item_bag_count, 2);
  EXPECT_EQ(used_entries(initial_equipment_bag), Pairs());
  EXPECT_EQ(initial_equipment_bag_count, 0);
}

}  // namespace
