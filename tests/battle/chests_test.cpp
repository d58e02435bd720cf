// The chests: what a param word gives, how the message box words it in each edition, the
// bags and the purse taking the gift or refusing it, and a chest opened on the sample map.

#include "battle/chests.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "battle/battle_menu.h"
#include "battle/map_view/map_view_fixture.h"
#include "data/bags.h"
#include "data/items.h"
#include "data/johab.h"
#include "edition.h"

namespace {

// Compares every slot, including those past the bag's entry count, so a stray write into an unused
// slot shows too. The count itself is a separate global and is not covered.
bool same_bag(const Bag& a, const Bag& b) {
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].id != b[i].id || a[i].count != b[i].count) return false;
  return true;
}

// One param word and what it must decode to. Money rows use amount, equipment and item rows use id
// and count; the fields a kind does not use are never compared.
struct GiftCase {
  uint16_t param;
  ChestGiftKind kind;
  int id, count, amount;
};

TEST(ChestGift, EachFormOfTheParamWordDecodes) {
  // The low byte of an item or equipment word is the id plus one, so zero there means no gift.
  // 0x0305 is count 3 in the high byte and 5 - 1 = id 4. A high byte of 0xFF marks equipment,
  // tested ahead of the money form whose top bit it shares; money keeps the low twelve bits, so
  // 0x8064 gives 100 and 0xF000 gives 0. The rows 0x7F19 and 0x011A pin the last item id at 24.
  const GiftCase cases[] = {
      {0x8064, ChestGiftKind::MONEY, 0, 0, 100},     {0x8FFF, ChestGiftKind::MONEY, 0, 0, 4095},
      {0xF000, ChestGiftKind::MONEY, 0, 0, 0},       {0xFF03, ChestGiftKind::EQUIPMENT, 2, 1, 0},
      {0xFF7F, ChestGiftKind::EQUIPMENT, 126, 1, 0}, {0xFF80, ChestGiftKind::NOTHING, 0, 0, 0},
      {0xFF00, ChestGiftKind::NOTHING, 0, 0, 0},     {0x0305, ChestGiftKind::ITEMS, 4, 3, 0},
      {0x0109, ChestGiftKind::ITEMS, 8, 1, 0},       {0x7F19, ChestGiftKind::ITEMS, 24, 127, 0},
      {0x011A, ChestGiftKind::NOTHING, 0, 0, 0},     {0x0005, ChestGiftKind::NOTHING, 0, 0, 0},
      {0x0100, ChestGiftKind::NOTHING, 0, 0, 0},     {0x0000, ChestGiftKind::NOTHING, 0, 0, 0},
  };
  for (const GiftCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.param);
    const ChestGift g = decode_chest_gift(c.param);
    EXPECT_EQ(g.kind, c.kind);
    if (c.kind == ChestGiftKind::MONEY) {
      EXPECT_EQ(g.amount, c.amount);
    }
    if (c.kind == ChestGiftKind::EQUIPMENT || c.kind == ChestGiftKind::ITEMS) {
      EXPECT_EQ(g.id, c.id);
      EXPECT_EQ(g.count, c.count);
    }
  }
}

// Only the letter counts, in either case, not the sound: "urn" takes "an" and "Y" takes "a".
TEST(ChestGift, TheArticleFollowsTheNamesFirstLetter) {
  for (const char* name : {"AJELL", "ELIXIR", "ice", "Orb", "urn"})
    EXPECT_STREQ(chest_article(name), "You got an") << name;
  for (const char* name : {"POWDER", "lemon", "Y", ""})
    EXPECT_STREQ(chest_article(name), "You got a") << name;
}

TEST(ChestGift, TheMessagesOfEachForm) {
  const ChestGift one_ajell = decode_chest_gift(0x0109);
  const ChestGift one_powder = decode_chest_gift(0x0101);
  const ChestGift three_pork = decode_chest_gift(0x0305);
  const ChestGift money = decode_chest_gift(0x8064);
  const ChestGift shotel = decode_chest_gift(0xFF03);
  if constexpr (kKoreanEdition) {
    EXPECT_EQ(chest_gift_message(one_ajell), johab::to_johab("아젤 1 개를 얻었습니다."));
    EXPECT_EQ(chest_gift_message(three_pork), johab::to_johab("돼지고기 3 개를 얻었습니다."));
    EXPECT_EQ(chest_gift_message(money), johab::to_johab("100 디나를 얻었습니다."));
    EXPECT_EQ(chest_gift_message(shotel), johab::to_johab("쇼텔 를(을) 얻었습니다."));
  } else {
    // A single item takes the article, several take the number and a plural s. Money and equipment
    // have no article and start with a space, which is part of the expected text.
    EXPECT_EQ(chest_gift_message(one_ajell), "You got an AJELL");
    EXPECT_EQ(chest_gift_message(one_powder), "You got a POWDER");
    EXPECT_EQ(chest_gift_message(three_pork), "You got 3 PORKs");
    EXPECT_EQ(chest_gift_message(money), " You got 100DINAS");
    EXPECT_EQ(chest_gift_message(shotel), " You got SHOTEL");
  }
}

// The bags are globals, so they are reset on both sides of each test to keep one test's gifts out
// of the next.
class ChestBags : public ::testing::Test {
 protected:
  void SetUp() override { reset_bags_state(); }
  void TearDown() override { reset_bags_state(); }
};

TEST_F(ChestBags, GiftsJoinTheBagsInIdOrderAndTheMoneyGrows) {
  money = 50;
  EXPECT_TRUE(take_chest_gift(decode_chest_gift(0x8064)));
  EXPECT_EQ(money, 150u);
  // The starting bag holds POWDER x 5 and LEMON x 3.
  EXPECT_TRUE(take_chest_gift(decode_chest_gift(0x0305)));
  // Id 0 is already in the bag, so its count goes from 5 to 7 and no fourth entry appears.
  EXPECT_TRUE(take_chest_gift(decode_chest_gift(0x0201)));
  EXPECT_EQ(item_bag_count, 3);
  EXPECT_EQ(item_bag[0].id, 0);
  EXPECT_EQ(item_bag[0].count, 7);
  EXPECT_EQ(item_bag[2].id, 4);
  EXPECT_EQ(item_bag[2].count, 3);
  EXPECT_TRUE(take_chest_gift(decode_chest_gift(0xFF03)));
  // The second gift of the same id raises the count of the existing entry.
  EXPECT_TRUE(take_chest_gift(decode_chest_gift(0xFF03)));
  EXPECT_EQ(equipment_bag[0].id, 2);
  EXPECT_EQ(equipment_bag[0].count, 2);
}

TEST_F(ChestBags, AFullBagOrAFullCountTakesNothing) {
  // Ids from 100 up cannot match the gift's id 4, so the gift would need a new entry.
  for (int i = 0; i < BAG_ENTRIES; ++i) item_bag[static_cast<size_t>(i)] = {static_cast<uint8_t>(100 + i), 1};
  item_bag_count = BAG_ENTRIES;
  const Bag before = item_bag;
  EXPECT_FALSE(take_chest_gift(decode_chest_gift(0x0305)));
  EXPECT_TRUE(same_bag(item_bag, before));
  EXPECT_EQ(item_bag_count, BAG_ENTRIES);

  reset_bags_state();
  ASSERT_EQ(item_bag[0].id, 0);
  // 254 + 3 does not fit, and the gift is refused whole, not topped up to a limit.
  item_bag[0].count = 254;
  EXPECT_FALSE(take_chest_gift(decode_chest_gift(0x0301)));
  EXPECT_EQ(item_bag[0].count, 254);

  // Adding 100 would wrap round to 89; the purse stops at its maximum and the gift still counts as
  // taken.
  money = std::numeric_limits<uint32_t>::max() - 10;
  EXPECT_TRUE(take_chest_gift(decode_chest_gift(0x8064)));
  EXPECT_EQ(money, std::numeric_limits<uint32_t>::max());
  EXPECT_FALSE(take_chest_gift(decode_chest_gift(0x0000)));
}

// A chest of the sample stage opened by the hero standing in front of it.
class OpenChest : public map_view_test::SampleBattleTest {
 protected:
  void SetUp() override {
    SampleBattleTest::SetUp();
    reset_bags_state();
    // Index 0 doubles as "none found", so the search starts at 1; with several inert actors the
    // last one wins.
    for (int i = 1; i < actor_count; ++i)
      if (battle_status_table[i].side == SIDE_INERT) chest_ = i;
    ASSERT_NE(chest_, 0);
    // open_chest takes no arguments: the actor to open is passed through this global.
    status_bar_actor = static_cast<uint16_t>(chest_);
    current_actor = 1;
  }
  void TearDown() override {
    reset_bags_state();
    SampleBattleTest::TearDown();
  }
  int chest_ = 0;
};

TEST_F(OpenChest, TheChestOpensAndItsItemsGoIntoTheBag) {
  actor_table[chest_].param = 0x0305;
  // No click: the message box goes after its 200 frames.
  open_chest();
  EXPECT_EQ(actor_table[chest_].progress_x, 1);
  EXPECT_EQ(item_bag_count, 3);
  EXPECT_EQ(item_bag[2].id, 4);
  EXPECT_EQ(item_bag[2].count, 3);
}

TEST_F(OpenChest, AFullBagLeavesTheChestClosedWithItsGift) {
  actor_table[chest_].param = 0x0305;
  for (int i = 0; i < BAG_ENTRIES; ++i) item_bag[static_cast<size_t>(i)] = {static_cast<uint8_t>(100 + i), 1};
  item_bag_count = BAG_ENTRIES;
  const Bag before = item_bag;
  // No click: the message box goes after its 200 frames.
  open_chest();
  // progress_x stays 0 on refusal, where a successful opening sets it to 1.
  EXPECT_EQ(actor_table[chest_].progress_x, 0);
  EXPECT_TRUE(same_bag(item_bag, before));
}

TEST_F(OpenChest, OnlyAnObjectIsOpened) {
  status_bar_actor = 1;  // the hero
  open_chest();
  EXPECT_EQ(actor_table[1].progress_x, 0);
  // Two entries is the starting bag, so nothing was given.
  EXPECT_EQ(item_bag_count, 2);
}

}  // namespace
