// The save slot files and the battle backup: their layouts byte for byte, the time stamp, the
// checks that refuse a damaged file before anything of the game changes, and a save killed in
// the middle of its write.

#include "story/save_slots.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/bags.h"
#include "data/character_table.h"
#include "data/game_flow.h"
#include "data/town_state.h"
#include "edition.h"
#include "platform/platform.h"
#include "story/game_clock.h"
#include "story/party_block.h"
#include "story/scenario.h"
#include "story/windows/save_screens.h"
#include "support/battle_save_state.h"
#include "support/headless_platform.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr uint8_t TOWN_STEP = 7;    // T0
constexpr uint8_t BATTLE_STEP = 6;  // B1
constexpr uint8_t EVENT_STEP = 0;

// Reads low byte first. The top byte is made unsigned before its shift, because 0x80 or more
// shifted by 24 does not fit a signed int.
int32_t i32_at(const Bytes& b, size_t at) {
  return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                              static_cast<uint32_t>(b[at + 3]) << 24);
}
int16_t i16_at(const Bytes& b, size_t at) { return static_cast<int16_t>(b[at] | b[at + 1] << 8); }
// Going through uint16_t before the shift keeps the high byte well defined for negative values: -1
// is stored as FF FF and read back by i16_at as -1.
void put_i16_at(Bytes& b, size_t at, int16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
}
// The size is checked first, so a file that is too short gives false instead of a read past its
// end. The raw comparison works because the records have the same layout in memory as in the file.
template <typename T>
bool same_bytes(const Bytes& b, size_t at, const T& record) {
  return b.size() >= at + sizeof record && std::memcmp(b.data() + at, &record, sizeof record) == 0;
}

// Pins the clock and resets the party around each test, with saves going to a temporary directory.
// The current step is put back at the end, as loads change it.
class SaveSlots : public ::testing::Test {
 protected:
  void SetUp() override {
    // 2026-03-14 23:30:00 UTC: the game's clock reads 15 March, 08:30.
    test::reset_headless_platform();
    platform::Settings s = platform::settings();
    s.epoch_seconds = 1773531000;
    // The order matters: the restart takes up the configured epoch, and update_clock then
    // refreshes clock_tm, from which saves take their stamp.
    platform::configure(s);
    platform::reset_for_tests();
    update_clock();
    reset_party_tables();
    saved_step_ = current_step;
  }
  void TearDown() override {
    reset_party_tables();
    current_step = saved_step_;
    test::reset_headless_platform();
  }
  Bytes file(const std::string& name) const {
    std::vector<unsigned char> b = dir_.read(name);
    return Bytes(b.begin(), b.end());
  }
  test::TempDir dir_;
  test::BattleTablesGuard battle_guard_;
  uint8_t saved_step_ = 0;
};

TEST_F(SaveSlots, ATownSaveIsItsHeadThenThePartyBlockIn8353Bytes) {
  money = 4321;
  character_table[1].hp = 77;
  town_state[3].flag = 1;
  std::string error;
  ASSERT_TRUE(write_save_slot(1, TOWN_STEP, "INERHEIM", &error)) << error;
  const Bytes b = file("talvorn2.sav");
  ASSERT_EQ(b.size(), 8353u);
  EXPECT_EQ(b[0], TOWN_STEP);
  EXPECT_EQ(0, std::memcmp(b.data() + 1, "INERHEIM\0\0", 10));
  // Stamped in UTC+9: 23:30 UTC on the 14th is 08:30 on the 15th; the month counts from 0.
  EXPECT_EQ(i32_at(b, 11), 2);
  EXPECT_EQ(i32_at(b, 15), 15);
  EXPECT_EQ(i32_at(b, 19), 8);
  EXPECT_EQ(i32_at(b, 23), 30);
  // The head ends at 1 + 10 + 4 * 4 = 27, and the party block fills the rest: 27 + 8326 = 8353.
  EXPECT_EQ(Bytes(b.begin() + 27, b.end()), encode_party_block(capture_party_block()));
  // No scan is called here, so these values show that write_save_slot refreshes the slot tables
  // itself.
  EXPECT_EQ(save_slot_exists[1], 1) << "the slots are scanned again at once";
  EXPECT_EQ(save_slot_state[1], SLOT_USABLE);
  EXPECT_EQ(save_headers[1].minute, 30);
}

TEST_F(SaveSlots, ASecondSaveIntoTheSameSlotShowsItsTimeAtOnce) {
  ASSERT_TRUE(write_save_slot(4, TOWN_STEP, "INERHEIM"));
  EXPECT_EQ(save_headers[4].minute, 30);
  platform::Settings s = platform::settings();
  // 125 seconds after 23:30:00 is 23:32:05, so the minute must be 32. A header kept from the first
  // save would still say 30.
  s.epoch_seconds += 125;  // two minutes later
  platform::configure(s);
  platform::reset_for_tests();
  update_clock();
  ASSERT_TRUE(write_save_slot(4, 20, "TURSHA"));
  EXPECT_EQ(save_headers[4].minute, 32);
  EXPECT_EQ(save_headers[4].step, 20);
  EXPECT_EQ(std::string(save_headers[4].caption), "TURSHA");
  EXPECT_EQ(save_slot_state[4], SLOT_USABLE);
}

TEST_F(SaveSlots, ABattleSaveAppendsTheBattleBlockInTheEnglishEditionOnly) {
  test::set_up_battle(3, 5, 1);
  const auto battle = test::BattleTables::capture();
  ASSERT_TRUE(write_save_slot(0, BATTLE_STEP, "BATTLE"));
  const Bytes b = file("talvorn1.sav");
  EXPECT_EQ(0, std::memcmp(b.data() + 1, "BATTLE\0\0\0\0", 10));
  if constexpr (kKoreanEdition) {
    EXPECT_EQ(b.size(), 8353u) << "a Korean save never carries a battle";
  } else {
    // 8367 is the 8353-byte town layout plus 14 bytes of counts: 2 for the figures, 4 for the
    // kinds and the summon base, 8 for the sides. Three figures and five kinds give 8367 + 816 +
    // 1025 = 10208.
    ASSERT_EQ(b.size(), 8367u + 272 * 3 + 205 * 5);
    ASSERT_EQ(b.size(), battle_save_size(3, 5));
    EXPECT_EQ(i16_at(b, 8353), 3);
    for (size_t i = 0; i < 3; ++i) {
      // A figure takes 272 bytes, gathered from four tables: 40 of actor, 12 of status, 205 of
      // sprite and 15 of enemy stats, which gives the offsets 0, 40, 52 and 257.
      const size_t at = 8355 + 272 * i;
      EXPECT_TRUE(same_bytes(b, at, actor_table[i])) << i;
      EXPECT_TRUE(same_bytes(b, at + 40, battle_status_table[i])) << i;
      EXPECT_TRUE(same_bytes(b, at + 52, actor_sprite_table[i])) << i;
      EXPECT_TRUE(same_bytes(b, at + 257, enemy_stats_table[i])) << i;
    }
    const size_t kinds = 8355 + 272 * 3;
    EXPECT_EQ(i16_at(b, kinds), 5) << "M is sprite_kind_count";
    EXPECT_EQ(i16_at(b, kinds + 2), 2) << "summon_kind_base";
    for (size_t k = 0; k < 5; ++k) EXPECT_TRUE(same_bytes(b, kinds + 4 + 205 * k, sprite_kind_table[k])) << k;
    // The four side counts close the file, two bytes each. For this battle they start at 10208 - 8
    // = 10200, right after the last kind.
    const size_t counts = b.size() - 8;
    EXPECT_EQ(i16_at(b, counts), party_left);
    EXPECT_EQ(i16_at(b, counts + 2), party_total);
    EXPECT_EQ(i16_at(b, counts + 4), enemies_left);
    EXPECT_EQ(i16_at(b, counts + 6), enemies_total);
  }

  // Loaded over another battle: the saved one comes back, less the three summon kinds.
  test::set_up_battle(7, 9, 2);
  const auto other = test::BattleTables::capture();
  // A step different from the saved one, so the change made by the load is visible.
  current_step = 40;
  // load_save_slot returns null on success and a message otherwise, so null is the good result
  // here and in the tests below.
  ASSERT_EQ(load_save_slot(0), nullptr);
  EXPECT_EQ(current_step, BATTLE_STEP);
  if constexpr (kKoreanEdition) {
    EXPECT_TRUE(other->same_as_live()) << "a Korean load reads no battle";
  } else {
    EXPECT_EQ(actor_count, 3);
    EXPECT_EQ(0, std::memcmp(actor_table, battle->actors, 3 * sizeof(ActorRecord)));
    EXPECT_EQ(0, std::memcmp(actor_sprite_table, battle->live, 3 * sizeof(SpriteKindRecord)));
    // All five kind records are read back into the table, although sprite_kind_count then covers
    // only the first two.
    EXPECT_EQ(0, std::memcmp(sprite_kind_table, battle->kinds, 5 * sizeof(SpriteKindRecord)));
    EXPECT_EQ(summon_kind_base, 2);
    EXPECT_EQ(sprite_kind_count, summon_kind_base);
    EXPECT_EQ(party_left, battle->counts[0]);
    EXPECT_EQ(enemies_total, battle->counts[3]);
  }
}

TEST_F(SaveSlots, TheRowsCaptionIsBoundedByItsTenBytes) {
  ASSERT_TRUE(write_save_slot(2, TOWN_STEP, "ABCDEFGHIJKLMN"));
  const Bytes b = file("talvorn3.sav");
  EXPECT_EQ(0, std::memcmp(b.data() + 1, "ABCDEFGHIJ", 10));
  // The stored month is 2 for March, and the row text adds one to print 03.
  EXPECT_EQ(b[11], 2) << "the month follows the ten caption bytes with no terminator";
  EXPECT_EQ(save_slot_state[2], SLOT_USABLE);
  EXPECT_EQ(save_row_text(3), "ABCDEFGHIJ 03/15 08:30") << "printed no further than its ten bytes";
  ASSERT_TRUE(write_save_slot(2, TOWN_STEP, "REGAL"));
  // REGAL gets three spaces of padding to reach eight, then the one that separates it from the
  // date, hence four.
  EXPECT_EQ(save_row_text(3), "REGAL    03/15 08:30") << "padded to eight";
}

// Every way a file can be bad: each refused whole, shown damaged, and nothing of the game moves.
TEST_F(SaveSlots, ADamagedFileIsShownUnusableAndItsLoadChangesNothing) {
  test::set_up_battle(3, 5, 1);
  ASSERT_TRUE(write_save_slot(0, BATTLE_STEP, "BATTLE"));
  const Bytes battle_save = file("talvorn1.sav");
  // Written into the same slot once the battle bytes have been copied out; only the byte arrays
  // are used from here on.
  ASSERT_TRUE(write_save_slot(0, TOWN_STEP, "INERHEIM"));
  const Bytes town_save = file("talvorn1.sav");
  struct Case {
    const char* what;
    bool battle;  // mutates the battle save (English edition only)
    std::function<void(Bytes&)> damage;
  };
  // Offsets of the parts that the cases damage: the party after the head, the first figure after
  // its two-byte count, and the kind counts after three figures, at 9171.
  const size_t party = 27;
  const size_t figure = 8355;
  const size_t kinds = 8355 + 272 * 3;
  // Most cases break one field and leave the size right, so only a check of that value can refuse
  // the file. Limits are often passed by one: bags hold 30, so a count of 31 is bad, and 2 * 29
  // reaches the last item entry. Where a count disagrees with the records, as with 4 figures for
  // 3, the size no longer fits: a fourth figure would need 272 more bytes.
  const std::vector<Case> cases = {
      {"empty", false, [](Bytes& b) { b.clear(); }},
      {"only its head", false, [](Bytes& b) { b.resize(27); }},
      {"one byte short", false, [](Bytes& b) { b.pop_back(); }},
      {"one byte long", false, [](Bytes& b) { b.push_back(0); }},
      {"a step past the story", false, [](Bytes& b) { b[0] = 98; }},
      {"item bag count 31", false, [&](Bytes& b) { b[party + 8080] = 31; }},
      {"equipment bag count 200", false, [&](Bytes& b) { b[party + 8081] = 200; }},
      {"an item id past the table", false, [&](Bytes& b) { b[party + 7960 + 2 * 29] = 200; }},
      {"an equipment id past the table", false, [&](Bytes& b) { b[party + 8020] = 230; }},
      {"a worn piece past the table", false, [&](Bytes& b) { b[party + 264 * 2 + 207] = 201; }},
      {"class rank 5", false, [&](Bytes& b) { b[party + 180] = 5; }},
      {"21 usable spells", false, [&](Bytes& b) { b[party + 264 + 182] = 21; }},
      {"6 usable specials", false, [&](Bytes& b) { b[party + 192] = 6; }},
      {"cut inside the figures", true, [&](Bytes& b) { b.resize(figure + 100); }},
      {"201 figures", true, [&](Bytes& b) { put_i16_at(b, 8353, 201); }},
      {"-1 figures", true, [&](Bytes& b) { put_i16_at(b, 8353, -1); }},
      {"4 figures for 3", true, [&](Bytes& b) { put_i16_at(b, 8353, 4); }},
      {"101 kinds", true, [&](Bytes& b) { put_i16_at(b, kinds, 101); }},
      {"6 kinds for 5", true, [&](Bytes& b) { put_i16_at(b, kinds, 6); }},
      {"summon kinds past the kinds", true, [&](Bytes& b) { put_i16_at(b, kinds + 2, 6); }},
      {"a negative summon base", true, [&](Bytes& b) { put_i16_at(b, kinds + 2, -1); }},
      {"a kind past the table", true, [&](Bytes& b) { put_i16_at(b, figure + 28, 100); }},
      {"a cell off the map", true, [&](Bytes& b) { put_i16_at(b, figure + 6, 150); }},
      {"a negative cell", true, [&](Bytes& b) { put_i16_at(b, figure + 272 + 8, -1); }},
      {"an image slot past the table", true, [&](Bytes& b) { put_i16_at(b, figure + 24, 3024); }},
      {"a move queue position past the queue", true, [&](Bytes& b) { put_i16_at(b, figure + 14, 100); }},
      {"a party figure of character row 30", true, [&](Bytes& b) { put_i16_at(b, figure + 40 + 1, 30); }},
      {"an enemy of figure 200", true, [&](Bytes& b) { put_i16_at(b, figure + 272 + 40 + 1, 200); }},
      {"side 4", true, [&](Bytes& b) { put_i16_at(b, figure + 40 + 3, 4); }},
      {"animation phase 4", true, [&](Bytes& b) { put_i16_at(b, figure + 52 + 191, 4); }},
      {"animation slot past the table", true, [&](Bytes& b) { put_i16_at(b, figure + 52 + 189, 3100); }},
  };
  // The live battle, money and step differ from both saves, so even a partial load would show
  // against the snapshots taken below.
  test::set_up_battle(6, 8, 4);
  money = 55;
  current_step = 40;
  const auto battle = test::BattleTables::capture();
  const std::vector<uint8_t> party_before = encode_party_block(capture_party_block());
  for (const Case& c : cases) {
    if (c.battle && kKoreanEdition) continue;
    Bytes bytes = c.battle ? battle_save : town_save;
    c.damage(bytes);
    dir_.write("talvorn4.sav", std::vector<unsigned char>(bytes.begin(), bytes.end()));
    SaveRecord record;
    // The same bytes go through the decoder, the scan and the load, since each has to refuse them.
    // A damaged file still counts as existing; its state is what marks it unusable.
    EXPECT_NE(decode_save(bytes, &record), nullptr) << c.what;
    scan_save_slots();
    EXPECT_EQ(save_slot_exists[3], 1) << c.what;
    EXPECT_EQ(save_slot_state[3], SLOT_DAMAGED) << c.what;
    EXPECT_NE(load_save_slot(3), nullptr) << c.what;
    EXPECT_EQ(current_step, 40) << c.what;
    EXPECT_EQ(encode_party_block(capture_party_block()), party_before) << c.what;
    EXPECT_TRUE(battle->same_as_live()) << c.what;
  }
  // The same step with the other kind's layout is as bad.
  Bytes town_at_battle = town_save;
  town_at_battle[0] = BATTLE_STEP;
  Bytes battle_at_town = battle_save;
  battle_at_town[0] = TOWN_STEP;
  SaveRecord record;
  EXPECT_EQ(decode_save(town_at_battle, &record) != nullptr, !kKoreanEdition);
  EXPECT_EQ(decode_save(battle_at_town, &record) != nullptr, !kKoreanEdition);
  // Index 4 is talvorn5.sav, which this test does not write.
  EXPECT_STREQ(load_save_slot(4), "the file does not read") << "a missing slot";
}

TEST_F(SaveSlots, AnUnterminatedNameIsEndedInItsLastByteOnLoad) {
  // Fills all 30 bytes and leaves no terminator. After the load the length is 29, because the last
  // byte has been turned into zero and the other letters are kept.
  std::memset(character_table[0].name, 'A', sizeof character_table[0].name);
  ASSERT_TRUE(write_save_slot(0, EVENT_STEP, "BATTLE"));
  reset_party_tables();
  ASSERT_EQ(load_save_slot(0), nullptr);
  EXPECT_EQ(strnlen(character_table[0].name, 30), 29u);
}

TEST_F(SaveSlots, TheBackupLeavesOutTheTownRulesAndTheThreeSummonKinds) {
  test::set_up_battle(4, 6, 3);
  money = 999;
  const auto battle = test::BattleTables::capture();
  ASSERT_TRUE(write_battle_backup());
  const Bytes b = file("talvorn.bac");
  // 8286 is the party block without its 40 bytes of town rules (8326 - 40), which moves the item
  // bag from 7960 to 7920 and money to 8282. The 12 is two counts of two bytes and the four side
  // counts.
  ASSERT_EQ(b.size(), 8286u + 12 + 272 * 4 + 205 * 3);
  EXPECT_EQ(b.size(), battle_backup_size(4, 3));
  EXPECT_TRUE(same_bytes(b, 7920, item_bag)) << "the item bag follows the characters";
  // 999 is 0x3E7, so its low byte E7 comes first.
  EXPECT_EQ(b[8282], 0xE7) << "money";
  EXPECT_EQ(i16_at(b, 8286), 4);
  EXPECT_EQ(i16_at(b, 8288 + 272 * 4), 3) << "M - 3 kinds, and no summon base after it";
  EXPECT_TRUE(same_bytes(b, 8290 + 272 * 4, sprite_kind_table[0]));

  test::set_up_battle(2, 8, 5);
  money = 1;
  // A value the backup does not hold; it has to survive the read, while money is replaced.
  town_state[0].flag = 9;
  ASSERT_TRUE(read_battle_backup());
  EXPECT_EQ(money, 999u);
  EXPECT_EQ(town_state[0].flag, 9) << "the backup holds no town rules";
  EXPECT_EQ(actor_count, 4);
  EXPECT_EQ(0, std::memcmp(actor_table, battle->actors, 4 * sizeof(ActorRecord)));
  EXPECT_EQ(sprite_kind_count, 3);
  // The battle set up last had 8 kinds and so a base of 8 - 3 = 5. The backup stores no base, so
  // the read leaves it, even though the kind count drops to 3.
  EXPECT_EQ(summon_kind_base, 5) << "left as it was";
  EXPECT_EQ(enemies_left, battle->counts[2]);

  // A backup cut short, or none at all, changes nothing.
  Bytes cut = b;
  // One byte short is enough for a refusal. The snapshot is taken after the new battle is set up,
  // so it shows whether the read touched any table before it gave up.
  cut.resize(b.size() - 1);
  dir_.write("talvorn.bac", std::vector<unsigned char>(cut.begin(), cut.end()));
  test::set_up_battle(2, 8, 6);
  money = 2;
  const auto now = test::BattleTables::capture();
  EXPECT_FALSE(read_battle_backup());
  EXPECT_TRUE(now->same_as_live());
  EXPECT_EQ(money, 2u);
  fs::remove(dir_.path() / "talvorn.bac");
  EXPECT_FALSE(read_battle_backup());
  EXPECT_TRUE(now->same_as_live());
}

TEST_F(SaveSlots, ABackupOfFewerThanThreeKindsHoldsNone) {
  // Two kinds less three would be -1; the count is held at 0, so the file carries one figure and
  // no kind records.
  test::set_up_battle(1, 2, 0);
  ASSERT_TRUE(write_battle_backup());
  EXPECT_EQ(file("talvorn.bac").size(), battle_backup_size(1, 0));
}

TEST_F(SaveSlots, AFailedWriteKeepsTheOldSaveAndSaysWhy) {
  ASSERT_TRUE(write_save_slot(5, TOWN_STEP, "INERHEIM"));
  const Bytes old_save = file("talvorn6.sav");
  money = 1;
  std::string error;
  // A full disk: the file size limit stops the write of the new file part way.
  signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  rlimit small = before;
  // 4096 bytes is less than the 8353 needed, so the write begins and then fails. The old limit
  // comes back before the checks, since it applies to the whole process.
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  const bool written = write_save_slot(5, TOWN_STEP, "PADRAN", &error);
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_FALSE(written);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(file("talvorn6.sav"), old_save);
  EXPECT_EQ(save_slot_state[5], SLOT_USABLE);
  // Counting the regular files proves that the unfinished one was removed: only talvorn6.sav may
  // remain.
  int entries = 0;
  for (const auto& e : fs::directory_iterator(dir_.path())) entries += e.is_regular_file();
  EXPECT_EQ(entries, 1) << "no part of the new file is left behind";
}

// A program killed while it saves leaves the save before it whole: the child saves the two
// battles in turn as fast as it can and is killed at random moments.
TEST_F(SaveSlots, AProgramKilledInTheMiddleOfASaveLeavesThePreviousSaveWhole) {
  // Sets the live state and returns the bytes a save of it would have. clock_tm stays as it is
  // during the test, so the stamps agree and the parent can compare whole files.
  auto encode_state = [](int seed, uint32_t dinas) {
    // 200 figures and 100 kinds are the most a save accepts. In the English edition that makes
    // 8367 + 54400 + 20500 = 83267 bytes, which gives a kill more time to fall inside a write.
    test::set_up_battle(200, 100, seed);
    money = dinas;
    return encode_save(capture_save(BATTLE_STEP, "BATTLE", *clock_tm));
  };
  const Bytes first = encode_state(0, 1111);
  const Bytes second = encode_state(1, 2222);
  ASSERT_NE(first, second);
  // The tables still hold the second state from the last call above, so the file must equal
  // second.
  ASSERT_TRUE(write_save_slot(0, BATTLE_STEP, "BATTLE"));
  ASSERT_EQ(file("talvorn1.sav"), second);
  unsigned seed = 12345;
  int cut_off = 0;
  for (int round = 0; round < 12; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child works on its own copy of the tables and leaves this loop only by being killed,
      // so it does not run the fixture's teardown on the shared directory.
      for (int i = 0;; ++i) {
        encode_state(i % 2, i % 2 == 0 ? 1111 : 2222);
        write_save_slot(0, BATTLE_STEP, "BATTLE");
      }
    }
    // A fixed seed gives the same series of waits in each run. Unsigned arithmetic wraps, the
    // shift drops the low bits, and the wait falls between 2000 and 41999 microseconds.
    seed = seed * 1103515245u + 12345u;
    usleep(2000 + (seed >> 8) % 40000);
    kill(child, SIGKILL);
    int status = 0;
    // Waiting reaps the child and makes sure that it has stopped writing before the file is read.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const Bytes now = file("talvorn1.sav");
    EXPECT_TRUE(now == first || now == second) << "round " << round << ": " << now.size() << " bytes";
    // A .tmp file left in the directory shows that a kill came before the new file was complete.
    // It is counted in each round in which it is seen.
    for (const auto& e : fs::directory_iterator(dir_.path()))
      cut_off += e.path().filename().string().find(".tmp") != std::string::npos;
    scan_save_slots();
    EXPECT_EQ(save_slot_state[0], SLOT_USABLE) << round;
  }
  // Some kills must have come while a new file was being written.
  EXPECT_GT(cut_off, 0);
}

}  // namespace
