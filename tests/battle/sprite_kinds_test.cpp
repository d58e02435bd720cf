/*
 * Checks how sprite files become sprite kinds: the file name is formed, the action table and one
 * animation block are decoded, and the block's frames fill image slots from a running counter. The
 * files are built in memory by the battle_files helpers. The decoders return null on success and
 * leave their outputs alone when they refuse the input, while the loaders built on them end the
 * program. The last test starts, stops and resumes an actor's animation on kinds filled in by
 * hand.
 */
#include "battle/sprite_kinds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "battle/effect_library.h"
#include "edition.h"
#include "engine/actor.h"
#include "engine/image_slots.h"
#include "platform/byte_writer.h"
#include "platform/platform.h"
#include "support/battle_files.h"
#include "support/headless_platform.h"
#include "support/temp_dir.h"

namespace {

using namespace battle_fixture;

class SpriteKindsTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    test::HeadlessTest::SetUp();
    reset();
  }
  void TearDown() override {
    reset();
    test::HeadlessTest::TearDown();
  }
  // Runs between the cases of a loop as well as around each test, because a successful decode adds
  // a kind and claims slots that the next case must not find.
  static void reset() {
    reset_image_slots_state();
    reset_sprite_kinds_state();
    std::memset(kind_large, 0, sizeof kind_large);
    std::memset(kind_speed, 0, sizeof kind_speed);
  }
};

TEST(KindFileNames, TheLastThreeLettersBecomeNfs) {
  // The last three letters are cut off and "nfs" is appended, whatever they were: "goblin.xyz"
  // keeps "goblin." and becomes "goblin.nfs". A name of three letters or fewer leaves nothing to
  // keep, so the result is plain "nfs".
  struct Case {
    const char* listed;
    const char* file;
  } cases[] = {
      {"hero.spr", "hero.nfs"},
      {"goblin.xyz", "goblin.nfs"},
      {"knight.nfs", "knight.nfs"},
      {"abc", "nfs"},
      {"ab", "nfs"},
      {"", "nfs"},
      {"longname.abc", "longname.nfs"},  // all 12 bytes used, no terminator
  };
  for (const Case& c : cases) {
    // The listed name is a field of 12 bytes that need not end in a zero. "longname.abc" fills all
    // of it, so the function must stop at the field's length.
    char listed[12] = {};
    std::memcpy(listed, c.listed, std::strlen(c.listed));
    char out[20];
    // Filling the output with letters makes a missing terminator show in the string comparison.
    std::memset(out, 'x', sizeof out);
    form_kind_file_name(listed, out);
    EXPECT_STREQ(out, c.file) << c.listed;
  }
}

TEST_F(SpriteKindsTest, ABlockFillsOneSlotPerFrameAndDirection) {
  struct Case {
    // The slots are the frames times eight directions, or times one when the single flag is not
    // zero. Six frames take 48 or 6 slots, a flag of 7 counts like 1, and a block without frames
    // still adds its kind but takes no slot.
    int frames_per_direction, single, slots;
  } cases[] = {{6, 1, 6}, {6, 0, 48}, {1, 0, 8}, {0, 0, 0}, {2, 7, 2}};
  for (const Case& c : cases) {
    reset();
    const Bytes file = sprite_set(0, {{0, {0}, 5, 0}}, "X", {block(c.frames_per_direction, c.single, 9)});
    uint16_t counter = 70;
    ASSERT_EQ(decode_animation_block(file, NFS_LAYOUT, 0, &counter, true), nullptr);
    EXPECT_EQ(counter, 70 + c.slots) << c.frames_per_direction << " " << c.single;
    EXPECT_EQ(sprite_kind_count, 1);
    EXPECT_EQ(first_sprite_slot[0], 70);
    // The unary plus hands the check macro a promoted copy of the field instead of a reference to
    // it, here and in the checks that follow.
    EXPECT_EQ(+sprite_kind_table[0].frames_per_direction, c.frames_per_direction);
    EXPECT_EQ(+sprite_kind_table[0].single_direction, c.single);
    EXPECT_EQ(+sprite_kind_table[0].draw_offset_y, -40);
    EXPECT_EQ(+sprite_kind_table[0].action_frame, 3);
    EXPECT_EQ(+sprite_kind_table[0].animation[89], 0xFFFF);
    for (int i = 0; i < c.slots; ++i) {
      EXPECT_EQ(image_width[70 + i], 9);
      EXPECT_EQ(image_allocated[70 + i], 1);
    }
    // The slot just behind the last frame must still be free, so the block claims no more than the
    // counter says.
    EXPECT_EQ(image_allocated[70 + c.slots], 0);
  }
}

TEST_F(SpriteKindsTest, TheHeaderCanStayAsRestored) {
  // With the last argument false the header in the table is kept, and its frame and direction
  // counts decide how many pictures are read. Two frames in one direction move the counter from 70
  // to 72.
  sprite_kind_table[0].frames_per_direction = 2;
  sprite_kind_table[0].single_direction = 1;
  sprite_kind_table[0].action_frame = 77;
  sprite_kind_table[0].control_kind = 1;
  const Bytes file = sprite_set(0, {}, "X", {block(2, 1, 9)});
  uint16_t counter = 70;
  ASSERT_EQ(decode_animation_block(file, NFS_LAYOUT, 0, &counter, false), nullptr);
  EXPECT_EQ(+sprite_kind_table[0].action_frame, 77);
  EXPECT_EQ(+sprite_kind_table[0].control_kind, 1);
  EXPECT_EQ(counter, 72);
}

TEST_F(SpriteKindsTest, ReadingTheHeaderKeepsTheKindWords) {
  // These three words belong to the stage's list of kinds and not to the block, so reading a
  // header over the record must leave them standing.
  sprite_kind_table[0].control_kind = 3;
  sprite_kind_table[0].weapon_kind = 2;
  sprite_kind_table[0].hit_by_physical = 1;
  const Bytes file = sprite_set(0, {}, "X", {block(1, 1, 9)});
  uint16_t counter = 70;
  ASSERT_EQ(decode_animation_block(file, NFS_LAYOUT, 0, &counter, true), nullptr);
  EXPECT_EQ(+sprite_kind_table[0].control_kind, 3);
  EXPECT_EQ(+sprite_kind_table[0].weapon_kind, 2);
  EXPECT_EQ(+sprite_kind_table[0].hit_by_physical, 1);
}

TEST_F(SpriteKindsTest, ABadBlockChangesNothing) {
  const Bytes good = sprite_set(0, {}, "X", {block(2, 0, 9)});
  std::vector<std::pair<std::string, Bytes>> cases;
  // The cuts run from an empty file to one that lacks a single byte of its last frame. Even then
  // no frame may stay allocated and the counter may not move, so a failure late in the block has
  // to leave the same state as an early one.
  for (size_t cut :
       {size_t{0}, size_t{2}, size_t{782}, size_t{800}, size_t{924}, size_t{1000}, good.size() - 1})
    cases.emplace_back("cut at " + std::to_string(cut),
                       Bytes(good.begin(), good.begin() + static_cast<long>(cut)));
  platform::ByteWriter far;
  far.put_bytes(good);
  // An offset this close to the top of 32 bits would wrap when a length is added: 0xFFFFFFF0 + 16
  // comes out as 0. The bounds check has to refuse it without such a sum.
  far.patch_u32(782, 0xFFFFFFF0u);
  cases.emplace_back("offset far past the end", far.take());
  for (const auto& [what, bytes] : cases) {
    reset();
    uint16_t counter = 70;
    EXPECT_NE(decode_animation_block(bytes, NFS_LAYOUT, 0, &counter, true), nullptr) << what;
    EXPECT_EQ(counter, 70) << what;
    EXPECT_EQ(sprite_kind_count, 0) << what;
    EXPECT_EQ(image_allocated[70], 0) << what;
    EXPECT_EQ(+sprite_kind_table[0].frames_per_direction, 0) << what;
  }
}

// The walkers stop at the end of a stream and the kernels at their view, so a frame's stream
// is taken as it is.
TEST_F(SpriteKindsTest, AFrameThatStraysFromItsSizeLoads) {
  Bytes spilling = sprite_set(0, {}, "X", {block(2, 0, 9)});
  spilling[924 + 189 + 8] = 254;  // the stream loses its end code
  uint16_t counter = 70;
  EXPECT_EQ(decode_animation_block(spilling, NFS_LAYOUT, 0, &counter, true), nullptr);
  EXPECT_GT(counter, 70);
}

// The block needs eight slots, so a counter seven below a limit is one short. Both limits are
// tried, the end of all slots and the lower one where the quit box's slots begin.
TEST_F(SpriteKindsTest, BlocksPastTheTableOrTheSlotsAreRefused) {
  const Bytes file = sprite_set(0, {}, "X", {block(1, 0, 9)});
  struct Case {
    const char* what;
    int block;
    uint16_t counter;
    uint16_t kinds;
  } cases[] = {
      {"block number past the file", 5000, 70, 0},
      {"negative block", -1, 70, 0},
      {"frames past the last slot", 0, IMAGE_SLOT_COUNT - 7, 0},
      {"frames into the quit box's slots", 0, SCREEN_IMAGE_SLOTS - 7, 0},
      {"full kind table", 0, 70, SPRITE_KIND_MAX},
  };
  for (const Case& c : cases) {
    reset();
    sprite_kind_count = c.kinds;
    uint16_t counter = c.counter;
    EXPECT_NE(decode_animation_block(file, NFS_LAYOUT, c.block, &counter, true), nullptr) << c.what;
    EXPECT_EQ(counter, c.counter) << c.what;
    EXPECT_EQ(sprite_kind_count, c.kinds) << c.what;
  }
  // Eight frames fit the last eight slots of the screens.
  reset();
  // The exact fit is accepted, and the counter then equals the limit, one past the last slot used.
  uint16_t counter = SCREEN_IMAGE_SLOTS - 8;
  EXPECT_EQ(decode_animation_block(file, NFS_LAYOUT, 0, &counter, true), nullptr);
  EXPECT_EQ(counter, SCREEN_IMAGE_SLOTS);
  reset();
}

TEST_F(SpriteKindsTest, ATruncatedActionTableIsRefused) {
  const Bytes file = sprite_set(7, {{1, {1, 2}, 4, 7}}, "X", {});
  uint16_t base = 0;
  ActionEntry entries[ACTION_ENTRY_COUNT] = {};
  // The base and the action table together take 782 bytes. One byte less is refused with the base
  // untouched, and the whole part decodes even though the file holds no blocks.
  EXPECT_NE(decode_action_table(Bytes(file.begin(), file.begin() + 781), &base, entries), nullptr);
  EXPECT_EQ(base, 0);
  ASSERT_EQ(decode_action_table(file, &base, entries), nullptr);
  EXPECT_EQ(base, 7);
  EXPECT_EQ(+entries[1].set_count, 2);
  EXPECT_EQ(+entries[1].sets[1], 2);
  EXPECT_EQ(+entries[1].speed, 4);
  EXPECT_EQ(+entries[1].effect_code, 7);
}

TEST_F(SpriteKindsTest, LoadNfsTakesTheEntrysSpeedLargeFlagAndFirstSet) {
  test::TempDir dir;
  // Entry 0 names set 1, so the second block is the one to load. Its width of 5, against 4 in the
  // first block, shows which one was taken.
  dir.write("big.nfs",
            sprite_set(0, {{0, {1}, 9, EFFECT_LARGE}}, "Big One", {block(1, 1, 4), block(1, 1, 5)}));
  load_nfs("big.nfs", &next_unit_image_slot, 0, STAGE_LOAD_NEW);
  EXPECT_EQ(sprite_kind_count, 1);
  EXPECT_EQ(kind_large[0], 1);
  EXPECT_EQ(kind_speed[0], 9);
  EXPECT_EQ(image_width[70], 5);
  EXPECT_EQ(next_unit_image_slot, 71);
  read_nfs_display_name("big.nfs", 0);
  EXPECT_STREQ(kind_display_names[0], "Big One");
}

TEST_F(SpriteKindsTest, DisplayNamesAlwaysEnd) {
  test::TempDir dir;
  // The name has 20 letters and the field 20 bytes, so the last letter gives way to the
  // terminator.
  dir.write("full.nfs", sprite_set(0, {}, "ABCDEFGHIJKLMNOPQRST", {}));
  dir.write("short.nfs", Bytes(480, 'A'));
  // The old text shows that a file too short to hold a name, or one that is missing, empties the
  // entry. A missing name does not end the program, unlike a missing block file.
  std::strcpy(kind_display_names[1], "old");
  read_nfs_display_name("full.nfs", 0);
  EXPECT_STREQ(kind_display_names[0], "ABCDEFGHIJKLMNOPQRS");
  read_nfs_display_name("short.nfs", 1);
  EXPECT_STREQ(kind_display_names[1], "");
  std::strcpy(kind_display_names[2], "old");
  read_nfs_display_name("missing.nfs", 2);
  EXPECT_STREQ(kind_display_names[2], "");
}

TEST_F(SpriteKindsTest, AMissingOrBadBlockFileEndsTheProgram) {
  test::TempDir dir;
  dir.write("bad.nfs", Bytes(900, 0));
  for (const char* file : {"missing.nfs", "bad.nfs"}) {
    // Under the test platform, ending the program throws ProgramExit. FAIL is reached when the
    // load returns normally.
    try {
      load_nfs_block(file, &next_unit_image_slot, 0, STAGE_LOAD_NEW);
      FAIL() << file;
    } catch (const platform::ProgramExit& e) {
      EXPECT_EQ(e.code, 1);
    }
  }
}

TEST_F(SpriteKindsTest, ReloadModesKeepTheRestoredHeaderInTheEnglishEdition) {
  test::TempDir dir;
  dir.write("k.nfs", sprite_set(0, {}, "K", {block(1, 1, 4, false, 3)}));
  for (int mode : {STAGE_LOAD_NEW, STAGE_LOAD_RESUMED, STAGE_LOAD_RELOADED}) {
    reset();
    // A load that keeps the header needs these two counts from the table. The restored action
    // frame of 50 differs from the file's 3, so the result tells which header was used.
    sprite_kind_table[0].frames_per_direction = 1;
    sprite_kind_table[0].single_direction = 1;
    sprite_kind_table[0].action_frame = 50;
    load_nfs_block("k.nfs", &next_unit_image_slot, 0, mode);
    const bool header_read = kKoreanEdition || mode == STAGE_LOAD_NEW;
    EXPECT_EQ(+sprite_kind_table[0].action_frame, header_read ? 3 : 50) << mode;
  }
}

TEST_F(SpriteKindsTest, AnimationsStartStopAndResume) {
  first_sprite_slot[0] = 70;
  first_sprite_slot[4] = 1200;
  kind_speed[0] = 6;
  kind_speed[4] = 3;
  sprite_kind_table[4].frames_per_direction = 2;
  sprite_kind_table[4].single_direction = 1;
  ActorRecord& actor = actor_table[5];
  actor = {};
  actor.kind = 0;
  actor.first_slot = 70;
  actor.anim_counter = 9;
  actor.motion = 1;
  actor.hidden = 1;

  // Starting copies kind 4 into the actor's live record and takes over its speed and first slot,
  // but clears the single direction flag that the kind has set. The actor's counter, motion and
  // hidden flag are cleared and its state becomes 255.
  start_actor_animation(5, 4);
  const SpriteKindRecord& live = actor_sprite_table[5];
  EXPECT_EQ(+live.frames_per_direction, 2);
  EXPECT_EQ(+live.single_direction, 0);
  EXPECT_EQ(+live.anim_state, 1);
  EXPECT_EQ(+live.anim_base_slot, 1200);
  EXPECT_EQ(actor.state, 255);
  EXPECT_EQ(actor.anim_counter, 0);
  EXPECT_EQ(actor.motion, 0);
  EXPECT_EQ(actor.hidden, 0);
  EXPECT_EQ(actor_speed[5], 3);

  sprite_kind_count = 6;
  // Stopping cuts the kind table back to the action's first kind: of six kinds, numbers 4 and 5
  // are dropped and the count becomes 4. The base slot returns to the actor's own first slot, but
  // the animation stays stopped.
  stop_actor_animation(5, 4);
  EXPECT_EQ(sprite_kind_count, 4);
  EXPECT_EQ(+live.anim_state, 0);
  EXPECT_EQ(+live.anim_base_slot, 70);

  actor.hidden = 1;
  // Resuming is a separate step after stopping. It takes the speed from the actor's own kind 0
  // again, shows the actor and sets the animation going.
  resume_base_animation(5);
  EXPECT_EQ(actor_speed[5], 6);
  EXPECT_EQ(actor.motion, 1);
  EXPECT_EQ(actor.hidden, 0);
  EXPECT_EQ(+live.anim_state, 1);
  EXPECT_EQ(+live.anim_base_slot, 70);
  // The fixture's reset() does not cover the actor table, so the slot is cleared here.
  actor = {};
}

}  // namespace
