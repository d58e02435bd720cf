/*
 * Checks the party file a new game starts from, the scan of save slot heads, and the clock that
 * stamps them. Most tests write bytes to a temporary directory, call the reader, then look at the
 * global tables it fills, such as money, character_table and save_headers. Because those tables
 * are shared by the whole process, the tests that change the party reset it on both sides. The
 * clock tests need no files: they turn fixed UTC seconds into calendar fields and compare them.
 */
#include "story/save_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "story/game_clock.h"
#include "story/party_block.h"
#include "support/headless_platform.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Resets the party on entry, so a test does not see an earlier one's values, and again on every
// way out, a failed ASSERT's early return included.
struct PartyGuard {
  PartyGuard() { reset_party_tables(); }
  ~PartyGuard() { reset_party_tables(); }
};

// The three changed values lie far apart in the block: hp in the first character record, the bag
// count at byte 8080, money in the last four bytes. A read that stops early loses at least one.
Bytes party_file_with_money(uint32_t dinas) {
  PartyBlock block = initial_party_block();
  block.money = dinas;
  block.characters[0].hp = 75;
  block.item_bag_count = 7;
  std::vector<uint8_t> bytes = encode_party_block(block);
  return Bytes(bytes.begin(), bytes.end());
}

TEST(SetupFile, NewGameReadsTheWholePartyBlock) {
  test::TempDir dir;
  PartyGuard guard;
  dir.write("talvorn.set", party_file_with_money(1234));
  ASSERT_TRUE(read_new_game_party());
  EXPECT_EQ(money, 1234u);
  EXPECT_EQ(character_table[0].hp, 75);
  EXPECT_EQ(item_bag_count, 7);
}

// The tables of a game played before New Game: another party, town flags, bags and money.
void play_a_game() {
  character_table[0].hp = 3;
  character_table[4].lv = 40;
  town_state[2].flag = 0x5A;
  item_bag[0].count = 77;
  item_bag_count = 9;
  equipment_bag[0] = {12, 4};
  equipment_bag_count = 1;
  equipment_bonus_table[1].ap = 999;
  money = 31337;
}

void expect_built_in_tables(const std::string& what) {
  SCOPED_TRACE(what);
  const PartyBlock built_in = initial_party_block();
  const PartyBlock live = capture_party_block();
  EXPECT_EQ(0, std::memcmp(&live, &built_in, sizeof(PartyBlock)));
  // These look at the live tables directly, so a value that capture_party_block left out would
  // still be noticed.
  EXPECT_EQ(money, 0u);
  EXPECT_EQ(town_state[2].flag, initial_town_state[2].flag);
  EXPECT_EQ(item_bag_count, initial_item_bag_count);
}

TEST(SetupFile, AMissingOrShortFileRestoresTheBuiltInTables) {
  const Bytes whole = party_file_with_money(99);
  // The cuts fall at nothing, inside the first record, after one 264-byte character, after all 30
  // characters (30 * 264 = 7920), and one byte before the end.
  const size_t lengths[] = {0, 1, 264, 7920, PARTY_BLOCK_SIZE - 1};
  for (size_t length : lengths) {
    test::TempDir dir;
    PartyGuard guard;
    dir.write("talvorn.set", Bytes(whole.begin(), whole.begin() + static_cast<long>(length)));
    play_a_game();
    EXPECT_FALSE(read_new_game_party()) << length;
    expect_built_in_tables("a file of " + std::to_string(length) + " bytes");
  }
  test::TempDir dir;
  PartyGuard guard;
  play_a_game();
  EXPECT_FALSE(read_new_game_party());
  expect_built_in_tables("no file");
}

TEST(PartyBlock, KeepsItsFileOrder) {
  PartyBlock block = initial_party_block();
  // Multi-byte values use different bytes so that their order shows: 0x01020304 must lie as 04 03
  // 02 01 in bytes 8322 to 8325, low byte first.
  block.money = 0x01020304;
  block.towns[0].flag = 0xAB;
  block.item_bag[0].count = 0xCD;
  block.equipment_bag_count = 0xEF;
  block.bonuses[0].ap = 0x1234;
  block.characters[1].ex = 0xA1B2C3D4;
  const std::vector<uint8_t> bytes = encode_party_block(block);
  ASSERT_EQ(bytes.size(), 8326u);
  EXPECT_EQ(bytes[8322], 0x04);
  EXPECT_EQ(bytes[8325], 0x01);
  EXPECT_EQ(bytes[7920], 3);  // town 0's rule
  EXPECT_EQ(bytes[7921], 0xAB);
  EXPECT_EQ(bytes[7960], 0);  // POWDER
  EXPECT_EQ(bytes[7961], 0xCD);
  EXPECT_EQ(bytes[8081], 0xEF);
  EXPECT_EQ(bytes[8082], 0x34);
  EXPECT_EQ(bytes[8083], 0x12);
  EXPECT_EQ(bytes[264 + 230], 0xD4);
  EXPECT_EQ(bytes[264 + 233], 0xA1);

  auto back = decode_party_block(bytes);
  ASSERT_TRUE(back.has_value());
  // Encoding the decoded block again catches a field that either direction drops or moves.
  EXPECT_EQ(encode_party_block(*back), bytes);
  EXPECT_FALSE(decode_party_block(std::span<const uint8_t>(bytes).first(8325)).has_value());
}

TEST(SaveHeaders, TheScanMarksTheSlotsThatExistAndReadsTheirHeads) {
  test::TempDir dir;
  // The 27-byte head is one step byte, ten caption bytes, then month, day, hour and minute as
  // four-byte integers, low byte first. Files count slots from 1 and the arrays from 0, so
  // talvorn2.sav fills index 1.
  Bytes second = {12, 'P', 'A', 'D', 'R', 'A', 'N', 0, 0, 0,  0, 5, 0, 0,
                  0,  17,  0,   0,   0,   8,   0,   0, 0, 30, 0, 0, 0};
  second.resize(8353, 0);
  dir.write("talvorn2.sav", second);
  dir.write("TALVORN5.SAV", {40, 'B', 'A'});  // any case; cut short inside the head
  // A stale day that the three-byte file cannot overwrite; it must read 0 afterwards.
  save_headers[4].day = 99;
  read_save_headers();
  const uint8_t expected[6] = {0, 1, 0, 0, 1, 0};
  EXPECT_EQ(0, std::memcmp(save_slot_exists, expected, 6));
  EXPECT_EQ(save_headers[1].step, 12);
  EXPECT_EQ(std::string(save_headers[1].caption), "PADRAN");
  EXPECT_EQ(save_headers[1].month, 5);
  EXPECT_EQ(save_headers[1].day, 17);
  EXPECT_EQ(save_headers[1].hour, 8);
  EXPECT_EQ(save_headers[1].minute, 30);
  EXPECT_EQ(save_headers[4].step, 40);
  EXPECT_EQ(save_headers[4].day, 0);

  std::filesystem::remove(dir.path() / "talvorn2.sav");
  read_save_headers();
  EXPECT_EQ(save_slot_exists[1], 0);
}

TEST(SaveHeaders, ASaveMadeAt2330UtcIsStampedWithTheNextDayAt0830) {
  // 2026-03-14 23:30:00 UTC.
  const std::tm game_time = game_time_at(1773531000);
  const SaveHeader header = make_save_header(29, "TURSHA", game_time);
  EXPECT_EQ(header.step, 29);
  EXPECT_EQ(header.month, 2);  // March, counted from 0
  EXPECT_EQ(header.day, 15);
  EXPECT_EQ(header.hour, 8);
  EXPECT_EQ(header.minute, 30);
  EXPECT_EQ(std::string(header.caption, 7), std::string("TURSHA\0", 7));
}

TEST(GameClock, IsNineHoursAheadOfUtcAcrossMonthAndYearEnds) {
  struct Case {
    int64_t utc;
    int year, month, day, hour, minute, second;
  };
  // tm_year counts from 1900 and tm_mon from 0. Second 0 becomes 09:00 on 1 January 1970, and
  // 23:30 on 28 February 2026 becomes 08:30 on 1 March.
  const Case cases[] = {
      {0, 70, 0, 1, 9, 0, 0},
      {1767225599, 126, 0, 1, 8, 59, 59},  // 2025-12-31 23:59:59 UTC
      {1772321400, 126, 2, 1, 8, 30, 0},   // 2026-02-28 23:30 UTC
  };
  for (const Case& c : cases) {
    const std::tm t = game_time_at(c.utc);
    EXPECT_EQ(std::vector<int>({t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec}),
              std::vector<int>({c.year, c.month, c.day, c.hour, c.minute, c.second}))
        << c.utc;
  }
}

}  // namespace

namespace {

TEST(GameClock, UpdateClockReadsTheCalendarAsUtcPlusNine) {
  test::reset_headless_platform();
  platform::Settings s = platform::settings();
  s.epoch_seconds = 1773531000;  // 2026-03-14 23:30:00 UTC
  // The new epoch is configured before the platform restarts, and update_clock runs after both, so
  // clock_tm is filled from the pinned time.
  platform::configure(s);
  platform::reset_for_tests();
  std::tm* now = update_clock();
  ASSERT_EQ(now, clock_tm);
  const SaveHeader header = make_save_header(5, "BATTLE", *clock_tm);
  EXPECT_EQ(int32_t(header.day), 15);
  EXPECT_EQ(int32_t(header.hour), 8);
  EXPECT_EQ(int32_t(header.minute), 30);
  test::reset_headless_platform();
}

}  // namespace
